#pragma once
// Circle and arc fits of planar point clouds, and their kernels on 1-based coordinate arrays.
//
// The circle is the one that minimises the root mean square of the points' radial distances
// sqrt((x - cx)^2 + (y - cy)^2) - r (the geometric fit).  It starts from the linear (algebraic)
// fit x^2 + y^2 = D x + E y + F, solved by singular value decomposition, and is refined by Powell's
// minimisation.  Both steps work on the points taken about their centroid and scaled to unit spread,
// so a part placed far from the origin or drawn in other units gives the same circle.  The arc is the
// fitted circle with the span that leaves out the largest angular gap between the points.
//
// The cloud fits take the flagged points of the cloud in its order, in the XY plane of the cloud's
// placement, and write their result into a curve and a deviation cloud that the caller made (a fresh
// CArc and CDevCloud): only on success, so that a failed fit leaves both as they were.  Statuses are
// those of algorithms/FitState.h.

#include "foundation/IndexArrays.h"

class CArc;
class CDevCloud;
class CPntCloud;

// The full circle of the cloud's flagged points.  On success the circle is placed by the cloud's
// rotation at the fitted centre with the fitted radius (its start and sweep stay as they were), and
// the deviation cloud holds, for each flagged point in order, its foot on the circle, the radial
// direction outwards and the signed radial deviation (positive outside), and refers to the circle;
// both have their tolerances cleared.  Status 6 when the cloud is not planar, 3 for fewer than 3
// flagged points (or no cloud), 2 when an array cannot be allocated (or no circle or deviation cloud
// is given), 4 when the points do not determine a circle (collinear, not finite) or the minimiser
// does not converge.
int FitCircleToCloud(CPntCloud* cloud, CArc* circle, CDevCloud* deviations);

// FitCircleToCloud, with the arc's start and sweep set to the span that leaves out the largest angular
// gap between the points; 4 also when the points leave no sweep.
int FitArcToCloud(CPntCloud* cloud, CArc* arc, CDevCloud* deviations);

// The linear start of the circle fit: the circle x^2 + y^2 = D x + E y + F of least algebraic
// error through x[1..n], y[1..n]; centre (cx, cy), radius r.  Status 0; 3 for n < 3; 2 when an array
// cannot be allocated; 4 when a point is not finite or the points are collinear (including
// coincident); else the decomposition's status.  The outputs are set only on success.
int fit_circle_linear(int n, const RealVector& x, const RealVector& y, double& cx, double& cy, double& r);

// The best circle through x[1..n], y[1..n]: the linear start refined by Powell's minimisation of
// circle_rms from the identity direction set with tolerance 1e-7.  Statuses as fit_circle_linear, or
// the minimiser's; 4 too when the refined circle is not finite or has no positive radius.  The
// outputs are set only on success.
int fit_circle_xy(int n, const RealVector& x, const RealVector& y, double& cx, double& cy, double& r);

// The root mean square radial distance of the fit state's points from the circle p[1..3] = (cx, cy,
// r): the objective of the refinement.  Not a number while the state holds no points.
double circle_rms(const RealVector& p);

// Per point of x[1..n], y[1..n] about the circle (cx, cy, r): the foot on the circle at the point's
// polar angle about the centre, the radial direction (cos, sin) pointing away from the centre, and the
// signed deviation, distance to the centre minus radius (positive outside); max and min of the
// deviations (-1e10 and +1e10 for n < 1).  Status 0, or 4 when a deviation is not finite.
int circle_deviations(double cx, double cy, double r, int n, const RealVector& x, const RealVector& y,
                      const RealVector& footx, const RealVector& footy, const RealVector& cosv,
                      const RealVector& sinv, const RealVector& dev, double& max, double& min);

// circle_deviations, plus the arc that runs counter-clockwise from the end of the largest gap between
// the points' polar angles to its beginning: start and end angles in radians, end - start = 2 pi
// minus the largest gap (the first in ascending angle order among equal ones).  Status 0; 2 when the
// angle array cannot be allocated; 4 when a deviation is not finite or the points leave no sweep (all
// at one angle about the centre).
int arc_deviations_span(double cx, double cy, double r, int n, const RealVector& x, const RealVector& y,
                        const RealVector& footx, const RealVector& footy, const RealVector& cosv,
                        const RealVector& sinv, const RealVector& dev, double& max, double& min,
                        double& start, double& end);
