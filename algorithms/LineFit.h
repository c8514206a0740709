#pragma once
// The straight-line fit of a point cloud and its kernels on 1-based coordinate arrays.
//
// The line is the orthogonal least-squares line: it passes through the points' centroid along the
// principal direction of their scatter about it, which minimises the sum of the squared distances
// of the points from the line.  A fitted line is handed between the kernels as a frame R = Rz(a)
// Ry(b) Rx(c) whose third column Z is the line direction and whose first column X is the unit
// perpendicular from the world origin to the line, with the distance d of the line from the origin:
// the line is d X + t Z.
//
// The cloud fit takes the flagged points of the cloud in its order, in world coordinates, and writes
// its result into a line and a deviation cloud that the caller made (a fresh CLine and CDevCloud):
// only on success, so that a failed fit leaves both as they were.  Statuses are those of
// algorithms/FitState.h.

#include "foundation/IndexArrays.h"

class CDevCloud;
class CLine;
class CPntCloud;

// The segment of the best line that the flagged points span.  On success the line starts at the
// foot of the first point along its direction and runs to the last (its local x axis is the
// direction, its local z axis points from the line towards the world origin); the deviation cloud
// holds, for each flagged point in order, its foot on the line, the unit direction from the foot to
// the point and the unsigned distance; its tolerances and reference are left as they were.  Status 3
// for fewer than 2 flagged points (or no cloud), 2 when an array cannot be allocated (or no line or
// deviation cloud is given), 4 when all points coincide or one is not finite.
int FitLineToCloud(CPntCloud* cloud, CLine* line, CDevCloud* deviations);

// The best line through x[1..n], y[1..n], z[1..n] as (a, b, c, d).  The direction's sign is the
// decomposition's.  For a line through the origin X is a perpendicular of the angle helpers' choice.
// Status 0; 3 for n < 2; 2 when an array cannot be allocated; 4 when a point is not finite or all
// points coincide (their spread is within the rounding of the coordinates); else the decomposition's
// status.  The outputs are set only on success.
int fit_line_xyz(int n, const RealVector& x, const RealVector& y, const RealVector& z, double& a, double& b,
                 double& c, double& d);

// Per point about the line (a, b, c, d): the foot of the perpendicular, the unit direction from the
// foot to the point (X for a point on the line), and the distance; max and min of the distances, and
// tmin and tmax of the points' parameters t along the line (the extremes start at -1e10 and +1e10).
// Status 0, or 4 when a distance or parameter is not finite.
int line_deviations(double a, double b, double c, double d, int n, const RealVector& x, const RealVector& y,
                    const RealVector& z, const RealVector& footx, const RealVector& footy,
                    const RealVector& footz, const RealVector& dirx, const RealVector& diry,
                    const RealVector& dirz, const RealVector& dev, double& max, double& min, double& tmin,
                    double& tmax);

// The point d X + t Z of the line (a, b, c, d).
void frame_point_3d(double a, double b, double c, double d, double t, double& x, double& y, double& z);
