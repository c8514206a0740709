#pragma once
// The ellipse fit of a planar point cloud and its kernels on 1-based coordinate arrays.
//
// The fit works in the XY plane of the cloud's placement.  It first solves the algebraic conic
// A x^2 + B x y + C y^2 + D x + E y + F = 0 in the least-squares sense (with one of A, B, C fixed at
// 1, which minimises the summed squared algebraic residuals, not the distances), and turns it into
// centre, axis angle and semi-axes.  With a probe radius R it then refines these five values with
// Powell's method to minimise the root mean square distance of the measured probe centres from the
// ellipse's offset curve (the ellipse moved by R along its normal, outwards or inwards by the side),
// finding each point's nearest offset point by Newton steps on the stationary condition of the
// distance (the offset curve shares the ellipse's normals), with a one-dimensional Brent search of
// the point's quadrant where those do not find a minimum.  The searches of one evaluation run on all
// cores and their distances are summed in the points' order, so the result does not depend on the
// number of threads; each depends on the ellipse and its point alone, never on earlier evaluations.
//
// The deviation of a point is its signed distance from the ellipse itself along the ellipse normal
// at its nearest point (positive outside), so a compensated fit's deviations include the probe
// radius.  Statuses are those of algorithms/FitState.h; the fit keeps its working values in the
// module-wide fit state and is not reentrant.

#include "foundation/IndexArrays.h"

class CDevCloud;
class CEllipse;
class CPntCloud;

// Writes the fitted full ellipse (local x the major axis, start 0, sweep 2 pi) and the deviations of
// the flagged points into the given ellipse and deviation cloud, only on success.  probeRadius 0 fits
// the points themselves; otherwise side 0 means the probe centres lie inside the ellipse (the ellipse
// normal and the deviations are then reversed), any other side outside.  Status 6 for a cloud that is
// not planar, 3 for fewer than 5 flagged points (or no cloud), 2 when an array cannot be allocated
// or no ellipse or deviation cloud is given, 4 when the points give no ellipse or a search fails.
int FitEllipseToCloud(CPntCloud* cloud, CEllipse* ellipse, CDevCloud* deviations, double probeRadius,
                      int side);

// The ellipse of x[1..n], y[1..n]: centre, angle of the major axis from the x axis, semi-axes a >= b.
// The conic is solved for the points about their centroid, scaled to unit spread, so the result does
// not depend on where the part lies.
// Sets the fit state's probe radius and side (see FitEllipseToCloud).  Status 0; 2 on allocation
// failure; 4 when the conic is no ellipse (parabolas, hyperbolas, degenerate conics, axes that are not
// finite and positive) or no conic is determined; else the decomposition's or Powell's status (the
// five values are still returned after a Powell failure).
int fit_ellipse_xy(int n, const RealVector& x, const RealVector& y, double probeRadius, int side, double& cx,
                   double& cy, double& theta, double& a, double& b);

// The threads of the compensated refinement: 0 (the default) one per core, else that many (1: the
// calling thread alone).  The result is the same for every count.
void set_ellipse_fit_threads(int threads);
int ellipse_fit_threads();

// 1 when the conic is a real, non-degenerate ellipse (A C - (B/2)^2 strictly positive).
int is_ellipse_conic(double A, double B, double C, double D, double E, double F);

// v[0 .. n - 1] sorted in place, ascending when `ascending` is non-zero.
void bubble_sort_doubles(double v[], int n, int ascending);

// The refinement's objective for p[1..5] = (cx, cy, theta, a, b): the root mean square distance of
// the fit state's points from the (offset) ellipse.
double ellipse_rms(const RealVector& p);

// The nearest point (fx, fy) with parameter t of the ellipse p[1..5] (offset by the fit state's probe
// radius) to (x, y), and the squared distance d2.  Status of the search.
int nearest_on_ellipse(const RealVector& p, double x, double y, double tol, double& t, double& fx, double& fy,
                       double& d2);

// The same for the ellipse (a cos t, b sin t).
int nearest_on_axis_ellipse(double a, double b, double u, double v, double tol, double& t, double& pu,
                            double& pv, double& d2);

// The squared distance of the fit state's current point from the (offset) ellipse point at t.
double ellipse_point_dist2(double t);

// Per point: the foot on the ellipse, the unit outward normal there and the signed deviation along
// it; max and min of the deviations.  Status of the last point's search, or 4 for a result that is
// not finite.
int ellipse_deviations(double cx, double cy, double theta, double a, double b, int n, const RealVector& x,
                       const RealVector& y, const RealVector& fx, const RealVector& fy, const RealVector& nx,
                       const RealVector& ny, const RealVector& dev, double& max, double& min);
