#pragma once
// Work split over the machine's cores: a run of independent items is cut into contiguous ranges in
// order, the calling thread takes the first range and short-lived threads the others, and the call
// returns when every range is done.  Work that writes item i only from item i's input gives the same
// result on any number of threads.  A range whose thread cannot be started runs on the caller, so
// the work is always done.

#include <cstddef>
#include <functional>

// The most ranges one call can use.
constexpr int kMaxRanges = 16;
// The ranges that copying in memory takes by default: past this the memory, not the cores, bounds
// the work.
constexpr int kMemoryBoundRanges = 8;

// The number of ranges RunInRanges cuts `count` items into when no range may hold fewer than
// `grain` items and there are at most `most` of them (at least 1; 1 for count <= grain).
int CountRanges(size_t count, size_t grain, int most = kMemoryBoundRanges);

// Runs fn(begin, end) over consecutive ranges that cover [0, count), each on its own thread but the
// first.  fn must not throw.
void RunInRanges(size_t count, size_t grain, const std::function<void(size_t begin, size_t end)>& fn,
                 int most = kMemoryBoundRanges);
