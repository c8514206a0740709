// The line, circle and arc fits of point clouds at 10^3, 10^5 and 10^6 points, each with its result
// curve and deviation cloud, and one evaluation of the circle refinement's objective.  The circle and
// arc fits cost about (objective evaluations) x n, so their evaluation counts are reported with them.
// The points are measured features: radial or lateral noise of 0.2 % of the size, in a cloud placed
// far from the origin.
#include "algorithms/CircleFit.h"
#include "algorithms/FitState.h"
#include "algorithms/LineFit.h"
#include "foundation/DevCloud.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// n points on a circle of radius 25 about (500, -300) in the XY plane, over `sweep` radians.
std::unique_ptr<CPntCloud> CircleCloud(int n, double sweep) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> noise(-0.05, 0.05);
    auto cloud = std::make_unique<CPntCloud>();
    for (int i = 0; i < n; ++i) {
        const double t = sweep * i / n, r = 25.0 + noise(rng);
        cloud->AddPoint(500.0 + r * std::cos(t), -300.0 + r * std::sin(t), 0.0, 1, 0);
    }
    return cloud;
}

// n points along a 100-long line in space with lateral noise.
std::unique_ptr<CPntCloud> LineCloud(int n) {
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> noise(-0.2, 0.2);
    auto cloud = std::make_unique<CPntCloud>();
    for (int i = 0; i < n; ++i) {
        const double t = 100.0 * i / n;
        cloud->AddPoint(400.0 + 0.6 * t, 200.0 + 0.8 * t + noise(rng), -50.0 + noise(rng), 1, 0);
    }
    return cloud;
}

void BM_FitLine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::unique_ptr<CPntCloud> cloud = LineCloud(n);
    for (auto _ : state) {
        CLine line;
        CDevCloud dev;
        benchmark::DoNotOptimize(FitLineToCloud(cloud.get(), &line, &dev));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FitLine)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void FitCircular(benchmark::State& state, double sweep, bool arc) {
    const int n = static_cast<int>(state.range(0));
    const std::unique_ptr<CPntCloud> cloud = CircleCloud(n, sweep);
    for (auto _ : state) {
        CArc curve;
        CDevCloud dev;
        benchmark::DoNotOptimize(arc ? FitArcToCloud(cloud.get(), &curve, &dev)
                                     : FitCircleToCloud(cloud.get(), &curve, &dev));
    }
    state.counters["evaluations"] = static_cast<double>(g_fitState.evaluations);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FitCircle(benchmark::State& state) {
    FitCircular(state, kTwoPi, false);
}
BENCHMARK(BM_FitCircle)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A 120-degree arc: its flatter valley costs the refinement more evaluations.
void BM_FitArc(benchmark::State& state) {
    FitCircular(state, kTwoPi / 3.0, true);
}
BENCHMARK(BM_FitArc)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One evaluation of the refinement's objective over n points.
void BM_CircleRms(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = std::cos(kTwoPi * i / n);
        y[i] = std::sin(kTwoPi * i / n);
    }
    g_fitState.count = n;
    g_fitState.x = RealVector(x.data(), 1, n);
    g_fitState.y = RealVector(y.data(), 1, n);
    double p[3] = {0.01, 0.02, 1.0};
    const RealVector params(p, 1, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(circle_rms(params));
    g_fitState.count = 0;
    g_fitState.x = g_fitState.y = RealVector();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CircleRms)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
