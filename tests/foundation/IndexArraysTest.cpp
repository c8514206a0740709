// Index-range arrays: addressing from the chosen bounds, rows as vectors, refused bounds and sizes.
#include "foundation/IndexArrays.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(IndexArrays, VectorsAreAddressedFromTheirLowerBound) {
    RealVector v = new_real_vector(1, 3);
    ASSERT_TRUE(v);
    EXPECT_EQ(v.Size(), 3);
    for (int i = 1; i <= 3; ++i)
        v[i] = 10.0 * i;
    // Data() counts from zero whatever the lower bound is, so v[1] is element 0 and v[3] is
    // element 2.
    EXPECT_EQ(v.Data()[0], 10.0);
    EXPECT_EQ(v.Data()[2], 30.0);
    free_real_vector(v, 1, 3);
    // Freeing also resets the caller's handle, which is why the same variable can be passed again
    // below.
    EXPECT_FALSE(v);
    free_real_vector(v, 1, 3);  // an absent vector is ignored

    IntVector iv = new_int_vector(-2, 2);
    ASSERT_TRUE(iv);
    iv[-2] = 5;
    iv[2] = 7;
    // The offset is the index minus the lower bound: -2 gives 0 and 2 gives 4.
    EXPECT_EQ(iv.Data()[0], 5);
    EXPECT_EQ(iv.Data()[4], 7);
    free_int_vector(iv, -2);
}

TEST(IndexArrays, MatrixRowsLieInOneBlockAndActAsVectors) {
    RealMatrix m = new_real_matrix(1, 2, 0, 4);
    ASSERT_TRUE(m);
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_EQ(m.Cols(), 5);
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c <= 4; ++c)
            m[r][c] = 10 * r + c;
    // Row 2 follows row 1 in the block.
    EXPECT_EQ(m[1].Data() + 5, m[2].Data());
    // Stepping past the five columns of row 1 lands on m[2][0], which was filled with 10 * 2 + 0.
    EXPECT_EQ(m[1].Data()[5], 20.0);
    // A row carries the column bounds 0..4 with it, so row[3] is m[2][3] = 23. It points into the
    // matrix's block and must not be used once the matrix is freed.
    RealVector row = m[2];
    EXPECT_EQ(row.Low(), 0);
    EXPECT_EQ(row.High(), 4);
    EXPECT_EQ(row[3], 23.0);
    free_real_matrix(m, 1, 2, 0, 4);
    EXPECT_FALSE(m);

    IntMatrix im = new_int_matrix(0, 0, 1, 1);
    ASSERT_TRUE(im);
    im[0][1] = 3;
    EXPECT_EQ(im[0][1], 3);
    free_int_matrix(im, 0);
}

TEST(IndexArrays, EmptyReversedAndOversizedBounds) {
    // A high bound one below the low bound is a valid array of no elements and tests true. One
    // step lower, as in (1, -1), the size would be negative and the request is refused.
    RealVector empty = new_real_vector(1, 0);
    EXPECT_TRUE(empty);
    EXPECT_EQ(empty.Size(), 0);
    free_real_vector(empty, 1);
    EXPECT_FALSE(new_real_vector(1, -1));
    EXPECT_FALSE(new_int_vector(5, 3));
    EXPECT_FALSE(new_real_matrix(1, 3, 2, 0));
    // 2^62 elements: refused before anything is asked of the allocator.
    EXPECT_FALSE(new_real_matrix(INT_MIN, INT_MAX, INT_MIN, INT_MAX));
    // Each dimension alone fits an int; it is their product that is refused.
    EXPECT_FALSE(new_int_matrix(1, INT_MAX, 1, INT_MAX));
    RealMatrix noColumns = new_real_matrix(1, 4, 1, 0);
    EXPECT_TRUE(noColumns);
    free_real_matrix(noColumns, 1);
}

TEST(IndexArrays, ScopedArraysFreeThemselves) {
    ScopedRealMatrix m(1, 3, 1, 3);
    ASSERT_TRUE(m);
    m[3][3] = 1.5;
    const RealMatrix& view = m;
    EXPECT_EQ(view[3][3], 1.5);
    ScopedIntVector v(0, 9);
    ASSERT_TRUE(v);
    v[9] = 4;
    EXPECT_EQ(v.Get()[9], 4);
    // Refused bounds leave a scoped array that tests false, so callers check it before indexing.
    ScopedRealVector refused(3, 1);
    EXPECT_FALSE(refused);
}

#ifdef VARLIX_CHECK_INDEXES
TEST(IndexArraysDeathTest, IndexesOutsideTheBoundsStop) {
    // This style runs the test binary again for the dying statement instead of continuing in a
    // forked copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedRealMatrix m(1, 2, 1, 2);
    // Column 3 of row 1 would be row 2's first element: inside the block, outside the row.
    EXPECT_DEATH(m[1][3] = 0.0, "outside the array bounds");
    EXPECT_DEATH(m[0][1] = 0.0, "outside the array bounds");
}
#endif

} // namespace
