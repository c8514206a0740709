// Work split over the cores: the ranges cover every item once, in order, none below the grain
// unless there is only one, and the work on the helper threads is done when the call returns.
#include "platform/ParallelRanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(ParallelRanges, RangesCoverEveryItemOnceAndInOrder) {
    struct Case {
        size_t count, grain;
    };
    // A second range appears only once both can hold a full grain: 19 items at grain 10 stay one
    // range, since a split would leave 9, while 20 may become two of 10.
    const Case cases[] = {{0, 10},  {1, 10},    {9, 10},      {10, 10},
                          {19, 10}, {20, 10},   {1000003, 1}, {1 << 20, 1 << 14},
                          {7, 0},   {100, 1000}};
    for (const Case& c : cases) {
        std::mutex lock;
        std::vector<std::pair<size_t, size_t>> seen;
        std::vector<int> hits(c.count, 0);
        RunInRanges(c.count, c.grain, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                ++hits[i]; // ranges never overlap, so no two threads write one item
            // The vector is shared by the threads that run the ranges, so adding to it needs the
            // lock, unlike the separate elements of hits.
            std::lock_guard<std::mutex> hold(lock);
            seen.emplace_back(begin, end);
        });
        SCOPED_TRACE(testing::Message() << c.count << " items, grain " << c.grain);
        EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](int h) { return h == 1; }));
        // No items means no call at all, and front() and back() below need at least one range.
        if (c.count == 0) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        // Ranges are recorded as their threads finish, so they are sorted by start before
        // neighbours are compared.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(static_cast<int>(seen.size()), CountRanges(c.count, c.grain));
        EXPECT_LE(seen.size(), static_cast<size_t>(kMaxRanges));
        EXPECT_EQ(seen.front().first, 0u);
        EXPECT_EQ(seen.back().second, c.count);
        for (size_t k = 0; k < seen.size(); ++k) {
            EXPECT_LT(seen[k].first, seen[k].second);
            if (k > 0) {
                EXPECT_EQ(seen[k].first, seen[k - 1].second);
            }
            // A lone range may be shorter than the grain, as with 1 item at grain 10.
            if (seen.size() > 1) {
                EXPECT_GE(seen[k].second - seen[k].first, c.grain);
            }
        }
    }
}

TEST(ParallelRanges, LargeRunsUseSeveralThreadsSmallOnesOnlyTheCaller) {
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core";
    EXPECT_EQ(CountRanges(100, 1000), 1);
    EXPECT_EQ(CountRanges(1999, 1000), 1);
    EXPECT_EQ(CountRanges(2000, 1000), 2);
    // With 2^40 items at grain 1 the grain no longer limits the count, only the cap or the number
    // of cores does.
    EXPECT_EQ(CountRanges(size_t{1} << 40, 1),
              std::min<int>(kMemoryBoundRanges, std::thread::hardware_concurrency()));
    EXPECT_EQ(CountRanges(size_t{1} << 40, 1, kMaxRanges),
              std::min<int>(kMaxRanges, std::thread::hardware_concurrency()));
    EXPECT_EQ(CountRanges(size_t{1} << 40, 1, 2), 2);

    std::mutex lock;
    std::vector<std::thread::id> ids;
    RunInRanges(2000, 1000, [&](size_t, size_t) {
        std::lock_guard<std::mutex> hold(lock);
        ids.push_back(std::this_thread::get_id());
    });
    // The ids are read without the lock because RunInRanges returns only after its helper threads
    // are done.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    // The caller works on one range itself, but either thread may record its id first.
    EXPECT_TRUE(ids[0] == std::this_thread::get_id() || ids[1] == std::this_thread::get_id());
}

} // namespace
