#pragma once
// Two NURBS curves: both are cut into short parameter segments, and every segment of the first is
// tested against every segment of the second through their straight chords, each widened by 5 % of
// a step at both ends.  Where the chords cross, a two-parameter Newton iteration finds the exact
// parameters; where they miss but an end of one segment lies within half the shorter segment of an
// end of the other, four Newton runs from the segment ends look for a meeting there.  Everything is
// solved in the plane of the first curve's points at its start, its end and three quarters of its
// range (for a closed or straight first curve, other points of the pair).  Records and statuses are those of CurveIntersection.h; parameters are the curves' own.

#include "algorithms/CurveIntersection.h"

class CCurve;
class CNurbsCurve;
class CTransf;

// 1 with records (inside 1, tangent 0, point on c1), or 0 with status 1 (c2 lies more than about 1e-8
// off the working plane, or no plane holds both curves) or 3 (nothing found, or a curve of no
// length).  A point where the curves only touch may be missed: the iteration gives up on parallel
// tangents.  Each point is written once.
int intersect_nurbs_nurbs(const CNurbsCurve* c1, const CNurbsCurve* c2, CurveIntersection* records, int* count,
                          int* status);

// Newton's method on C1(t1) = C2(t2) in the XY plane of `plane`, each parameter kept in its curve's
// range, at most 41 steps.  1 when a step of both parameters fell below 1e-8 (that last step is not
// applied), 0 on parallel tangents (|det| < 1e-10) or without convergence, t1 and t2 then holding the
// last iterates.
int refine_curve_intersection(const CTransf& plane, const CCurve* c1, const CCurve* c2, double& t1, double& t2);

// The sum of 50 chords over the curve's parameter range.
double estimate_curve_length(const CCurve* curve);

// The shorter curve gets 30 segments and the other proportionally more, at most this many.
constexpr int kMaxNurbsSegments = 10000;
