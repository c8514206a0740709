// Curve intersection: the dispatch by type codes, the closed forms of line/line, line/arc, arc/arc and
// ellipse/line, the range tests of the records and the nearest intersection along a curve.  Each
// closed form works in the placement frame of one of the two curves (the reference curve), takes the
// other curve's points into it, solves in its XY plane and maps the points back to world.
#include "algorithms/CurveIntersection.h"

#include "algorithms/Frames.h"
#include "algorithms/NurbsIntersection.h"
#include "algorithms/SampledIntersection.h"
#include "algorithms/SortValues.h"
#include "algorithms/VectorTests.h"
#include "foundation/Angles.h"
#include "foundation/EntityTypes.h"
#include "foundation/Interval.h"
#include "foundation/Transf.h"
#include "geometry/Arc.h"
#include "geometry/Ellipse.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Slack of the range tests, in the unit of the parameter (length or radians).
constexpr double kRangeSlack = 1.0e-10;
// Distance given to records that do not lie inside both curves, so that they sort last.
constexpr double kOutsideDistance = 1.0e20;
constexpr double kPi = 3.141592653589793;

bool is_finite(double v) {
    return std::isfinite(v);
}
bool is_finite(const CTransf& f) {
    const CMatrix& m = f.GetMatrix();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!is_finite(m.Element(i, j)))
                return false;
    const CVector& t = f.GetTranslation();
    return is_finite(t.X()) && is_finite(t.Y()) && is_finite(t.Z());
}

double planar_size(const CPosition& p) {
    return std::hypot(p.X(), p.Y());
}

bool in_plane(const CPosition& local) {
    return std::fabs(local.Z()) <= kCoplanarTolerance;
}

CPosition line_start(const CLine* line) {
    return PointFromFrame(line->GetPlacement(), CPosition(0.0, 0.0, 0.0));
}
CPosition line_end(const CLine* line) {
    return PointFromFrame(line->GetPlacement(), CPosition(line->GetLength(), 0.0, 0.0));
}

int fail(int* count, int* status, int code) {
    *count = 0;
    *status = code;
    return 0;
}

void write_record(CurveIntersection* records, int* count, const CPosition& point, int tangent, double p1,
                  double p2) {
    CurveIntersection& r = records[(*count)++];
    r.point = point;
    r.tangent = tangent;
    r.inside = 0;
    r.param1 = p1;
    r.param2 = p2;
}

// The kinds of curve that take part; everything else is unsupported.
enum class Kind { Line, Arc, Ellipse, Nurbs, Other };

Kind kind_of(const CCurve* c) {
    if (!c)
        return Kind::Other;
    switch (c->GetType()) {
    case ENT_LINE:
        return dynamic_cast<const CLine*>(c) ? Kind::Line : Kind::Other;
    case ENT_ARC:
        return dynamic_cast<const CArc*>(c) ? Kind::Arc : Kind::Other;
    case ENT_ELLIPSE:
        return dynamic_cast<const CEllipse*>(c) ? Kind::Ellipse : Kind::Other;
    case ENT_NURBSCURVE:
        return dynamic_cast<const CNurbsCurve*>(c) ? Kind::Nurbs : Kind::Other;
    case ENT_PNTCURVE:
    case ENT_PARABOLA:
    case ENT_HYPERBOLA:
    case ENT_SPLCURVE:
    case ENT_CMPSCURVE:
    default:
        return Kind::Other;
    }
}

} // namespace

void set_inside_flags(const CCurve* c1, const CCurve* c2, CurveIntersection* records, int count) {
    for (int i = 0; i < count; ++i)
        records[i].inside =
            curve_param_in_range(c1, records[i].param1) && curve_param_in_range(c2, records[i].param2) ? 1
                                                                                                       : 0;
}

void swap_record_params(CurveIntersection* records, int count) {
    for (int i = 0; i < count; ++i)
        std::swap(records[i].param1, records[i].param2);
}

int param_in_interval(double lo, double t, double hi) {
    return lo - kRangeSlack < t && t < hi + kRangeSlack ? 1 : 0;
}

int curve_param_in_range(const CCurve* curve, double t) {
    if (const auto* line = dynamic_cast<const CLine*>(curve); line && curve->GetType() == ENT_LINE)
        return param_in_interval(0.0, t, line->GetLength());
    const auto* arc = dynamic_cast<const CArc*>(curve);
    if (!arc || curve->GetType() != ENT_ARC)
        return 1;
    const double sweep = arc->GetSweepAngle();
    // A full turn (or more) covers every angle.  A clockwise arc spans from its end up to its start.
    if (sweep == kTwoPi || std::fabs(sweep) >= kTwoPi)
        return 1;
    const double s = sweep >= 0.0 ? arc->GetStartAngle() : arc->GetEndAngle();
    const double e = angle_from(s, s + std::fabs(sweep));
    const double tt = angle_from(s, t);
    return s - kRangeSlack < tt && tt < e + kRangeSlack ? 1 : 0;
}

int intersect_segments(const CTransf& frame1, double length1, const CPosition& a2, const CPosition& b2,
                       CurveIntersection* record, int* status) {
    const CPosition s1 = PointFromFrame(frame1, CPosition(0.0, 0.0, 0.0));
    const CVector d1 = PointFromFrame(frame1, CPosition(length1, 0.0, 0.0)) - s1;
    const CVector d2 = b2 - a2;
    if (VectorsParallel(d1, d2)) {
        *status = INTERSECT_PARALLEL;
        return 0;
    }
    // The plane through the first line spanned by both directions; a line of no length spans none,
    // and its unit normal is then not a number, which fails the test.
    const CUnitVector normal(CVector::CrossProduct(d1, d2));
    const double za = CVector::DotProduct(a2 - s1, normal), zb = CVector::DotProduct(b2 - s1, normal);
    if (!(std::fabs(za) <= kCoplanarTolerance && std::fabs(zb) <= kCoplanarTolerance)) {
        *status = INTERSECT_NOT_COPLANAR;
        return 0;
    }
    // In the first line's frame it is the x axis; the second meets it where its y and z vanish, which
    // is solved on the larger of the two components of its direction.
    const CPosition a = PointToFrame(frame1, a2), b = PointToFrame(frame1, b2);
    const CUnitVector w(b - a);
    const double s = std::fabs(w.Z()) >= std::fabs(w.Y()) ? -a.Z() / w.Z() : -a.Y() / w.Y();
    const double x = a.X() + s * w.X();
    if (!is_finite(s) || !is_finite(x)) {
        *status = INTERSECT_NOT_COPLANAR;
        return 0;
    }
    record->point = PointFromFrame(frame1, CPosition(x, 0.0, 0.0));
    record->tangent = 0;
    record->param1 = x;
    record->param2 = s;
    record->inside =
        param_in_interval(0.0, x, length1) && param_in_interval(0.0, s, (b2 - a2).Length()) ? 1 : 0;
    return 1;
}

int intersect_line_line(const CLine* l1, const CLine* l2, CurveIntersection* records, int* count,
                        int* status) {
    *count = 0;
    if (!intersect_segments(l1->GetPlacement(), l1->GetLength(), line_start(l2), line_end(l2), records,
                            status))
        return 0;
    *count = 1;
    set_inside_flags(l1, l2, records, *count);
    return 1;
}

int intersect_line_arc(const CLine* line, const CArc* arc, CurveIntersection* records, int* count,
                       int* status) {
    *count = 0;
    const CTransf& frame = arc->GetPlacement();
    const CPosition a = PointToFrame(frame, line_start(line)), b = PointToFrame(frame, line_end(line));
    if (!in_plane(a) || !in_plane(b))
        return fail(count, status, INTERSECT_NOT_COPLANAR);
    const double r = arc->GetRadius();
    if (!(r > 0.0) || !is_finite(r) || !is_finite(frame) || IsZeroVector(b - a))
        return fail(count, status, INTERSECT_NONE);
    // F is the foot of the perpendicular from the centre onto the line.
    const CUnitVector u(b - a);
    const double s0 = -(u.X() * a.X() + u.Y() * a.Y());
    const CPosition f = a + s0 * u;
    const double d = std::sqrt(f.X() * f.X() + f.Y() * f.Y());
    const double touch = tangency_tolerance(std::max({r, planar_size(a), planar_size(b)}));
    if (std::fabs(d - r) < touch) {
        write_record(records, count, PointFromFrame(frame, f), 1, s0, std::atan2(f.Y(), f.X()));
    } else if (d > r) {
        return fail(count, status, INTERSECT_NONE);
    } else {
        const double h = std::sqrt(r * r - d * d);
        for (double s : {s0 + h, s0 - h}) {
            const CPosition p = a + s * u;
            write_record(records, count, PointFromFrame(frame, p), 0, s, std::atan2(p.Y(), p.X()));
        }
    }
    set_inside_flags(line, arc, records, *count);
    return 1;
}

int intersect_arc_arc(const CArc* a1, const CArc* a2, CurveIntersection* records, int* count, int* status) {
    *count = 0;
    const CTransf& frame = a2->GetPlacement();
    const double r1 = a1->GetRadius(), r2 = a2->GetRadius();
    const CPosition c = PointToFrame(frame, PointFromFrame(a1->GetPlacement(), CPosition(0.0, 0.0, 0.0)));
    // Three points of the first circle: two would both lie on the line where two planes meet.
    const CPosition q = PointToFrame(frame, PointFromFrame(a1->GetPlacement(), CPosition(r1, 0.0, 0.0)));
    const CPosition q90 = PointToFrame(frame, PointFromFrame(a1->GetPlacement(), CPosition(0.0, r1, 0.0)));
    if (!in_plane(c) || !in_plane(q) || !in_plane(q90))
        return fail(count, status, INTERSECT_NOT_COPLANAR);
    if (!(r1 > 0.0) || !(r2 > 0.0) || !is_finite(r1) || !is_finite(r2) || !is_finite(frame))
        return fail(count, status, INTERSECT_NONE);
    const double d = std::sqrt(c.X() * c.X() + c.Y() * c.Y());
    const double touch = tangency_tolerance(std::max({r1, r2, d}));
    if (d < touch)
        return fail(count, status, INTERSECT_NONE);
    const double alpha = std::atan2(c.Y(), c.X());
    // Points on arc2's circle at angle theta, with tangent flag.
    double thetas[2];
    int n = 0, tangent = 0;
    if (std::fabs(r1 + r2 - d) < touch) {
        thetas[n++] = alpha;
        tangent = 1;
    } else if (r1 + r2 < d) {
        return fail(count, status, INTERSECT_NONE);
    } else if (std::fabs(std::fabs(r1 - r2) - d) < touch) {
        // Touching from inside: on the line of centres, on the far side of the small circle from the
        // large circle's centre.
        thetas[n++] = r2 >= r1 ? alpha : alpha + kPi;
        tangent = 1;
    } else if (std::fabs(r1 - r2) > d) {
        return fail(count, status, INTERSECT_NONE);
    } else {
        // Just outside the touching bands the cosine may round past 1.
        double cosine = (d * d + r2 * r2 - r1 * r1) / (2.0 * d * r2);
        cosine = cosine > 1.0 ? 1.0 : (cosine < -1.0 ? -1.0 : cosine);
        const double beta = std::acos(cosine);
        thetas[n++] = alpha + beta;
        thetas[n++] = alpha - beta;
    }
    for (int i = 0; i < n; ++i) {
        const CPosition world =
            PointFromFrame(frame, CPosition(r2 * std::cos(thetas[i]), r2 * std::sin(thetas[i]), 0.0));
        const CPosition on1 = PointToFrame(a1->GetPlacement(), world);
        write_record(records, count, world, tangent, std::atan2(on1.Y(), on1.X()), thetas[i]);
    }
    set_inside_flags(a1, a2, records, *count);
    return 1;
}

int intersect_ellipse_line(const CEllipse* e, const CLine* line, CurveIntersection* records, int* count,
                           int* status) {
    *count = 0;
    const CTransf& frame = e->GetPlacement();
    const CPosition a = PointToFrame(frame, line_start(line)), b = PointToFrame(frame, line_end(line));
    if (!in_plane(a) || !in_plane(b))
        return fail(count, status, INTERSECT_NOT_COPLANAR);
    const double ea = e->GetRadius(), eb = e->GetMinorRadius();
    if (!(ea > 0.0) || !(eb > 0.0) || !is_finite(ea) || !is_finite(eb) || !is_finite(frame) ||
        IsZeroVector(b - a))
        return fail(count, status, INTERSECT_NONE);
    // A + t u on b^2 x^2 + a^2 y^2 = a^2 b^2: Qa t^2 + 2 Qb t + Qc = 0.
    const CUnitVector u(b - a);
    const double a2 = ea * ea, b2 = eb * eb;
    const double qa = u.X() * u.X() * b2 + u.Y() * u.Y() * a2;
    const double qb = u.X() * a.X() * b2 + u.Y() * a.Y() * a2;
    const double qc = a.X() * a.X() * b2 + a.Y() * a.Y() * a2 - a2 * b2;
    const double disc = qb * qb - qa * qc;
    // Whether the line touches is decided on lengths, not on the discriminant (which grows with the
    // sixth power of the size): the line's distance from the centre against the ellipse's extent
    // along the line's normal n, sqrt(a^2 nx^2 + b^2 ny^2).
    const double nx = -u.Y(), ny = u.X(), nn = std::hypot(nx, ny);
    if (!(nn > 0.0))
        return fail(count, status, INTERSECT_NONE);
    const double offset = std::fabs(nx * a.X() + ny * a.Y()) / nn;
    const double extent = std::sqrt(a2 * nx * nx + b2 * ny * ny) / nn;
    const double gap = offset - extent;
    const double touch = tangency_tolerance(std::max({ea, eb, planar_size(a), planar_size(b)}));
    double ts[2];
    int n = 0, tangent = 0;
    if (std::fabs(gap) < touch) {
        ts[n++] = -qb / qa;
        tangent = 1;
    } else if (gap > 0.0) {
        return fail(count, status, INTERSECT_NONE);
    } else {
        const double root = std::sqrt(std::max(disc, 0.0));
        ts[n++] = (root - qb) / qa;
        ts[n++] = (-qb - root) / qa;
    }
    for (int i = 0; i < n; ++i) {
        const CPosition p = a + ts[i] * u;
        write_record(records, count, PointFromFrame(frame, p), tangent, std::atan2(p.Y(), p.X()), ts[i]);
    }
    set_inside_flags(e, line, records, *count);
    return 1;
}

int intersect_arc_line(const CArc* arc, const CLine* line, CurveIntersection* records, int* count,
                       int* status) {
    const int found = intersect_line_arc(line, arc, records, count, status);
    if (found)
        swap_record_params(records, *count);
    return found;
}

int intersect_line_ellipse(const CLine* line, const CEllipse* e, CurveIntersection* records, int* count,
                           int* status) {
    const int found = intersect_ellipse_line(e, line, records, count, status);
    if (found)
        swap_record_params(records, *count);
    return found;
}

int intersect_curves(const CCurve* c1, const CCurve* c2, CurveIntersection* records, int* count,
                     int* status) {
    const Kind k1 = kind_of(c1), k2 = kind_of(c2);
    // Each curve is taken as its class only in the branches of its kind.
    auto line1 = [c1] { return static_cast<const CLine*>(c1); };
    auto arc1 = [c1] { return static_cast<const CArc*>(c1); };
    auto ell1 = [c1] { return static_cast<const CEllipse*>(c1); };
    auto nurbs1 = [c1] { return static_cast<const CNurbsCurve*>(c1); };
    auto line2 = [c2] { return static_cast<const CLine*>(c2); };
    auto arc2 = [c2] { return static_cast<const CArc*>(c2); };
    auto ell2 = [c2] { return static_cast<const CEllipse*>(c2); };
    auto nurbs2 = [c2] { return static_cast<const CNurbsCurve*>(c2); };
    switch (k1) {
    case Kind::Line:
        switch (k2) {
        case Kind::Line:
            return intersect_line_line(line1(), line2(), records, count, status);
        case Kind::Arc:
            return intersect_line_arc(line1(), arc2(), records, count, status);
        case Kind::Ellipse:
            return intersect_line_ellipse(line1(), ell2(), records, count, status);
        case Kind::Nurbs:
            return intersect_line_nurbs(line1(), nurbs2(), records, count, status);
        case Kind::Other:
            break;
        }
        break;
    case Kind::Arc:
        switch (k2) {
        case Kind::Line:
            return intersect_arc_line(arc1(), line2(), records, count, status);
        case Kind::Arc:
            return intersect_arc_arc(arc1(), arc2(), records, count, status);
        case Kind::Ellipse:
            return intersect_arc_ellipse(arc1(), ell2(), records, count, status);
        case Kind::Nurbs:
            return intersect_arc_nurbs(arc1(), nurbs2(), records, count, status);
        case Kind::Other:
            break;
        }
        break;
    case Kind::Ellipse:
        switch (k2) {
        case Kind::Line:
            return intersect_ellipse_line(ell1(), line2(), records, count, status);
        case Kind::Arc:
            return intersect_ellipse_arc(ell1(), arc2(), records, count, status);
        case Kind::Nurbs:
            return intersect_ellipse_nurbs(ell1(), nurbs2(), records, count, status);
        case Kind::Ellipse:
        case Kind::Other:
            break;
        }
        break;
    case Kind::Nurbs:
        switch (k2) {
        case Kind::Line:
            return intersect_nurbs_line(nurbs1(), line2(), records, count, status);
        case Kind::Arc:
            return intersect_nurbs_arc(nurbs1(), arc2(), records, count, status);
        case Kind::Ellipse:
            return intersect_nurbs_ellipse(nurbs1(), ell2(), records, count, status);
        case Kind::Nurbs:
            return intersect_nurbs_nurbs(nurbs1(), nurbs2(), records, count, status);
        case Kind::Other:
            break;
        }
        break;
    case Kind::Other:
        break;
    }
    *status = INTERSECT_UNSUPPORTED;
    return 0;
}

int NearestIntersection(const CCurve* c1, const CCurve* c2, double t, CPosition* out) {
    CurveIntersection records[kMaxCurveIntersections];
    int count = 0, status = 0;
    if (!intersect_curves(c1, c2, records, &count, &status))
        return 0;
    bool anyInside = false;
    for (int i = 0; i < count; ++i)
        anyInside = anyInside || records[i].inside;
    if (!anyInside)
        return 0;
    // Arcs and ellipses compare angles within one turn from their start.
    const Kind kind = kind_of(c1);
    const bool angular = kind == Kind::Arc || kind == Kind::Ellipse;
    const double s0 = kind == Kind::Arc       ? static_cast<const CArc*>(c1)->GetStartAngle()
                      : kind == Kind::Ellipse ? static_cast<const CEllipse*>(c1)->GetStartAngle(1, 0)
                                              : 0.0;
    const double target = angular ? angle_from(s0, t) : t;
    double distance[kMaxCurveIntersections];
    int index[kMaxCurveIntersections];
    for (int i = 0; i < count; ++i) {
        const double p = angular ? angle_from(s0, records[i].param1) : records[i].param1;
        distance[i] = records[i].inside ? std::fabs(p - target) : kOutsideDistance;
    }
    SortWithIndex(distance, index, count, 1);
    *out = records[index[0]].point;
    return 1;
}
