#pragma once
// Minimisation without derivatives: Powell's direction-set method in up to ten variables, the line
// search it runs along each direction, Brent's one-dimensional minimisation and the golden-ratio
// bracketing that prepares it.  Surface point inversion, the nearest-parameter searches, the
// circle, ellipse and plane fits are built on them.
//
// There are two Powell minimisers, each with its own line search and working state, so that an
// objective of one may run the other (the ellipse fit minimises inside a surface search):
// powell_minimise with line_minimise and line_function, powell_minimise_b with line_minimise_b and
// line_function_b.  The line search keeps its point, direction and objective where line_function
// finds them; a nested search on the same instance saves and restores that state, so it works too.
// brent_minimise and bracket_minimum keep no state between calls and may be nested freely, for
// example from inside an objective that a line search is minimising.
//
// Statuses are those of foundation/NumericStatus.h.

#include "foundation/FunctionRef.h"
#include "foundation/IndexArrays.h"
#include "foundation/NumericStatus.h"

// f(x) of a one-dimensional search.
using ScalarFunction = FunctionRef<double(double)>;
// f(p) of a Powell search; p is addressed 1..n.
using PointFunction = FunctionRef<double(const RealVector&)>;

// The largest variable count of the Powell minimisers (their work vectors are fixed-size).
constexpr int kPowellMaxVariables = 10;

// Minimises f from p[1..n] (the minimum on return) with the directions held as the columns of
// xi[1..n][1..n] (updated).  iter: the iterations used (at most 400); fret: the minimum value.
// Converged when one iteration decreases f by at most ftol relative to its size.  Status 0, 1 for
// n > 10 (f is not called), 4 at the iteration limit, or a failed line search's status.
int powell_minimise(const RealVector& p, const RealMatrix& xi, int n, double ftol, int& iter, double& fret,
                    PointFunction f);
int powell_minimise_b(const RealVector& p, const RealMatrix& xi, int n, double ftol, int& iter, double& fret,
                      PointFunction f);

// Minimises f along xi[1..n] from p[1..n]: on return xi is scaled to the step taken, p is moved by
// it and fret is the value there.  Status 0, 1 for n > 10, or 4 when no bracket was found or Brent
// did not converge (p then stands at the best point found).
int line_minimise(const RealVector& p, const RealVector& xi, int n, double& fret, PointFunction f);
int line_minimise_b(const RealVector& p, const RealVector& xi, int n, double& fret, PointFunction f);

// The objective of the current line search of each instance at p + t xi (not a number when no
// search runs).
double line_function(double t);
double line_function_b(double t);

// Brent's minimisation inside the bracket (ax, bx, cx) (f(bx) below f(ax) and f(cx)), to the
// relative tolerance tol.  xmin, fmin: the best point and its value.  Status 0, or 4 after 100
// iterations.
int brent_minimise(double ax, double bx, double cx, ScalarFunction f, double tol, double& xmin, double& fmin);

// Walks downhill from ax, bx until (ax, bx, cx) brackets a minimum, fb at most fa and fc; the values
// come back with the points.  Status 0, or 4 when no bracket was found within the step limit or the
// values stopped being finite (a function that falls without end).
int bracket_minimum(double& ax, double& bx, double& cx, double& fa, double& fb, double& fc, ScalarFunction f);
