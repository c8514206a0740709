#pragma once
// B-spline basis functions: the knot span of a parameter and the p + 1 basis functions of degree p
// that are not zero there, or their first or second derivatives.  NURBS curves and surfaces and
// the spline fit evaluate through these.
//
// U is the knot vector, non-decreasing, indexed from 0; m is the index of the last knot of the
// parameter range, which is U[p] .. U[m] (for n control points of a clamped spline, m = n).  N
// receives N[0..p], the functions of indices s - p .. s for the span s.  The knots read are
// U[s - p] .. U[s + p + 1], all inside U[0 .. m + p].

// The span s (p <= s <= m - 1, U[s] <= t < U[s + 1] inside the range; t = U[m] gives m - 1) and the
// basis values at t.  A parameter outside the range is evaluated on the nearest end span.  -1, with
// N untouched, when t is not finite or there is no span (p < 0 or m <= p).
int bspline_basis(double t, int m, int p, const double* U, double* N);

// As bspline_basis, with N[0..p] the first derivatives.
int bspline_basis_d1(double t, int m, int p, const double* U, double* N);

// As bspline_basis, with N[0..p] the second derivatives.
int bspline_basis_d2(double t, int m, int p, const double* U, double* N);
