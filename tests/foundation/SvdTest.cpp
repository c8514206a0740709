// Singular value decomposition: reconstruction U W V^T = A with orthogonal V and orthonormal U on
// random matrices, singular values against LAPACK, the documented statuses, and least squares.
#include "foundation/Svd.h"

#include "foundation/LapackReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

// Holds one matrix together with what svd_decompose returned for it. The input is 0-based, so
// A[i][j] sits at input[(i - 1) * n + (j - 1)], while w, u and v leave index 0 as padding; hence
// the begin() + 1 wherever w is scanned.
struct Decomposition {
    int m, n;
    std::vector<double> input;  // row-major
    int status;
    std::vector<double> w;
    std::vector<std::vector<double>> u, v;  // 1-based copies
};

// Runs svd_decompose on a copy, because the routine overwrites its matrix with U and the checks
// still need A. The factors are copied out whatever the status, so a caller has to check status
// before relying on them.
Decomposition Decompose(const std::vector<double>& input, int m, int n) {
    Decomposition r{m, n, input, 0, {}, {}, {}};
    ScopedRealMatrix a(1, m, 1, n), v(1, n, 1, n);
    ScopedRealVector w(1, n);
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= n; ++j)
            a[i][j] = input[static_cast<std::size_t>(i - 1) * n + (j - 1)];
    r.status = svd_decompose(a, m, n, w, v);
    r.w.assign(n + 1, 0.0);
    r.u.assign(m + 1, std::vector<double>(n + 1));
    r.v.assign(n + 1, std::vector<double>(n + 1));
    for (int j = 1; j <= n; ++j) {
        r.w[j] = w[j];
        for (int i = 1; i <= m; ++i)
            r.u[i][j] = a[i][j];
        for (int i = 1; i <= n; ++i)
            r.v[i][j] = v[i][j];
    }
    return r;
}

double Norm(const std::vector<double>& a) {
    double s = 0;
    for (double x : a)
        s += x * x;
    return std::sqrt(s);
}

// U W V^T = A, V^T V = I, U^T U = I (for the columns with w not 0), w >= 0.
void ExpectDecomposes(const Decomposition& r, double tol) {
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // statement.
    ASSERT_EQ(r.status, kNumericDone);
    // The reconstruction error is judged against the Frobenius norm, with a floor of 1 so that the
    // zero matrix still gets a usable tolerance.
    const double scale = std::max(1.0, Norm(r.input));
    for (int j = 1; j <= r.n; ++j)
        EXPECT_GE(r.w[j], 0.0);
    for (int i = 1; i <= r.m; ++i)
        for (int j = 1; j <= r.n; ++j) {
            double s = 0;
            // V enters transposed, hence v[j][k] and not v[k][j].
            for (int k = 1; k <= r.n; ++k)
                s += r.u[i][k] * r.w[k] * r.v[j][k];
            EXPECT_NEAR(s, r.input[static_cast<std::size_t>(i - 1) * r.n + (j - 1)], tol * scale);
        }
    const double wmax = *std::max_element(r.w.begin() + 1, r.w.end());
    for (int j = 1; j <= r.n; ++j)
        for (int k = 1; k <= r.n; ++k) {
            double vv = 0, uu = 0;
            for (int i = 1; i <= r.n; ++i)
                vv += r.v[i][j] * r.v[i][k];
            for (int i = 1; i <= r.m; ++i)
                uu += r.u[i][j] * r.u[i][k];
            EXPECT_NEAR(vv, j == k ? 1.0 : 0.0, tol);
            // A has no say in the U columns of vanishing singular values, so a pair counts only
            // when both values are above the cutoff. For the zero matrix wmax is 0 and the strict
            // comparison skips every pair, leaving V alone to be checked.
            if (r.w[j] > 1e-12 * wmax && r.w[k] > 1e-12 * wmax) {
                EXPECT_NEAR(uu, j == k ? 1.0 : 0.0, tol);
            }
        }
}

// Sorts the values in descending order first, so no order is demanded of svd_decompose. The
// tolerance scales with the largest reference value, which means small singular values are checked
// absolutely and not to their own relative precision.
void ExpectLapackValues(const Decomposition& r, double tol) {
    std::vector<double> ours(r.w.begin() + 1, r.w.end());
    std::sort(ours.begin(), ours.end(), std::greater<double>());
    std::vector<double> reference = lapack::SingularValues(r.input, r.m, r.n);
    ASSERT_EQ(ours.size(), reference.size());
    for (std::size_t k = 0; k < ours.size(); ++k)
        EXPECT_NEAR(ours[k], reference[k], tol * std::max(1.0, reference[0])) << "value " << k;
}

std::vector<double> RandomMatrix(std::mt19937& rng, int m, int n) {
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<double> a(static_cast<std::size_t>(m) * n);
    for (double& x : a)
        x = normal(rng);
    return a;
}

TEST(Svd, RandomMatricesDecomposeAndMatchLapack) {
    std::mt19937 rng(5);
    // Every shape has m >= n, since wide matrices are refused; the single-column and square cases
    // are the limits.
    const struct {
        int m, n;
    } shapes[] = {{1, 1}, {3, 3}, {5, 3}, {20, 7}, {40, 40}, {300, 5}, {6, 1}};
    for (const auto& s : shapes) {
        SCOPED_TRACE(testing::Message() << s.m << " x " << s.n);
        Decomposition r = Decompose(RandomMatrix(rng, s.m, s.n), s.m, s.n);
        ExpectDecomposes(r, 1e-12);
        ExpectLapackValues(r, 1e-12);
    }
}

TEST(Svd, RankDeficientAndGradedMatrices) {
    std::mt19937 rng(8);
    // Third column = first + second: one singular value vanishes.
    std::vector<double> a = RandomMatrix(rng, 10, 3);
    for (int i = 0; i < 10; ++i)
        a[i * 3 + 2] = a[i * 3] + a[i * 3 + 1];
    Decomposition r = Decompose(a, 10, 3);
    ExpectDecomposes(r, 1e-12);
    ExpectLapackValues(r, 1e-12);
    EXPECT_LT(*std::min_element(r.w.begin() + 1, r.w.end()), 1e-13);

    // Columns scaled from 1 to 1e-8: the small values are still found relative to the large.
    std::vector<double> graded = RandomMatrix(rng, 8, 4);
    // Column j is multiplied by 1e-4 to the power j: 1, 1e-4, 1e-8 and 1e-12.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            graded[i * 4 + j] *= std::pow(1e-4, j);
    ExpectLapackValues(Decompose(graded, 8, 4), 1e-14);

    // The zero matrix.
    ExpectDecomposes(Decompose(std::vector<double>(12, 0.0), 4, 3), 1e-15);
}

TEST(Svd, DiagonalMatrixGivesItsDiagonalWithTheSignsInV) {
    Decomposition r = Decompose({3, 0, 0, 0, -2, 0, 0, 0, 0.5}, 3, 3);
    ExpectDecomposes(r, 1e-15);
    std::vector<double> w(r.w.begin() + 1, r.w.end());
    std::sort(w.begin(), w.end());
    EXPECT_DOUBLE_EQ(w[0], 0.5);
    EXPECT_DOUBLE_EQ(w[1], 2.0);
    EXPECT_DOUBLE_EQ(w[2], 3.0);
    // The column of V that belongs to 2 carries the minus sign (with U's column +e2 or -e2).
    for (int k = 1; k <= 3; ++k) {
        // The position of the value 2 is not assumed, so it is searched for. There A[2][2] = u * 2
        // * v = -2, so the product u * v must be -1 whichever factor holds the minus.
        if (std::fabs(r.w[k] - 2.0) < 1e-15) {
            EXPECT_DOUBLE_EQ(r.u[2][k] * r.v[2][k], -1.0);
        }
    }
}

TEST(Svd, RefusesWideAndNonFiniteMatrices) {
    EXPECT_EQ(Decompose(std::vector<double>(6, 1.0), 2, 3).status, kNumericFewerRows);
    const double bad[] = {NAN, INFINITY, -INFINITY};
    for (double x : bad) {
        std::vector<double> a = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        // Index 4 is the centre element, row 2 and column 2.
        a[4] = x;
        EXPECT_EQ(Decompose(a, 3, 3).status, kNumericIterationLimit) << x;
    }
    // Finite values whose squares overflow.
    EXPECT_EQ(Decompose({1e308, 1e308, 1e308, -1e308}, 2, 2).status, kNumericIterationLimit);
}

TEST(Svd, BackSubstitutionSolvesLeastSquares) {
    // y = 2 - 3 x + 0.5 x^2 sampled exactly: the fit recovers the coefficients.
    const int m = 12, n = 3;
    ScopedRealMatrix a(1, m, 1, n), v(1, n, 1, n);
    ScopedRealVector w(1, n), b(1, m), x(1, n);
    for (int i = 1; i <= m; ++i) {
        // t runs from -0.7 to 2.6 in twelve distinct steps, so the columns 1, t and t^2 are
        // independent and no singular value has to be zeroed before the back-substitution.
        const double t = 0.3 * i - 1.0;
        a[i][1] = 1;
        a[i][2] = t;
        a[i][3] = t * t;
        b[i] = 2 - 3 * t + 0.5 * t * t;
    }
    ASSERT_EQ(svd_decompose(a, m, n, w, v), kNumericDone);
    // By now a holds U, so this call must come after the decomposition.
    svd_backsubst(a, w, v, m, n, b, x);
    EXPECT_NEAR(x[1], 2.0, 1e-12);
    EXPECT_NEAR(x[2], -3.0, 1e-12);
    EXPECT_NEAR(x[3], 0.5, 1e-12);
}

TEST(Svd, DroppedSingularValuesGiveTheMinimumNormSolution) {
    // Rank one: every x with x1 + x2 = 2 solves A x = b; the shortest is (1, 1).
    ScopedRealMatrix a(1, 3, 1, 2), v(1, 2, 1, 2);
    ScopedRealVector w(1, 2), b(1, 3), x(1, 2);
    for (int i = 1; i <= 3; ++i) {
        // Each row is (i, i) with right side 2i. The exact singular values are sqrt(28), about
        // 5.29, and 0.
        a[i][1] = a[i][2] = i;
        b[i] = 2.0 * i;
    }
    ASSERT_EQ(svd_decompose(a, 3, 2, w, v), kNumericDone);
    const double wmax = std::max(w[1], w[2]);
    // Rounding can leave the zero singular value tiny but nonzero, and dividing by it would swamp
    // the solution. Setting it to exactly 0 drops that direction, which leaves (1, 1) with norm
    // 1.41 rather than, say, (2, 0) with norm 2.
    for (int j = 1; j <= 2; ++j)
        if (w[j] < 1e-12 * wmax)
            w[j] = 0.0;
    svd_backsubst(a, w, v, 3, 2, b, x);
    EXPECT_NEAR(x[1], 1.0, 1e-13);
    EXPECT_NEAR(x[2], 1.0, 1e-13);
}

} // namespace
