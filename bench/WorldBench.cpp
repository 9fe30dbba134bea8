// Speed of the Blue/Yellow demo: whole iterations, copy sweeps alone and the
// membrane rebuild, for the grid sizes the program offers.

#include "bench/DemoWorld.h"
#include "world/Petri.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

namespace {

// The demo warmed up for a few hundred iterations.
struct Demo : DemoWorld {
    explicit Demo(int gridSize) : DemoWorld(gridSize, 300) {}
};

void iterations(benchmark::State& state)
{
    Demo demo(static_cast<int>(state.range(0)));
    const std::uint64_t attemptsBefore = demo.world.copyAttempts();
    for (auto _ : state)
        demo.step();
    state.counters["attempts/s"] = benchmark::Counter(
        static_cast<double>(demo.world.copyAttempts() - attemptsBefore), benchmark::Counter::kIsRate);
    state.counters["cells"] = static_cast<double>(demo.world.cells().size());
}
BENCHMARK(iterations)->Arg(10)->Arg(20)->Arg(35)->Unit(benchmark::kMicrosecond);

void copySweeps(benchmark::State& state)
{
    Demo demo(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        demo.world.copySweep();
        demo.world.rebuildMembranes();
    }
    state.counters["boundary"] = static_cast<double>(demo.world.boundarySites().size());
}
BENCHMARK(copySweeps)->Arg(20)->Unit(benchmark::kMicrosecond);

void membraneRebuilds(benchmark::State& state)
{
    Demo demo(static_cast<int>(state.range(0)));
    for (auto _ : state)
        demo.world.rebuildMembranes();
}
BENCHMARK(membraneRebuilds)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace
