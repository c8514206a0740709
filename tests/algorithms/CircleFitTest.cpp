// Circle and arc fits: reference circles with known least-squares optima (full circles, arcs, far
// from the origin, large and small), the refinement beating the linear start, the statuses of
// degenerate and non-finite input, the signed deviations and the arc's span rules; and the cloud fits
// in a tilted plane far from the origin, with unflagged points, and what they leave on failure.
#include "algorithms/CircleFit.h"

#include "FitReference.h"
#include "algorithms/FitState.h"
#include "foundation/DevCloud.h"
#include "foundation/Matrix.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace fitref;

// One full turn in radians. An arc that starts at a negative angle is reported a turn higher: -30
// degrees is expected back as 330.
constexpr double kTwoPiForTest = 2.0 * kPi;

// Wraps the vector's own storage as a 1-based array, so element 1 of the view is v[0]. Results
// written through a view are read back from the vector, which therefore has to be sized beforehand
// and must not grow while a view is in use. That is also why the parameter is not const.
RealVector View(std::vector<double>& v) {
    return RealVector(v.data(), 1, static_cast<int>(v.size()));
}

struct Circle {
    double cx = 0, cy = 0, r = 0;
};

// The larger of the centre's and the radius's error, relative to the radius.
double Error(const Circle& fit, double cx, double cy, double r) {
    // A centre off by (3, 4) and an exact radius of 10 give max(5, 0) / 10 = 0.5. The reference
    // radius r must not be zero.
    return std::max(std::hypot(fit.cx - cx, fit.cy - cy), std::fabs(fit.r - r)) / r;
}

// Each row builds points from a reference circle plus radial residuals and expects the fit to
// return that circle. This works only because the residuals from OrthogonalResiduals leave the
// reference circle the optimum; arbitrary noise would move it and the tight tolerances would fail.
TEST(CircleFit, FindsTheKnownOptimum) {
    struct Case {
        const char* name;
        double cx, cy, r;
        double from, to; // degrees; a full circle when to - from is 360
        int n;
        double residual;  // largest residual, relative to r
        double tolerance; // relative to r
    };
    // The refinement stops when an iteration gains less than 1e-7 of circle_rms.  On full circles with
    // 1 % residuals that leaves the optimum within 1e-7 of the radius; on partial arcs, whose valley
    // is flatter, within some 1e-5.  With residuals of 1e-6 of the radius the centre and radius are
    // exact to the algebra's precision.
    const Case cases[] = {
        {"full, 1 %", 3.0, -2.0, 10.0, 0, 360, 36, 1e-2, 2e-7},
        {"half, 1 %", 3.0, -2.0, 10.0, 0, 180, 25, 1e-2, 1e-5},
        {"60 degrees, 0.1 %", 3.0, -2.0, 10.0, 0, 60, 25, 1e-3, 5e-6},
        {"full, 1e-6", 3.0, -2.0, 10.0, 0, 360, 36, 1e-6, 1e-9},
        {"full, exact", 3.0, -2.0, 10.0, 0, 360, 12, 0.0, 1e-12},
        {"half, 1e-6", -1.0, 4.0, 2.5, 20, 200, 25, 1e-6, 1e-9},
        {"60 degrees, 1e-6", 0.0, 0.0, 50.0, 10, 70, 15, 1e-6, 1e-9},
        {"three points", 1.0, 1.0, 1.0, 0, 240, 3, 0.0, 1e-12},
        {"far from the origin, 1 %", 1e5, -1e5, 25.0, 0, 360, 40, 1e-2, 2e-7},
        {"far from the origin, 1e-6", 1e5, 1e5, 25.0, 0, 360, 40, 1e-6, 1e-9},
        {"far, 90 degrees, 1e-6", -1e5, 2e5, 40.0, 30, 120, 20, 1e-6, 1e-9},
        {"tiny, 1e-6", 1e-3, 2e-3, 1e-3, 0, 360, 24, 1e-6, 1e-9},
        {"large, 1 %", -5e3, 5e3, 1e4, 0, 360, 50, 1e-2, 2e-7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exact comparison is sound here because the table holds small whole degrees, whose
        // difference carries no rounding.
        const bool full = c.to - c.from == 360.0;
        // Angles includes both end angles, so over a full turn the first and the last point would
        // coincide. FullCircle is used for those rows instead. The three-point row spans 0 to 240
        // degrees and goes through Angles, which spaces its points evenly round the circle.
        const std::vector<double> t =
            full ? FullCircle(c.n, Deg(c.from)) : Angles(c.n, Deg(c.from), Deg(c.to));
        // The table gives residuals relative to the radius, so they are scaled here: 1e-2 on a
        // radius of 10 becomes 0.1.
        CirclePoints p = OnCircle(c.cx, c.cy, c.r, t, OrthogonalResiduals(t, c.residual * c.r));
        Circle fit;
        // A fatal assertion leaves the whole test, so the rows after a failing one do not run.
        ASSERT_EQ(fit_circle_xy(c.n, View(p.x), View(p.y), fit.cx, fit.cy, fit.r), kFitDone);
        EXPECT_LE(Error(fit, c.cx, c.cy, c.r), c.tolerance);
    }
}

TEST(CircleFit, ShiftedCloudGivesTheShiftedCircle) {
    // The same points 1e5 away from the origin: the same circle, to what the refinement's tolerance
    // (about 1e-9 of the radius for residuals of 0.2 %) and the algebra (1e-6 residuals) reach.
    struct Case {
        // On the radius of 15 used below, a residual of 2e-3 is 0.03 and a tolerance of 1e-9 is
        // 1.5e-8.
        double residual, tolerance; // relative to the radius
    };
    for (const Case& c : {Case{2e-3, 1e-9}, Case{1e-6, 1e-11}}) {
        SCOPED_TRACE(c.residual);
        const std::vector<double> t = Angles(30, Deg(-40), Deg(130));
        CirclePoints near = OnCircle(2.0, 1.0, 15.0, t, OrthogonalResiduals(t, c.residual * 15.0));
        // The copy is taken before the shift, so both clouds carry the same residuals and differ
        // only in position and in the rounding of the added offset.
        CirclePoints far = near;
        for (double& v : far.x)
            v += 1e5;
        for (double& v : far.y)
            v -= 1e5;
        Circle a, b;
        ASSERT_EQ(fit_circle_xy(30, View(near.x), View(near.y), a.cx, a.cy, a.r), kFitDone);
        ASSERT_EQ(fit_circle_xy(30, View(far.x), View(far.y), b.cx, b.cy, b.r), kFitDone);
        EXPECT_LE(Error(a, 2.0, 1.0, 15.0), c.tolerance);
        // Both fits are compared with the known circle and not with each other, so an error common
        // to the two would still show. Near 1e5 neighbouring doubles lie about 1.5e-11 apart; the
        // tighter tolerance, 1e-11 * 15 = 1.5e-10, is only some ten such steps, which leaves
        // little room for cancellation in the algebra.
        EXPECT_LE(Error(b, 2.0 + 1e5, 1.0 - 1e5, 15.0), c.tolerance);
    }
}

TEST(CircleFit, RefinementImprovesOnTheLinearStartOfAShortArc) {
    // On a 60-degree arc the algebraic fit weights the points unevenly and misses the geometric
    // optimum by far more than the refinement does.
    for (double residual : {1e-3, 5e-3, 2e-2}) {
        SCOPED_TRACE(residual);
        const std::vector<double> t = Angles(20, Deg(15), Deg(75));
        CirclePoints p = OnCircle(4.0, -3.0, 20.0, t, OrthogonalResiduals(t, residual * 20.0));
        Circle start, fit;
        ASSERT_EQ(fit_circle_linear(20, View(p.x), View(p.y), start.cx, start.cy, start.r), kFitDone);
        ASSERT_EQ(fit_circle_xy(20, View(p.x), View(p.y), fit.cx, fit.cy, fit.r), kFitDone);
        const double startError = Error(start, 4.0, -3.0, 20.0), fitError = Error(fit, 4.0, -3.0, 20.0);
        // The bound is a ratio to the start's own error, so one test serves all three residuals
        // although both errors grow with the noise. It needs a start that is visibly off; with
        // exact points both errors would be rounding and the ratio would mean nothing.
        EXPECT_LT(fitError, startError / 10.0) << "start " << startError << ", refined " << fitError;
    }
}

// The point count is judged apart from the geometry: two points report too few, while four
// coincident points, or three of which two are equal, pass the count and fail as no convergence.
// Non-finite coordinates end in that same status.
TEST(CircleFit, UndeterminedCirclesFail) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<double> x, y;
        int status;
    };
    const Case cases[] = {
        {"two points", {0, 1}, {0, 1}, kFitTooFewPoints},
        {"collinear", {0, 1, 2, 3}, {0, 2, 4, 6}, kFitNoConvergence},
        {"collinear, unevenly spaced", {-1, 0.5, 7, 7.25, 100}, {3, 3, 3, 3, 3}, kFitNoConvergence},
        {"collinear far from the origin",
         {1e5, 1e5 + 1, 1e5 + 2.5},
         {-1e5, -1e5 + 0.1, -1e5 + 0.25},
         kFitNoConvergence},
        {"coincident", {2, 2, 2, 2}, {5, 5, 5, 5}, kFitNoConvergence},
        {"two distinct, one repeated", {0, 1, 1}, {0, 1, 1}, kFitNoConvergence},
        {"not a number", {0, 1, nan, 0}, {0, 0, 1, 1}, kFitNoConvergence},
        {"infinite", {0, 1, 1, 0}, {0, 0, inf, 1}, kFitNoConvergence},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is const and View needs writable storage, hence the copies.
        std::vector<double> x = c.x, y = c.y;
        const int n = static_cast<int>(x.size());
        // These values are recognisable, so the checks below show that a failing call writes none
        // of its outputs. The linear and the refined fit run one after the other on the same
        // object, and one set of checks covers both.
        Circle fit{7, 8, 9};
        EXPECT_EQ(fit_circle_xy(n, View(x), View(y), fit.cx, fit.cy, fit.r), c.status);
        EXPECT_EQ(fit_circle_linear(n, View(x), View(y), fit.cx, fit.cy, fit.r), c.status);
        EXPECT_EQ(fit.cx, 7);
        EXPECT_EQ(fit.cy, 8);
        EXPECT_EQ(fit.r, 9);
    }
}

TEST(CircleFit, NearlyStraightButBentPointsStillGiveTheirCircle) {
    // A 2-degree arc of radius 1000 rises 0.15 above its chord: far from collinear.
    const std::vector<double> t = Angles(9, Deg(44), Deg(46));
    // The rise is 1000 * (1 - cos 1 degree) = 0.152 over a chord of 34.9, about 0.4 % of the
    // chord. A collinearity test that rejected this much bend would turn a valid flat arc into a
    // failure.
    CirclePoints p = OnCircle(0.0, 0.0, 1000.0, t, std::vector<double>(9, 0.0));
    Circle fit;
    ASSERT_EQ(fit_circle_xy(9, View(p.x), View(p.y), fit.cx, fit.cy, fit.r), kFitDone);
    EXPECT_LE(Error(fit, 0, 0, 1000), 1e-9);
}

// The fit hands its points to circle_rms through the global g_fitState. Those arrays belong to the
// caller, so the state has to let go of them before the fit returns; otherwise it would keep
// pointing into vectors that are destroyed with the test.
TEST(CircleFit, LeavesTheFitStateWithoutBorrowedArrays) {
    const std::vector<double> t = FullCircle(8);
    CirclePoints p = OnCircle(0, 0, 1, t, OrthogonalResiduals(t, 1e-3));
    Circle fit;
    ASSERT_EQ(fit_circle_xy(8, View(p.x), View(p.y), fit.cx, fit.cy, fit.r), kFitDone);
    // A positive count shows that the refinement ran, so the cleared fields below are the result
    // of a cleanup and not of a fit that never filled them.
    EXPECT_GT(g_fitState.evaluations, 0);
    EXPECT_EQ(g_fitState.count, 0);
    EXPECT_FALSE(g_fitState.x);
    // The parameter vector counts from 1: centre x, centre y, radius.
    ScopedRealVector q(1, 3);
    q[1] = q[2] = 0.0;
    q[3] = 1.0;
    // With no points the mean is undefined, and the expected answer is NaN rather than a zero that
    // would look like a perfect fit.
    EXPECT_TRUE(std::isnan(circle_rms(q)));
}

TEST(CircleRms, IsTheRootMeanSquareRadialDistance) {
    std::vector<double> x = {1, 0, -3, 0}, y = {0, 2, 0, -4};
    // circle_rms takes only the parameters and reads the points from the global state, so the test
    // fills that state by hand. The count has to match the two arrays.
    g_fitState.count = 4;
    g_fitState.x = View(x);
    g_fitState.y = View(y);
    ScopedRealVector q(1, 3);
    q[1] = q[2] = 0.0;
    q[3] = 2.0;
    // Radial distances -1, 0, 1, 2.
    EXPECT_DOUBLE_EQ(circle_rms(q), std::sqrt(6.0 / 4.0));
    // Every count, so that the points taken four at a time and the rest all count once.
    std::vector<double> xs, ys;
    // Eleven points make two groups of four and a rest of three. Running n from 1 to 11 therefore
    // meets each rest from 0 to 3, with and without full groups before it. The points are uneven,
    // so that leaving one out or counting it twice changes the sum.
    for (int i = 0; i < 11; ++i) {
        xs.push_back(1.0 + 0.1 * i * i);
        ys.push_back(-0.5 * i);
    }
    q[1] = 0.3;
    q[2] = -0.2;
    q[3] = 1.5;
    for (int n = 1; n <= 11; ++n) {
        // The reference sum is kept in long double, so that on platforms where this type is wider
        // its own rounding stays well below the 1e-14 allowed.
        long double sum = 0;
        for (int i = 0; i < n; ++i) {
            // The centre is (0.3, -0.2), hence the plus sign on y.
            const long double e = std::hypot(xs[i] - 0.3L, ys[i] + 0.2L) - 1.5L;
            sum += e * e;
        }
        g_fitState.count = n;
        g_fitState.x = View(xs);
        g_fitState.y = View(ys);
        EXPECT_NEAR(circle_rms(q), static_cast<double>(std::sqrt(sum / n)), 1e-14) << n;
    }
    // The state is global and outlives xs and ys. Without this reset later code in the same run
    // could read through views of freed memory.
    g_fitState.count = 0;
    g_fitState.x = g_fitState.y = RealVector();
}

// Output buffers for one call of either deviation function: foot points (fx, fy), outward unit
// directions (c, s) and signed deviations. The constructor sizes them because the views cannot
// grow a vector. Only the arc function writes start and end.
struct Deviations {
    explicit Deviations(int n) : fx(n), fy(n), c(n), s(n), dev(n) {}
    std::vector<double> fx, fy, c, s, dev;
    double max = 0, min = 0, start = 0, end = 0;
};

TEST(CircleDeviations, AreTheSignedResidualsWithOutwardDirections) {
    // The angles leave a gap of 30 degrees across the half turn, so the same points suit both the
    // circle and the arc call.
    const std::vector<double> t = Angles(12, Deg(-170), Deg(160));
    CirclePoints p = OnCircle(1e5, 3.0, 8.0, t, OrthogonalResiduals(t, 0.5));
    const int n = 12;
    for (bool arc : {false, true}) {
        Deviations d(n);
        const int status =
            arc ? arc_deviations_span(1e5, 3.0, 8.0, n, View(p.x), View(p.y), View(d.fx), View(d.fy),
                                      View(d.c), View(d.s), View(d.dev), d.max, d.min, d.start, d.end)
                : circle_deviations(1e5, 3.0, 8.0, n, View(p.x), View(p.y), View(d.fx), View(d.fy), View(d.c),
                                    View(d.s), View(d.dev), d.max, d.min);
        ASSERT_EQ(status, kFitDone);
        // Both start values lie far beyond the deviations of this test, so the first point
        // replaces them.
        double hi = -1e300, lo = 1e300;
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(d.dev[i], p.e[i], 1e-10);
            // At x near 1e5 a coordinate is rounded by up to 7e-12. Divided by the distance of
            // about 8 from the centre this is some 0.9e-12 in the direction, just inside the
            // tolerance; moving the centre further out would need a looser one.
            EXPECT_NEAR(d.c[i], std::cos(t[i]), 1e-12);
            EXPECT_NEAR(d.s[i], std::sin(t[i]), 1e-12);
            EXPECT_NEAR(d.fx[i], 1e5 + 8.0 * std::cos(t[i]), 1e-10);
            EXPECT_NEAR(d.fy[i], 3.0 + 8.0 * std::sin(t[i]), 1e-10);
            hi = std::max(hi, d.dev[i]);
            lo = std::min(lo, d.dev[i]);
        }
        // Makes sure that there is a point inside the circle. With outside points only, a function
        // returning unsigned distances would pass as well.
        EXPECT_LT(lo, 0.0);
        // Compared exactly, because the reported extremes have to be values of the deviation array
        // itself.
        EXPECT_EQ(d.max, hi);
        EXPECT_EQ(d.min, lo);
    }
}

TEST(CircleDeviations, NonFiniteValuesFail) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> x = {1, 0, -1}, y = {0, 1, 0};
    Deviations d(3);
    // First a NaN radius with finite points, then below a NaN point with a finite circle; each has
    // to end in the failure status.
    EXPECT_EQ(circle_deviations(0, 0, nan, 3, View(x), View(y), View(d.fx), View(d.fy), View(d.c), View(d.s),
                                View(d.dev), d.max, d.min),
              kFitNoConvergence);
    y[1] = nan;
    EXPECT_EQ(arc_deviations_span(0, 0, 1, 3, View(x), View(y), View(d.fx), View(d.fy), View(d.c), View(d.s),
                                  View(d.dev), d.max, d.min, d.start, d.end),
              kFitNoConvergence);
}

// The points' angles are sorted, the largest gap between neighbours is left out, and the arc runs
// from the point after the gap to the point before it. For 350, 10, 30 the gaps are 20 (10 to 30),
// 320 (30 to 350) and 20 (350 to 10), so the arc starts at 350 and ends at 30 + 360 = 390.
TEST(ArcSpan, LeavesOutTheLargestGap) {
    struct Case {
        const char* name;
        std::vector<double> degrees; // polar angles of unit points about the origin
        // The end is not brought back below 360, so end minus start is the sweep itself. The tie
        // row with two points at 0 and one at 180 expects the span -180 to 0.
        double start, end;           // degrees
        int status;
    };
    const Case cases[] = {
        {"quarter: the wrap-around gap", {10, 30, 50, 70, 90}, 10, 90, kFitDone},
        {"across zero", {350, 10, 30}, 350, 390, kFitDone},
        {"four equal gaps: the first counts", {0, 90, 180, 270}, 90, 360, kFitDone},
        {"gap inside, order of input ignored", {200, 10, 20}, 200, 380, kFitDone},
        {"two gaps of half a turn: the inner one, start below zero", {0, 0, 180}, -180, 0, kFitDone},
        {"two points, the gap between them", {0, 200}, 200, 360, kFitDone},
        {"two points, the wrap-around gap", {0, 100}, 0, 100, kFitDone},
        {"one angle only", {42, 42, 42}, 0, 0, kFitNoConvergence},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.degrees.size());
        std::vector<double> x, y;
        for (size_t i = 0; i < c.degrees.size(); ++i) {
            // Exact axis points where the angle is a multiple of 90 degrees; radii vary.
            const double a = Deg(c.degrees[i]), r = 1.0 + 0.25 * static_cast<double>(i);
            const double k = c.degrees[i] / 90.0;
            // For 90 degrees std::cos gives about 6e-17 instead of 0. Exact axis points keep that
            // noise out of the rows with equal gaps, where it could decide which gap counts as the
            // largest.
            if (k == std::floor(k)) {
                // The number of quarter turns picks the axis: 270 degrees gives k = 3 and the
                // point (0, -r).
                const int q = static_cast<int>(k) % 4;
                x.push_back(q == 0 ? r : (q == 2 ? -r : 0.0));
                y.push_back(q == 1 ? r : (q == 3 ? -r : 0.0));
            } else {
                x.push_back(r * std::cos(a));
                y.push_back(r * std::sin(a));
            }
        }
        Deviations d(n);
        // Marker values: the row without a span has to leave the start as it was.
        d.start = d.end = 1234.0;
        // The circle passed in has radius 1 although the points lie at 1, 1.25, 1.5 and so on,
        // since the span depends on their angles alone.
        ASSERT_EQ(arc_deviations_span(0, 0, 1, n, View(x), View(y), View(d.fx), View(d.fy), View(d.c),
                                      View(d.s), View(d.dev), d.max, d.min, d.start, d.end),
                  c.status);
        if (c.status != kFitDone) {
            EXPECT_EQ(d.start, 1234.0);
            continue;
        }
        EXPECT_NEAR(d.start, Deg(c.start), 1e-12);
        EXPECT_NEAR(d.end, Deg(c.end), 1e-12);
    }
}

// A frame tilted out of the world axes, placed far from the origin.
CTransf TiltedPlane() {
    // World coordinates of this size are spaced up to 2.9e-11 apart, which is why the tests in
    // this frame allow 1e-8 on positions.
    return CTransf(0.4, -0.7, 1.1, CVector(1e5, -2e5, 5e4));
}

// A cloud in the plane of `frame` with the given local points, flagged, and an unflagged stray point
// after every third one.
CPntCloud* PlanarCloud(const CTransf& frame, const std::vector<double>& x, const std::vector<double>& y) {
    // The caller owns the returned cloud; the tests put it into a unique_ptr at once.
    auto* cloud = new CPntCloud();
    for (size_t i = 0; i < x.size(); ++i) {
        const CPosition p = frame * CPosition(x[i], y[i], 0.0);
        cloud->AddPoint(p.X(), p.Y(), p.Z(), 1, 0);
        if (i % 3 == 2) {
            // The stray lies in the same plane, so the planarity check cannot be what removes it.
            // It is over 50 away from its neighbour; if a fit used it, a circle of radius 12.5
            // would be far off.
            const CPosition stray = frame * CPosition(x[i] + 50.0, y[i] - 20.0, 0.0);
            cloud->AddPoint(stray.X(), stray.Y(), stray.Z(), 0, 0);
        }
    }
    // The points above are already in world coordinates. The placement tells the fit in which
    // plane they lie and gives the fitted curve its rotation.
    cloud->GetPlacement() = frame;
    return cloud;
}

// Compares component by component. A tolerance of 0.0 asks for exact equality, which the tests use
// for values that should be copied and not computed.
void ExpectNear(const CVector& a, const CVector& b, double tol) {
    EXPECT_NEAR(a.X(), b.X(), tol);
    EXPECT_NEAR(a.Y(), b.Y(), tol);
    EXPECT_NEAR(a.Z(), b.Z(), tol);
}

TEST(CloudCircleFit, TiltedPlaneFarFromTheOriginWithUnflaggedPoints) {
    const CTransf frame = TiltedPlane();
    const double cx = 3.0, cy = -4.0, r = 12.5;
    for (bool arc : {false, true}) {
        SCOPED_TRACE(arc ? "arc" : "circle");
        // The circle's points start at 0.2 radians, which keeps them off the local axes; the arc
        // runs across angle zero to exercise the wrap-around.
        const std::vector<double> t = arc ? Angles(13, Deg(-30), Deg(100)) : FullCircle(13, 0.2);
        CirclePoints p = OnCircle(cx, cy, r, t, OrthogonalResiduals(t, 1e-6 * r));
        std::unique_ptr<CPntCloud> cloud(PlanarCloud(frame, p.x, p.y));
        CArc curve;
        CDevCloud dev;
        const int status =
            arc ? FitArcToCloud(cloud.get(), &curve, &dev) : FitCircleToCloud(cloud.get(), &curve, &dev);
        ASSERT_EQ(status, kFitDone);
        // Placed by the cloud's rotation at the world centre.
        const CPosition centre = frame * CPosition(cx, cy, 0.0);
        ExpectNear(curve.GetPlacement().GetTranslation(), CVector(centre.X(), centre.Y(), centre.Z()), 1e-8);
        // The rotation has to be the cloud's own to the last bit, hence the zero tolerance. Only
        // the translation is new, as it moves from the frame's origin to the fitted centre.
        for (int j = 0; j < 3; ++j)
            ExpectNear(curve.GetPlacement().GetMatrix().GetColumn(j), frame.GetMatrix().GetColumn(j), 0.0);
        EXPECT_EQ(curve.GetPlacement().GetScale(), 1.0);
        EXPECT_NEAR(curve.GetRadius(), r, 1e-8);
        if (arc) {
            EXPECT_NEAR(curve.GetStartAngle(), Deg(-30) + kTwoPiForTest, 1e-9);
            EXPECT_NEAR(curve.GetSweepAngle(), Deg(130), 1e-9);
        } else {
            EXPECT_EQ(curve.GetStartAngle(), 0.0);
            EXPECT_EQ(curve.GetSweepAngle(), CArc::kFullSweep);
        }
        EXPECT_EQ(curve.GetUpperTolerance(), 0.0);
        EXPECT_EQ(curve.IsToleranceBandShown(), 0);
        // One deviation per flagged point, in order: the residuals, with world feet and directions.
        ASSERT_EQ(dev.GetCount(), 13);
        EXPECT_EQ(dev.GetReferenceId(), curve.GetId());
        EXPECT_EQ(dev.GetUpperTolerance(), 0.0);
        EXPECT_EQ(dev.GetLowerTolerance(), 0.0);
        ExpectNear(dev.GetPlacement().GetTranslation(), curve.GetPlacement().GetTranslation(), 0.0);
        for (int i = 0; i < 13; ++i) {
            CPosition foot;
            CVector dir;
            double d = 0;
            int valid = 0;
            ASSERT_TRUE(dev.GetDeviation(i, foot, dir, d, valid));
            EXPECT_EQ(valid, 1);
            EXPECT_NEAR(d, p.e[i], 1e-9);
            // The foot is the point on the circle at the same angle as the measured point, so the
            // radius here is r without the residual.
            const CPosition expectFoot =
                frame * CPosition(cx + r * std::cos(t[i]), cy + r * std::sin(t[i]), 0.0);
            // Subtracting the origin turns positions into the vectors that ExpectNear takes.
            ExpectNear(foot - CPosition(), expectFoot - CPosition(), 1e-8);
            // A direction is only rotated; applying the whole frame would add the translation of
            // 1e5 to it.
            ExpectNear(dir, frame.GetMatrix().RotateVector(CVector(std::cos(t[i]), std::sin(t[i]), 0.0)),
                       1e-9);
        }
    }
}

TEST(CloudCircleFit, ArcSpanCasesThroughTheCloud) {
    struct Case {
        std::vector<double> degrees;
        double start, sweep;
    };
    // The last row is unsorted. In order it reads 100, 170, 240, 300 with gaps of 70, 70, 60 and,
    // round through zero, 160; leaving out the 160 gives a start of 100 and a sweep of 200.
    const Case cases[] = {
        {{10, 30, 50, 70, 90}, 10, 80},
        {{350, 10, 30}, 350, 40},
        {{170, 100, 300, 240}, 100, 200},
    };
    for (const Case& c : cases) {
        std::vector<double> x, y;
        for (double a : c.degrees) {
            // The centre is (-2, 1), so the expected angles come out only if they are measured
            // about the fitted centre and not about the origin.
            x.push_back(-2.0 + 5.0 * std::cos(Deg(a)));
            y.push_back(1.0 + 5.0 * std::sin(Deg(a)));
        }
        std::unique_ptr<CPntCloud> cloud(PlanarCloud(CTransf(), x, y));
        CArc arc;
        CDevCloud dev;
        ASSERT_EQ(FitArcToCloud(cloud.get(), &arc, &dev), kFitDone);
        EXPECT_NEAR(arc.GetStartAngle(), Deg(c.start), 1e-9);
        EXPECT_NEAR(arc.GetSweepAngle(), Deg(c.sweep), 1e-9);
        EXPECT_LT(arc.GetSweepAngle(), CArc::kFullSweep);
    }
}

TEST(CloudCircleFit, ShiftedCloudGivesTheShiftedCircle) {
    const std::vector<double> t = Angles(25, Deg(5), Deg(200));
    CirclePoints p = OnCircle(1.0, 2.0, 30.0, t, OrthogonalResiduals(t, 0.3));
    std::vector<double> fx = p.x, fy = p.y;
    for (double& v : fx)
        v += 1e5;
    for (double& v : fy)
        v += 1e5;
    std::unique_ptr<CPntCloud> near(PlanarCloud(CTransf(), p.x, p.y)), far(PlanarCloud(CTransf(), fx, fy));
    for (bool arc : {false, true}) {
        CArc a, b;
        CDevCloud da, db;
        ASSERT_EQ(arc ? FitArcToCloud(near.get(), &a, &da) : FitCircleToCloud(near.get(), &a, &da), kFitDone);
        ASSERT_EQ(arc ? FitArcToCloud(far.get(), &b, &db) : FitCircleToCloud(far.get(), &b, &db), kFitDone);
        // The same circle, shifted; and both as near the known circle as the refinement's tolerance
        // takes a 195-degree arc with 1 % residuals (some 1e-5 of the radius).
        const CVector& ca = a.GetPlacement().GetTranslation();
        const CVector& cb = b.GetPlacement().GetTranslation();
        // The two fits have to agree to 1e-7 although each may miss the optimum by 3e-4, which is
        // 1e-5 of the radius 30. The refinement should stop at the same place for both clouds, so
        // the larger error is common to them and cancels here.
        ExpectNear(CVector(cb.X() - 1e5, cb.Y() - 1e5, cb.Z()), ca, 1e-7);
        EXPECT_NEAR(a.GetRadius(), b.GetRadius(), 1e-7);
        ExpectNear(a.GetPlacement().GetTranslation(), CVector(1, 2, 0), 3e-4);
        EXPECT_NEAR(a.GetRadius(), 30.0, 3e-4);
        EXPECT_NEAR(a.GetStartAngle(), b.GetStartAngle(), 1e-9);
        EXPECT_NEAR(a.GetSweepAngle(), b.GetSweepAngle(), 1e-9);
    }
}

TEST(CloudCircleFit, FailuresLeaveCurveAndDeviationsUntouched) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<std::array<double, 4>> points; // x, y, z, flag
        int status;
    };
    // The first row has only two points, which always share some plane. Its status shows that
    // planarity means lying in the cloud's own plane, here z = 0 of the default placement, and
    // that this is tested before the count.
    const Case cases[] = {
        {"not planar, before the count", {{0, 0, 1, 1}, {1, 0, 0, 1}}, kFitNotPlanar},
        {"two flagged points", {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 0}}, kFitTooFewPoints},
        {"no flagged points", {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}}, kFitTooFewPoints},
        {"collinear", {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 2, 0, 1}, {5, 5, 0, 1}}, kFitNoConvergence},
        {"coincident", {{3, 3, 0, 1}, {3, 3, 0, 1}, {3, 3, 0, 1}}, kFitNoConvergence},
        {"not a number", {{0, 0, 0, 1}, {1, nan, 0, 1}, {0, 1, 0, 1}}, kFitNoConvergence},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool arc : {false, true}) {
            CPntCloud cloud;
            for (const auto& q : c.points)
                cloud.AddPoint(q[0], q[1], q[2], static_cast<int>(q[3]), 0);
            CArc curve;
            CDevCloud dev;
            // A marker id. A fit that succeeds overwrites it with the curve's id, so finding 77
            // afterwards shows that the failure came before the deviations were touched.
            dev.SetReferenceId(77);
            EXPECT_EQ(arc ? FitArcToCloud(&cloud, &curve, &dev) : FitCircleToCloud(&cloud, &curve, &dev),
                      c.status);
            // Radius 1, no translation and a full sweep are what a newly made CArc holds.
            EXPECT_EQ(curve.GetRadius(), 1.0);
            EXPECT_FALSE(curve.GetPlacement().HasTranslation());
            EXPECT_EQ(curve.GetSweepAngle(), CArc::kFullSweep);
            EXPECT_EQ(dev.GetCount(), 0);
            EXPECT_EQ(dev.GetReferenceId(), 77);
        }
    }
    CArc curve;
    CDevCloud dev;
    // A null cloud is answered like a cloud with too few points.
    EXPECT_EQ(FitCircleToCloud(nullptr, &curve, &dev), kFitTooFewPoints);
}

} // namespace
