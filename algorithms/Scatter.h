#pragma once
// The scatter matrix of 3-D points about their centroid, shared by the line and plane fits: the
// centroid, the largest coordinate magnitude (the scale for their rank tests), and
// S_jk = sum (u_j - g_j)(u_k - g_k), less the part that the computed centroid's own rounding puts into
// it (the sums of the offsets would be 0 about the exact centroid).

#include "foundation/IndexArrays.h"

// Fills g[0..2], maxabs and the 1-based 3 x 3 matrix s from x, y, z [1..n] (n >= 1).  The fit status
// for no convergence when a coordinate is not finite, else 0.
int scatter_about_centroid(int n, const RealVector& x, const RealVector& y, const RealVector& z, double g[3],
                           double& maxabs, const RealMatrix& s);
