#pragma once
// The spline fit: a B-spline curve through or near the flagged points of a point cloud, in cloud
// order.
//
// The points get centripetal parameters (each step the square root of its chord, scaled to run from
// 0 to 1; a closed curve counts the chord from the last point back to the first as one more step).  The
// approximation minimises the summed squared distances between the points and the curve at their parameters,
// sum |C(t_i) - P_i|^2, over the control points of a clamped (or, closed, periodic) spline with uniform
// interior knots; its ends are not forced through the end points.  The interpolation passes through every
// point at its parameter.  The result is polynomial: every weight is 1 and the record's rational flag is 0.
// Statuses are those of algorithms/FitState.h.

#include "foundation/IndexArrays.h"

class CNurbsCurve;
class CPntCloud;
struct NurbsCurveData;

// A new curve fitted to the cloud's flagged points, owned by the caller, or null.  With `interpolate`
// null the curve approximates with `degree` and `spans` (degree + spans control points), otherwise it
// interpolates (nothing is read through the pointer).  status: 0; 3 for fewer flagged points than
// degree + spans, fewer than an interpolation needs, or a degree or span count below 1; 4 when all
// flagged points coincide (they give no parameters); 2 on allocation failure; 1 when the linear system
// is singular (a control point on which no point has weight).
CNurbsCurve* fit_nurbs_curve(CPntCloud* cloud, int degree, int spans, int closed, const void* interpolate,
                             int* status);

// Kernels on the points x[1..m], y[1..m], z[1..m] and a record whose degree and count are set and
// whose arrays are allocated: each fills the knots and control points (weights 1) and returns a status.
int fit_open_approx(int m, const RealVector& x, const RealVector& y, const RealVector& z,
                    NurbsCurveData* rec);
int fit_closed_approx(int m, const RealVector& x, const RealVector& y, const RealVector& z,
                      NurbsCurveData* rec);
int fit_open_interp(int m, const RealVector& x, const RealVector& y, const RealVector& z,
                    NurbsCurveData* rec);
int fit_closed_interp(int m, const RealVector& x, const RealVector& y, const RealVector& z,
                      NurbsCurveData* rec);

// t[1..m] := the centripetal parameters of the points, from 0 to 1; with `closing` the chord from the
// last point back to the first is one more step, whose end t[m + 1] = 1 (t must then hold m + 1
// values).  False when all points coincide.
bool centripetal_params(int m, const RealVector& x, const RealVector& y, const RealVector& z, bool closing,
                        const RealVector& t);
