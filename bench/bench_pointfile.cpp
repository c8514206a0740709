// Import speed of ASCII point files: files of up to 10^6 x, y, z lines read into a cloud (MB/s).  Its
// peer is bench/loadtxt_peer.py, numpy.loadtxt on the same file.
#include "algorithms/PointFile.h"

#include "foundation/PntCloud.h"
#include "platform/ObList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::string MakeFile(int lines, size_t* bytes) {
    std::string path = (std::filesystem::temp_directory_path() / "varlix_bench_points.dat").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("name: bench\nprobe radius: 0.5\n", f);
    for (int i = 0; i < lines; ++i)
        std::fprintf(f, "%.6f, %.6f, %.6f\n", i * 0.001, 100.0 - i * 0.002, 12.345678);
    *bytes = static_cast<size_t>(std::ftell(f));
    std::fclose(f);
    return path;
}

void BM_ReadPointFile(benchmark::State& state) {
    size_t bytes = 0;
    std::string path = MakeFile(static_cast<int>(state.range(0)), &bytes);
    for (auto _ : state) {
        std::unique_ptr<CObList> list(ReadPointFile(path.c_str()));
        for (POSITION p = list->GetHeadPosition(); p;)
            delete list->GetNext(p);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    std::filesystem::remove(path);
}

} // namespace

// Real time: the reader reads large files on several threads.
BENCHMARK(BM_ReadPointFile)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
