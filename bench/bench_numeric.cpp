// The numeric library's costs: LU decomposition and solve at n = 50, 200 and 1000, the SVD of a
// tall 10^5 x 3 matrix as the line and plane fits make them, and Powell on a five-parameter
// problem with the objective evaluations counted.
#include "foundation/LuDecomposition.h"
#include "foundation/Minimise.h"
#include "foundation/Svd.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Times three numeric routines on inputs that are the same in every run, because the random values
// come from fixed seeds and the minimiser starts from a fixed point. The random values sit in a
// flat, zero-based, row-major array, while the matrices and vectors count from 1, so each copy
// shifts its indices by one. Each benchmark restores its inputs inside the loop, since the
// routines work on the caller's arrays.
std::vector<double> RandomValues(std::size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> values(count);
    for (double& v : values)
        v = uniform(rng);
    return values;
}

void BM_LuDecomposeAndSolve(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // The first n * n values fill the matrix and the last n the right-hand side: at n = 50 that is
    // 2550 values, and b[1] takes values[2500].
    const std::vector<double> values = RandomValues(static_cast<std::size_t>(n) * n + n, 1);
    ScopedRealMatrix a(1, n, 1, n);
    ScopedIntVector indx(1, n);
    ScopedRealVector b(1, n);
    for (auto _ : state) {
        // The refill is kept off the clock; without it, the next pass would factor the previous
        // factors and solve for the previous solution.
        state.PauseTiming();
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j)
                a[i][j] = values[static_cast<std::size_t>(i - 1) * n + (j - 1)];
            b[i] = values[static_cast<std::size_t>(n) * n + (i - 1)];
        }
        state.ResumeTiming();
        double d = 0;
        benchmark::DoNotOptimize(LUDecompose(a, n, indx, d));
        // Needs the factors in a and the row order in indx from the decomposition, and replaces b
        // with the solution.
        LUBackSubstitute(a, n, indx, b);
        benchmark::DoNotOptimize(b[1]);
    }
}
BENCHMARK(BM_LuDecomposeAndSolve)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SvdTall(benchmark::State& state) {
    const int m = static_cast<int>(state.range(0)), n = 3;
    const std::vector<double> values = RandomValues(static_cast<std::size_t>(m) * n, 2);
    ScopedRealMatrix a(1, m, 1, n), v(1, n, 1, n);
    ScopedRealVector w(1, n);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 1; i <= m; ++i)
            for (int j = 1; j <= n; ++j)
                a[i][j] = values[static_cast<std::size_t>(i - 1) * n + (j - 1)];
        state.ResumeTiming();
        benchmark::DoNotOptimize(svd_decompose(a, m, n, w, v));
    }
    // An item is one row, so the rate reads as points fitted per second.
    state.SetItemsProcessed(state.iterations() * m);
}
BENCHMARK(BM_SvdTall)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A coupled, curved valley in five variables, least at (1, 1, 1, 1, 1).
void BM_PowellFiveParameters(benchmark::State& state) {
    long long evaluations = 0;
    int lastIterations = 0;
    for (auto _ : state) {
        ScopedRealVector p(1, 5);
        ScopedRealMatrix xi(1, 5, 1, 5);
        for (int i = 1; i <= 5; ++i) {
            p[i] = -0.5;
            for (int j = 1; j <= 5; ++j)
                xi[i][j] = i == j ? 1.0 : 0.0;
        }
        auto f = [&evaluations](const RealVector& x) {
            ++evaluations;
            double s = 0;
            // Four linked terms: at the start, a = 1.5 and b = -0.5 - 0.25 = -0.75, so each adds
            // 2.25 + 5.625 = 7.875 and the sum is 31.5.
            for (int i = 1; i < 5; ++i) {
                const double a = 1.0 - x[i], b = x[i + 1] - x[i] * x[i];
                s += a * a + 10.0 * b * b;
            }
            return s;
        };
        int iter = 0;
        double fret = 0;
        benchmark::DoNotOptimize(powell_minimise(p, xi, 5, 1e-10, iter, fret, f));
        lastIterations = iter;
    }
    // The count runs over all passes, so the division gives the mean per minimisation.
    state.counters["evaluations"] =
        benchmark::Counter(static_cast<double>(evaluations) / static_cast<double>(state.iterations()));
    state.counters["iterations"] = lastIterations;
}
BENCHMARK(BM_PowellFiveParameters)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
