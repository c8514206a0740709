// The program's random generator: its 15-bit range, repeatable sequences from a seed, and seeding
// from a replaced clock.
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<int> Draw(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(NextRandom());
    return values;
}

std::int64_t FixedClock() { return 1234567; }
std::int64_t OtherClock() { return 1234568; }

TEST(Random, ValuesCoverTheFifteenBitRange) {
    SeedRandom(7);
    int lowest = kRandomMax, highest = 0;
    for (int value : Draw(200000)) {
        ASSERT_GE(value, 0);
        ASSERT_LE(value, kRandomMax);
        lowest = value < lowest ? value : lowest;
        highest = value > highest ? value : highest;
    }
    // 200000 draws from 32768 values reach both ends' neighbourhoods.
    EXPECT_LT(lowest, 16);
    EXPECT_GT(highest, kRandomMax - 16);
}

TEST(Random, ASeedRepeatsItsSequence) {
    SeedRandom(42);
    std::vector<int> first = Draw(100);
    SeedRandom(42);
    EXPECT_EQ(Draw(100), first);
    SeedRandom(43);
    EXPECT_NE(Draw(100), first);
}

TEST(Random, TheClockSeedsInWholeSeconds) {
    RandomClock previous = SetRandomClock(FixedClock);
    SeedRandomFromClock();
    std::vector<int> first = Draw(20);
    SeedRandomFromClock();
    EXPECT_EQ(Draw(20), first);  // two samplings within one second jitter alike
    SeedRandom(1234567);
    EXPECT_EQ(Draw(20), first);
    SetRandomClock(OtherClock);
    SeedRandomFromClock();
    EXPECT_NE(Draw(20), first);
    SetRandomClock(previous);
}

} // namespace
