// LU decomposition and substitution: the documented small cases, and random systems checked against
// LAPACK's solve and determinant.
#include "foundation/LuDecomposition.h"

#include "foundation/LapackReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A row-major n x n matrix copied into a 1-based index-range matrix.
void Fill(const RealMatrix& a, const std::vector<double>& rowMajor, int n) {
    // The source index drops the 1-based offsets: for n = 3, a[2][1] comes from rowMajor[3].
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            a[i][j] = rowMajor[static_cast<std::size_t>(i - 1) * n + (j - 1)];
}

TEST(LuDecomposition, ExchangesRowsOfAPermutation) {
    ScopedRealMatrix a(1, 2, 1, 2);
    ScopedIntVector indx(1, 2);
    ScopedRealVector b(1, 2);
    // The zero in the first pivot position forces a row exchange before anything can be divided.
    Fill(a, {0, 1, 1, 0}, 2);
    double d = 0;
    ASSERT_EQ(LUDecompose(a, 2, indx, d), kLuDone);
    // indx[i] names the row exchanged with row i at step i, not a finished permutation: step 1
    // takes row 2, and step 2 has only row 2 left.
    EXPECT_EQ(indx[1], 2);
    EXPECT_EQ(indx[2], 2);
    // One exchange turns the sign from 1 to -1.
    EXPECT_EQ(d, -1.0);
    b[1] = 3;
    b[2] = 4;
    // The right-hand side is overwritten by the solution. The equations read x2 = 3 and x1 = 4, so
    // b becomes (4, 3).
    LUBackSubstitute(a, 2, indx, b);
    EXPECT_EQ(b[1], 4.0);
    EXPECT_EQ(b[2], 3.0);
}

TEST(LuDecomposition, ZeroRowsAndZeroPivots) {
    ScopedRealMatrix a(1, 3, 1, 3);
    ScopedIntVector indx(1, 3);
    double d = 0;
    Fill(a, {1, 2, 3, 0, 0, 0, 4, 5, 6}, 3);
    // A row of zeros has no largest element to scale by and is reported as singular.
    EXPECT_EQ(LUDecompose(a, 3, indx, d), kLuSingular);

    ScopedRealMatrix b(1, 2, 1, 2);
    Fill(b, {1, 1, 1, 1}, 2);
    EXPECT_EQ(LUDecompose(b, 2, indx, d), kLuDone);
    // Eliminating gives 1 - 1 * 1 = 0 for the last pivot, which is replaced by 1e-20. The status
    // is still kLuDone, so that status does not prove the matrix regular.
    EXPECT_EQ(b[2][2], 1e-20);
}

TEST(LuDecomposition, NotANumberColumnsLeaveThePermutationInRange) {
    ScopedRealMatrix a(1, 3, 1, 3);
    ScopedIntVector indx(1, 3);
    ScopedRealVector b(1, 3);
    // Comparisons with NaN are false, so a search for the largest pivot in column 2 finds no
    // winner; the recorded row must still be a valid index, because substitution uses it to
    // address b.
    Fill(a, {1, NAN, 2, 3, NAN, 1, 2, NAN, 5}, 3);
    double d = 0;
    EXPECT_EQ(LUDecompose(a, 3, indx, d), kLuDone);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_GE(indx[i], 1);
        EXPECT_LE(indx[i], 3);
        b[i] = 1.0;
    }
    LUBackSubstitute(a, 3, indx, b);
    EXPECT_TRUE(std::isnan(b[1]));
}

TEST(LuDecomposition, RandomSystemsAgreeWithLapack) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (int n : {1, 3, 8, 40, 120}) {
        std::vector<double> m(static_cast<std::size_t>(n) * n), rhs(n);
        for (double& x : m)
            x = uniform(rng);
        for (double& x : rhs)
            x = uniform(rng);
        ScopedRealMatrix a(1, n, 1, n);
        ScopedIntVector indx(1, n);
        ScopedRealVector b(1, n);
        Fill(a, m, n);
        for (int i = 1; i <= n; ++i)
            b[i] = rhs[i - 1];
        double d = 0;
        ASSERT_EQ(LUDecompose(a, n, indx, d), kLuDone);
        // d times the product of U's diagonal is the determinant.
        double det = d;
        for (int i = 1; i <= n; ++i)
            det *= a[i][i];
        // The reference starts from m, because a now holds the factors instead of the matrix.
        const double reference = lapack::Determinant(m, n);
        // The tolerance is relative, since the size of a determinant changes greatly with n.
        EXPECT_NEAR(det, reference, 1e-9 * std::fabs(reference)) << "n = " << n;

        LUBackSubstitute(a, n, indx, b);
        std::vector<double> x = lapack::Solve(m, n, rhs);
        // The reference solve returns an empty vector when it fails, so this has to stop the test
        // before x is indexed.
        ASSERT_EQ(static_cast<int>(x.size()), n);
        double scale = 0, residual = 0;
        for (int i = 1; i <= n; ++i) {
            scale = std::fmax(scale, std::fabs(x[i - 1]));
            // Starting at -rhs and adding the row's products leaves the residual of the original
            // system, a check that does not depend on LAPACK's answer.
            double r = -rhs[i - 1];
            for (int j = 1; j <= n; ++j)
                r += m[static_cast<std::size_t>(i - 1) * n + (j - 1)] * b[j];
            residual = std::fmax(residual, std::fabs(r));
        }
        for (int i = 1; i <= n; ++i)
            EXPECT_NEAR(b[i], x[i - 1], 1e-9 * scale) << "n = " << n << ", i = " << i;
        EXPECT_LT(residual, 1e-10 * n) << "n = " << n;
    }
}

TEST(LuDecomposition, SparseRightHandSidesAndRepeatedSolves) {
    const std::vector<double> m = {4, -2, 1, 3, 6, -4, 2, 1, 8};
    ScopedRealMatrix a(1, 3, 1, 3);
    ScopedIntVector indx(1, 3);
    Fill(a, m, 3);
    double d = 0;
    ASSERT_EQ(LUDecompose(a, 3, indx, d), kLuDone);
    // Each column of the identity, then (0, 0, 5): the leading zeros are skipped, the answer is
    // still LAPACK's.
    const std::vector<std::vector<double>> rhs = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 5}, {2, -1, 3}};
    // One factorisation serves all five right-hand sides, so substitution must leave a and indx
    // unchanged.
    for (const auto& r : rhs) {
        ScopedRealVector b(1, 3);
        for (int i = 1; i <= 3; ++i)
            b[i] = r[i - 1];
        LUBackSubstitute(a, 3, indx, b);
        std::vector<double> x = lapack::Solve(m, 3, r);
        for (int i = 1; i <= 3; ++i)
            EXPECT_NEAR(b[i], x[i - 1], 1e-14);
    }
}

} // namespace
