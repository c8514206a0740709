// Measurement collection ends here: a finished measurement cloud becomes a point, a fitted line,
// circle or arc, or moves the projection plane, with probe compensation by the tip value against the
// approach vector of the cloud's first point.  The ellipse, spline and plane fits arrive with their
// own code; until then those kinds fail like any failing fit and keep their cloud.
#include "app/TobrinDoc.h"

#include "algorithms/CircleFit.h"
#include "algorithms/Frames.h"
#include "algorithms/LineFit.h"
#include "app/CommandMode.h"
#include "app/TobrinApp.h"
#include "foundation/DevCloud.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"
#include "geometry/PntCurve.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "ui/GraphicsView.h"
#include "ui/MainFrame.h"

#include <cmath>
#include <memory>

namespace {

// String id of "Invalid operation", shown when a measured feature cannot be built.
constexpr UINT IDS_INVALID_OPERATION = 61448;
// The display tolerance of a view at scale 1, used while no graphics view is active.
constexpr double kDefaultDisplayTolerance = 0.5;

double DisplayTolerance() {
    CGraphicsView* view = GetActiveGraphicsView();
    return view ? view->GetDisplayTolerance() : kDefaultDisplayTolerance;
}

bool IsZero(const CVector& v) { return v.X() == 0.0 && v.Y() == 0.0 && v.Z() == 0.0; }

bool IsFinite(const CVector& v) { return std::isfinite(v.X()) && std::isfinite(v.Y()) && std::isfinite(v.Z()); }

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
    // Compensation moves the feature against the approach: without a usable approach it cannot.
    const bool needsApproach = tip != 0.0;
    const bool approachOk = !needsApproach || (IsFinite(approach) && !IsZero(approach));

    switch (kind) {
    case 0: {  // point
        double x, y, z;
        int flag;
        if (!cloud->GetPoint(0, x, y, z, flag))
            return FALSE;
        CPosition p(x, y, z);
        if (GetMainFrame() && GetMainFrame()->m_bProbeCompensation) {
            if (!approachOk)
                return FALSE;
            if (needsApproach)
                p -= tip * CUnitVector(approach);
        }
        auto* point = new CPntCurve(p);
        AddEntity(point);
        m_pLastBuilt = point;
        return TRUE;
    }
    case 1: {  // line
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
                return FALSE;  // the line runs along the plane's normal: no in-plane side
            const CVector offset = VectorFromFrame(m_projectionPlane, tip * CUnitVector(n));
            line->Transform(CTransf::Translation(offset));
        }
        CLine* built = line.release();
        AddEntity(built);
        m_pLastBuilt = built;
        return TRUE;
    }
    case 2:
    case 3: {  // circle, arc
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
            const double r = CVector::DotProduct(v, approach) > 0 ? arc->GetRadius() - tip : arc->GetRadius() + tip;
            // A compensated radius that is not positive is no circle, from whichever side.
            if (!(r > 0.0))
                return FALSE;
            arc->SetRadius(r);
        }
        arc->SetChordTolerance(DisplayTolerance());
        CArc* built = arc.release();
        AddEntity(built);
        m_pLastBuilt = built;
        return TRUE;
    }
    case 7: {  // projection plane offset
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
    case 4:  // ellipse, spline and projection plane by measurement need their fits
    case 5:
    case 6:
        return FALSE;
    default:
        return TRUE;
    }
}
