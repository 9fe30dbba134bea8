// Cost of one division and of one cell removal on lattices of two sizes.
// Both should cost in proportion to the cell's own sites: the same cell on
// a lattice four times as large should take about as long.

#include "world/Field.h"
#include "world/Petri.h"
#include "world/WorldSettings.h"

#include "lattice/RandomGenerator.h"

#include <benchmark/benchmark.h>

namespace {

// An empty square dish with the default rules.
struct EmptyDish {
    Field field;
    Petri world;
    WorldSettings settings;

    explicit EmptyDish(int side) : field(side, side), world(side, side, field)
    {
        randomGenerator().seed(RandomGenerator::defaultSeed);
        world.setTemperature(1.0f);
        world.setLab(&settings);
        world.loadDefaultRules();
    }

    // A compact cell of `size` sites in the middle of the dish. Placing it
    // again at the same site takes back every site of the cells it left.
    Cell& placeMother(int size)
    {
        const int middle = world.width() / 2;
        world.placeCellAt(world.blueState(), size, middle, middle);
        return *world.cells().back();
    }
};

constexpr int cellSize = 400;

void division(benchmark::State& state)
{
    EmptyDish dish(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Cell& mother = dish.placeMother(cellSize);
        state.ResumeTiming();
        dish.world.divide(mother);
        state.PauseTiming();
        // The daughter waits outside the cell list until an iteration ends;
        // the next placement takes her sites back.
        dish.world.removeCell(mother);
        state.ResumeTiming();
    }
    state.counters["sites"] = static_cast<double>(dish.world.width()) * dish.world.height();
}
BENCHMARK(division)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);

void cellRemoval(benchmark::State& state)
{
    EmptyDish dish(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Cell& cell = dish.placeMother(cellSize);
        state.ResumeTiming();
        dish.world.removeCell(cell);
    }
    state.counters["sites"] = static_cast<double>(dish.world.width()) * dish.world.height();
}
BENCHMARK(cellRemoval)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);

} // namespace
