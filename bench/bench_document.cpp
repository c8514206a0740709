// The document's entity lists: adding n lines, deleting them one by one (the master list is walked
// to find each, and every list that may refer to it is cleared of it), Undo over n created pieces,
// and clearing a document of n entities.  Deleting is linear in the document's size, so deleting
// everything grows with n squared; the figures show where that starts to matter.  Runs offscreen
// with its own QApplication and a temporary settings folder.
#include "AppBenchMain.h"
#include "app/TobrinDoc.h"
#include "geometry/Line.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

CLine* NewLine(int i) {
    return new CLine(CPosition(i, 0, 0), CPosition(i, 1, 0));
}

void Fill(CTobrinDoc& doc, int n) {
    for (int i = 0; i < n; ++i)
        doc.AddEntity(NewLine(i));
}

void BM_AddEntities(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CTobrinDoc doc;
        Fill(doc, n);
        benchmark::DoNotOptimize(doc.m_curves.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddEntities)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Deletes the newest first: each is found at the end of the lists.
void BM_DeleteEach(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CTobrinDoc doc;
        Fill(doc, n);
        state.ResumeTiming();
        while (!doc.m_entities.IsEmpty())
            doc.DeleteEntity(static_cast<CGeoEntity*>(doc.m_entities.GetTail()));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DeleteEach)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Undo of an edit that made n pieces in a document of 10 n entities.
void BM_UndoPieces(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CTobrinDoc doc;
        Fill(doc, 9 * n);
        for (int i = 0; i < n; ++i) {
            CLine* piece = NewLine(i);
            doc.AddEntity(piece);
            doc.m_lastCreated.AddTail(piece);
        }
        state.ResumeTiming();
        doc.OnUndo();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UndoPieces)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_DeleteContents(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CTobrinDoc doc;
        Fill(doc, n);
        state.ResumeTiming();
        doc.DeleteContents();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DeleteContents)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunAppBenchmarks(argc, argv);
}
