// The transform engine of the Transform commands: the entities of the first selection are copied,
// and the copies moved, rotated or projected onto a plane; the sources are then deleted (move), kept
// (copy), or kept and joined to their copies by straight lines (join).  A projected circle becomes
// an ellipse, a segment or a translated circle by its tilt against the plane; tilted arcs and
// ellipses become fitted splines.  Also here: the document's frame conversions and ScreenToWorld,
// the inverse of a graphics view's projection.
#include "app/TobrinDoc.h"

#include "algorithms/CurvePoints.h"
#include "algorithms/Frames.h"
#include "algorithms/SplineFit.h"
#include "algorithms/VectorTests.h"
#include "app/CommandMode.h"
#include "foundation/Angles.h"
#include "foundation/EntityTypes.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Ellipse.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"
#include "geometry/PntCurve.h"
#include "ui/GraphicsView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A tilted arc is sampled at 10 points and fitted with 7 cubic spans; a tilted ellipse at 100 points
// with 10 spans.
constexpr int kArcSamples = 10;
constexpr int kArcSpans = 7;
constexpr int kEllipseSamples = 100;
constexpr int kEllipseSpans = 10;
constexpr int kSplineDegree = 3;

bool IsFullCircle(const CArc* arc) {
    return arc->GetSweepAngle() == kTwoPi;
}

// The projection of entities onto the XY plane of a target placement.  The placement alone is the
// plane: no plane entity is made for it, which would use up an id and a default name.
class CPlaneProjection {
public:
    explicit CPlaneProjection(const CTransf& placement) : m_placement(placement) {}

    CPosition Project(const CPosition& p) const {
        const CPosition local = PointToFrame(m_placement, p);
        return PointFromFrame(m_placement, CPosition(local.X(), local.Y(), 0.0));
    }
    CVector Normal() const { return m_placement.GetMatrix().GetColumn(2); }

    // The projected entity, owned by the caller, or null when nothing is made.  The clone C is used
    // as the result, or deleted.
    CGeoEntity* ProjectClone(CGeoEntity* clone) const;

private:
    CGeoEntity* ProjectCircle(CArc* circle) const;
    // Points of the curve from `from` to `to` in n even steps, projected, fitted with a cubic
    // spline of `spans` spans.
    CGeoEntity* FitProjected(const CCurve* curve, double from, double to, int n, int spans) const;
    // A clone whose plane is parallel to the target plane: moved so its centre lies in it.
    static CGeoEntity* Translated(CGeoEntity* clone, const CPosition& c0, const CPosition& m) {
        clone->Transform(CTransf::Translation(m - c0));
        return clone;
    }

    CTransf m_placement;
};

CGeoEntity* CPlaneProjection::ProjectClone(CGeoEntity* clone) const {
    std::unique_ptr<CGeoEntity> owned(clone);
    switch (clone->GetType()) {
    case ENT_PNTCLOUD:
        if (auto* cloud = dynamic_cast<CPntCloud*>(clone)) {
            cloud->ProjectOntoPlane(m_placement);
            return owned.release();
        }
        return nullptr;
    case ENT_PNTCURVE:
        if (auto* point = dynamic_cast<CPntCurve*>(clone))
            return new CPntCurve(Project(point->GetPosition()));
        return nullptr;
    case ENT_LINE:
        if (auto* line = dynamic_cast<CLine*>(clone)) {
            const CPosition a = Project(line->GetStartPoint()), b = Project(line->GetEndPoint());
            if (IsZeroVector(a - b))
                return new CPntCurve(b);
            return new CLine(a, b);
        }
        return nullptr;
    case ENT_ARC:
        if (auto* arc = dynamic_cast<CArc*>(clone)) {
            if (IsFullCircle(arc)) {
                CGeoEntity* result = ProjectCircle(arc);
                return result == arc ? owned.release() : result;
            }
            const CPosition c0 = EntityOrigin(arc);
            if (VectorsParallel(EntityNormal(arc), Normal()))
                return Translated(owned.release(), c0, Project(c0));
            const double s = arc->GetStartAngle();
            return FitProjected(arc, s, s + arc->GetSweepAngle(), kArcSamples, kArcSpans);
        }
        return nullptr;
    case ENT_ELLIPSE:
        if (auto* ellipse = dynamic_cast<CEllipse*>(clone)) {
            const CPosition c0 = EntityOrigin(ellipse);
            if (VectorsParallel(EntityNormal(ellipse), Normal()))
                return Translated(owned.release(), c0, Project(c0));
            const CInterval range = ellipse->GetParamRange();
            return FitProjected(ellipse, range.Low(), range.High(), kEllipseSamples, kEllipseSpans);
        }
        return nullptr;
    case ENT_NURBSCURVE:
        if (auto* spline = dynamic_cast<CNurbsCurve*>(clone)) {
            // Planar state 3-D makes the projection run even for a curve flat in a plane of its own.
            spline->SetPlanarState(PLANAR_3D);
            spline->ProjectOnto(m_placement);
            return owned.release();
        }
        return nullptr;
    default:
        return nullptr;
    }
}

CGeoEntity* CPlaneProjection::ProjectCircle(CArc* circle) const {
    const CVector m = EntityNormal(circle), n = Normal();
    const CPosition c0 = EntityOrigin(circle), centre = Project(c0);
    const double r = circle->GetRadius();
    if (VectorsParallel(m, n)) {
        circle->Transform(CTransf::Translation(centre - c0));
        return circle;
    }
    if (VectorsPerpendicular(m, n)) {
        // Seen edge on, the circle is the diameter along the line where the two planes meet.
        const CUnitVector u(CVector::CrossProduct(n, m));
        return new CLine(centre + r * u, centre - r * u);
    }
    const double b = r * std::fabs(std::cos(AngleBetweenVectors(m, n)));
    auto* ellipse = new CEllipse(MakeFrame(n, CVector::CrossProduct(n, m), centre), r, b, 0.0, kTwoPi, 1);
    ellipse->SetChordTolerance(ActiveDisplayTolerance());
    return ellipse;
}

CGeoEntity* CPlaneProjection::FitProjected(const CCurve* curve, double from, double to, int n,
                                           int spans) const {
    CPntCloud points(n, 0, 0);
    const double step = (to - from) / (n - 1);
    for (int i = 0; i < n; ++i) {
        const CPosition p = Project(curve->PointAt(from + i * step));
        points.AddPoint(p.X(), p.Y(), p.Z(), 1, 0);
    }
    int status = 0;
    CNurbsCurve* spline = fit_nurbs_curve(&points, kSplineDegree, spans, 0, nullptr, &status);
    if (!spline || status != 0) {
        delete spline;
        return nullptr;
    }
    spline->SetPlanarState(PLANAR_XY);
    spline->SetChordTolerance(ActiveDisplayTolerance());
    return spline;
}

// A copy of an entity of the transform set, or null for an entity that cannot be copied.
CGeoEntity* CloneEntity(const CGeoEntity* entity) {
    if (auto* curve = dynamic_cast<const CCurve*>(entity))
        return curve->Clone();
    if (auto* cloud = dynamic_cast<const CPntCloud*>(entity))
        return new CPntCloud(*cloud);
    return nullptr;
}

// The end points of the set that join lines start from: both ends of lines, arcs and splines, the
// start of full circles and ellipses, the position of points.  An end of a later entity that lies
// at an end of an earlier one is taken once.
std::vector<CPosition> JoinPoints(const std::vector<CGeoEntity*>& sources) {
    std::vector<CPosition> points;
    for (size_t i = 0; i < sources.size(); ++i) {
        auto* curve = dynamic_cast<CCurve*>(sources[i]);
        if (!curve)
            continue;
        std::vector<CPosition> ends;
        const int type = curve->GetType();
        auto* arc = type == ENT_ARC ? dynamic_cast<CArc*>(curve) : nullptr;
        if (type == ENT_PNTCURVE || type == ENT_ELLIPSE || (arc && IsFullCircle(arc))) {
            ends.push_back(curve->PointAt(curve->GetParamRange().Low()));
        } else if (type == ENT_LINE || type == ENT_ARC || type == ENT_NURBSCURVE) {
            const CInterval range = curve->GetParamRange();
            ends.push_back(curve->PointAt(range.Low()));
            ends.push_back(curve->PointAt(range.High()));
        }
        for (const CPosition& p : ends) {
            bool shared = false;
            for (size_t j = 0; j < i && !shared; ++j) {
                const CGeoEntity* earlier = sources[j];
                if (earlier->GetType() == ENT_LINE)
                    shared = PointAtCurveEnd(static_cast<const CLine*>(earlier), p) != 0;
                else if (earlier->GetType() == ENT_ARC)
                    shared = PointAtArcEnd(static_cast<const CArc*>(earlier), p) != 0;
                else if (earlier->GetType() == ENT_NURBSCURVE)
                    shared = PointAtEntityEnd(static_cast<const CCurve*>(earlier), p) != 0;
            }
            if (!shared)
                points.push_back(p);
        }
    }
    return points;
}

} // namespace

int CTobrinDoc::TransformEntities(const CTransf& T) {
    m_transformResults.RemoveAll();
    const bool project = m_nTransformKind == TRANSFORM_PROJECT;
    const CPlaneProjection projection(T);

    std::vector<CGeoEntity*> sources;
    std::vector<CGeoEntity*> unchanged; // nothing could be made of them: a move keeps them
    POSITION pos = m_selection.GetHeadPosition();
    while (pos) {
        auto* source = static_cast<CGeoEntity*>(m_selection.GetNext(pos));
        sources.push_back(source);
        CGeoEntity* result = CloneEntity(source);
        if (result && project)
            result = projection.ProjectClone(result);
        else if (result)
            result->Transform(T);
        if (!result) {
            unchanged.push_back(source);
            continue;
        }
        result->SetSelected(FALSE);
        m_transformResults.AddTail(result);
        const int layer = m_nTransformAction == ACTION_MOVE ? source->GetLayer() : m_nCurrentLayer;
        AddEntityWithAttributes(result, source->GetColorIndex(), layer);
    }

    if (m_nTransformAction == ACTION_MOVE) {
        for (CGeoEntity* source : sources)
            if (std::find(unchanged.begin(), unchanged.end(), source) == unchanged.end())
                DeleteEntity(source);
        // The entities kept lose their highlight below; the deleted ones have left the list.
    } else if (m_nTransformAction == ACTION_JOIN) {
        for (const CPosition& p : JoinPoints(sources)) {
            const CPosition q = project ? projection.Project(p) : T * p;
            auto* join = new CLine(p, q);
            m_transformResults.AddTail(join);
            AddEntity(join);
        }
    }
    ClearSelection();
    RedrawAllViews();
    return static_cast<int>(m_transformResults.GetCount());
}

CVector CTobrinDoc::VectorToFrame(const CVector& v, const CTransf& placement) {
    return ::VectorToFrame(placement, v);
}
CVector CTobrinDoc::VectorFromFrame(const CVector& v, const CTransf& placement) {
    return ::VectorFromFrame(placement, v);
}
CPosition CTobrinDoc::PointToFrame(const CPosition& p, const CTransf& placement) {
    return ::PointToFrame(placement, p);
}
CPosition CTobrinDoc::PointFromFrame(const CPosition& p, const CTransf& placement) {
    return ::PointFromFrame(placement, p);
}
CVector CTobrinDoc::VectorToFrame(const CTransf& placement, const CVector& v) {
    return ::VectorToFrame(placement, v);
}
CVector CTobrinDoc::VectorFromFrame(const CTransf& placement, const CVector& v) {
    return ::VectorFromFrame(placement, v);
}
CPosition CTobrinDoc::PointToFrame(const CTransf& placement, const CPosition& p) {
    return ::PointToFrame(placement, p);
}
CPosition CTobrinDoc::PointFromFrame(const CTransf& placement, const CPosition& p) {
    return ::PointFromFrame(placement, p);
}

CPosition CTobrinDoc::ScreenToWorld(double x, double y, const CVector& depth) const {
    return ScreenToWorld(GetActiveGraphicsView(), x, y, depth);
}

CPosition CTobrinDoc::ScreenToWorld(const CGraphicsView* view, double x, double y, const CVector& depth) {
    if (!view)
        return CPosition(x, -y, depth.Z());
    const double scale = view->m_dScale;
    const CVector q((x - view->m_offset.x) / scale, (view->m_offset.y - y) / scale, depth.Z());
    const CVector w = view->m_rotation.Transpose().RotateVector(q);
    return view->m_pivot + w;
}

BOOL CTobrinDoc::DeleteTransformHelper() {
    CPntCloud* pHelper = m_pTransformHelper;
    if (!pHelper)
        return FALSE;
    if (Contains(pHelper))
        DeleteEntity(pHelper);
    else
        delete pHelper;
    m_pTransformHelper = nullptr;
    return TRUE;
}
