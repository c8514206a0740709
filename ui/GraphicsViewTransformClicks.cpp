// The clicks of the Transform commands.  In the first phase each click adds one entity, not selected
// yet, to the set in the document's first selection; RETURN ends that phase.  Then the clicks pick
// into the second selection what defines the transformation: the old and the new base of Old-New,
// the target plane of Project, the rotation point and the axis plane of Rotate.  A plane comes from
// the method of the plane-from-entities bar, as for the projection plane construction; its three
// points gather in the document's auxiliary cloud, shown while it exists.  When the transformation
// is known the document's transform engine moves, copies or joins the set and the command returns
// to idle.
#include "ui/GraphicsView.h"

#include "algorithms/CurvePoints.h"
#include "algorithms/Frames.h"
#include "app/CommandMode.h"
#include "app/PickMarker.h"
#include "app/TobrinDoc.h"
#include "foundation/EntityTypes.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"
#include "geometry/PntCurve.h"
#include "platform/MessageBox.h"
#include "ui/MainFrame.h"
#include "ui/RotationAngleDlg.h"

CPosition OldBasePoint;
CPosition RotationCentre;

namespace {

// The type filters of the transform picks.

// Radians per degree of the rotation-angle dialog.
constexpr double kRadiansPerDegree = 0.01745329251994;
// The flag of a point appended to the auxiliary cloud: active.
constexpr int kActivePoint = 1;

bool InList(const CObList& list, const CObject* entity) {
    POSITION pos = list.GetHeadPosition();
    while (pos)
        if (list.GetNext(pos) == entity)
            return true;
    return false;
}

void AppendPoint(CPntCloud* cloud, const CPosition& p) {
    cloud->AddPoint(p.X(), p.Y(), p.Z(), kActivePoint, 0);
}

// The auxiliary cloud leaves the document and is forgotten.
void DropTransformHelper(CTobrinDoc* doc) {
    if (doc->DeleteTransformHelper())
        doc->RedrawAllViews();
}

} // namespace

void CGraphicsView::OnTransformClick(UINT nFlags, int x, int y) {
    OnTransformPick(nFlags, x, y);
}

void CGraphicsView::OnTransformPick(UINT nFlags, int x, int y) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc)
        return;
    if (doc->m_nTransformPhase <= 1) {
        PickOne(x, y, kPickPointsAndCurves, kPickUnselectedColours, TRUE);
        return;
    }
    switch (doc->m_nTransformKind) {
    case TRANSFORM_OLD_NEW:
        OnOldNewPick(nFlags, x, y);
        break;
    case TRANSFORM_PROJECT:
        OnProjectPick(nFlags, x, y);
        break;
    case TRANSFORM_ROTATE:
        OnRotatePick(nFlags, x, y);
        break;
    default:
        // The delta transform takes its vector from a dialog: no later clicks.
        break;
    }
}

CPosition CGraphicsView::TransformBasePoint(CGeoEntity* pEntity, int x, int y) {
    switch (pEntity->GetType()) {
    case ENT_PNTCURVE:
        if (auto* point = dynamic_cast<CPntCurve*>(pEntity))
            return point->GetPosition();
        break;
    case ENT_LINE:
        if (auto* line = dynamic_cast<CLine*>(pEntity)) {
            const double t = ClickParam(line, x, y), length = line->GetLength();
            if (t < length / 3.0)
                return line->GetStartPoint();
            if (t < 2.0 * length / 3.0)
                return LineMidPoint(line);
            return line->GetEndPoint();
        }
        break;
    case ENT_ARC:
    case ENT_ELLIPSE:
        return EntityOrigin(pEntity);
    case ENT_NURBSCURVE:
        if (auto* curve = dynamic_cast<CCurve*>(pEntity)) {
            const CInterval range = curve->GetParamRange();
            const double t = ClickParam(curve, x, y);
            return curve->LocalPoint(t >= (range.Low() + range.High()) / 2.0 ? range.High() : range.Low());
        }
        break;
    default:
        break;
    }
    return CPosition(0.0, 0.0, 0.0);
}

void CGraphicsView::OnOldNewPick(UINT, int x, int y) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!PickOneForTransform(x, y, kPickPointsAndCurves, kPickAllColours, TRUE))
        return;
    CGeoEntity* picked = LastPicked(doc->m_selection2);
    const CPosition p = TransformBasePoint(picked, x, y);
    if (doc->m_markers.IsEmpty()) {
        // The old base: marked by a cross.  An entity of the set keeps the highlight of the set.
        doc->AddMarker(new CPickMarker(p, CPickMarker::MARK_CROSS));
        if (!InList(doc->m_selection, picked))
            doc->UnselectLast2();
        doc->RedrawAllViews();
        OldBasePoint = p;
        return;
    }
    doc->TransformEntities(CTransf::Translation(p - OldBasePoint));
    CommandMode = MODE_IDLE;
    doc->RedrawAllViews();
}

int CGraphicsView::PickTransformPlane(int x, int y, CTransf& placement) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    CObList& picks = doc->m_selection2;
    const int method = doc->m_nPlaneFromEntities;
    switch (method) {
    case PLANE_TWO_LINES:
        if (!PickOneForTransform(x, y, kPickLines, kPickAllColours, TRUE) || picks.GetCount() < 2)
            return 0;
        break;
    case PLANE_LINE_AND_POINT:
        if (picks.IsEmpty()) {
            PickOneForTransform(x, y, kPickLines, kPickAllColours, TRUE);
            return 0;
        }
        if (!PickOneForTransform(x, y, kPickPointsAndCircles, kPickAllColours, TRUE))
            return 0;
        break;
    case PLANE_THREE_POINTS: {
        if (!PickOneForTransform(x, y, kPickPointsAndCircles, kPickAllColours, TRUE))
            return 0;
        // The cloud holds one point per pick before this one.  Points left from picks the plane bar
        // has since cleared would count for the plane: such a cloud starts again from the picks.
        CPntCloud* helper = doc->m_pTransformHelper;
        if (helper && helper->GetCount() != picks.GetCount() - 1) {
            DropTransformHelper(doc);
            helper = nullptr;
        }
        if (!helper) {
            helper = doc->m_pTransformHelper = new CPntCloud;
            doc->AddEntity(helper);
            POSITION pos = picks.GetHeadPosition();
            for (int i = 0; i + 1 < picks.GetCount(); ++i)
                AppendPoint(helper, PointOrCentre(static_cast<CGeoEntity*>(picks.GetNext(pos))));
        }
        AppendPoint(helper, PointOrCentre(LastPicked(picks)));
        doc->RedrawAllViews();
        if (helper->GetCount() < 3)
            return 0;
        break;
    }
    case PLANE_CIRCLE:
    case PLANE_ELLIPSE:
        if (!PickOneForTransform(x, y, method == PLANE_CIRCLE ? kPickArcsAndCircles : kPickEllipses,
                                 kPickAllColours, TRUE))
            return 0;
        break;
    default:
        // No method chosen yet: the click does nothing.
        return 0;
    }
    const UINT message = PlaneFromPickedEntities(method, picks, doc->m_pTransformHelper, placement);
    // The three points have served, whether they make a plane or not.
    if (method == PLANE_THREE_POINTS)
        DropTransformHelper(doc);
    if (message == 0)
        return 1;
    // The picks stay in the second selection until a method is chosen on the bar again.
    AfxMessageBox(message);
    doc->m_nPlaneFromEntities = PLANE_NONE;
    ShowReadyPrompt();
    return -1;
}

void CGraphicsView::OnProjectPick(UINT, int x, int y) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    CTransf plane;
    if (PickTransformPlane(x, y, plane) != 1)
        return;
    doc->TransformEntities(plane);
    CommandMode = MODE_IDLE;
    doc->RedrawAllViews();
}

void CGraphicsView::OnRotatePick(UINT, int x, int y) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (doc->m_nTransformPhase == 2) {
        // The rotation point.
        if (!PickOneForTransform(x, y, kPickPointsAndCurves, kPickAllColours, TRUE))
            return;
        CGeoEntity* picked = LastPicked(doc->m_selection2);
        const CPosition p = TransformBasePoint(picked, x, y);
        doc->AddMarker(new CPickMarker(p, CPickMarker::MARK_CROSS));
        RotationCentre = p;
        // An entity of the set keeps the highlight of the set; any other pick is taken back.
        if (InList(doc->m_selection, picked))
            doc->m_selection2.RemoveAll();
        else
            doc->UnselectLast2();
        doc->RedrawAllViews();
        doc->m_nTransformPhase = 3;
        doc->m_nPlaneFromEntities = PLANE_NONE;
        if (CMainFrame* frame = GetMainFrame())
            frame->ShowPlaneFromEntitiesBar();
        DropTransformHelper(doc);
        return;
    }
    // The axis: the normal of the plane picked, pointing towards the viewer of this view, so that a
    // positive angle turns counter-clockwise as the entities are seen here.
    CTransf plane;
    if (PickTransformPlane(x, y, plane) != 1)
        return;
    CVector n = plane.GetMatrix().GetColumn(2);
    const double towards = m_device.ViewDepth(CPosition(n.X(), n.Y(), n.Z()));
    const double away = m_device.ViewDepth(CPosition(-n.X(), -n.Y(), -n.Z()));
    if (towards < away)
        n = -n;
    CRotationAngleDlg dlg(this);
    if (dlg.DoModal() != IDOK) {
        CommandMode = MODE_IDLE;
        doc->RedrawAllViews();
        return;
    }
    const double angle = dlg.m_dAngle * kRadiansPerDegree;
    const CVector centre = RotationCentre - CPosition(0.0, 0.0, 0.0);
    const CTransf T =
        CTransf::Translation(centre) * CTransf::Rotation(angle, n) * CTransf::Translation(-centre);
    doc->TransformEntities(T);
    CommandMode = MODE_IDLE;
    doc->RedrawAllViews();
}

void CGraphicsView::DropLastTransformPick() {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    CObList& picks = doc->m_selection2;
    if (picks.IsEmpty())
        return;
    if (InList(doc->m_selection, picks.GetTail()))
        picks.RemoveTail();
    else
        doc->UnselectLast2();
    // The only pick Old-New keeps is an old base of the set: without it the next pick is the old base.
    if (doc->m_nTransformKind == TRANSFORM_OLD_NEW)
        doc->ClearMarkers();
    // The three-point cloud holds one point per pick: the last goes with its pick.
    if (CPntCloud* helper = doc->m_pTransformHelper;
        helper && doc->m_nPlaneFromEntities == PLANE_THREE_POINTS) {
        const int kept = helper->GetCount() - 1;
        if (kept <= 0) {
            DropTransformHelper(doc);
        } else {
            auto* shorter = new CPntCloud;
            for (int i = 0; i < kept; ++i)
                AppendPoint(shorter, helper->GetPosition(i));
            DropTransformHelper(doc);
            doc->m_pTransformHelper = shorter;
            doc->AddEntity(shorter);
        }
    }
    doc->RedrawAllViews();
}
