// Cost of the measures of one report (DishMeasurer::measure): the
// Blue/Yellow demo as the window shows it, and the largest dish the tools
// build, crowded with 40,000 cells.

#include "bench/DemoWorld.h"
#include "world/DishMeasurer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void demoReport(benchmark::State& state)
{
    DemoWorld demo(static_cast<int>(state.range(0)), 300);
    DishMeasurer measurer(demo.world.width(), demo.world.height(), {});
    for (auto _ : state) {
        MeasureSet set = measurer.measure(demo.world);
        benchmark::DoNotOptimize(set);
    }
    state.counters["cells"] = static_cast<double>(demo.world.cells().size());
}
BENCHMARK(demoReport)->Arg(20)->Unit(benchmark::kMillisecond);

// 2048 x 2048 sites, a 200 x 200 grid of 64-site cells, a few iterations in.
struct LargeDish {
    Field field{2048, 2048};
    Petri world{2048, 2048, field};
    WorldSettings settings;
    CellSorterSettings sliders;
    std::ostringstream debug;

    LargeDish()
    {
        randomGenerator().seed(RandomGenerator::defaultSeed);
        world.setTemperature(1.0f);
        world.setLab(&settings);
        world.loadDefaultRules();
        world.setDiagnostics(nullptr);
        sliders.applyTo(world, settings);
        placeNewGrid(world, 200, 200);
        for (int i = 0; i < 3; ++i) {
            sliders.applyTo(world, settings);
            world.iterate(debug);
            debug.str("");
        }
    }
};

void largeReport(benchmark::State& state)
{
    auto dish = std::make_unique<LargeDish>();
    DishMeasurer measurer(dish->world.width(), dish->world.height(), {});
    for (auto _ : state) {
        MeasureSet set = measurer.measure(dish->world);
        benchmark::DoNotOptimize(set);
    }
    state.counters["cells"] = static_cast<double>(dish->world.cells().size());
}
BENCHMARK(largeReport)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
