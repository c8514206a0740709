// Surfaces: the point cloud of a plane with 10^3 to 10^6 points, untrimmed and trimmed by a circular
// trim loop (the loop is sampled once, then every parameter pair is tested against its polygon),
// and the parameter containment test on its own.  Then the display of a sphere: its uniform grid
// built with 10^3 to 10^6 points, drawing the cached grid and the cached mesh, and the hit test of
// a click that only the parameter search finds (the pick grid, then Powell).
#include "foundation/GraphicsDevice.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Plane.h"
#include "geometry/Sphere.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// A 100 x 100 plane, optionally bounded by a circle of radius 40 about its middle, lying on it.
struct TrimmedPlane {
    double side = 100.0, radius = 40.0, start = 0.0, sweep = 2 * M_PI;
    CPlane plane{CPosition(0, 0, 0), CUnitVector(0, 0, 1), side, side};
    std::unique_ptr<CArc> loop;

    explicit TrimmedPlane(bool trimmed) {
        if (!trimmed)
            return;
        loop = std::make_unique<CArc>(CTransf::Translation(CVector(50, 50, 0)), radius, start, sweep);
        loop->SetSurfaceFlags(CCurve::ON_SURFACE | CCurve::SURFACE_PARAMS);
        loop->SetSupportSurface(&plane);
        loop->SetChordTolerance(0.01);
        // A referenced curve makes the loop count without the stored bounded flag: every loop is
        // then a hole for the containment test, and the counter-clockwise circle keeps its inside
        // in the mask.
        plane.GetTrimCurves().AddTail(loop.get());
        plane.GetReferencedCurves().AddTail(loop.get());
    }
};

void BM_PlaneToPointCloud(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TrimmedPlane s(state.range(1) != 0);
    long long points = 0;
    for (auto _ : state) {
        std::unique_ptr<CPntCloud> cloud(s.plane.ToPointCloud(n, n, 0.0, state.range(1) != 0));
        points = cloud->GetCount();
        benchmark::DoNotOptimize(cloud.get());
    }
    state.counters["points"] = static_cast<double>(points);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(n) * n);
}
BENCHMARK(BM_PlaneToPointCloud)
    ->ArgNames({"side", "trimmed"})
    ->Args({32, 0})
    ->Args({316, 0})
    ->Args({1000, 0})
    ->Args({32, 1})
    ->Args({316, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_IsInsideParam(benchmark::State& state) {
    TrimmedPlane s(true);
    double u = 0.0;
    for (auto _ : state) {
        u = u > 100.0 ? 0.0 : u + 0.37;
        benchmark::DoNotOptimize(s.plane.IsInsideParam(u, 50.0));
    }
}
BENCHMARK(BM_IsInsideParam)->Unit(benchmark::kMicrosecond);

// A sphere of radius 200 in the middle of a 512 x 512 view.
struct ViewedSphere {
    CPosition pivot;
    CMatrix rotation;
    CPoint offset{0, 512};
    double scale = 1.0, symbol = 1.0;
    CGraphicsDevice dev;
    double radius = 200.0;
    CSphere sphere{CPosition(256, 256, 0), radius};
    ViewedSphere() {
        dev.CreateDevice();
        dev.ResizeBitmap(0, 512, 512);
        dev.SetViewParameters(pivot, rotation, offset, scale, symbol);
        dev.SetMode(CGraphicsDevice::kOffscreenMode);
        CObList none;
        sphere.ResolveReferences(none);
        sphere.SetChordTolerance(0.5);
    }
};

template <class Base> class CGridSettings : public Base {
public:
    using Base::Base;
    void SetGrid(int nu, int nv) {
        this->m_nU = nu;
        this->m_nV = nv;
    }
};

void BM_SphereUniformGrid(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    double radius = 200.0;
    CGridSettings<CSphere> s(CPosition(0, 0, 0), radius);
    s.SetTessellationMode(TESS_UNIFORM);
    s.SetGrid(side - 1, side - 1);
    for (auto _ : state) {
        s.BuildGrid();
        benchmark::DoNotOptimize(s.GetGridX());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(side) * side);
}
BENCHMARK(BM_SphereUniformGrid)->ArgName("side")->Arg(32)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SphereDraw(benchmark::State& state) {
    ViewedSphere v;
    v.sphere.SetDisplayMode(static_cast<int>(state.range(0)));
    v.sphere.Draw(&v.dev); // builds the cache once
    for (auto _ : state)
        benchmark::DoNotOptimize(v.sphere.Draw(&v.dev));
}
BENCHMARK(BM_SphereDraw)
    ->ArgName("mode")
    ->Arg(SURF_DISPLAY_GRID)
    ->Arg(SURF_DISPLAY_MESH)
    ->Unit(benchmark::kMicrosecond);

void BM_SphereHitTest(benchmark::State& state) {
    ViewedSphere v;
    v.sphere.SetDisplayMode(SURF_DISPLAY_GRID);
    int hits = 0;
    for (auto _ : state)
        hits += v.sphere.HitTest(&v.dev, 300, 200);
    state.counters["hits"] = hits;
}
BENCHMARK(BM_SphereHitTest)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
