// Archive throughput: storing and loading 10^6 doubles and 10^5 short strings in memory, beside a
// plain memcpy of the same bytes.
#include "platform/Archive.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kDoubles = 1000000;
constexpr int kStrings = 100000;

// Serves as the timed body of BM_StoreDoubles and as the untimed setup of BM_LoadDoubles, so a
// change to the values or their count alters both.
std::vector<uint8_t> StoreDoubles() {
    CArchive ar(CArchive::store);
    for (int i = 0; i < kDoubles; ++i)
        ar << static_cast<double>(i) * 0.5;
    return ar.Bytes();
}

void BM_StoreDoubles(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(StoreDoubles());
    // Each iteration counts 1,000,000 values of 8 bytes, that is 8,000,000 bytes.
    state.SetBytesProcessed(state.iterations() * kDoubles * 8);
}

void BM_LoadDoubles(benchmark::State& state) {
    // Stored once before the loop, so the timing covers only building the loading archive and
    // reading from it.
    auto bytes = StoreDoubles();
    for (auto _ : state) {
        CArchive ar(CArchive::load, bytes);
        double sum = 0, d;
        for (int i = 0; i < kDoubles; ++i) {
            ar >> d;
            // The sum uses every loaded value, so the compiler cannot drop the reads.
            sum += d;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * kDoubles * 8);
}

void BM_StoreStrings(benchmark::State& state) {
    CString s("Point_12345");
    for (auto _ : state) {
        CArchive ar(CArchive::store);
        for (int i = 0; i < kStrings; ++i)
            ar << s;
        benchmark::DoNotOptimize(ar.Bytes().data());
    }
    // The factor 12 is one more than the 11 characters of the label, giving 1,200,000 bytes an
    // iteration; a label of another length needs another factor here and in BM_LoadStrings.
    state.SetBytesProcessed(state.iterations() * kStrings * 12);
}

void BM_LoadStrings(benchmark::State& state) {
    CArchive out(CArchive::store);
    for (int i = 0; i < kStrings; ++i)
        out << CString("Point_12345");
    for (auto _ : state) {
        CArchive ar(CArchive::load, out.Bytes());
        CString s;
        for (int i = 0; i < kStrings; ++i)
            ar >> s;
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(state.iterations() * kStrings * 12);
}

void BM_MemcpyBaseline(benchmark::State& state) {
    // Filling both buffers here keeps the first touch of their memory out of the timed copies.
    std::vector<uint8_t> src(kDoubles * 8, 1), dst(kDoubles * 8);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(state.iterations() * kDoubles * 8);
}

} // namespace

BENCHMARK(BM_StoreDoubles);
BENCHMARK(BM_LoadDoubles);
BENCHMARK(BM_StoreStrings);
BENCHMARK(BM_LoadStrings);
BENCHMARK(BM_MemcpyBaseline);
BENCHMARK_MAIN();
