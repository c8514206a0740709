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

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A Newton search gives up after this many steps, and has converged when a step is smaller.
constexpr int kNewtonSteps = 20;
constexpr double kNewtonConverged = 1.0e-8;
// Two records this close in the walked parameter are one point found twice.
constexpr double kDoubleRoot = 1.0e-10;
// A sample nearer the first curve than this fraction of the squared step is a near miss.
constexpr double kNearMissRatio = 0.01;
// The fewest samples of a walk.
constexpr int kMinSamples = 100;
// The ellipse/arc walk starts at this angle, off the axes where a symmetric pair would sit on a
// sample; moved on by a step when that sample lies on the ellipse (within the tangency tolerance).
constexpr double kEllipseArcStart = 0.05678;
// The difference quotient of the NURBS searches steps this fraction of a walk step.
constexpr double kSlopeStep = 0.01;
// A converged NURBS parameter this close to the sample it started from is that sample's.
constexpr double kSnapToSample = 1.0e-10;
// The closest approach within a step is searched down to this fraction of the step; one found this
// close (kAtSample of the step) to an end of the step lies on that end's sample.
constexpr double kExtremumWidth = 1.0e-12;
constexpr double kAtSample = 1.0e-6;
// The closest approach is refined by a parabola through points this fraction of the step apart.
constexpr double kVertexSpan = 1.0e-4;
// A crossing found within this many steps of the record before it is checked against that record:
// the two may be the sides of one touching point whose dip across the first curve lies within the
// tangency tolerance.
constexpr int kPairSteps = 2;
// Bounds of the bracketed searches.
constexpr int kBracketSteps = 200;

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
    bool lastCrossing = false; // it was found as a crossing
    int lastStep = -1;         // the step that wrote it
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

double gap2_to(double x, double y, double ex, double ey) {
    return (x - ex) * (x - ex) + (y - ey) * (y - ey);
}

double ulps(double p, double q) {
    return 4.0 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(p), std::fabs(q));
}

// The parameter in [p, q] where f is least: golden sections down to kExtremumWidth of the interval,
// the two ends included.
template <class F> double least(F f, double p, double q) {
    constexpr double kGolden = 0.6180339887498949;
    const double width = std::max(kExtremumWidth * (q - p), ulps(p, q));
    double lo = p, hi = q;
    double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    double f1 = f(x1), f2 = f(x2);
    for (int k = 0; k < kBracketSteps && hi - lo > width; ++k) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGolden * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGolden * (hi - lo);
            f2 = f(x2);
        }
    }
    double t = f1 <= f2 ? x1 : x2, ft = std::min(f1, f2);
    // Near a flat least value the sections stop at the rounding of f (about the square root of the
    // machine precision in t); the vertex of the parabola through three points a little apart lies
    // much closer.
    const double d = kVertexSpan * (q - p);
    if (t - d > p && t + d < q) {
        const double fm = f(t - d), fr = f(t + d), curve = fm - 2.0 * ft + fr;
        if (curve > 0.0) {
            const double v = t - 0.5 * d * (fr - fm) / curve;
            const double fv = v > p && v < q ? f(v) : ft;
            if (fv <= ft) {
                t = v;
                ft = fv;
            }
        }
    }
    const double fp = f(p), fq = f(q);
    if (fp < ft) {
        t = p;
        ft = fp;
    }
    if (fq < ft)
        t = q;
    return t;
}

// A root of the signed function in [p, q], whose ends lie on different sides (gp and gq of
// different signs), by the Illinois form of regula falsi; it never leaves the interval.
template <class Problem>
double bracketed_root(const Problem& problem, double p, double gp, double q, double gq) {
    if (gp == 0.0)
        return p;
    if (gq == 0.0)
        return q;
    const bool qSide = gq >= 0.0;
    int kept = 0; // the end kept by the last step: -1 p, 1 q
    for (int k = 0; k < kBracketSteps && q - p > ulps(p, q); ++k) {
        double t = (p * gq - q * gp) / (gq - gp);
        if (!(t > p && t < q))
            t = 0.5 * (p + q);
        if (!(t > p && t < q))
            break;
        const double gt = problem.Eval(t).g;
        if (gt == 0.0)
            return t;
        if ((gt >= 0.0) == qSide) {
            q = t;
            gq = gt;
            if (kept == -1)
                gp /= 2.0;
            kept = -1;
        } else {
            p = t;
            gp = gt;
            if (kept == 1)
                gq /= 2.0;
            kept = 1;
        }
    }
    return std::fabs(gp) <= std::fabs(gq) ? p : q;
}

// The walk over n steps of size h from `start`, the last sample at `last`; a periodic walk (a whole
// turn) ends on its first sample.  Problem supplies:
//   Sample Eval(double t);
//   double Distance(const Sample& s): the sample's distance from the first curve;
//   bool Search(double from, bool fromEarlier, double h, double& t): a converged Newton search;
//   double Snap(double t, double ti): the accepted parameter of a search from the sample at ti;
//   void Record(double t, Output& out).
//
// A sign change between two samples is one crossing within the step: the Newton search from the
// later sample when it ends within the step, else the bracketed search.  A step without one whose
// samples are near misses holds the walked curve's closest approach to the first curve; within the
// tangency tolerance it is a touching point (tangent 1), beyond the first curve two crossings, else
// nothing.  Two records of nearby steps between which the walked curve dips across the first curve by
// no more than the tolerance are one touching point.  Once the records are full the walk takes one
// more step, which may still settle the last record.
template <class Problem> class Walk {
public:
    Walk(const Problem& problem, double tolerance, Output& out)
        : m_problem(problem), m_tol(tolerance), m_out(out) {}

    void Run(double start, double h, int n, double last, bool periodic) {
        // A sample lies within a tenth of the step of the first curve.
        auto nearMiss = [this](const Sample& a, const Sample& b) {
            const double d = m_problem.Distance(a);
            return d * d < kNearMissRatio * gap2_to(a.x, a.y, b.x, b.y);
        };
        Sample prev = m_problem.Eval(start);
        double tPrev = start;
        bool pending = false; // the last step's closest approach lay on its later sample
        int fullAt = -1;
        for (int i = 1; i <= n; ++i) {
            if (m_out.Full()) {
                if (fullAt < 0)
                    fullAt = i;
                if (i > fullAt)
                    break;
            }
            m_step = i;
            const double ti = i == n ? last : start + i * h;
            const Sample s = m_problem.Eval(ti);
            bool nextPending = false;
            if (s.sign() != prev.sign()) {
                AddCrossing(Crossing(tPrev, prev, ti, s, h), prev.sign());
            } else if (nearMiss(s, prev) || nearMiss(prev, s)) {
                const double sigma = prev.sign() ? 1.0 : -1.0;
                double t = least([&](double x) { return sigma * m_problem.Eval(x).g; }, tPrev, ti);
                const double atSample = kAtSample * (ti - tPrev);
                if (ti - t <= atSample) {
                    // On the later sample: the next step sees it on its earlier one, unless the curve
                    // ends here.
                    if (i == n && !periodic && m_problem.Distance(s) <= m_tol)
                        AddTouch(ti);
                    nextPending = true;
                } else if (t - tPrev > atSample || pending || (i == 1 && !periodic)) {
                    if (t - tPrev <= atSample)
                        t = tPrev;
                    Approach(tPrev, prev, t, ti, s);
                }
            }
            pending = nextPending;
            prev = s;
            tPrev = ti;
        }
    }

private:
    // The crossing of a step whose samples a (at p) and b (at q) lie on different sides.
    double Crossing(double p, const Sample& a, double q, const Sample& b, double h) const {
        if (b.g == 0.0)
            return q;
        if (a.g == 0.0)
            return p;
        double t = 0.0;
        if (m_problem.Search(q, false, h, t)) {
            t = m_problem.Snap(t, q);
            if (p <= t && t <= q)
                return t;
        }
        return bracketed_root(m_problem, p, a.g, q, b.g);
    }

    // The closest approach at t of a step whose samples a (at p) and b (at q) lie on one side.
    void Approach(double p, const Sample& a, double t, double q, const Sample& b) {
        const Sample m = m_problem.Eval(t);
        if (m_problem.Distance(m) <= m_tol) {
            AddTouch(t);
        } else if (m.sign() != a.sign()) {
            AddCrossing(bracketed_root(m_problem, p, a.g, t, m.g), a.sign());
            AddCrossing(bracketed_root(m_problem, t, m.g, q, b.g), m.sign());
        }
    }

    void Put(double t, bool crossing) {
        m_problem.Record(t, m_out);
        m_out.records[*m_out.count - 1].tangent = crossing ? 0 : 1;
        m_out.last = t;
        m_out.lastCrossing = crossing;
        m_out.lastStep = m_step;
    }

    void AddTouch(double t) {
        if (*m_out.count > 0 && std::fabs(t - m_out.last) < kDoubleRoot)
            return;
        if (!m_out.Full())
            Put(t, false);
    }

    // A crossing at t, the walked curve coming from the side `fromSign` of the first curve.
    void AddCrossing(double t, int fromSign) {
        if (*m_out.count > 0 && std::fabs(t - m_out.last) < kDoubleRoot) {
            // Found from both sides of a sample on the first curve: the walked curve touches it there
            // and goes back.  A touching point found again as a crossing does cross.
            m_out.records[*m_out.count - 1].tangent = m_out.lastCrossing ? 1 : 0;
            m_out.lastCrossing = !m_out.lastCrossing;
            return;
        }
        if (*m_out.count > 0 && m_step - m_out.lastStep <= kPairSteps) {
            // Between the last record and this crossing the walked curve lies on the side it comes
            // from; a dip within the tolerance makes the two one touching point.
            const double sigma = fromSign ? 1.0 : -1.0;
            const double p = std::min(t, m_out.last), q = std::max(t, m_out.last);
            const double deepest = least([&](double x) { return -sigma * m_problem.Eval(x).g; }, p, q);
            if (m_problem.Distance(m_problem.Eval(deepest)) <= m_tol) {
                if (m_out.lastCrossing) {
                    --*m_out.count;
                    Put(deepest, false);
                }
                return;
            }
        }
        if (!m_out.Full())
            Put(t, true);
    }

    const Problem& m_problem;
    double m_tol;
    Output& m_out;
    int m_step = 0;
};

template <class Problem>
void walk(const Problem& problem, double tolerance, double start, double h, int n, double last, bool periodic,
          Output& out) {
    Walk<Problem>(problem, tolerance, out).Run(start, h, n, last, periodic);
}

// The length the walks against an ellipse sample by: its semi-major axis a, or the radius of curvature
// b^2 / a at the ends of that axis when it is smaller, so that a slender ellipse's ends, where two
// crossings or a touching point lie close together, fall between samples no wider than them.
double ellipse_sample_size(double a, double b) {
    return std::min(a, b * b / a);
}

// The distance of (x, y) from the ellipse b^2 x^2 + a^2 y^2 = a^2 b^2 near it: the function over
// its gradient, exact to first order in the distance.
double ellipse_distance(double x, double y, double a, double b) {
    const double g = b * b * x * x + a * a * y * y - a * a * b * b;
    const double grad = 2.0 * std::hypot(b * b * x, a * a * y);
    return grad > 0.0 ? std::fabs(g) / grad : std::min(a, b);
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
    double Distance(const Sample& s) const { return ellipse_distance(s.x, s.y, a, b); }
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
    double Distance(const Sample& s) const {
        switch (kind) {
        case FirstKind::Line:
            return std::fabs(s.y);
        case FirstKind::Arc:
            return std::fabs(std::hypot(s.x, s.y) - r);
        case FirstKind::Ellipse:
            break;
        }
        return ellipse_distance(s.x, s.y, a, b);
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
    return is_finite(f.GetTranslation().X()) && is_finite(f.GetTranslation().Y()) &&
           is_finite(f.GetTranslation().Z());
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
int walk_nurbs(NurbsProblem& problem, const CCurve* first, double size, CurveIntersection* records,
               int* count, int* status) {
    const CInterval range = problem.curve->GetParamRange();
    problem.lo = range.Low();
    problem.hi = range.High();
    problem.mid = (problem.lo + problem.hi) / 2.0;
    const double q1 = (problem.lo + problem.mid) / 2.0;
    if (!(size > 0.0) || !is_finite(size) || !is_finite(problem.lo) || !is_finite(problem.hi) ||
        !finite_frame(problem.frame))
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
    const double extent = std::max(
        {size, problem.a, problem.b, rough, std::hypot(x0, y0), std::hypot(x1, y1), std::hypot(x2, y2)});
    Output out{records, count};
    walk(problem, tangency_tolerance(extent), problem.lo, dt, n, problem.hi, false, out);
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

int intersect_ellipse_arc(const CEllipse* e, const CArc* arc, CurveIntersection* records, int* count,
                          int* status) {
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
    const int n = sample_count(kTwoPi * r / ellipse_sample_size(problem.a, problem.b), 4);
    const double h = kTwoPi / n;
    const double tolerance =
        tangency_tolerance(std::max({problem.a, problem.b, r, std::hypot(c.X(), c.Y())}));
    double start = kEllipseArcStart;
    if (problem.Distance(problem.Eval(start)) <= tolerance)
        start = h;
    Output out{records, count};
    walk(problem, tolerance, start, h, n, start + n * h, true, out);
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

int intersect_arc_nurbs(const CArc* arc, const CNurbsCurve* c, CurveIntersection* records, int* count,
                        int* status) {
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
    return intersect_conic_nurbs(e, FirstKind::Ellipse, problem, ellipse_sample_size(problem.a, problem.b),
                                 records, count, status);
}

int intersect_arc_ellipse(const CArc* arc, const CEllipse* e, CurveIntersection* records, int* count,
                          int* status) {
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

int intersect_nurbs_arc(const CNurbsCurve* c, const CArc* arc, CurveIntersection* records, int* count,
                        int* status) {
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
