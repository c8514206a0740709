// Powell, the line search, Brent and bracketing: known minima, Rosenbrock, the statuses, the
// bracketing that finds no minimum, and the nested use that the ellipse fit and the surface search
// make of them.
#include "foundation/Minimise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Powell {
    explicit Powell(int n) : n(n), p(1, n), xi(1, n, 1, n) {
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                xi[i][j] = i == j ? 1.0 : 0.0;
    }
    int n;
    ScopedRealVector p;
    ScopedRealMatrix xi;
    int iter = 0;
    double fret = 0;
};

double Rosenbrock(const RealVector& x) {
    const double a = 1.0 - x[1], b = x[2] - x[1] * x[1];
    return a * a + 100.0 * b * b;
}

TEST(Powell, RefusesMoreThanTenVariablesWithoutEvaluating) {
    Powell s(11);
    int calls = 0;
    auto f = [&](const RealVector&) { return static_cast<double>(++calls); };
    EXPECT_EQ(powell_minimise(s.p, s.xi, 11, 1e-8, s.iter, s.fret, f), kNumericTooManyVariables);
    EXPECT_EQ(powell_minimise_b(s.p, s.xi, 11, 1e-8, s.iter, s.fret, f), kNumericTooManyVariables);
    EXPECT_EQ(calls, 0);
}

TEST(Powell, SeparableQuadraticConvergesInAFewIterations) {
    for (auto* minimise : {powell_minimise, powell_minimise_b}) {
        Powell s(2);
        s.p[1] = s.p[2] = 0.0;
        auto f = [](const RealVector& x) { return (x[1] - 1) * (x[1] - 1) + (x[2] + 2) * (x[2] + 2); };
        ASSERT_EQ(minimise(s.p, s.xi, 2, 1e-8, s.iter, s.fret, f), kNumericDone);
        EXPECT_NEAR(s.p[1], 1.0, 1e-6);
        EXPECT_NEAR(s.p[2], -2.0, 1e-6);
        EXPECT_LE(s.iter, 5);
        EXPECT_LT(s.fret, 1e-12);
    }
}

TEST(Powell, FindsTheRosenbrockValley) {
    for (auto* minimise : {powell_minimise, powell_minimise_b}) {
        Powell s(2);
        s.p[1] = -1.2;
        s.p[2] = 1.0;
        ASSERT_EQ(minimise(s.p, s.xi, 2, 1e-12, s.iter, s.fret, Rosenbrock), kNumericDone);
        EXPECT_NEAR(s.p[1], 1.0, 1e-4);
        EXPECT_NEAR(s.p[2], 1.0, 2e-4);
        EXPECT_LT(s.fret, 1e-8);
        EXPECT_DOUBLE_EQ(s.fret, Rosenbrock(s.p.Get()));
    }
}

TEST(Powell, TenCoupledVariables) {
    // A positive definite quadratic with its minimum at c_i = i / 10, coupled through neighbours.
    Powell s(10);
    for (int i = 1; i <= 10; ++i)
        s.p[i] = 0.0;
    auto f = [](const RealVector& x) {
        double sum = 0;
        for (int i = 1; i <= 10; ++i) {
            const double d = x[i] - i / 10.0;
            sum += i * d * d;
            if (i > 1)
                sum += (d - (x[i - 1] - (i - 1) / 10.0)) * (d - (x[i - 1] - (i - 1) / 10.0));
        }
        return sum;
    };
    ASSERT_EQ(powell_minimise(s.p, s.xi, 10, 1e-14, s.iter, s.fret, f), kNumericDone);
    for (int i = 1; i <= 10; ++i)
        EXPECT_NEAR(s.p[i], i / 10.0, 1e-5) << i;
}

TEST(Powell, AnUnboundedObjectiveEndsWithTheLineSearchStatus) {
    Powell s(2);
    s.p[1] = s.p[2] = 0.0;
    auto f = [](const RealVector& x) { return -x[1] + x[2] * x[2]; };
    EXPECT_EQ(powell_minimise(s.p, s.xi, 2, 1e-8, s.iter, s.fret, f), kNumericIterationLimit);
    EXPECT_TRUE(std::isfinite(s.p[1]));
    EXPECT_GT(s.p[1], 0.0);
    EXPECT_DOUBLE_EQ(s.fret, f(s.p.Get()));
}

TEST(Powell, ObjectivesMayRunTheOtherInstanceOrTheSameOne) {
    // g(a) = min over q of (q - a)^2 + q^2 = a^2 / 2, found by an inner search; g(a) + (a - 3)^2 is
    // least at a = 2.
    for (auto* inner : {powell_minimise_b, powell_minimise}) {
        int innerFailures = 0;
        auto outer = [&](const RealVector& a) {
            Powell s(1);
            s.p[1] = 0.0;
            const double target = a[1];
            auto h = [&](const RealVector& q) { return (q[1] - target) * (q[1] - target) + q[1] * q[1]; };
            if (inner(s.p, s.xi, 1, 1e-12, s.iter, s.fret, h) != kNumericDone)
                ++innerFailures;
            return s.fret + (target - 3.0) * (target - 3.0);
        };
        Powell s(1);
        s.p[1] = 0.0;
        ASSERT_EQ(powell_minimise(s.p, s.xi, 1, 1e-10, s.iter, s.fret, outer), kNumericDone);
        EXPECT_NEAR(s.p[1], 2.0, 1e-4);
        EXPECT_NEAR(s.fret, 3.0, 1e-8);
        EXPECT_EQ(innerFailures, 0);
    }
}

TEST(LineSearch, MovesAlongTheDirectionAndScalesIt) {
    ScopedRealVector p(1, 2), xi(1, 2);
    p[1] = 1.0;
    p[2] = 1.0;
    xi[1] = 1.0;
    xi[2] = 0.5;
    double fret = 0;
    // Along (1, 1) + t (1, 0.5), x^2 + 4 y^2 = (1 + t)^2 + (2 + t)^2 is least at t = -1.5.
    auto f = [](const RealVector& x) { return x[1] * x[1] + 4.0 * x[2] * x[2]; };
    ASSERT_EQ(line_minimise_b(p, xi, 2, fret, f), kNumericDone);
    EXPECT_NEAR(p[1], -0.5, 1e-6);
    EXPECT_NEAR(p[2], 0.25, 1e-6);
    EXPECT_NEAR(xi[1], -1.5, 1e-6);
    EXPECT_NEAR(xi[2], -0.75, 1e-6);
    EXPECT_NEAR(fret, 0.5, 1e-10);
    EXPECT_EQ(line_minimise(p, xi, 11, fret, f), kNumericTooManyVariables);
    // No search runs now: the adapters have nothing to evaluate.
    EXPECT_TRUE(std::isnan(line_function(0.5)));
    EXPECT_TRUE(std::isnan(line_function_b(0.5)));
}

TEST(Brent, KnownMinima) {
    const struct Case {
        double (*f)(double);
        double ax, bx, cx, xmin, fmin;
    } cases[] = {
        {[](double x) { return (x - 2) * (x - 2); }, 0, 1, 3, 2, 0},
        {[](double x) { return std::cos(x); }, 2, 3, 4, M_PI, -1},
        {[](double x) { return std::fabs(x - 0.3) + 1.0; }, -1, 0, 2, 0.3, 1},  // a kink
        {[](double x) { return x * x * x * x - 2 * x; }, 0, 1, 3, std::cbrt(0.5), -1.5 * std::cbrt(0.5)},
    };
    for (const Case& c : cases) {
        double xmin = 0, fmin = 0;
        ASSERT_EQ(brent_minimise(c.ax, c.bx, c.cx, c.f, 2e-4, xmin, fmin), kNumericDone) << c.xmin;
        EXPECT_NEAR(xmin, c.xmin, 2e-4 * std::fabs(c.xmin) + 1e-6);
        EXPECT_NEAR(fmin, c.fmin, 1e-4);  // the kink's value is only as good as its abscissa
        EXPECT_EQ(fmin, c.f(xmin));
        // The bracket given in the other order gives the same minimum.
        double x2 = 0, f2 = 0;
        brent_minimise(c.cx, c.bx, c.ax, c.f, 2e-4, x2, f2);
        EXPECT_NEAR(x2, xmin, 1e-9);
    }
}

TEST(Bracketing, WalksDownhillToABracket) {
    const struct Case {
        double (*f)(double);
        double ax, bx, minimum;
    } cases[] = {
        {[](double x) { return (x - 10) * (x - 10); }, 0, 1, 10},
        {[](double x) { return (x + 5) * (x + 5); }, 1, 0, -5},     // starts uphill: exchanged
        {[](double x) { return (x + 5) * (x + 5); }, 0, 1, -5},     // same, given the other way
        {[](double x) { return std::exp(x) - 3 * x; }, -20, -19, std::log(3.0)},
        {[](double x) { return (x - 1e6) * (x - 1e6); }, 0, 1, 1e6},
    };
    for (const Case& c : cases) {
        double ax = c.ax, bx = c.bx, cx = 0, fa = 0, fb = 0, fc = 0;
        ASSERT_EQ(bracket_minimum(ax, bx, cx, fa, fb, fc, c.f), kNumericDone) << c.minimum;
        EXPECT_LE(fb, fa);
        EXPECT_LE(fb, fc);
        EXPECT_EQ(fa, c.f(ax));
        EXPECT_EQ(fb, c.f(bx));
        EXPECT_EQ(fc, c.f(cx));
        EXPECT_LT(std::min(ax, cx), c.minimum);
        EXPECT_GT(std::max(ax, cx), c.minimum);
        double xmin = 0, fmin = 0;
        EXPECT_EQ(brent_minimise(ax, bx, cx, c.f, 1e-8, xmin, fmin), kNumericDone);
        EXPECT_NEAR(xmin, c.minimum, 1e-6 * std::max(1.0, std::fabs(c.minimum)));
    }
}

TEST(Bracketing, FunctionsWithoutAMinimumEndWithStatusFour) {
    double (*const falling[])(double) = {
        [](double x) { return -x; },
        [](double x) { return -std::log1p(x); },  // falls ever more slowly
        [](double x) { return -x * x * x; },
        [](double) { return std::nan(""); },
    };
    for (auto* f : falling) {
        double ax = 0, bx = 1, cx = 0, fa = 0, fb = 0, fc = 0;
        EXPECT_EQ(bracket_minimum(ax, bx, cx, fa, fb, fc, f), kNumericIterationLimit);
    }
}

TEST(Brent, NestsInsideAnObjectiveOfAnotherSearch) {
    // The outer objective minimises (x - a)^2 + x^2 over x (minimum a^2 / 2 at x = a / 2) with its own
    // bracketing and Brent search, as the ellipse fit's distance does inside Powell.
    int innerFailures = 0;
    auto outer = [&](double a) {
        double ax = 0, bx = 1, cx = 0, fa = 0, fb = 0, fc = 0, x = 0, fx = 0;
        auto inner = [a](double t) { return (t - a) * (t - a) + t * t; };
        if (bracket_minimum(ax, bx, cx, fa, fb, fc, inner) != kNumericDone ||
            brent_minimise(ax, bx, cx, inner, 1e-10, x, fx) != kNumericDone)
            ++innerFailures;
        return fx + (a - 4) * (a - 4);
    };
    double ax = 0, bx = 1, cx = 0, fa = 0, fb = 0, fc = 0, amin = 0, fmin = 0;
    ASSERT_EQ(bracket_minimum(ax, bx, cx, fa, fb, fc, outer), kNumericDone);
    ASSERT_EQ(brent_minimise(ax, bx, cx, outer, 1e-10, amin, fmin), kNumericDone);
    // a^2 / 2 + (a - 4)^2 is least at a = 8 / 3.
    EXPECT_NEAR(amin, 8.0 / 3.0, 1e-6);
    EXPECT_EQ(innerFailures, 0);
}

} // namespace
