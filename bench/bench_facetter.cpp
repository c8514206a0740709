// The facetter: the polygon boolean of two n-vertex polygons (wavy circles crossing each other at
// about 2 n / 25 points), the facetting of an n x n-cell plane region trimmed by a circle, the display
// mesh of that region (facetting, evaluation and tessellation), and the tessellation of one n-vertex
// contour.
#include "FACETTER/CLIP/NCLIP.h"
#include "FACETTER/Facetter.h"
#include "FACETTER/PolyMesh.h"
#include "FACETTER/TessPoly.h"
#include "geometry/Arc.h"
#include "geometry/Plane.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A circle of radius r about (cx, cy) with a wave of 25 periods and amplitude a, n vertices.
std::unique_ptr<CClipPolygon> WavyCircle(int n, double cx, double cy, double r, double a) {
    std::vector<GmVec2> pts;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * kPi * i / n;
        const double rr = r + a * std::sin(25.0 * t);
        pts.push_back(GmVec2{cx + rr * std::cos(t), cy + rr * std::sin(t), 1.0});
    }
    return std::make_unique<CClipPolygon>(pts);
}

void BM_ClipPolygons(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto a = WavyCircle(n, 0.0, 0.0, 1.0, 0.05);
    auto b = WavyCircle(n, 0.7, 0.1, 1.0, 0.05);
    int pieces = 0;
    for (auto _ : state) {
        CClipPolygonArray aOut, bOut, common;
        nclip_boolean(*a, *b, aOut, bOut, common);
        pieces = aOut.GetCount() + bOut.GetCount() + common.GetCount();
        aOut.FreeAll();
        bOut.FreeAll();
        common.FreeAll();
    }
    state.counters["pieces"] = pieces;
}
BENCHMARK(BM_ClipPolygons)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// A 100 x 100 plane cut into n x n cells, bounded by a circle of radius 40 about its middle.
class CGridPlane : public CPlane {
public:
    CGridPlane(int n) : CPlane(CPosition(0, 0, 0), CUnitVector(0, 0, 1), 100.0, 100.0) {
        SetTessellationMode(TESS_UNIFORM);
        m_nU = m_nV = n;
        m_loop = std::make_unique<CArc>(CTransf::Translation(CVector(50, 50, 0)), 40.0, 0.0, 2 * kPi);
        m_loop->SetSurfaceFlags(CCurve::ON_SURFACE | CCurve::SURFACE_PARAMS);
        m_loop->SetSupportSurface(this);
        m_loop->SetChordTolerance(0.01);
        GetTrimCurves().AddTail(m_loop.get());
    }
    ~CGridPlane() override {
        GetTrimCurves().RemoveAll();
        m_loop->SetSupportSurface(nullptr);
    }

private:
    std::unique_ptr<CArc> m_loop;
};

void BM_FacetTrimmedRegion(benchmark::State& state) {
    CGridPlane plane(static_cast<int>(state.range(0)));
    int cells = 0;
    for (auto _ : state) {
        CObList list;
        facet_surface(plane, list);
        cells = list.GetCount();
        free_clip_polygons(list);
    }
    state.counters["cells"] = cells;
}
BENCHMARK(BM_FacetTrimmedRegion)->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_BuildMesh(benchmark::State& state) {
    CGridPlane plane(static_cast<int>(state.range(0)));
    int triangles = 0;
    for (auto _ : state) {
        CPolyMesh mesh(&plane);
        triangles = mesh.GetTriangleCount();
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_BuildMesh)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_TessellateContour(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> coords;
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * kPi * i / n, r = 1.0 + 0.3 * std::sin(25.0 * t);
        coords.insert(coords.end(), {r * std::cos(t), r * std::sin(t), 0.0});
        ids.push_back(i);
    }
    CTessPoly tess;
    std::vector<int> out;
    for (auto _ : state) {
        tess.ResetIndices();
        tess.BeginPolygon();
        tess.AddContour(coords.data(), ids.data(), 0, n, kGluExterior);
        tess.EndPolygon();
        tess.GetIndices(out);
    }
    state.counters["indices"] = static_cast<double>(out.size());
}
BENCHMARK(BM_TessellateContour)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
