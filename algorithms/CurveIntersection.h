#pragma once
// The points where two curve entities meet.  intersect_curves looks at the type codes of the two
// curves and hands the pair to one routine per pair of kinds (line, arc or circle, ellipse, NURBS
// curve).  Line/line, line/arc, arc/arc and ellipse/line are solved here in closed form; ellipse/arc
// and the pairs with one NURBS curve are sampled (SampledIntersection.h), two NURBS curves are cut
// into chords (NurbsIntersection.h).  Every routine writes CurveIntersection records into the
// caller's array of kMaxCurveIntersections and nothing more, keeps no state, and reports a failure
// by returning 0 with one of the CurveIntersectionStatus codes.
//
// A record's parameters are in the unit of their curve's kind: a line's is the distance from its
// start (0 .. length), an arc's the polar angle in its frame, an ellipse's the polar angle atan2(y, x)
// in its frame (not its eccentric parameter), a NURBS curve's its own parameter.

#include "foundation/Position.h"

class CArc;
class CCurve;
class CEllipse;
class CLine;
class CTransf;

// One point where two curves meet.
struct CurveIntersection {
    CPosition point;     // world coordinates
    int tangent = 0;     // 1 where the curves touch, 0 for a crossing
    int inside = 0;      // 1 when the point lies within the parameter ranges of both curves
    double param1 = 0.0; // on the first curve passed in
    double param2 = 0.0; // on the second
};

// Every caller provides this many records; no routine writes more.
constexpr int kMaxCurveIntersections = 20;

enum CurveIntersectionStatus : int {
    INTERSECT_PARALLEL = 0,     // two lines are parallel: no single point
    INTERSECT_NOT_COPLANAR = 1, // the curves do not lie in one plane
    INTERSECT_UNSUPPORTED = 2,  // the pair of kinds is not supported
    INTERSECT_NONE = 3,         // the curves do not meet
    INTERSECT_NONE_EXTENDED = 4 // neither the curves nor their extensions meet
};

// A local coordinate within this of zero lies in the plane of the pair.
constexpr double kCoplanarTolerance = 1.0e-10;

// Two curves touch where they come within tangency_tolerance(size) of each other without crossing
// deeper: one record with tangent 1 (a line and a circle whose radius and distance differ by less, two
// circles whose radii add up, or differ, to their distance within it, a line that far from its
// support line on an ellipse, and the touching points of the sampled pairs).  The size is the pair's
// extent in the frame where it is solved (the largest of its radii, semi-axes and local coordinates),
// so the bound follows the rounding of the values that decide: 1e-10 for curves of 1 mm, 1e-7 for
// curves of 1 m.  Centres closer than the same bound are concentric.
constexpr double kTangencyRelative = 1.0e-10;
inline double tangency_tolerance(double size) {
    return kTangencyRelative * size;
}

// Dispatches by the two type codes.  Any pair without a routine (ellipse/ellipse, points,
// parabolas, hyperbolas, composite curves, anything else) sets the status to 2 and returns 0 with
// the count untouched.  Otherwise the routine's result: 1 with count >= 1 records, or 0 with the count
// 0 and the status set.  A status is written only when 0 is returned.
int intersect_curves(const CCurve* c1, const CCurve* c2, CurveIntersection* records, int* count, int* status);

// The closed forms.  Each sets the count to 0 on entry and ends by setting every record's inside
// flag from both curves' ranges.  Geometry that is not finite, a line of no length, or a radius or
// semi-axis that is zero or negative meets nothing (status 3, or 1 when the coplanarity test already
// fails).
// The two infinite lines: status 0 when parallel (collinear too), 1 when skew or when a line has no
// length (it spans no plane with the other); one record.
int intersect_line_line(const CLine* l1, const CLine* l2, CurveIntersection* records, int* count,
                        int* status);
// Up to two records, the larger line distance first; one with tangent 1 where the line touches (at
// the foot of the perpendicular from the centre).
int intersect_line_arc(const CLine* line, const CArc* arc, CurveIntersection* records, int* count,
                       int* status);
// Up to two records; concentric circles, even equal ones, do not meet.
int intersect_arc_arc(const CArc* a1, const CArc* a2, CurveIntersection* records, int* count, int* status);
// Up to two records; one with tangent 1 where the line touches (the distance of the line from the
// centre equals the ellipse's extent along the line's normal).  Every ellipse parameter counts as
// inside, so the line's range decides.
int intersect_ellipse_line(const CEllipse* e, const CLine* line, CurveIntersection* records, int* count,
                           int* status);
// The exchanged forms: the records of the reversed pair with param1 and param2 swapped.
int intersect_arc_line(const CArc* arc, const CLine* line, CurveIntersection* records, int* count,
                       int* status);
int intersect_line_ellipse(const CLine* line, const CEllipse* e, CurveIntersection* records, int* count,
                           int* status);

// 1 when the record parameter t lies within the curve's range: a line's (-1e-10, length + 1e-10); an
// arc's span from its start over its sweep, angles counted modulo 2 pi with 1e-10 slack, every angle
// for a sweep of a full turn or more; every parameter of every other kind.
int curve_param_in_range(const CCurve* curve, double t);
// 1 when lo - 1e-10 < t < hi + 1e-10.
int param_in_interval(double lo, double t, double hi);

// The inside pass that ends every routine: each record's inside flag from both curves' ranges.
void set_inside_flags(const CCurve* c1, const CCurve* c2, CurveIntersection* records, int count);
// Swaps param1 and param2 of the records (the exchanged forms).
void swap_record_params(CurveIntersection* records, int count);

// The line/line solution for two segments given by their ends, the first placed by frame (its local x
// axis along the segment, the segment starting at its origin).  Records and statuses as
// intersect_line_line, with the inside flag from both segments' lengths.  The NURBS pair tests its
// chords with it, without making line entities.
int intersect_segments(const CTransf& frame1, double length1, const CPosition& a2, const CPosition& b2,
                       CurveIntersection* record, int* status);

// The point where c2 meets c1 nearest the parameter t of c1, among the points inside both curves;
// for an arc or an ellipse the parameters and t are compared after moving them by whole turns to
// lie at or after the curve's start.  1 with *out set, 0 when no point lies inside both curves.
int NearestIntersection(const CCurve* c1, const CCurve* c2, double t, CPosition* out);
