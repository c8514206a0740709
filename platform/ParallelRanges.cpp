// Ranges of a run of items on the machine's cores, for the bulk copies of loading.
#include "platform/ParallelRanges.h"

#include <pthread.h>

#include <algorithm>
#include <thread>

namespace {
struct Range {
    const std::function<void(size_t, size_t)>* fn;
    size_t begin, end;
    void Run() const { (*fn)(begin, end); }
};

void* RunRange(void* range) {
    static_cast<const Range*>(range)->Run();
    return nullptr;
}
} // namespace

int CountRanges(size_t count, size_t grain, int most) {
    const size_t byGrain = grain > 0 ? count / grain : count;
    if (byGrain < 2)
        return 1;
    // Asked once: the count may come from reading the system's files, and small loads run often.
    static const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t cap = static_cast<size_t>(std::clamp(most, 1, kMaxRanges));
    return static_cast<int>(std::clamp<size_t>(std::min(byGrain, cores), 1, cap));
}

void RunInRanges(size_t count, size_t grain, const std::function<void(size_t begin, size_t end)>& fn,
                 int most) {
    if (count == 0)
        return;
    const size_t ranges = static_cast<size_t>(CountRanges(count, grain, most));
    Range range[kMaxRanges];
    for (size_t k = 0; k < ranges; ++k) {
        // Sizes differ by at most one item.
        range[k] = {&fn, count / ranges * k + count % ranges * k / ranges, 0};
        if (k > 0)
            range[k - 1].end = range[k].begin;
    }
    range[ranges - 1].end = count;
    pthread_t threads[kMaxRanges];
    bool started[kMaxRanges] = {};
    for (size_t k = 1; k < ranges; ++k)
        started[k] = pthread_create(&threads[k], nullptr, &RunRange, &range[k]) == 0;
    range[0].Run();
    for (size_t k = 1; k < ranges; ++k) {
        if (started[k])
            pthread_join(threads[k], nullptr);
        else
            range[k].Run();
    }
}
