// Sampled intersection: one walk shared by the ellipse/arc pair and the three NURBS pairs.  Each pair
// supplies the signed function of its walked curve, the near-miss test and the Newton search; the
// walk finds the sign changes and near misses, accepts the searches that end within their steps and
// writes the records.
#include "algorithms/SampledIntersection.h"

#include "algorithms/Frames.h"
#include "algorithms/VectorTests.h"
#include "foundation/Angles.h"
#include "foundation/Interval.h"
#include "foundation/Transf.h"
#include "geometry/Arc.h"
#include "geometry/Ellipse.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"

#include <cmath>

namespace {

// A Newton search gives up after this many steps, and has converged when a step is smaller.
constexpr int kNewtonSteps = 20;
constexpr double kNewtonConverged = 1.0e-8;
// Two searches of one step that end this close found one double root.
constexpr double kDoubleRoot = 1.0e-10;
// A sample nearer the first curve than this fraction of the squared step is a near miss.
constexpr double kNearMissRatio = 0.01;
// The fewest samples of a walk.
constexpr int kMinSamples = 100;
// The ellipse/arc walk starts at this angle, off the axes where a symmetric pair would sit on a
// sample; moved on by a step when that sample lies on the ellipse (|g| below kOnEllipse).
constexpr double kEllipseArcStart = 0.05678;
constexpr double kOnEllipse = 1.0e-10;
// The difference quotient of the NURBS searches steps this fraction of a walk step.
constexpr double kSlopeStep = 0.01;
// A converged NURBS parameter this close to the sample it started from is that sample's.
constexpr double kSnapToSample = 1.0e-10;

bool is_finite(double v) {
    return std::isfinite(v);
}

// A sample of the walked curve: its local x and y in the reference frame and the signed function.
struct Sample {
    double x = 0.0, y = 0.0, g = 0.0;
    int sign() const { return g >= 0.0 ? 1 : 0; }
};

// n samples from 4 (or 10) per unit ratio, at least kMinSamples and at most kMaxIntersectionSamples;
// 0 when the ratio is not a number.
int sample_count(double ratio, int perUnit) {
    if (!(ratio >= 0.0))
        return 0;
    const double n = perUnit * std::trunc(ratio);
    if (n < kMinSamples)
        return kMinSamples;
    return n > kMaxIntersectionSamples ? kMaxIntersectionSamples : static_cast<int>(n);
}

// The records of one walk, never more than the callers hold.
struct Output {
    CurveIntersection* records;
    int* count;
    double last = 0.0;         // the walked parameter of the last record
    bool lastCrossing = false; // it was found from a sign change
    bool Full() const { return *count >= kMaxCurveIntersections; }
    void Write(const CPosition& point, double p1, double p2) {
        CurveIntersection& r = records[(*count)++];
        r.point = point;
        r.tangent = 0;
        r.inside = 0;
        r.param1 = p1;
        r.param2 = p2;
    }
};

// A crossing found from a sign change.  When it is the last record again, that record was found
// first by the near-miss searches of a sample lying on the crossing itself: it crosses, and it is
// kept once.
template <class Problem>
void add_crossing(const Problem& problem, double t, Output& out) {
    if (*out.count > 0 && std::fabs(t - out.last) < kDoubleRoot) {
        out.records[*out.count - 1].tangent = 0;
        out.lastCrossing = true;
        return;
    }
    if (out.Full())
        return;
    problem.Record(t, out);
    out.last = t;
    out.lastCrossing = true;
}

// A point found by a near-miss search.  Found again (by the other search of its step, or from the
// next step when it lies on a sample), it is a double root: a touching point, unless a sign change
// showed it to be a crossing.
template <class Problem>
void add_near_miss(const Problem& problem, double t, Output& out) {
    if (*out.count > 0 && std::fabs(t - out.last) < kDoubleRoot) {
        if (!out.lastCrossing)
            out.records[*out.count - 1].tangent = 1;
        return;
    }
    if (out.Full())
        return;
    problem.Record(t, out);
    out.last = t;
    out.lastCrossing = false;
}

// The walk over n steps of size h from `start`, the last sample at `last`.  Problem supplies:
//   Sample Eval(double t);
//   bool NearMiss(const Sample& s, const Sample& prev);
//   bool Search(double from, bool fromEarlier, double h, double& t): a converged Newton search;
//   double Snap(double t, double ti): the accepted parameter of a search from the sample at ti;
//   void Record(double t, Output& out).
// Once the records are full the walk takes one more step, which may still settle the last record.
template <class Problem>
void walk(Problem& problem, double start, double h, int n, double last, Output& out) {
    Sample prev = problem.Eval(start);
    int fullAt = -1;
    for (int i = 1; i <= n; ++i) {
        if (out.Full()) {
            if (fullAt < 0)
                fullAt = i;
            if (i > fullAt)
                break;
        }
        const double ti = i == n ? last : start + i * h;
        const Sample s = problem.Eval(ti);
        double t = 0.0;
        if (s.sign() != prev.sign()) {
            if (problem.Search(ti, false, h, t)) {
                t = problem.Snap(t, ti);
                if (t <= ti)
                    add_crossing(problem, t, out);
            }
        } else if (problem.NearMiss(s, prev)) {
            if (problem.Search(ti, false, h, t) && ti - h <= t && t <= ti)
                add_near_miss(problem, t, out);
            if (problem.Search(ti - h, true, h, t) && ti - h <= t && t <= ti)
                add_near_miss(problem, t, out);
        }
        prev = s;
    }
}

double gap2_to(double x, double y, double ex, double ey) {
    return (x - ex) * (x - ex) + (y - ey) * (y - ey);
}

// The arc's circle in the ellipse's frame: centre (cx, cy), radius r, walked by the angle theta.
struct EllipseArcProblem {
    const CEllipse* ellipse;
    const CArc* arc;
    double cx, cy, r, a, b;

    void Point(double theta, double& x, double& y) const {
        x = cx + r * std::cos(theta);
        y = cy + r * std::sin(theta);
    }
    double G(double x, double y) const { return b * b * x * x + a * a * y * y - a * a * b * b; }
    Sample Eval(double theta) const {
        Sample s;
        Point(theta, s.x, s.y);
        s.g = G(s.x, s.y);
        return s;
    }
    bool NearMiss(const Sample& s, const Sample& prev) const {
        const double phi = std::atan2(s.y, s.x);
        return gap2_to(s.x, s.y, a * std::cos(phi), b * std::sin(phi)) <
               kNearMissRatio * gap2_to(s.x, s.y, prev.x, prev.y);
    }
    bool Search(double from, bool, double, double& theta) const {
        theta = from;
        for (int k = 0; k < kNewtonSteps; ++k) {
            double x, y;
            Point(theta, x, y);
            const double slope = r * (2.0 * a * a * y * std::cos(theta) - 2.0 * b * b * x * std::sin(theta));
            const double step = G(x, y) / slope;
            if (!is_finite(step))
                return false;
            theta -= step;
            if (std::fabs(step) < kNewtonConverged)
                return true;
        }
        return false;
    }
    double Snap(double t, double) const { return t; }
    void Record(double theta, Output& out) const {
        double x, y;
        Point(theta, x, y);
        const CPosition world = PointFromFrame(ellipse->GetPlacement(), CPosition(x, y, 0.0));
        const CPosition onArc = PointToFrame(arc->GetPlacement(), world);
        out.Write(world, std::atan2(y, x), std::atan2(onArc.Y(), onArc.X()));
    }
};

// The kinds of first curve against a walked NURBS curve.
enum class FirstKind { Line, Arc, Ellipse };

struct NurbsProblem {
    const CNurbsCurve* curve;
    CTransf frame;
    FirstKind kind;
    double r = 0.0, a = 0.0, b = 0.0; // radius, semi-axes
    double lo = 0.0, hi = 1.0, mid = 0.5;

    void Local(double t, double& x, double& y) const {
        const CPosition p = PointToFrame(frame, curve->LocalPoint(t));
        x = p.X();
        y = p.Y();
    }
    double G(double x, double y) const {
        switch (kind) {
        case FirstKind::Line:
            return y;
        case FirstKind::Arc:
            return x * x + y * y - r * r;
        case FirstKind::Ellipse:
            break;
        }
        return b * b * x * x + a * a * y * y - a * a * b * b;
    }
    Sample Eval(double t) const {
        Sample s;
        Local(t, s.x, s.y);
        s.g = G(s.x, s.y);
        return s;
    }
    bool NearMiss(const Sample& s, const Sample& prev) const {
        const double step2 = gap2_to(s.x, s.y, prev.x, prev.y);
        double gap2 = s.y * s.y;
        if (kind != FirstKind::Line) {
            const double phi = std::atan2(s.y, s.x);
            const double ex = kind == FirstKind::Arc ? r * std::cos(phi) : a * std::cos(phi);
            const double ey = kind == FirstKind::Arc ? r * std::sin(phi) : b * std::sin(phi);
            gap2 = gap2_to(s.x, s.y, ex, ey);
        }
        return gap2 < kNearMissRatio * step2;
    }
    // Newton with a forward (or, past the middle of the range, backward) difference quotient, so
    // that the second evaluation stays within the range.
    bool Search(double from, bool fromEarlier, double dt, double& t) const {
        t = from;
        for (int k = 0; k < kNewtonSteps; ++k) {
            const bool forward = t <= mid || (fromEarlier && kind == FirstKind::Arc);
            const double delta = forward ? kSlopeStep * dt : -kSlopeStep * dt;
            double x, y;
            Local(t, x, y);
            const double g = G(x, y);
            Local(t + delta, x, y);
            const double slope = (G(x, y) - g) / delta;
            const double next = t - g / slope;
            if (!is_finite(next))
                return false;
            if (std::fabs(next - t) < kNewtonConverged) {
                t = next;
                return true;
            }
            t = next < lo ? lo : (next >= hi ? hi : next);
        }
        return false;
    }
    double Snap(double t, double ti) const { return std::fabs(t - ti) < kSnapToSample ? ti : t; }
    void Record(double t, Output& out) const {
        double x, y;
        Local(t, x, y);
        const CPosition world = PointFromFrame(frame, CPosition(x, y, 0.0));
        out.Write(world, kind == FirstKind::Line ? x : std::atan2(y, x), t);
    }
};

bool finite_frame(const CTransf& f) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!is_finite(f.GetMatrix().Element(i, j)))
                return false;
    return is_finite(f.GetTranslation().X()) && is_finite(f.GetTranslation().Y()) && is_finite(f.GetTranslation().Z());
}

bool in_plane(const CPosition& local) {
    return std::fabs(local.Z()) <= kCoplanarTolerance;
}

int fail(int* count, int* status, int code) {
    *count = 0;
    *status = code;
    return 0;
}

// The normal of the plane through three points, as the three-point plane has it; false when they
// span none (the plane's own collinearity bound) or are not finite.
constexpr double kCollinearSine = 1.0e-10;
bool plane_normal(const CPosition& p1, const CPosition& p2, const CPosition& p3, CVector& n) {
    const CVector u = p2 - p1, v = p3 - p1;
    n = CVector::CrossProduct(u, v);
    return n.Length() > kCollinearSine * u.Length() * v.Length() && is_finite(n.X()) && is_finite(n.Y()) &&
           is_finite(n.Z());
}

// The walk of a NURBS curve against the first curve, once its reference frame and sizes are set.
int walk_nurbs(NurbsProblem& problem, const CCurve* first, double size, CurveIntersection* records, int* count,
               int* status) {
    const CInterval range = problem.curve->GetParamRange();
    problem.lo = range.Low();
    problem.hi = range.High();
    problem.mid = (problem.lo + problem.hi) / 2.0;
    const double q1 = (problem.lo + problem.mid) / 2.0;
    if (!(size > 0.0) || !is_finite(size) || !is_finite(problem.lo) || !is_finite(problem.hi) || !finite_frame(problem.frame))
        return fail(count, status, INTERSECT_NONE);
    double x0, y0, x1, y1, x2, y2;
    problem.Local(problem.lo, x0, y0);
    problem.Local(q1, x1, y1);
    problem.Local(problem.hi, x2, y2);
    const double rough = std::sqrt(gap2_to(x0, y0, x1, y1)) + std::sqrt(gap2_to(x2, y2, x1, y1));
    const int n = sample_count(rough / size, 10);
    if (n == 0)
        return fail(count, status, INTERSECT_NONE);
    const double dt = (problem.hi - problem.lo) / n;
    Output out{records, count};
    walk(problem, problem.lo, dt, n, problem.hi, out);
    if (*count == 0)
        return fail(count, status, INTERSECT_NONE);
    set_inside_flags(first, problem.curve, records, *count);
    return 1;
}

// The NURBS curve's points at a quarter and three quarters of its range.
void quarter_points(const CNurbsCurve* c, CPosition& q1, CPosition& mid, CPosition& q3) {
    const CInterval range = c->GetParamRange();
    const double lo = range.Low(), hi = range.High(), m = (lo + hi) / 2.0;
    q1 = c->LocalPoint((lo + m) / 2.0);
    mid = c->LocalPoint(m);
    q3 = c->LocalPoint((m + hi) / 2.0);
}

// An arc or ellipse against a NURBS curve: the curve's own frame, tested at the quarter points.
int intersect_conic_nurbs(const CCurve* conic, FirstKind kind, NurbsProblem& problem, double size,
                          CurveIntersection* records, int* count, int* status) {
    *count = 0;
    problem.frame = conic->GetPlacement();
    problem.kind = kind;
    CPosition q1, mid, q3;
    quarter_points(problem.curve, q1, mid, q3);
    // The middle point too: the quarter points alone may lie where two planes meet.
    if (!in_plane(PointToFrame(problem.frame, q1)) || !in_plane(PointToFrame(problem.frame, q3)) ||
        !in_plane(PointToFrame(problem.frame, mid)))
        return fail(count, status, INTERSECT_NOT_COPLANAR);
    return walk_nurbs(problem, conic, size, records, count, status);
}

} // namespace

int intersect_ellipse_arc(const CEllipse* e, const CArc* arc, CurveIntersection* records, int* count, int* status) {
    *count = 0;
    const CTransf& frame = e->GetPlacement();
    const double r = arc->GetRadius();
    const CPosition c = PointToFrame(frame, PointFromFrame(arc->GetPlacement(), CPosition(0.0, 0.0, 0.0)));
    // Three points of the circle: two would both lie on the line where two planes meet.
    const CPosition q = PointToFrame(frame, PointFromFrame(arc->GetPlacement(), CPosition(r, 0.0, 0.0)));
    const CPosition q90 = PointToFrame(frame, PointFromFrame(arc->GetPlacement(), CPosition(0.0, r, 0.0)));
    if (!in_plane(c) || !in_plane(q) || !in_plane(q90))
        return fail(count, status, INTERSECT_NOT_COPLANAR);
    EllipseArcProblem problem{e, arc, c.X(), c.Y(), r, e->GetRadius(), e->GetMinorRadius()};
    if (!(r > 0.0) || !(problem.a > 0.0) || !(problem.b > 0.0) || !is_finite(r) || !is_finite(problem.a) ||
        !is_finite(problem.b) || !finite_frame(frame))
        return fail(count, status, INTERSECT_NONE);
    const int n = sample_count(kTwoPi * r / problem.a, 4);
    const double h = kTwoPi / n;
    double start = kEllipseArcStart;
    if (std::fabs(problem.Eval(start).g) < kOnEllipse)
        start = h;
    Output out{records, count};
    walk(problem, start, h, n, start + n * h, out);
    if (*count == 0)
        return fail(count, status, INTERSECT_NONE);
    set_inside_flags(e, arc, records, *count);
    return 1;
}

int intersect_line_nurbs(const CLine* line, const CNurbsCurve* c, CurveIntersection* records, int* count,
                         int* status) {
    *count = 0;
    const CPosition start = line->GetStartPoint();
    const CPosition end = PointFromFrame(line->GetPlacement(), CPosition(line->GetLength(), 0.0, 0.0));
    CPosition q1, mid, q3;
    quarter_points(c, q1, mid, q3);
    // The plane of the curve's points at 1/4, 3/4 and 1/2 of its range.  A straight curve spans none
    // there: then the plane it spans with the line, when the line is not along it.
    CVector n;
    if (!plane_normal(q1, q3, mid, n) && !plane_normal(q1, q3, start, n) && !plane_normal(q1, q3, end, n))
        return fail(count, status, INTERSECT_NOT_COPLANAR);
    const CUnitVector unit(n);
    if (!(std::fabs(CVector::DotProduct(start - q1, unit)) <= kCoplanarTolerance) ||
        !(std::fabs(CVector::DotProduct(end - q1, unit)) <= kCoplanarTolerance))
        return fail(count, status, INTERSECT_NOT_COPLANAR);
    // The line's frame turned about its x axis until its z axis is the plane's normal: local y is then
    // the signed distance from the line within the plane.
    const CVector x = line->GetPlacement().GetMatrix().GetColumn(0);
    const CVector z = unit + (-CVector::DotProduct(unit, x)) * x;
    NurbsProblem problem{c, MakeFrame(z, x, start), FirstKind::Line};
    return walk_nurbs(problem, line, line->GetLength(), records, count, status);
}

int intersect_arc_nurbs(const CArc* arc, const CNurbsCurve* c, CurveIntersection* records, int* count, int* status) {
    NurbsProblem problem{c, CTransf(), FirstKind::Arc};
    problem.r = arc->GetRadius();
    return intersect_conic_nurbs(arc, FirstKind::Arc, problem, problem.r, records, count, status);
}

int intersect_ellipse_nurbs(const CEllipse* e, const CNurbsCurve* c, CurveIntersection* records, int* count,
                            int* status) {
    NurbsProblem problem{c, CTransf(), FirstKind::Ellipse};
    problem.a = e->GetRadius();
    problem.b = e->GetMinorRadius();
    if (!(problem.b > 0.0) || !is_finite(problem.b))
        return fail(count, status, INTERSECT_NONE);
    return intersect_conic_nurbs(e, FirstKind::Ellipse, problem, problem.a, records, count, status);
}

int intersect_arc_ellipse(const CArc* arc, const CEllipse* e, CurveIntersection* records, int* count, int* status) {
    const int found = intersect_ellipse_arc(e, arc, records, count, status);
    if (found)
        swap_record_params(records, *count);
    return found;
}

int intersect_nurbs_line(const CNurbsCurve* c, const CLine* line, CurveIntersection* records, int* count,
                         int* status) {
    const int found = intersect_line_nurbs(line, c, records, count, status);
    if (found)
        swap_record_params(records, *count);
    return found;
}

int intersect_nurbs_arc(const CNurbsCurve* c, const CArc* arc, CurveIntersection* records, int* count, int* status) {
    const int found = intersect_arc_nurbs(arc, c, records, count, status);
    if (found)
        swap_record_params(records, *count);
    return found;
}

int intersect_nurbs_ellipse(const CNurbsCurve* c, const CEllipse* e, CurveIntersection* records, int* count,
                            int* status) {
    const int found = intersect_ellipse_nurbs(e, c, records, count, status);
    if (found)
        swap_record_params(records, *count);
    return found;
}
