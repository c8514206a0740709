// The fits' costs at 10^3, 10^5 and 10^6 points.
#include "algorithms/CircleFit.h"
#include "algorithms/FitState.h"
#include "algorithms/LineFit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

void BM_CircleKernel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> noise(-0.01, 0.01);
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        const double t = 6.283185307179586 * i / n;
        x[i] = 100 + (25 + noise(rng)) * std::cos(t);
        y[i] = -50 + (25 + noise(rng)) * std::sin(t);
    }
    RealVector vx(x.data(), 1, n), vy(y.data(), 1, n);
    for (auto _ : state) {
        double cx, cy, r;
        benchmark::DoNotOptimize(fit_circle_xy(n, vx, vy, cx, cy, r));
    }
    state.counters["evaluations"] = static_cast<double>(g_fitState.evaluations);
}
BENCHMARK(BM_CircleKernel)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
namespace {
void BM_CircleRmsOnly(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = std::cos(i * 0.001);
        y[i] = std::sin(i * 0.001);
    }
    g_fitState.count = n;
    g_fitState.x = RealVector(x.data(), 1, n);
    g_fitState.y = RealVector(y.data(), 1, n);
    double p[3] = {0.01, 0.02, 1.0};
    RealVector vp(p, 1, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(circle_rms(vp));
}
BENCHMARK(BM_CircleRmsOnly)->Arg(1000000)->Unit(benchmark::kMillisecond);
}
BENCHMARK_MAIN();
