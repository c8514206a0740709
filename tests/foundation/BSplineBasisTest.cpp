// B-spline basis: spans, values against a direct Cox-de Boor recursion, partition of unity, and
// derivatives against finite differences, on clamped, uniform and repeated-knot vectors.
#include "foundation/BSplineBasis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// N_{i,p}(t) straight from the recursive definition, half-open spans, 0/0 := 0.
double CoxDeBoor(int i, int p, double t, const std::vector<double>& U) {
    if (p == 0)
        return U[i] <= t && t < U[i + 1] ? 1.0 : 0.0;
    double left = 0, right = 0;
    if (U[i + p] != U[i])
        left = (t - U[i]) / (U[i + p] - U[i]) * CoxDeBoor(i, p - 1, t, U);
    if (U[i + p + 1] != U[i + 1])
        right = (U[i + p + 1] - t) / (U[i + p + 1] - U[i + 1]) * CoxDeBoor(i + 1, p - 1, t, U);
    return left + right;
}

struct Knots {
    int p, m;
    std::vector<double> U;
};

const Knots kKnotVectors[] = {
    {2, 5, {0, 0, 0, 1, 2, 3, 3, 3}},
    {3, 7, {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1}},  // a triple interior knot
    {3, 6, {0, 0, 0, 0, 0.2, 0.7, 1, 1, 1, 1}},
    {1, 3, {0, 0, 1, 2, 2}},
    {2, 7, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // uniform, unclamped
    {4, 5, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},  // Bezier
    {0, 3, {0, 1, 2, 3}},
};

TEST(BSplineBasis, SpansOfTheDocumentedKnots) {
    const std::vector<double> U = {0, 0, 0, 1, 2, 3, 3, 3};
    double N[3];
    EXPECT_EQ(bspline_basis(3.0, 5, 2, U.data(), N), 4);
    EXPECT_EQ(bspline_basis(1.5, 5, 2, U.data(), N), 3);
    EXPECT_EQ(bspline_basis(0.0, 5, 2, U.data(), N), 2);
    EXPECT_EQ(bspline_basis(1.0, 5, 2, U.data(), N), 3);
    EXPECT_EQ(bspline_basis(2.999, 5, 2, U.data(), N), 4);
}

TEST(BSplineBasis, ValuesMatchTheRecursiveDefinitionAndSumToOne) {
    for (const Knots& k : kKnotVectors) {
        std::vector<double> N(k.p + 1);
        const double lo = k.U[k.p], hi = k.U[k.m];
        for (int step = 0; step <= 100; ++step) {
            const double t = lo + (hi - lo) * step / 100.0;
            const int s = bspline_basis(t, k.m, k.p, k.U.data(), N.data());
            ASSERT_GE(s, k.p);
            ASSERT_LE(s, k.m - 1);
            EXPECT_LE(k.U[s], t);
            double sum = 0;
            for (int j = 0; j <= k.p; ++j) {
                sum += N[j];
                // The definition is half-open, so at the last knot it is taken just inside.
                const double tt = t == hi ? std::nextafter(hi, lo) : t;
                EXPECT_NEAR(N[j], CoxDeBoor(s - k.p + j, k.p, tt, k.U), 1e-12) << "p " << k.p << ", t " << t;
            }
            EXPECT_NEAR(sum, 1.0, 1e-14);
        }
    }
}

TEST(BSplineBasis, DerivativesMatchFiniteDifferences) {
    for (const Knots& k : kKnotVectors) {
        std::vector<double> N(k.p + 1), D1(k.p + 1), D2(k.p + 1), Np(k.p + 1), Nm(k.p + 1), D1p(k.p + 1),
            D1m(k.p + 1);
        const double lo = k.U[k.p], hi = k.U[k.m], h = 1e-6;
        for (int step = 1; step < 50; ++step) {
            const double t = lo + (hi - lo) * (step + 0.37) / 50.5;
            const int s = bspline_basis(t, k.m, k.p, k.U.data(), N.data());
            // Only where t +- h stays in the same span.
            if (!(k.U[s] < t - h && t + h < k.U[s + 1]))
                continue;
            EXPECT_EQ(bspline_basis_d1(t, k.m, k.p, k.U.data(), D1.data()), s);
            EXPECT_EQ(bspline_basis_d2(t, k.m, k.p, k.U.data(), D2.data()), s);
            bspline_basis(t + h, k.m, k.p, k.U.data(), Np.data());
            bspline_basis(t - h, k.m, k.p, k.U.data(), Nm.data());
            bspline_basis_d1(t + h, k.m, k.p, k.U.data(), D1p.data());
            bspline_basis_d1(t - h, k.m, k.p, k.U.data(), D1m.data());
            double sum1 = 0, sum2 = 0;
            for (int j = 0; j <= k.p; ++j) {
                EXPECT_NEAR(D1[j], (Np[j] - Nm[j]) / (2 * h), 1e-5 * (1 + std::fabs(D1[j]))) << "p " << k.p;
                EXPECT_NEAR(D2[j], (D1p[j] - D1m[j]) / (2 * h), 1e-4 * (1 + std::fabs(D2[j]))) << "p " << k.p;
                sum1 += D1[j];
                sum2 += D2[j];
            }
            EXPECT_NEAR(sum1, 0.0, 1e-10);
            EXPECT_NEAR(sum2, 0.0, 1e-8);
        }
    }
}

TEST(BSplineBasis, DocumentedDerivativeValues) {
    // Degree 1 on the span [0, 1]: (-1, 1).
    const std::vector<double> lin = {0, 0, 1, 2, 2};
    double d[3];
    EXPECT_EQ(bspline_basis_d1(0.5, 3, 1, lin.data(), d), 1);
    EXPECT_DOUBLE_EQ(d[0], -1.0);
    EXPECT_DOUBLE_EQ(d[1], 1.0);
    EXPECT_EQ(bspline_basis_d2(0.5, 3, 1, lin.data(), d), 1);
    EXPECT_EQ(d[0], 0.0);
    EXPECT_EQ(d[1], 0.0);
    // Uniform quadratic: the second derivative of N_{2,2} is 1, -2, 1 on its spans [2,3], [3,4], [4,5].
    const std::vector<double> uni = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const double expected[] = {1, -2, 1};
    for (int span = 2; span <= 4; ++span) {
        const int s = bspline_basis_d2(span + 0.5, 7, 2, uni.data(), d);
        ASSERT_EQ(s, span);
        EXPECT_DOUBLE_EQ(d[4 - s], expected[span - 2]);  // function 2 is N[2 - (s - 2)] on span s
    }
    // Degree 0: values 1, derivatives 0.
    const std::vector<double> steps = {0, 1, 2, 3};
    EXPECT_EQ(bspline_basis(1.5, 3, 0, steps.data(), d), 1);
    EXPECT_EQ(d[0], 1.0);
    bspline_basis_d1(1.5, 3, 0, steps.data(), d);
    EXPECT_EQ(d[0], 0.0);
}

TEST(BSplineBasis, RefusesParametersAndDegreesWithoutASpan) {
    const std::vector<double> U = {0, 0, 0, 1, 1, 1};
    double N[3] = {7, 7, 7};
    EXPECT_EQ(bspline_basis(NAN, 3, 2, U.data(), N), -1);
    EXPECT_EQ(bspline_basis_d1(INFINITY, 3, 2, U.data(), N), -1);
    EXPECT_EQ(bspline_basis_d2(-INFINITY, 3, 2, U.data(), N), -1);
    EXPECT_EQ(bspline_basis(0.5, 2, 2, U.data(), N), -1);  // m = p: no parameter range
    EXPECT_EQ(bspline_basis(0.5, 3, -1, U.data(), N), -1);
    EXPECT_EQ(N[0], 7.0);
    // Outside the range the end spans are used (the polynomial continued), without reading past U.
    EXPECT_EQ(bspline_basis(-0.5, 3, 2, U.data(), N), 2);
    EXPECT_EQ(bspline_basis(1.5, 3, 2, U.data(), N), 2);
}

} // namespace
