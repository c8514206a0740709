// The bubble sorts: order, carried indices, stability of equal values, and short arrays.
#include "algorithms/SortValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sorts each table row twice, once with SortWithIndex and once with SortValues, and expects the
// same order from both. Entry k of the index array is the original position of the value that ends
// up at k, so 3, 1, 2 ascending gives indices 1, 2, 0.
TEST(SortValues, SortsWithIndices) {
    struct Case {
        std::vector<double> v;
        int ascending;
        std::vector<double> sorted;
        std::vector<int> idx;
    };
    const Case cases[] = {
        {{3, 1, 2}, 1, {1, 2, 3}, {1, 2, 0}},
        {{3, 1, 2}, 0, {3, 2, 1}, {0, 2, 1}},
        {{2, 1, 2, 1}, 1, {1, 1, 2, 2}, {1, 3, 0, 2}}, // equal values keep their order
        {{2, 1, 2, 1}, 0, {2, 2, 1, 1}, {0, 2, 1, 3}},
        {{5}, 1, {5}, {0}},
        {{-1, -1e300, 1e300, 0}, 1, {-1e300, -1, 0, 1e300}, {1, 0, 3, 2}},
    };
    for (const Case& c : cases) {
        std::vector<double> v = c.v, w = c.v;
        std::vector<int> idx(v.size(), -1);
        SortWithIndex(v.data(), idx.data(), static_cast<int>(v.size()), c.ascending);
        EXPECT_EQ(v, c.sorted);
        EXPECT_EQ(idx, c.idx);
        SortValues(w.data(), static_cast<int>(w.size()), c.ascending);
        EXPECT_EQ(w, c.sorted);
    }
    // With a count of 0 the value pointer may be null, and the index slot must keep its -1.
    int idx = -1;
    SortWithIndex(nullptr, &idx, 0, 1);
    EXPECT_EQ(idx, -1);
}

} // namespace
