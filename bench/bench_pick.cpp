// Picking in a graphics view: one click's PickEntities over a document of n lines and n arcs (every
// entity's own hit test, then the type and colour filters), with the click on an empty spot (every
// test fails) and on a spot where a few curves cross.  One 1920 x 1080 view zoomed to all, the
// curves' display caches built by a first drawing.  Runs offscreen with its own QApplication and a
// temporary settings folder.
#include "AppBenchMain.h"
#include "app/TobrinDoc.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"
#include "ui/GraphicsView.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

namespace {

// n lines and n arcs of sizes 1 to 20 over a 200 x 100 field, and 3 lines through its centre.
void AddCurves(CTobrinDoc& doc, int n) {
    std::mt19937 rng(2026);
    std::uniform_real_distribution<double> x(0, 200), y(0, 100), size(1, 20), angle(0, 6.283185307179586);
    for (int i = 0; i < n; ++i) {
        const CPosition p(x(rng), y(rng), 0);
        const double s = size(rng);
        doc.AddEntity(new CLine(p, p + CVector(s, s / 2, 0)));
        const CPosition c(x(rng), y(rng), 0);
        doc.AddEntity(new CArc(CTransf::Translation(c - CPosition()), size(rng), angle(rng), angle(rng)));
    }
    for (int k = 0; k < 3; ++k)
        doc.AddEntity(new CLine(CPosition(100 - 10 * k, 40, 0), CPosition(100 + 10 * k, 60, 0)));
}

// args: lines (as many arcs), 1 for a click where curves cross (0 beside the field).
void BM_PickEntities(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CTobrinDoc doc;
    AddCurves(doc, n);
    CGraphicsView view;
    CREATESTRUCT cs;
    view.PreCreateWindow(cs);
    view.OnCreate(&cs);
    view.m_pDoc = &doc;
    view.OnSize(CGraphicsView::SIZE_RESTORED, 1920, 1080);
    view.AutoScale(FALSE);
    view.DrawOffscreen();
    const CPosition at =
        state.range(1) ? view.m_device.ProjectToScreen(CPosition(100, 50, 0)) : CPosition(2, 2, 0);
    int filtered = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(view.PickEntities(static_cast<int>(at.X()), static_cast<int>(at.Y()),
                                                   kPickAllTypes, kPickUnselectedColours, &filtered));
    }
    state.counters["candidates"] = static_cast<double>(view.m_candidates.GetCount());
    state.SetItemsProcessed(state.iterations() * 2LL * n);
}
BENCHMARK(BM_PickEntities)
    ->ArgNames({"lines+arcs", "hit"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunAppBenchmarks(argc, argv);
}
