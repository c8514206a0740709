// The graphics view's full redraw: the picture of a document drawn again into the off-screen bitmap
// (clear, part axes, scale bar, the three entity passes), as a paint of the whole client does.
// Documents: a measured surface of 10^3..10^6 points shown as "+" marks, and 5,000 lines with 5,000
// arcs; each in one 1920 x 1080 view and in four 960 x 540 views of the same document drawn one
// after the other.  The views are zoomed to all first.  Runs offscreen with its own QApplication and a
// temporary settings folder.
#include "AppBenchMain.h"
#include "app/TobrinDoc.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"
#include "ui/GraphicsView.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

// A scanned surface with some height, row by row: consecutive points are neighbours on the screen.
CPntCloud* ScannedCloud(int n) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    auto* cloud = new CPntCloud(n, 0, 0);
    for (int i = 0; i < n; ++i) {
        const double u = (i % side) / double(side), v = (i / side) / double(side);
        cloud->SetPoint(i, 200 * u, 100 * v, 5 * std::sin(7 * u) * std::cos(5 * v), 1, 0);
    }
    cloud->SetDisplayMode(CPntCloud::DISPLAY_CROSS);
    return cloud;
}

// Lines and arcs of sizes 1 to 20 over a 200 x 100 field.
void AddCurves(CTobrinDoc& doc, int lines, int arcs) {
    std::mt19937 rng(2026);
    std::uniform_real_distribution<double> x(0, 200), y(0, 100), size(1, 20), angle(0, 6.283185307179586);
    for (int i = 0; i < lines; ++i) {
        const CPosition p(x(rng), y(rng), 0);
        const double s = size(rng);
        doc.AddEntity(new CLine(p, p + CVector(s, s / 2, 0)));
    }
    for (int i = 0; i < arcs; ++i) {
        const CPosition p(x(rng), y(rng), 0);
        const double r = size(rng), start = angle(rng), sweep = angle(rng);
        doc.AddEntity(new CArc(CTransf::Translation(p - CPosition()), r, start, sweep));
    }
}

// Views of one document, created, sized and zoomed to all as the framework and the first paint do.
std::vector<std::unique_ptr<CGraphicsView>> MakeViews(CTobrinDoc& doc, int count, int width, int height) {
    std::vector<std::unique_ptr<CGraphicsView>> views;
    for (int i = 0; i < count; ++i) {
        auto view = std::make_unique<CGraphicsView>();
        CREATESTRUCT cs;
        view->PreCreateWindow(cs);
        view->OnCreate(&cs);
        view->m_pDoc = &doc;
        view->SetStandardRotation(i);
        view->OnSize(CGraphicsView::SIZE_RESTORED, width, height);
        view->AutoScale(FALSE);
        // The first drawing builds the curves' display caches; the redraws measured use them.
        view->DrawOffscreen();
        views.push_back(std::move(view));
    }
    return views;
}

void Redraw(benchmark::State& state, CTobrinDoc& doc, long long items) {
    const int count = static_cast<int>(state.range(1));
    const int width = count == 1 ? 1920 : 960, height = count == 1 ? 1080 : 540;
    auto views = MakeViews(doc, count, width, height);
    for (auto _ : state)
        for (auto& view : views)
            view->DrawOffscreen();
    state.SetItemsProcessed(state.iterations() * items);
}

// args: points, views.
void BM_RedrawCloud(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CTobrinDoc doc;
    doc.AddEntity(ScannedCloud(n));
    Redraw(state, doc, n);
}
BENCHMARK(BM_RedrawCloud)
    ->ArgNames({"points", "views"})
    ->Args({1000, 1})
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->Args({1000000, 4})
    ->Unit(benchmark::kMillisecond);

// args: lines (as many arcs), views.
void BM_RedrawCurves(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CTobrinDoc doc;
    AddCurves(doc, n, n);
    Redraw(state, doc, 2LL * n);
}
BENCHMARK(BM_RedrawCurves)
    ->ArgNames({"lines+arcs", "views"})
    ->Args({5000, 1})
    ->Args({5000, 4})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunAppBenchmarks(argc, argv);
}
