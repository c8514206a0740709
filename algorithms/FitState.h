#pragma once
// The outcome codes that every fit of measured points returns, and the fits' module-wide working
// state: the values a fit hands to the objective functions that the minimisers call, which take
// nothing but the parameter vector.  One fit runs at a time; none of them is reentrant.

#include "foundation/IndexArrays.h"

constexpr int kFitDone = 0;
constexpr int kFitSingularSystem = 1; // the spline fit's linear system is singular
constexpr int kFitNoStorage = 2;      // an array could not be allocated
constexpr int kFitTooFewPoints = 3;   // fewer flagged points than the feature needs
// A numerical routine did not converge, or the points do not determine the feature (coincident
// points for a line, collinear points for a circle or arc, input or result not finite); for the
// ellipse fit also a conic that is not an ellipse.
constexpr int kFitNoConvergence = 4;
constexpr int kFitNotPlanar = 6; // the cloud does not lie in its placement's XY plane

struct FitState {
    // The points the objective functions run over, x[1..count] and y[1..count], in the fit's own
    // frame.  The arrays are borrowed from the running fit, which clears them again before it
    // returns, so that no objective reads storage that is gone.
    int count = 0;
    RealVector x;
    RealVector y;
    // The point whose nearest ellipse point is sought, and the semi-axes during that search.
    double pointX = 0.0, pointY = 0.0;
    double semiA = 0.0, semiB = 0.0;
    // A compensated ellipse fit's probe radius and side (1: probe centres inside the ellipse).
    double probeRadius = 0.0;
    int probeSide = 0;
    // The rule (0..5) for the sign of a fitted plane's normal; 0, and never changed.
    int planeOrientation = 0;
    // Objective evaluations since the last fit began, for benchmarks and diagnostics.
    long long evaluations = 0;
};

extern FitState g_fitState;

// The points about their centroid (mx, my), divided by their root mean square distance s from it,
// into u and v, so that a fit's equations do not depend on where the part lies or on its size;
// maxabs is the largest coordinate magnitude.  kFitNoConvergence for a point that is not finite or
// for points that all coincide (s = 0).
int normalise_points(int n, const RealVector& x, const RealVector& y, const RealVector& u,
                     const RealVector& v, double& mx, double& my, double& s, double& maxabs);
