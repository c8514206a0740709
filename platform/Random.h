#pragma once
// The program's random generator, the runtime's 15-bit multiply-add generator: the state is
// multiplied by 214013 and increased by 2531011, and bits 16 to 30 of the new state are the value,
// so every value lies in 0..32767 (the samplers divide by 32767).  The C library's own rand has a
// wider range and is never used.  One program-wide state, as the runtime has; the clock that
// SeedRandomFromClock reads can be replaced, so that tests fix the seed.

#include <cstdint>

// The largest value NextRandom returns.
constexpr int kRandomMax = 32767;

// Starts the sequence again from `seed` (the runtime's srand).  Before any seeding the sequence is
// that of seed 1.
void SeedRandom(std::uint32_t seed);

// The next value of the sequence, 0..32767 (the runtime's rand).
int NextRandom();

// Seeds from the clock in whole seconds (srand(time(nullptr))): samplings started within the same
// second get the same sequence.
void SeedRandomFromClock();

// The clock of SeedRandomFromClock: seconds since the epoch.  SetRandomClock installs another one
// (null restores the system clock) and returns the one it replaced.
using RandomClock = std::int64_t (*)();
RandomClock SetRandomClock(RandomClock clock);
