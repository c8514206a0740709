// Heap sort against std::sort on random vectors with and without repeated values.
#include "foundation/HeapSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Shifts zero-based input into a vector addressed 1..n, sorts that copy and shifts it back, so the
// caller's values stay available for comparison. For an empty input the bounds are 1..0, both
// loops are skipped and the result is empty.
std::vector<double> HeapSorted(const std::vector<double>& values) {
    const int n = static_cast<int>(values.size());
    ScopedRealVector ra(1, n);
    for (int i = 1; i <= n; ++i)
        ra[i] = values[i - 1];
    heap_sort(n, ra);
    std::vector<double> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(ra[i]);
    return out;
}

TEST(HeapSort, SmallCases) {
    EXPECT_EQ(HeapSorted({3, 1, 2}), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(HeapSorted({}), std::vector<double>{});
    EXPECT_EQ(HeapSorted({5}), std::vector<double>{5});
    EXPECT_EQ(HeapSorted({2, 1}), (std::vector<double>{1, 2}));
    EXPECT_EQ(HeapSorted({-0.5, 7, 7, -3, 0}), (std::vector<double>{-3, -0.5, 0, 7, 7}));
}

TEST(HeapSort, AgreesWithStdSort) {
    std::mt19937 rng(3);
    for (int n : {4, 5, 17, 64, 1000, 4097}) {
        // A range of 3 allows just four distinct values, so repeats are certain from n = 5 on,
        // while 1000000 makes them rare.
        for (int range : {3, 1000000}) {
            std::uniform_int_distribution<int> pick(0, range);
            std::vector<double> values(n);
            // Quarters and eighths are exact in binary: range 3 gives -0.375, -0.125, 0.125 and
            // 0.375, centred on zero.
            for (double& x : values)
                x = pick(rng) * 0.25 - range / 8.0;
            std::vector<double> expected = values;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(HeapSorted(values), expected) << "n = " << n << ", range " << range;
        }
    }
    // Already sorted and reversed input.
    std::vector<double> up(500);
    for (int i = 0; i < 500; ++i)
        up[i] = i;
    std::vector<double> down(up.rbegin(), up.rend());
    EXPECT_EQ(HeapSorted(up), up);
    EXPECT_EQ(HeapSorted(down), up);
}

} // namespace
