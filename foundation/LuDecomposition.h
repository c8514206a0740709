#pragma once
// LU decomposition by Crout's method with partial pivoting on implicitly scaled rows, and the
// forward and back substitution that solves with the factors.  The spline fit factorises its normal
// and collocation matrices once and solves for many right-hand sides.

#include "foundation/IndexArrays.h"

// Outcomes of LUDecompose.
constexpr int kLuDone = 0;
constexpr int kLuSingular = 1;   // a row of zeros
constexpr int kLuNoStorage = 2;  // the scaling vector could not be allocated

// Replaces a[1..n][1..n] by the LU factors of its row permutation: L below the diagonal (unit
// diagonal implied), U on and above it.  indx[1..n] records the row exchanged at each step and d is
// +1 or -1 for an even or odd number of exchanges.  A zero pivot met after the first scan is
// replaced by 1e-20 and the decomposition goes on.
int LUDecompose(const RealMatrix& a, int n, const IntVector& indx, double& d);

// Solves A x = b with the factors and permutation of LUDecompose: b[1..n] holds the right-hand side
// on entry and the solution on return.  Leading zeros of b are skipped.
void LUBackSubstitute(const RealMatrix& a, int n, const IntVector& indx, const RealVector& b);
