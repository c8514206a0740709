// Measurement collection ends here: a finished measurement cloud becomes a point, a fitted line,
// circle, arc, ellipse or spline, or sets or moves the projection plane, with probe compensation by the
// tip value against the approach vector of the cloud's first point.
#include "app/TobrinDoc.h"

#include "algorithms/CircleFit.h"
#include "algorithms/EllipseFit.h"
#include "algorithms/Frames.h"
#include "algorithms/LineFit.h"
#include "algorithms/PlaneFit.h"
#include "algorithms/SplineFit.h"
#include "app/CommandMode.h"
#include "app/TobrinApp.h"
#include "foundation/DevCloud.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Ellipse.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"
#include "geometry/Plane.h"
#include "geometry/PntCurve.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "ui/GraphicsView.h"
#include "ui/MainFrame.h"
#include "ui/SegmentCountDlg.h"

#include <cmath>
#include <memory>

namespace {

// String id of "Invalid operation", shown when a measured feature cannot be built.
constexpr UINT IDS_INVALID_OPERATION = 61448;

bool IsZero(const CVector& v) {
    return v.X() == 0.0 && v.Y() == 0.0 && v.Z() == 0.0;
}

bool IsFinite(const CVector& v) {
    return std::isfinite(v.X()) && std::isfinite(v.Y()) && std::isfinite(v.Z());
}

} // namespace

SplineSpanRange SplineSpanRangeFor(int pointCount) {
    // Three points more than spans are needed at the least; long clouds offer every second count
    // up to 20, middling ones up to about half of what they could carry.
    const int s = pointCount - 3;
    if (s > 28)
        return {20, 2, 2};
    if (s >= 13) {
        const int m = (s - 12) / 2 + 12;
        return m > 12 ? SplineSpanRange{m - m % 2, 2, 2} : SplineSpanRange{12, 1, 1};
    }
    return {s, 1, 1};
}

BOOL CTobrinDoc::FinishMeasurement() {
    CPntCloud* cloud = m_pMeasureCloud;
    m_pMeasureCloud = nullptr;
    ClearPreviewObjects();
    const int kind = m_nMeasureKind;
    if (cloud && BuildEntityFromPoints(cloud, kind, TRUE))
        DeleteEntity(cloud);
    else
        AfxMessageBox(IDS_INVALID_OPERATION);
    RedrawAllViews();
    if (kind == 6 || kind == 7)
        CommandMode = MODE_IDLE;
    return TRUE;
}

BOOL CTobrinDoc::BuildEntityFromPoints(CPntCloud* cloud, int kind, BOOL compensate) {
    CWaitCursor wait;
    // The first point and its approach belong to this cloud: take them now, before anything (a
    // dialog, further points) can replace them.
    const CVector approach = m_firstApproach;
    const CPosition firstPoint = m_firstPoint;
    const double tip = GetTobrinApp()->m_dTipDiameter;
    // Compensation moves the feature against the approach.  A zero approach is defined for every
    // side rule (its dot products are 0, which picks the "otherwise" side); only the point's move
    // along the unit approach has no direction then.
    const bool needsApproach = tip != 0.0;
    const bool approachOk = !needsApproach || IsFinite(approach);

    switch (kind) {
    case 0: { // point
        double x, y, z;
        int flag;
        if (!cloud->GetPoint(0, x, y, z, flag))
            return FALSE;
        CPosition p(x, y, z);
        if (GetMainFrame() && GetMainFrame()->m_bProbeCompensation) {
            if (!approachOk || (needsApproach && IsZero(approach)))
                return FALSE;
            if (needsApproach)
                p -= tip * CUnitVector(approach);
        }
        auto* point = new CPntCurve(p);
        AddEntity(point);
        m_pLastBuilt = point;
        return TRUE;
    }
    case 1: { // line
        auto line = std::make_unique<CLine>();
        line->SetPlanarState(0);
        CDevCloud deviations;
        if (FitLineToCloud(cloud, line.get(), &deviations) != 0)
            return FALSE;
        if (compensate && needsApproach) {
            if (!approachOk)
                return FALSE;
            const CVector a = VectorToFrame(m_projectionPlane, approach);
            const CVector d = VectorToFrame(m_projectionPlane, line->GetPlacement().GetMatrix().GetColumn(0));
            CVector n(d.Y(), -d.X(), 0.0);
            if (CVector::DotProduct(n, a) > 0)
                n = -n;
            if (n.Length() == 0.0)
                return FALSE; // the line runs along the plane's normal: no in-plane side
            const CVector offset = VectorFromFrame(m_projectionPlane, tip * CUnitVector(n));
            line->Transform(CTransf::Translation(offset));
        }
        CLine* built = line.release();
        AddEntity(built);
        m_pLastBuilt = built;
        return TRUE;
    }
    case 2:
    case 3: { // circle, arc
        auto arc = std::make_unique<CArc>();
        CDevCloud deviations;
        int status = kind == 2 ? FitCircleToCloud(cloud, arc.get(), &deviations)
                               : FitArcToCloud(cloud, arc.get(), &deviations);
        if (status != 0)
            return FALSE;
        if (compensate && needsApproach) {
            if (!approachOk)
                return FALSE;
            const CVector& t = arc->GetPlacement().GetTranslation();
            const CVector v = firstPoint - CPosition(t.X(), t.Y(), t.Z());
            const double r =
                CVector::DotProduct(v, approach) > 0 ? arc->GetRadius() - tip : arc->GetRadius() + tip;
            // A compensated radius that is not positive is no circle, from whichever side.
            if (!(r > 0.0))
                return FALSE;
            arc->SetRadius(r);
        }
        arc->SetChordTolerance(ActiveDisplayTolerance());
        CArc* built = arc.release();
        AddEntity(built);
        m_pLastBuilt = built;
        return TRUE;
    }
    case 7: { // projection plane offset
        double x, y, z;
        int flag;
        if (!cloud->GetPoint(0, x, y, z, flag))
            return FALSE;
        if (!approachOk)
            return FALSE;
        const CVector normal = m_projectionPlane.GetMatrix().GetColumn(2);
        double d = PointToFrame(m_projectionPlane, CPosition(x, y, z)).Z();
        if (needsApproach)
            d = CVector::DotProduct(normal, approach) > 0 ? d - tip : d + tip;
        m_projectionPlane *= CTransf::Translation(d * CUnitVector(normal));
        return TRUE;
    }
    case 4: { // ellipse
        auto ellipse = std::make_unique<CEllipse>();
        CDevCloud deviations;
        int status;
        if (compensate && needsApproach) {
            if (!approachOk)
                return FALSE;
            // Which side the probe was on follows from a first fit of the points themselves.
            CEllipse first;
            CDevCloud firstDeviations;
            if (FitEllipseToCloud(cloud, &first, &firstDeviations, 0.0, 1) != 0)
                return FALSE;
            const CVector& c = first.GetPlacement().GetTranslation();
            const int side =
                CVector::DotProduct(firstPoint - CPosition(c.X(), c.Y(), c.Z()), approach) >= 0 ? 1 : 0;
            status = FitEllipseToCloud(cloud, ellipse.get(), &deviations, tip, side);
        } else {
            status = FitEllipseToCloud(cloud, ellipse.get(), &deviations, 0.0, 1);
        }
        if (status != 0)
            return FALSE;
        ellipse->SetChordTolerance(ActiveDisplayTolerance());
        CEllipse* built = ellipse.release();
        AddEntity(built);
        m_pLastBuilt = built;
        return TRUE;
    }
    case 5: // spline
        return BuildMeasuredSpline(cloud, compensate && needsApproach, approachOk, approach, tip);
    case 6: { // projection plane by measurement, always compensated
        CPlane plane;
        if (FitPlaneToCloud(cloud, &plane) != 0 || !plane.IsValid())
            return FALSE;
        if (needsApproach) {
            if (!approachOk)
                return FALSE;
            CVector n = plane.GetPlacement().GetMatrix().GetColumn(2);
            if (CVector::DotProduct(n, approach) > 0)
                n = -n;
            plane.Transform(CTransf::Translation(tip * CUnitVector(n)));
        }
        m_projectionPlane = plane.GetPlacement();
        m_bPlaneSet = TRUE;
        return TRUE;
    }
    default:
        return TRUE;
    }
}

BOOL CTobrinDoc::BuildMeasuredSpline(CPntCloud* cloud, bool compensate, bool approachOk,
                                     const CVector& approach, double tip) {
    const SplineSpanRange range = SplineSpanRangeFor(cloud->GetCount());
    CSegmentCountDlg dlg;
    dlg.m_nHigh = range.maximum;
    dlg.m_nLow = range.minimum;
    dlg.m_nStep = range.step;
    dlg.m_pCloud = cloud;
    if (dlg.DoModal() != IDOK || !dlg.m_pPreview)
        return FALSE; // a preview the dialog added stays in the document
    CNurbsCurve* spline = dlg.m_pPreview;
    m_pLastBuilt = spline;
    if (!compensate)
        return TRUE;
    if (!approachOk)
        return FALSE;
    // The offset side is decided once, at the start of the curve.
    const CTransf& frame = spline->GetPlacement();
    const CInterval range01 = spline->GetParamRange();
    auto inPlaneNormal = [&](double t) {
        const CVector d = VectorToFrame(frame, spline->Derivative(t));
        return VectorFromFrame(frame, CVector(d.Y(), -d.X(), d.Z()));
    };
    const double offset = CVector::DotProduct(inPlaneNormal(range01.lo), approach) < 0 ? tip : -tip;
    const int spans = dlg.m_nCount;
    const int k = 3 * spans + 9;
    CPntCloud shifted(k, 0, 0);
    for (int i = 0; i < k; ++i) {
        const double t = range01.lo + (range01.hi - range01.lo) * i / (k - 1);
        const CVector n = inPlaneNormal(t);
        if (!(n.Length() > 0.0))
            return FALSE;
        const CPosition p = spline->PointAt(t) + offset * CUnitVector(n);
        shifted.AddPoint(p.X(), p.Y(), p.Z(), 1, 0);
    }
    shifted.ProjectOntoPlane(m_projectionPlane);
    DeleteEntity(spline);
    m_pLastBuilt = nullptr;
    int status = 0;
    CNurbsCurve* moved = fit_nurbs_curve(&shifted, 3, spans, 0, nullptr, &status);
    if (!moved || status != 0) {
        delete moved;
        return FALSE;
    }
    moved->SetPlanarState(0);
    moved->SetChordTolerance(ActiveDisplayTolerance());
    AddEntity(moved);
    m_pLastBuilt = moved;
    RedrawAllViews();
    return TRUE;
}
