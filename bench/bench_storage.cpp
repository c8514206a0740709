// Storing and loading documents and importing point files: the archive of a document with one cloud
// of n points and of one with n lines, each stored and loaded through Serialize in memory, and the
// import of a point file of n lines into a millimetre document from inch data (read, scale, add);
// opening a document file of one cloud, beside reading the same file as cat does.
// Runs offscreen with its own QApplication and a temporary settings folder.
#include "AppBenchMain.h"
#include "app/TobrinDoc.h"
#include "foundation/PntCloud.h"
#include "geometry/Line.h"
#include "platform/Archive.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

QTemporaryDir* g_files = nullptr;

void FillCloud(CTobrinDoc& doc, int n) {
    auto* cloud = new CPntCloud(n, 0, 0);
    for (int i = 0; i < n; ++i)
        cloud->AddPoint(0.001 * i, 0.5 * (i % 1000), -0.25 * (i % 7), 1, 0);
    doc.AddEntity(cloud);
}

void FillLines(CTobrinDoc& doc, int n) {
    for (int i = 0; i < n; ++i)
        doc.AddEntity(new CLine(CPosition(i, 0, 0), CPosition(i, 1, 0)));
}

std::vector<uint8_t> Stored(CTobrinDoc& doc) {
    CArchive ar(CArchive::store);
    doc.Serialize(ar);
    return ar.Bytes();
}

template <void (*Fill)(CTobrinDoc&, int)> void BM_Store(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CTobrinDoc doc;
    Fill(doc, n);
    size_t bytes = 0;
    for (auto _ : state)
        bytes = Stored(doc).size();
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

template <void (*Fill)(CTobrinDoc&, int)> void BM_Load(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<uint8_t> bytes;
    {
        CTobrinDoc doc;
        Fill(doc, n);
        bytes = Stored(doc);
    }
    for (auto _ : state) {
        CTobrinDoc doc;
        CArchive ar(CArchive::load, std::vector<uint8_t>(bytes));
        doc.Serialize(ar);
        benchmark::DoNotOptimize(doc.m_entities.GetCount());
        state.PauseTiming();
        doc.DeleteContents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_Store<FillCloud>)
    ->Name("BM_StoreCloud")
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<FillCloud>)
    ->Name("BM_LoadCloud")
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Store<FillLines>)->Name("BM_StoreLines")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<FillLines>)->Name("BM_LoadLines")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A document file with one cloud of n points, written as the program saves it.
std::string DocumentFileOf(int n) {
    const std::string path = g_files->filePath(QString("cloud%1.qvt").arg(n)).toStdString();
    CTobrinDoc doc;
    FillCloud(doc, n);
    const std::vector<uint8_t> bytes = Stored(doc);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// File/Open of a document file (read, load, check), beside its peer BM_CatFile.
void BM_OpenDocument(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string path = DocumentFileOf(n);
    for (auto _ : state) {
        CTobrinDoc doc;
        if (!doc.OnOpenDocument(path.c_str()))
            state.SkipWithError("the document did not open");
        benchmark::DoNotOptimize(doc.m_entities.GetCount());
        state.PauseTiming();
        doc.DeleteContents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
// Real time: large files are read and loaded on several threads.
BENCHMARK(BM_OpenDocument)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What cat does with the same file: read(2) in 128 KiB pieces into one buffer.
void BM_CatFile(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string path = DocumentFileOf(n);
    std::vector<char> buffer(128 * 1024);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        size_t total = 0;
        for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += static_cast<size_t>(got);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
BENCHMARK(BM_CatFile)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string PointFileOf(int n) {
    std::string path = g_files->filePath(QString("points%1.dat").arg(n)).toStdString();
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f, "name: scan\n");
    for (int i = 0; i < n; ++i)
        std::fprintf(f, "%.4f,%.4f,%.4f\n", 0.001 * i, 0.5 * (i % 1000), -0.25 * (i % 7));
    std::fclose(f);
    return path;
}

void BM_ImportPointFile(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string path = PointFileOf(n);
    DataUnitIndex = DU_INCH;
    for (auto _ : state) {
        CTobrinDoc doc;
        benchmark::DoNotOptimize(doc.ImportPointFile(path.c_str(), 0, FALSE));
        state.PauseTiming();
        doc.DeleteContents();
        state.ResumeTiming();
    }
    DataUnitIndex = DU_MILLIMETER;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ImportPointFile)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir files;
    g_files = &files;
    return RunAppBenchmarks(argc, argv);
}
