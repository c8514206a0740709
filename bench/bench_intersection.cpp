// Curve intersection costs: a closed form for scale, and the sampled and NURBS pair searches whose
// work grows with the size ratio of the two curves (samples 10 per line length of the NURBS curve's
// length, or 4 per ellipse sampling length - the smaller of a and b^2 / a - of the circle's
// circumference; segments 30 times the length ratio), up to the caps where the growth stops.
#include "algorithms/CurveIntersection.h"
#include "algorithms/NurbsIntersection.h"
#include "algorithms/SampledIntersection.h"
#include "foundation/Angles.h"
#include "geometry/Arc.h"
#include "geometry/Ellipse.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// The segment p -> q as a cubic NURBS curve with evenly spaced control points.
std::unique_ptr<CNurbsCurve> Segment(const CPosition& p, const CPosition& q) {
    NurbsCurveData* r = nurbs_curve_new(3, 4);
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
        r->knots[i] = knots[i];
    for (int i = 0; i < 4; ++i) {
        const CPosition c = p + (i / 3.0) * (q - p);
        r->x[i] = c.X();
        r->y[i] = c.Y();
        r->z[i] = c.Z();
        r->w[i] = 1.0;
    }
    return std::make_unique<CNurbsCurve>(r, 0);
}

// The upper half of the unit circle as a rational quadratic.
std::unique_ptr<CNurbsCurve> HalfCircle() {
    NurbsCurveData* r = nurbs_curve_new(2, 5);
    const double knots[] = {0, 0, 0, 1, 1, 2, 2, 2};
    const double pts[5][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    for (int i = 0; i < 8; ++i)
        r->knots[i] = knots[i];
    for (int i = 0; i < 5; ++i) {
        r->x[i] = pts[i][0];
        r->y[i] = pts[i][1];
        r->z[i] = 0.0;
        r->w[i] = i % 2 ? 0.7071067811865476 : 1.0;
    }
    r->rational = 1;
    r->t0 = 0.0;
    r->t1 = 2.0;
    return std::make_unique<CNurbsCurve>(r, 0);
}

void BM_LineArcClosedForm(benchmark::State& state) {
    const CLine line(CPosition(-2, 0.5, 0), CPosition(2, 0.5, 0));
    const CArc arc(CTransf(), 1.0, 0.0, kTwoPi);
    CurveIntersection records[kMaxCurveIntersections];
    int count = 0, status = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(intersect_curves(&line, &arc, records, &count, &status));
}
BENCHMARK(BM_LineArcClosedForm);

// A line of length 1 across a NURBS segment of length ratio: 10 ratio samples.
void BM_LineNurbs(benchmark::State& state) {
    const double ratio = static_cast<double>(state.range(0));
    const auto curve = Segment(CPosition(-ratio / 2, 0.1, 0), CPosition(ratio / 2, -0.1, 0));
    const CLine line(CPosition(0.2, -0.5, 0), CPosition(0.2, 0.5, 0));
    CurveIntersection records[kMaxCurveIntersections];
    int count = 0, status = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(intersect_curves(&line, curve.get(), records, &count, &status));
    state.counters["samples"] = std::min(10.0 * ratio, double(kMaxIntersectionSamples));
}
BENCHMARK(BM_LineNurbs)->Arg(100)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A circle of radius r against an ellipse of semi-axes 1 and 0.5 that it crosses: the walk steps by
// b^2 / a = 0.25, so 4 per 0.25 of 2 pi r, that is 32 pi r samples (about 4000 at r = 40; the
// larger radii reach the cap).
void BM_EllipseArc(benchmark::State& state) {
    const double r = static_cast<double>(state.range(0));
    const CEllipse ellipse(CTransf(), 1.0, 0.5, 0.0, kTwoPi, 1);
    const CArc arc(CTransf(0, 0, 0, CVector(r + 0.7, 0, 0)), r, 0.0, kTwoPi);
    CurveIntersection records[kMaxCurveIntersections];
    int count = 0, status = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(intersect_curves(&ellipse, &arc, records, &count, &status));
}
BENCHMARK(BM_EllipseArc)->Arg(40)->Arg(4000)->Arg(400000)->Unit(benchmark::kMillisecond);

// A half circle against a segment `ratio` times its length: 30 x 30 ratio segment pairs.
void BM_NurbsNurbs(benchmark::State& state) {
    const double ratio = static_cast<double>(state.range(0));
    const auto half = HalfCircle();
    const double len = ratio * 3.14159;
    const auto chord = Segment(CPosition(-len / 2, 0.5, 0), CPosition(len / 2, 0.4, 0));
    CurveIntersection records[kMaxCurveIntersections];
    int count = 0, status = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(intersect_curves(half.get(), chord.get(), records, &count, &status));
    state.counters["pairs"] = 30.0 * std::min(30.0 * ratio, double(kMaxNurbsSegments));
}
BENCHMARK(BM_NurbsNurbs)->Arg(1)->Arg(10)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
