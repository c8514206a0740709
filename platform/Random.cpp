// The 15-bit multiply-add generator and its replaceable clock.
#include "platform/Random.h"

#include <ctime>

namespace {

constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;

// Unsigned arithmetic wraps modulo 2^32 as the generator requires.
std::uint32_t g_state = 1u;

std::int64_t SystemClock() { return static_cast<std::int64_t>(std::time(nullptr)); }

RandomClock g_clock = SystemClock;

} // namespace

void SeedRandom(std::uint32_t seed) { g_state = seed; }

int NextRandom() {
    g_state = g_state * kMultiplier + kIncrement;
    return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

void SeedRandomFromClock() { SeedRandom(static_cast<std::uint32_t>(g_clock())); }

RandomClock SetRandomClock(RandomClock clock) {
    RandomClock previous = g_clock;
    g_clock = clock ? clock : SystemClock;
    return previous;
}
