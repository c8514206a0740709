// The ellipse, plane and spline fits of point clouds.  The ellipse fit runs with and without probe
// compensation (the compensated one costs about (objective evaluations) x n one-dimensional searches,
// so its evaluation count is reported with it; it runs on all cores and on one); the spline fit
// approximates with degree 3 and 100 spans up to 10^6 points, where its working storage is the points and the
// small normal matrix, and the process's peak resident size is reported.  The points are measured features
// with noise of about 0.2 % of the size.
#include "algorithms/EllipseFit.h"
#include "algorithms/FitState.h"
#include "algorithms/PlaneFit.h"
#include "algorithms/SplineFit.h"
#include "foundation/DevCloud.h"
#include "foundation/PntCloud.h"
#include "geometry/Ellipse.h"
#include "geometry/NurbsCurve.h"
#include "geometry/Plane.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// n probe centres about an ellipse with semi-axes 40 and 15 turned by 0.4 about (300, 200), offset
// outwards by `offset`.
std::unique_ptr<CPntCloud> EllipseCloud(int n, double offset) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> noise(-0.05, 0.05);
    auto cloud = std::make_unique<CPntCloud>();
    const double c = std::cos(0.4), s = std::sin(0.4);
    for (int i = 0; i < n; ++i) {
        const double t = kTwoPi * i / n, nu = 15.0 * std::cos(t), nv = 40.0 * std::sin(t);
        const double len = std::hypot(nu, nv), r = offset + noise(rng);
        const double u = 40.0 * std::cos(t) + r * nu / len, v = 15.0 * std::sin(t) + r * nv / len;
        cloud->AddPoint(300.0 + u * c - v * s, 200.0 + u * s + v * c, 0.0, 1, 0);
    }
    return cloud;
}

// n points of a wavy space curve 200 long.
std::unique_ptr<CPntCloud> CurveCloud(int n) {
    std::mt19937 rng(6);
    std::uniform_real_distribution<double> noise(-0.1, 0.1);
    auto cloud = std::make_unique<CPntCloud>();
    for (int i = 0; i < n; ++i) {
        const double s = 200.0 * i / n;
        cloud->AddPoint(s, 20.0 * std::sin(0.05 * s) + noise(rng), 5.0 * std::cos(0.03 * s) + noise(rng), 1,
                        0);
    }
    return cloud;
}

void ReportPeak(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_FitEllipse(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const double probe = state.range(1) ? 1.0 : 0.0;
    const std::unique_ptr<CPntCloud> cloud = EllipseCloud(n, probe);
    set_ellipse_fit_threads(static_cast<int>(state.range(2)));
    g_fitState.evaluations = 0;
    for (auto _ : state) {
        CEllipse e;
        CDevCloud dev;
        benchmark::DoNotOptimize(FitEllipseToCloud(cloud.get(), &e, &dev, probe, 1));
    }
    state.counters["evaluations"] =
        static_cast<double>(g_fitState.evaluations) / static_cast<double>(state.iterations());
    state.counters["threads"] = probe != 0.0 ? ellipse_fit_threads() : 1;
    set_ellipse_fit_threads(0);
    state.SetItemsProcessed(state.iterations() * n);
}
// n, compensated, threads of the compensated refinement (0: one per core).  Real time, since the
// refinement's searches run on other threads.
BENCHMARK(BM_FitEllipse)
    ->ArgNames({"points", "probe", "threads"})
    ->Args({1000, 0, 0})
    ->Args({100000, 0, 0})
    ->Args({1000, 1, 0})
    ->Args({10000, 1, 0})
    ->Args({100000, 1, 0})
    ->Args({100000, 1, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_FitPlane(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-50.0, 50.0), noise(-0.1, 0.1);
    CPntCloud cloud;
    for (int i = 0; i < n; ++i) {
        const double a = u(rng), b = 0.3 * u(rng);
        cloud.AddPoint(a, b, 10.0 + 0.2 * a - 0.1 * b + noise(rng), 1, 0);
    }
    for (auto _ : state) {
        CPlane plane;
        benchmark::DoNotOptimize(FitPlaneToCloud(&cloud, &plane));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FitPlane)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FitSpline(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::unique_ptr<CPntCloud> cloud = CurveCloud(n);
    for (auto _ : state) {
        int status = 0;
        std::unique_ptr<CNurbsCurve> c(fit_nurbs_curve(cloud.get(), 3, 100, 0, nullptr, &status));
        benchmark::DoNotOptimize(c.get());
    }
    state.SetItemsProcessed(state.iterations() * n);
    ReportPeak(state);
}
BENCHMARK(BM_FitSpline)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
