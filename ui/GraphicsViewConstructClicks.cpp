// The clicks of the Construct commands: points (midpoints, endpoints, centres, intersections, the
// points of a cloud), lines, arcs and circles through picked or fitted points, splines through picked
// points or a cloud, and the projection plane from lines, points, a circle or an ellipse.  Each click
// takes one pick into the document's first selection; the positions picked for a line, arc, circle,
// spline or three-point plane gather in the document's construction cloud, each marked by a cross.
// When a construction has what it needs it adds its entity with the current colour and layer (or
// sets the projection plane) and the command mode returns to idle; the main frame then tidies the
// selection, the markers and the construction points.
#include "ui/GraphicsView.h"

#include "algorithms/CurveIntersection.h"
#include "algorithms/CurvePoints.h"
#include "algorithms/Frames.h"
#include "algorithms/LineFit.h"
#include "algorithms/PlaneFit.h"
#include "algorithms/VectorTests.h"
#include "app/CommandMode.h"
#include "app/PickMarker.h"
#include "app/TobrinDoc.h"
#include "foundation/DevCloud.h"
#include "foundation/EntityTypes.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"
#include "geometry/Plane.h"
#include "geometry/PntCurve.h"
#include "platform/MessageBox.h"
#include "ui/CreateLineDlg.h"
#include "ui/MainFrame.h"
#include "ui/PointCloudPlaneDlg.h"

#include <cmath>
#include <memory>

double PickedCurveParam = 0.0;
double PickedCurveParam2 = 0.0;

namespace {

// The type filters of the construct picks.

// "Ready", "Invalid operation", "Intersection Error", "Not enough points; at least 4 points".
constexpr UINT IDS_INVALID_OPERATION = 61448;
constexpr UINT IDS_INTERSECTION_ERROR = 61528;
constexpr UINT IDS_SPLINE_TOO_FEW_POINTS = 61495;
// "The selected lines are not coplanar", "... point is on the line", "... points are not coplanar".
constexpr UINT IDS_LINES_NOT_COPLANAR = 61530;
constexpr UINT IDS_POINT_ON_LINE = 61531;
constexpr UINT IDS_POINTS_NOT_COPLANAR = 61532;

// A point whose local y and z in a line's frame are both below this lies on the line.
constexpr double kOnLineTolerance = 1e-10;
// A spline needs at least this many points.
constexpr int kMinSplinePoints = 4;
// The extents of a constructed projection plane; nothing depends on them.
constexpr double kPlaneSide = 1.0;
// The flag of a picked construction point: active.
constexpr int kActivePoint = 1;

// The end of the curve nearer the parameter t (a line's distance from its start, an arc's angle, a
// spline's own parameter); the low or high end of the range for any other curve.
CPosition CurveNearEnd(CCurve* curve, double t) {
    if (auto* line = dynamic_cast<CLine*>(curve))
        return LineNearEnd(line, t);
    if (auto* arc = dynamic_cast<CArc*>(curve))
        return ArcNearEnd(arc, t);
    if (auto* spline = dynamic_cast<CNurbsCurve*>(curve))
        return SplineNearEnd(spline, t);
    const CInterval range = curve->GetParamRange();
    return curve->PointAt(t <= (range.lo + range.hi) / 2.0 ? range.lo : range.hi);
}

// Whether the entity is a document cloud that can be handed to a fit.
CPntCloud* PickedCloud(CTobrinDoc* doc) {
    return dynamic_cast<CPntCloud*>(LastPicked(doc->m_selection));
}

} // namespace

// The parameter of the click on the curve in the unit of its intersections and near ends: a line's
// parameter 0..1 becomes the distance from its start.
double CGraphicsView::ClickParam(CCurve* pCurve, int x, int y) {
    double t = 0.0;
    pCurve->NearestParamToScreenPoint(&m_device, x, y, t);
    if (auto* line = dynamic_cast<CLine*>(pCurve))
        t *= line->GetLength();
    return t;
}

void CGraphicsView::OnConstructClick(UINT nFlags, int x, int y) {
    OnConstructPick(nFlags, x, y);
}

void CGraphicsView::OnConstructPick(UINT nFlags, int x, int y) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc)
        return;
    switch (doc->m_nConstructKind) {
    case CONSTRUCT_POINT:
        OnConstructPointPick(nFlags, x, y);
        break;
    case CONSTRUCT_LINE:
    case CONSTRUCT_ARC:
    case CONSTRUCT_CIRCLE:
        OnConstructCurvePick(nFlags, x, y);
        break;
    case CONSTRUCT_SPLINE:
        OnConstructSplinePick(nFlags, x, y);
        break;
    case CONSTRUCT_FILLET:
        OnFilletPick(nFlags, x, y);
        break;
    case CONSTRUCT_PLANE:
        OnProjectionPlanePick(nFlags, x, y);
        break;
    default:
        // No construct kind chosen: the click does nothing.
        break;
    }
}

void CGraphicsView::OnConstructPointPick(UINT, int x, int y) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    CObList& selection = doc->m_selection;
    auto finish = [&](const CPosition* p) {
        if (p)
            doc->AddEntity(new CPntCurve(*p));
        ShowReadyPrompt();
        CommandMode = MODE_IDLE;
        doc->RedrawAllViews();
    };
    switch (doc->m_nConstructPointKind) {
    case CPOINT_MIDPOINT_OF_POINTS: {
        if (!PickOne(x, y, kPickPoints, kPickUnselectedColours, TRUE) || selection.GetCount() < 2)
            return;
        auto* a = static_cast<CPntCurve*>(selection.GetHead());
        auto* b = static_cast<CPntCurve*>(selection.GetAt(selection.FindIndex(1)));
        const CPosition p = MidPoint(a->GetPosition(), b->GetPosition());
        finish(&p);
        return;
    }
    case CPOINT_ENDPOINT: {
        if (!PickOne(x, y, kPickLinesArcsSplines, kPickAllColours, TRUE))
            return;
        auto* curve = static_cast<CCurve*>(LastPicked(selection));
        const CPosition p = CurveNearEnd(curve, ClickParam(curve, x, y));
        finish(&p);
        return;
    }
    case CPOINT_MIDPOINT_OF_LINE: {
        if (!PickOne(x, y, kPickLines, kPickAllColours, TRUE))
            return;
        const CPosition p = LineMidPoint(static_cast<CLine*>(LastPicked(selection)));
        finish(&p);
        return;
    }
    case CPOINT_CENTER: {
        if (!PickOne(x, y, kPickArcsAndCircles, kPickAllColours, TRUE))
            return;
        const CPosition p = EntityOrigin(LastPicked(selection));
        finish(&p);
        return;
    }
    case CPOINT_INTERSECTION: {
        if (!PickOne(x, y, kPickCurves, kPickUnselectedColours, TRUE))
            return;
        auto* curve = static_cast<CCurve*>(LastPicked(selection));
        if (selection.GetCount() < 2) {
            PickedCurveParam = ClickParam(curve, x, y);
            return;
        }
        auto* first = static_cast<CCurve*>(selection.GetHead());
        CPosition p;
        if (!NearestIntersection(first, curve, PickedCurveParam, &p)) {
            AfxMessageBox(IDS_INTERSECTION_ERROR);
            finish(nullptr);
            return;
        }
        finish(&p);
        return;
    }
    case CPOINT_FROM_CLOUD: {
        if (!PickOne(x, y, kPickClouds, kPickAllColours, TRUE))
            return;
        CPntCloud* cloud = PickedCloud(doc);
        if (!cloud)
            return;
        for (int i = 0; i < cloud->GetCount(); ++i)
            doc->AddEntity(new CPntCurve(cloud->GetPosition(i)));
        doc->DeleteEntity(cloud);
        CommandMode = MODE_IDLE;
        doc->RedrawAllViews();
        return;
    }
    default:
        return;
    }
}

BOOL CGraphicsView::AddConstructionPoint(const CPosition& p) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    // Construct mode starts with an empty cloud; one is made here should it be missing.
    if (!doc->m_pConstructPoints)
        doc->m_pConstructPoints = new CPntCloud;
    if (!doc->m_pConstructPoints->AddPoint(p.X(), p.Y(), p.Z(), kActivePoint, 0))
        return FALSE;
    doc->AddMarker(new CPickMarker(p, CPickMarker::MARK_CROSS));
    doc->RedrawAllViews();
    return TRUE;
}

BOOL CGraphicsView::PickSourcePoint(int x, int y, CPosition& p) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    CObList& selection = doc->m_selection;
    switch (doc->m_nPointSource) {
    case SOURCE_POINT:
        if (!PickOne(x, y, kPickPoints, kPickAllColours, TRUE))
            return FALSE;
        p = PointOrCentre(LastPicked(selection));
        return TRUE;
    case SOURCE_ENDPOINT: {
        if (!PickOne(x, y, kPickLinesArcsSplines, kPickAllColours, TRUE))
            return FALSE;
        auto* curve = static_cast<CCurve*>(LastPicked(selection));
        p = CurveNearEnd(curve, ClickParam(curve, x, y));
        return TRUE;
    }
    case SOURCE_MIDPOINT:
        if (!PickOne(x, y, kPickLines, kPickAllColours, TRUE))
            return FALSE;
        p = LineMidPoint(static_cast<CLine*>(LastPicked(selection)));
        return TRUE;
    case SOURCE_CENTER:
        if (!PickOne(x, y, kPickArcsAndCircles, kPickAllColours, TRUE))
            return FALSE;
        p = EntityOrigin(LastPicked(selection));
        return TRUE;
    case SOURCE_INTERSECTION: {
        if (!PickOne(x, y, kPickCurves, kPickUnselectedColours, TRUE))
            return FALSE;
        auto* curve = static_cast<CCurve*>(LastPicked(selection));
        if (selection.GetCount() < 2) {
            // The first curve only keeps where it was clicked; it stays selected for the second.
            PickedCurveParam2 = ClickParam(curve, x, y);
            return FALSE;
        }
        auto* first = static_cast<CCurve*>(selection.GetHead());
        if (!NearestIntersection(first, curve, PickedCurveParam2, &p)) {
            AfxMessageBox(IDS_INTERSECTION_ERROR);
            doc->ClearSelection();
            doc->m_nPointSource = SOURCE_NONE;
            doc->RedrawAllViews();
            return FALSE;
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void CGraphicsView::OnConstructCurvePick(UINT, int x, int y) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    const int source = doc->m_nPointSource;
    if (source == SOURCE_FIT_CLOUD) {
        if (!PickOne(x, y, kPickClouds, kPickUnselectedColours, TRUE))
            return;
        if (CPntCloud* cloud = PickedCloud(doc)) {
            if (doc->m_nConstructKind == CONSTRUCT_LINE)
                BuildLineFromCloud(cloud);
            else
                BuildFromCloudInPlane(cloud, doc->m_nConstructKind == CONSTRUCT_CIRCLE ? MEASURE_CIRCLE
                                                                                       : MEASURE_ARC);
        }
        CommandMode = MODE_IDLE;
        doc->RedrawAllViews();
        return;
    }
    if (source >= SOURCE_POINT && source <= SOURCE_INTERSECTION) {
        CPosition p;
        if (!PickSourcePoint(x, y, p))
            return;
        doc->ClearSelection();
        if (!AddConstructionPoint(p))
            return;
    }
    const CPntCloud* points = doc->m_pConstructPoints;
    const int count = points ? points->GetCount() : 0;
    if (doc->m_nConstructKind == CONSTRUCT_LINE) {
        if (count != 2)
            return;
        const CPosition a = points->GetPosition(0), b = points->GetPosition(1);
        // Two picks of one position span no line: a line of no length is refused.
        if (IsZeroVector(b - a))
            AfxMessageBox(IDS_INVALID_OPERATION);
        else
            doc->AddEntity(new CLine(a, b));
    } else {
        if (count != 3)
            return;
        CArc* arc =
            ArcThroughThreePoints(points->GetPosition(0), points->GetPosition(1), points->GetPosition(2),
                                  doc->m_nConstructKind == CONSTRUCT_CIRCLE ? 1 : 0);
        if (arc)
            doc->AddEntity(arc);
        else
            AfxMessageBox(IDS_INVALID_OPERATION);
    }
    CommandMode = MODE_IDLE;
    doc->RedrawAllViews();
}

void CGraphicsView::BuildLineFromCloud(CPntCloud* pCloud) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    CCreateLineDlg dlg(this);
    dlg.m_pCloud = pCloud;
    if (dlg.DoModal() != IDOK)
        return;
    if (dlg.m_nChoice == 1) {
        auto line = std::make_unique<CLine>();
        CDevCloud deviations;
        if (FitLineToCloud(pCloud, line.get(), &deviations) != 0) {
            AfxMessageBox(IDS_INVALID_OPERATION);
            return;
        }
        doc->AddEntity(line.release());
        doc->DeleteEntity(pCloud);
        return;
    }
    // The projection goes into a copy: a build that fails leaves the user's cloud as it was.
    CPntCloud projected(*pCloud);
    projected.ProjectOntoPlane(doc->m_projectionPlane);
    if (!doc->BuildEntityFromPoints(&projected, MEASURE_LINE, FALSE)) {
        AfxMessageBox(IDS_INVALID_OPERATION);
        return;
    }
    doc->DeleteEntity(pCloud);
}

void CGraphicsView::BuildFromCloudInPlane(CPntCloud* pCloud, int nKind) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    doc->ClearSelection();
    CPointCloudPlaneDlg dlg(this);
    dlg.m_pCloud = pCloud;
    if (dlg.DoModal() != IDOK)
        return;
    CTransf plane = doc->m_projectionPlane;
    if (dlg.m_nChoice == 1) {
        CPlane fitted;
        if (FitPlaneToCloud(pCloud, &fitted) != 0) {
            AfxMessageBox(IDS_INVALID_OPERATION);
            return;
        }
        plane = fitted.GetPlacement();
    }
    // As for the line: the cloud itself stays untouched until the feature stands.
    CPntCloud projected(*pCloud);
    projected.ProjectOntoPlane(plane);
    if (!doc->BuildEntityFromPoints(&projected, nKind, FALSE)) {
        AfxMessageBox(IDS_INVALID_OPERATION);
        return;
    }
    doc->DeleteEntity(pCloud);
}

void CGraphicsView::OnConstructSplinePick(UINT, int x, int y) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    switch (doc->m_nPointSource) {
    case SOURCE_POINT:
        // The point stays selected, so that it cannot be picked a second time.
        if (PickOne(x, y, kPickPoints, kPickUnselectedColours, TRUE))
            AddConstructionPoint(PointOrCentre(LastPicked(doc->m_selection)));
        return;
    case SOURCE_FIT_CLOUD: {
        if (!PickOne(x, y, kPickClouds, kPickUnselectedColours, TRUE))
            return;
        if (CPntCloud* cloud = PickedCloud(doc)) {
            if (cloud->GetCount() < kMinSplinePoints)
                AfxMessageBox(IDS_SPLINE_TOO_FEW_POINTS);
            else
                BuildFromCloudInPlane(cloud, MEASURE_SPLINE);
        }
        CommandMode = MODE_IDLE;
        doc->RedrawAllViews();
        return;
    }
    default:
        return;
    }
}

UINT PlaneFromPickedEntities(int nMethod, const CObList& picks, const CPntCloud* pPoints,
                             CTransf& placement) {
    switch (nMethod) {
    case PLANE_TWO_LINES: {
        if (picks.GetCount() < 2)
            return IDS_INVALID_OPERATION;
        auto* l1 = dynamic_cast<CLine*>(static_cast<CObject*>(picks.GetHead()));
        auto* l2 = dynamic_cast<CLine*>(static_cast<CObject*>(picks.GetAt(picks.FindIndex(1))));
        if (!l1 || !l2)
            return IDS_INVALID_OPERATION;
        if (!CurvesCoplanar(l1, l2))
            return IDS_LINES_NOT_COPLANAR;
        const CPosition origin = l1->GetStartPoint();
        CVector normal = CVector::CrossProduct(CurveChord(l1), CurveChord(l2));
        // Two parallel lines have no crossing chords: their plane holds the step from one to the other.
        if (IsZeroVector(normal))
            normal = CVector::CrossProduct(CurveChord(l1), l2->GetStartPoint() - origin);
        placement = CPlane(origin, CUnitVector(normal), kPlaneSide, kPlaneSide).GetPlacement();
        return 0;
    }
    case PLANE_LINE_AND_POINT: {
        if (picks.GetCount() < 2)
            return IDS_INVALID_OPERATION;
        auto* line = dynamic_cast<CLine*>(static_cast<CObject*>(picks.GetHead()));
        if (!line)
            return IDS_INVALID_OPERATION;
        const CPosition p = PointOrCentre(LastPicked(picks));
        const CPosition local = PointToFrame(line->GetPlacement(), p);
        if (std::fabs(local.Y()) < kOnLineTolerance && std::fabs(local.Z()) < kOnLineTolerance)
            return IDS_POINT_ON_LINE;
        const CVector normal = CVector::CrossProduct(CurveChord(line), p - line->GetStartPoint());
        placement = CPlane(p, CUnitVector(normal), kPlaneSide, kPlaneSide).GetPlacement();
        return 0;
    }
    case PLANE_THREE_POINTS: {
        if (!pPoints || pPoints->GetCount() < 3)
            return IDS_INVALID_OPERATION;
        const CPosition p1 = pPoints->GetPosition(0), p2 = pPoints->GetPosition(1),
                        p3 = pPoints->GetPosition(2);
        if (!ArcThroughPointsOk(p1, p2, p3))
            return IDS_POINTS_NOT_COPLANAR;
        placement = CPlane(p1, p2, p3).GetPlacement();
        return 0;
    }
    case PLANE_CIRCLE:
    case PLANE_ELLIPSE: {
        CGeoEntity* picked = LastPicked(picks);
        if (!picked)
            return IDS_INVALID_OPERATION;
        placement = CPlane(picked->GetPlacement(), kPlaneSide, kPlaneSide).GetPlacement();
        return 0;
    }
    default:
        return IDS_INVALID_OPERATION;
    }
}

void CGraphicsView::OnProjectionPlanePick(UINT, int x, int y) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    CObList& selection = doc->m_selection;
    // The plane of the picks becomes the projection plane, or the refusal is shown; either way the
    // command ends.
    auto finish = [&]() {
        CTransf placement;
        if (const UINT message = PlaneFromPickedEntities(doc->m_nPlaneFromEntities, selection,
                                                         doc->m_pConstructPoints, placement)) {
            AfxMessageBox(message);
        } else {
            doc->m_projectionPlane = placement;
            doc->m_bPlaneSet = TRUE;
        }
        CommandMode = MODE_IDLE;
        doc->RedrawAllViews();
    };
    switch (doc->m_nPlaneFromEntities) {
    case PLANE_TWO_LINES:
        if (PickOne(x, y, kPickLines, kPickUnselectedColours, TRUE) && selection.GetCount() >= 2)
            finish();
        return;
    case PLANE_LINE_AND_POINT:
        if (selection.IsEmpty())
            PickOne(x, y, kPickLines, kPickAllColours, TRUE);
        else if (PickOne(x, y, kPickPointsAndCircles, kPickUnselectedColours, TRUE))
            finish();
        return;
    case PLANE_THREE_POINTS: {
        if (!PickOne(x, y, kPickPointsAndCircles, kPickUnselectedColours, TRUE))
            return;
        const CPosition p = PointOrCentre(LastPicked(selection));
        doc->ClearSelection();
        if (AddConstructionPoint(p) && doc->m_pConstructPoints->GetCount() == 3)
            finish();
        return;
    }
    case PLANE_CIRCLE:
        if (PickOne(x, y, kPickArcsAndCircles, kPickAllColours, TRUE))
            finish();
        return;
    case PLANE_ELLIPSE:
        if (PickOne(x, y, kPickEllipses, kPickAllColours, TRUE))
            finish();
        return;
    default:
        return;
    }
}
