#pragma once
// The plane fit of a point cloud and its kernels on 1-based coordinate arrays.
//
// The plane is the orthogonal least-squares plane: it passes through the points' centroid with the
// normal along the direction of least scatter about it, which minimises the sum of the squared
// distances of the points from the plane.  A plane is handed between the kernels as a frame
// R = Rz(a) Ry(b) Rx(c) whose columns X, Y are in-plane axes and Z the normal, with the signed
// distance d of the plane from the world origin along Z.  The in-plane axes are then turned about
// the normal so that X runs along the long side of the points (the direction across which their
// projected width is largest), and the extents are the smallest rectangle in X and Y that holds them.
//
// Statuses are those of algorithms/FitState.h.  The fit keeps its width search's points in the
// module-wide fit state and is not reentrant.

#include "foundation/IndexArrays.h"

class CPlane;
class CPntCloud;

// Writes the fitted plane into `plane` (only on success): its placement's z axis is the normal,
// turned by the fit state's plane orientation rule, its x axis the long side with a non-negative
// x component, its origin the centre of the points' rectangle, and u, v run over the rectangle
// centred on the origin.  Status 3 for fewer than 3 flagged points (or no cloud), 2 when an array
// cannot be allocated or no plane is given, 4 when the points do not span a plane (all collinear or
// coincident, or not finite) or a search fails.
int FitPlaneToCloud(CPntCloud* cloud, CPlane* plane);

// The least-squares plane through x[1..n], y[1..n], z[1..n] as (a, b, c, d), the normal pointing
// away from the world origin (d >= 0) and X along the direction of largest scatter.  Status 0; 3 for
// n < 3; 2 on allocation failure; 4 when a point is not finite or the points span no plane; else the
// decomposition's status.  The outputs are set only on success.
int fit_plane_xyz(int n, const RealVector& x, const RealVector& y, const RealVector& z, double& a, double& b,
                  double& c, double& d);

// Turns X and Y of (a, b, c) about the normal so that X runs along the long side of the points.
// Status 0, 2 on allocation failure, or 4 when the width search finds no bracket or does not converge.
int plane_min_width_axes(int n, const RealVector& x, const RealVector& y, const RealVector& z, double& a,
                         double& b, double& c);

// The width, across the direction at angle phi from the in-plane x axis, of the points held in the
// fit state (their in-plane coordinates): -2e10 when it holds none.
double projected_width(double phi);

// The extent of the points along X (umin, umax) and Y (vmin, vmax) of (a, b, c); always 0.
int plane_extent(double a, double b, double c, int n, const RealVector& x, const RealVector& y,
                 const RealVector& z, double& umin, double& vmin, double& umax, double& vmax);

// (x, y, z) := u X + v Y + w Z of the frame (a, b, c).
void rotate_by_euler(double a, double b, double c, double w, double u, double v, double& x, double& y,
                     double& z);
