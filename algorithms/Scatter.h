#pragma once
// The scatter matrix of 3-D points about their centroid, shared by the line and plane fits: the
// centroid, the largest coordinate magnitude (the scale for their rank tests), and
// S_jk = sum (u_j - g_j)(u_k - g_k), less the part that the computed centroid's own rounding puts into
// it (the sums of the offsets would be 0 about the exact centroid); and its principal axes, the
// directions of the largest and smallest spread (the line's direction, the plane's normal).

#include "foundation/IndexArrays.h"

// Fills g[0..2], maxabs and the 1-based 3 x 3 matrix s from x, y, z [1..n] (n >= 1).  The fit status
// for no convergence when a coordinate is not finite, else 0.
int scatter_about_centroid(int n, const RealVector& x, const RealVector& y, const RealVector& z, double g[3],
                           double& maxabs, const RealMatrix& s);

// The centroid g, maxabs as above, and the scatter's singular values w[0..2] (unsorted, not negative)
// with the unit direction axis[k] of each w[k].  The fit status: 0, kFitNoStorage, kFitNoConvergence
// for a coordinate that is not finite, or the SVD's own status.
int principal_axes(int n, const RealVector& x, const RealVector& y, const RealVector& z, double g[3],
                   double& maxabs, double w[3], double axis[3][3]);
