// Speed of the Blue/Yellow demo: whole iterations, copy sweeps alone and the
// membrane rebuild, for the grid sizes the program offers.

#include "lattice/RandomGenerator.h"
#include "world/CellSorterGrid.h"
#include "world/CellSorterSettings.h"
#include "world/Field.h"
#include "world/Gradients.h"
#include "world/Petri.h"
#include "world/WorldSettings.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

namespace {

// A 320 x 320 world with the default rules and the page's slider defaults,
// a grid placed and warmed up for a few hundred iterations.
struct Demo {
    Field field{320};
    Petri world{320, field};
    WorldSettings settings;
    CellSorterSettings sliders;
    std::ostringstream debug;

    explicit Demo(int gridSize)
    {
        randomGenerator().seed(RandomGenerator::defaultSeed);
        world.setTemperature(1.0f);
        world.setLab(&settings);
        world.loadDefaultRules();
        sliders.applyTo(world, settings);
        placeNewGrid(world, gridSize, gridSize);
        for (int i = 0; i < 300; ++i)
            step();
    }

    void step()
    {
        sliders.applyTo(world, settings);
        world.iterate(debug);
        smoothGradients(world);
        debug.str("");
    }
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
