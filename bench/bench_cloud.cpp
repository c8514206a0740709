// Point clouds: appending points one at a time, and drawing a cloud into a 1920 x 1080 off-screen
// bitmap in each display mode (a frame is the clear and the cloud's drawing), with the point-cloud
// pen of the views (2 pixels) and with a one-pixel pen.
#include "foundation/GraphicsDevice.h"
#include "foundation/PntCloud.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

void BM_AddPoints(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CPntCloud cloud;
        for (int i = 0; i < n; ++i)
            cloud.AddPoint(i, 0.5 * i, 0.25 * i, 1, 0);
        benchmark::DoNotOptimize(cloud.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddPoints)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A measured surface: n points scanned row by row over the whole picture, with some height, so that
// consecutive points lie next to each other on the screen as they do in a scan.  Shuffled, the same
// points scatter the writes over the whole bitmap.
CPntCloud MakeCloud(int n, bool shuffled) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    std::vector<CPosition> pts;
    pts.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double u = (i % side) / double(side), v = (i / side) / double(side);
        pts.emplace_back((u - 0.5) * kWidth * 0.9, (v - 0.5) * kHeight * 0.9,
                         50 * std::sin(7 * u) * std::cos(5 * v));
    }
    if (shuffled)
        std::shuffle(pts.begin(), pts.end(), std::mt19937(1));
    CPntCloud cloud(n, 0, 0);
    for (int i = 0; i < n; ++i)
        cloud.SetPoint(i, pts[i].X(), pts[i].Y(), pts[i].Z(), 1, 0);
    return cloud;
}

// args: point count, display mode, pen width, shuffled.
void BM_DrawCloud(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CPntCloud cloud = MakeCloud(n, state.range(3) != 0);
    cloud.SetDisplayMode(static_cast<int>(state.range(1)));

    CPosition pivot;
    CMatrix rotation(0.2, 0.1, 0.05);
    CPoint offset{kWidth / 2, kHeight / 2};
    double scale = 1.0, symbol = 1.0;
    CGraphicsDevice dev;
    dev.CreateDevice();
    dev.ResizeBitmap(0, kWidth, kHeight);
    dev.SetViewParameters(pivot, rotation, offset, scale, symbol);
    dev.SetMode(CGraphicsDevice::kOffscreenMode);
    dev.SetPenWidth(static_cast<int>(state.range(2)));
    for (auto _ : state) {
        dev.Clear();
        cloud.Draw(&dev);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DrawCloud)
    ->ArgNames({"points", "mode", "pen", "shuffled"})
    ->Args({1000, 0, 2, 0})
    ->Args({100000, 0, 2, 0})
    ->Args({1000000, 0, 2, 0})
    ->Args({1000000, 0, 1, 0})
    ->Args({1000000, 1, 2, 0})
    ->Args({1000000, 2, 2, 0})
    ->Args({1000000, 3, 2, 0})
    ->Args({1000000, 0, 1, 1})
    ->Args({1000000, 0, 2, 1})
    ->Args({1000000, 1, 2, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The "+" and "o" marks are text: fonts need an application object.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
