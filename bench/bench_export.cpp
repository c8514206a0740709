// The exchange-file writers: a point cloud of n points and a list of n lines written as IGES, DXF
// and STEP to /dev/null, so that the cost is the writers' formatting and not the disk.
#include "export/DxfWriter.h"
#include "export/IgesWriter.h"
#include "export/StepWriter.h"
#include "foundation/PntCloud.h"
#include "geometry/Line.h"
#include "platform/ObList.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Measures three exchange-file writers on two kinds of content. CloudList puts one entity holding
// n points into its list, while LineList puts in n separate entities, so the first shows the cost
// per point and the second the cost per entity. Each function template builds its content once,
// outside the timed loop, and passes the same constant list to the writer on each iteration.
constexpr const char* kSink = "/dev/null";

// The list holds the address of the member cloud, so an object of this type has to stay where it
// was built.
struct CloudList {
    CPntCloud cloud;
    CObList list;
    explicit CloudList(int n) : cloud(n, 0, 0) {
        // Coordinates vary so that numbers of different lengths get formatted: i = 1003 gives
        // (1.003, 1.5, -0.5).
        for (int i = 0; i < n; ++i)
            cloud.AddPoint(0.001 * i, 0.5 * (i % 1000), -0.25 * (i % 7), 1, 0);
        list.AddTail(&cloud);
    }
};

struct LineList {
    // Owns the lines through pointers, so their addresses stay valid in the list when the vector
    // grows.
    std::vector<std::unique_ptr<CLine>> lines;
    CObList list;
    explicit LineList(int n) {
        for (int i = 0; i < n; ++i) {
            lines.push_back(std::make_unique<CLine>(CPosition(i, 0.5, 0), CPosition(i, 1.25, 3)));
            list.AddTail(lines.back().get());
        }
    }
};

// Works with a type that can be built from an int and has a member named list. Items are points or
// lines, so the rates compare across sizes.
template <class List> void Iges(benchmark::State& state) {
    const List doc(static_cast<int>(state.range(0)));
    for (auto _ : state)
        ExportIges(kSink, doc.list, IGES_UNIT_MILLIMETRE, "", "", "", "Varlix IGES File", "");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class List> void Dxf(benchmark::State& state) {
    const List doc(static_cast<int>(state.range(0)));
    for (auto _ : state)
        ExportDxf(kSink, doc.list);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class List> void Step(benchmark::State& state) {
    const List doc(static_cast<int>(state.range(0)));
    for (auto _ : state)
        ExportStep(kSink, doc.list, 1, "", "", "", "");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(Iges<CloudList>)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Dxf<CloudList>)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Step<CloudList>)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Iges<LineList>)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Dxf<LineList>)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Step<LineList>)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
