// Curves: adaptive sampling of 1000 mixed curves (arcs, lines, cubics) at a coarse and a fine chord
// tolerance, with the samples made and the allocations counted per curve; and drawing 10^4 curves
// into a 1920 x 1080 off-screen image, from valid caches and with every cache rebuilt.
#include "foundation/GraphicsDevice.h"
#include "geometry/AdaptiveSampling.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

namespace {
// Builds a repeatable mix of curves, then times two things done with it: sampling each curve at a
// chord tolerance, and drawing the whole set into an off-screen device. The replaced operator new
// counts allocations in this atomic, and the sampling loop takes the difference around each pass,
// so building the curves is left out. Drawing goes through Canvas, which sets up the device once
// per run, and DrawAll, which may first drop the curves' cached points. The Qt application made in
// main has to exist before a Canvas is built.
std::atomic<long long> g_allocations{0};
} // namespace

// Replaces the global allocator, and the standard array form forwards here too, so containers and
// smart pointers are counted as well. A request for 0 bytes asks malloc for 1, because malloc(0)
// may return null, which would be taken for a failure.
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
// Must stay paired with the malloc above; the sized form below does the same, so both release
// paths match.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// A planar cubic through four control points (Bezier form), standing for the free-form curves.
class CCubic : public CCurve {
public:
    CCubic(const CPosition& a, const CPosition& b, const CPosition& c, const CPosition& d)
        : m_p{a, b, c, d} {}
    // Weights the control points with the Bernstein polynomials, which add up to 1: at t = 0.5
    // they are 0.125, 0.375, 0.375 and 0.125. The placement is applied last, to the finished
    // point.
    CPosition LocalPoint(double t) const override {
        const double s = 1 - t, w[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
        double x = 0, y = 0, z = 0;
        for (int i = 0; i < 4; ++i) {
            x += w[i] * m_p[i].X();
            y += w[i] * m_p[i].Y();
            z += w[i] * m_p[i].Z();
        }
        return m_placement * CPosition(x, y, z);
    }
    CInterval GetParamRange() const override { return CInterval(0.0, 1.0); }
    CCurve* Clone() const override { return new CCubic(*this); }

private:
    CPosition m_p[4];
};

// n curves of sizes 1 to 100 spread over a 1920 x 1080 field: 60 % arcs, 20 % lines, 20 % cubics.
std::vector<std::unique_ptr<CCurve>> MixedCurves(int n) {
    // The fixed seed gives the same curves on each call, so the 1000 sampled curves equal the
    // first 1000 of the 10000 drawn.
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> x(0, 1920), y(0, 1080), size(1, 100), angle(0, 6.283185307179586);
    std::vector<std::unique_ptr<CCurve>> curves;
    for (int i = 0; i < n; ++i) {
        const CPosition p(x(rng), y(rng), 0);
        const double s = size(rng);
        // The remainder sets the shares: of 1000 curves, 600 are arcs, 200 lines (remainder 3) and
        // 200 cubics (remainder 4).
        switch (i % 5) {
        case 0:
        case 1:
        case 2: {
            const double start = angle(rng), sweep = angle(rng);
            curves.push_back(std::make_unique<CArc>(CTransf::Translation(p - CPosition()), s, start, sweep));
            break;
        }
        case 3:
            curves.push_back(std::make_unique<CLine>(p, p + CVector(s, s / 2, 0)));
            break;
        default:
            // These control points give an S shape: at t = 0.5 the curve passes through p + (s/2,
            // s/2), where its tangent is vertical.
            curves.push_back(std::make_unique<CCubic>(p, p + CVector(s, 0, 0), p + CVector(0, s, 0),
                                                      p + CVector(s, s, 0)));
            break;
        }
    }
    return curves;
}

void BM_SampleMixedCurves(benchmark::State& state) {
    const double tolerance = state.range(0) / 1000.0;
    auto curves = MixedCurves(1000);
    long long samples = 0, allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations;
        for (auto& c : curves) {
            CurveSampleList list = SampleCurve(*c, tolerance);
            samples += list->GetCount();
        }
        allocations += g_allocations - before;
    }
    // Sums run over all iterations, so dividing by iterations times curves gives averages per
    // curve.
    const double runs = static_cast<double>(state.iterations()) * curves.size();
    state.counters["samples/curve"] = samples / runs;
    state.counters["allocs/curve"] = allocations / runs;
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(curves.size()));
}
// Tolerances in thousandths: 0.5 and 0.005.
BENCHMARK(BM_SampleMixedCurves)->Arg(500)->Arg(5)->Unit(benchmark::kMillisecond);

struct Canvas {
    CPosition pivot;
    CMatrix rotation;
    CPoint offset{0, 1080};
    double scale = 1.0, symbol = 1.0;
    CGraphicsDevice dev;
    Canvas() {
        dev.CreateDevice();
        dev.ResizeBitmap(0, 1920, 1080);
        dev.SetViewParameters(pivot, rotation, offset, scale, symbol);
        dev.SetMode(CGraphicsDevice::kOffscreenMode);
    }
};

void DrawAll(Canvas& canvas, std::vector<std::unique_ptr<CCurve>>& curves, bool rebuild) {
    canvas.dev.Clear();
    for (auto& c : curves) {
        // Without its cached points a curve has to be sampled again inside Draw, so the timing
        // then includes sampling.
        if (rebuild)
            c->FreeDisplayPoints();
        c->Draw(&canvas.dev);
    }
}

void BM_DrawCurves(benchmark::State& state) {
    const bool rebuild = state.range(0) != 0;
    Canvas canvas;
    auto curves = MixedCurves(10000);
    for (auto& c : curves)
        c->SetChordTolerance(0.25); // a quarter pixel
    // An untimed first pass fills the caches at the tolerance just set; otherwise the first timed
    // pass would pay for it even with rebuild off.
    DrawAll(canvas, curves, false);
    for (auto _ : state)
        DrawAll(canvas, curves, rebuild);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(curves.size()));
}
// 0: from valid caches; 1: every cache rebuilt before drawing.
BENCHMARK(BM_DrawCurves)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Has to precede the application object, which picks its platform plugin when constructed. The
    // final 0 keeps a value the user has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
