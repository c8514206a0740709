// Midpoints, near ends, the three-point arc, and the end and coplanarity tests of lines and arcs.
#include "algorithms/CurvePoints.h"

#include "algorithms/Frames.h"
#include "algorithms/VectorTests.h"
#include "foundation/Angles.h"
#include "foundation/Interval.h"
#include "foundation/Transf.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"

#include <cmath>

namespace {

// A local coordinate below this in magnitude counts as zero in the coplanarity test.
constexpr double kPlaneTolerance = 1.0e-10;

CPosition LineStart(const CLine* line) {
    return PointFromFrame(line->GetPlacement(), CPosition(0.0, 0.0, 0.0));
}
CPosition LineEnd(const CLine* line) {
    return PointFromFrame(line->GetPlacement(), CPosition(line->GetLength(), 0.0, 0.0));
}

bool finite_point(const CPosition& p) {
    return std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z());
}

} // namespace

CPosition MidPoint(const CPosition& a, const CPosition& b) {
    return CPosition((a.X() + b.X()) / 2.0, (a.Y() + b.Y()) / 2.0, (a.Z() + b.Z()) / 2.0);
}

CPosition LineMidPoint(const CLine* line) {
    return MidPoint(LineStart(line), LineEnd(line));
}

CPosition LineNearEnd(const CLine* line, double s) {
    return s <= line->GetLength() * 0.5 ? LineStart(line) : LineEnd(line);
}

CPosition ArcNearEnd(const CArc* arc, double angle) {
    const double s0 = arc->GetStartAngle();
    const double e = angle_from(s0, arc->GetEndAngle());
    const double g = angle_from(s0, angle);
    return (e + s0) / 2.0 >= g ? arc->LocalPoint(s0) : arc->LocalPoint(e);
}

CPosition SplineNearEnd(const CNurbsCurve* curve, double t) {
    // A curve without a record has the default range of its parameter.
    const NurbsCurveData* data = curve->GetData();
    const double t0 = data ? data->t0 : curve->GetParamRange().Low();
    const double t1 = data ? data->t1 : curve->GetParamRange().High();
    return (t0 + t1) / 2.0 >= t ? curve->LocalPoint(t0) : curve->LocalPoint(t1);
}

CVector CurveChord(const CLine* line) {
    return line->GetEndPoint() - line->GetStartPoint();
}

CArc* ArcThroughThreePoints(const CPosition& p1, const CPosition& p2, const CPosition& p3, int full) {
    // Not-a-number points would pass the collinearity test and give an arc of no place.
    if (!finite_point(p1) || !finite_point(p2) || !finite_point(p3) || !ArcThroughPointsOk(p1, p2, p3))
        return nullptr;
    const CVector d1 = p2 - p1, d2 = p3 - p1;
    CTransf frame = MakeFrame(CVector::CrossProduct(d1, d2), d1, p1);
    // In that frame p1 is the origin, p2 lies at (L, 0) and p3 at (X3, Y3) with Y3 > 0.
    const double len = d1.Length();
    const CPosition q3 = PointToFrame(frame, p3);
    const double x3 = q3.X(), y3 = q3.Y();
    const double cx = len / 2.0, cy = (y3 - x3 * (len - x3) / y3) / 2.0;
    const CPosition centre = PointFromFrame(frame, CPosition(cx, cy, 0.0));
    frame.GetTranslation() = CVector(centre.X(), centre.Y(), centre.Z());
    const double radius = (centre - p1).Length();
    double start = 0.0, sweep = kTwoPi;
    if (!full) {
        const CPosition a1 = PointToFrame(frame, p1), a3 = PointToFrame(frame, p3);
        start = std::atan2(a1.Y(), a1.X());
        sweep = angle_from(start, std::atan2(a3.Y(), a3.X())) - start;
    }
    return new CArc(frame, radius, start, sweep);
}

int CurvesCoplanar(const CLine* l1, const CLine* l2) {
    const CVector c1 = CurveChord(l1), c2 = CurveChord(l2);
    // A line of no length spans no plane with anything.
    if (IsZeroVector(c1) || IsZeroVector(c2))
        return 0;
    const CPosition s2 = l2->GetStartPoint();
    if (VectorsParallel(c1, c2)) {
        const CPosition local = PointToFrame(l1->GetPlacement(), s2);
        return std::fabs(local.Y()) >= kPlaneTolerance || std::fabs(local.Z()) >= kPlaneTolerance ? 1 : 0;
    }
    const CTransf frame = MakeFrame(CVector::CrossProduct(c1, c2), c1, l1->GetStartPoint());
    return std::fabs(PointToFrame(frame, s2).Z()) < kPlaneTolerance ? 1 : 0;
}

int PointAtCurveEnd(const CLine* line, const CPosition& p) {
    return IsZeroVector(p - line->GetStartPoint()) || IsZeroVector(p - line->GetEndPoint()) ? 1 : 0;
}

int PointAtArcEnd(const CArc* arc, const CPosition& p) {
    if (arc->GetSweepAngle() == kTwoPi)
        return 0;
    return IsZeroVector(p - arc->LocalPoint(arc->GetStartAngle())) ||
                   IsZeroVector(p - arc->LocalPoint(arc->GetEndAngle()))
               ? 1
               : 0;
}

int PointAtEntityEnd(const CCurve* curve, const CPosition& p) {
    const CInterval range = curve->GetParamRange();
    return IsZeroVector(p - curve->LocalPoint(range.Low())) ||
                   IsZeroVector(p - curve->LocalPoint(range.High()))
               ? 1
               : 0;
}
