// Speed of the dish drawing: one frame's vertex lists of the Blue/Yellow
// demo (20 x 20 grid, 500 iterations in), in plain and fancy graphics.
// Only the lists are built, so no window or display is needed.

#include "app/DishFrame.h"
#include "app/DishRenderer.h"
#include "lattice/RandomGenerator.h"
#include "world/CellSorterGrid.h"
#include "world/CellSorterSettings.h"
#include "world/Field.h"
#include "world/Gradients.h"
#include "world/Petri.h"
#include "world/WorldSettings.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

// The demo as the program runs it: default rules, the page's slider
// defaults, the grid placed and iterated.
struct Demo {
    Field field{320};
    Petri world{320, field};
    WorldSettings settings;
    CellSorterSettings sliders;

    Demo()
    {
        randomGenerator().seed(RandomGenerator::defaultSeed);
        world.temperature = 1.0f;
        world.lab = &settings;
        world.loadDefaultRules();
        sliders.applyTo(world, settings);
        placeNewGrid(world, 20, 20);
        std::ostringstream debug;
        for (int i = 0; i < 500; ++i) {
            sliders.applyTo(world, settings);
            world.iterate(debug);
            smoothGradients(world);
            debug.str("");
        }
    }
};

const Demo& demo()
{
    static const Demo instance;
    return instance;
}

void buildFrame(benchmark::State& state, bool fancy)
{
    const Demo& d = demo();
    DishRenderer renderer;
    DishFrame frame;
    // The first window's dish: 600 x 600 pixels at (350, 125).
    frame.left = 350.0f;
    frame.top = 125.0f;
    frame.cellSize = 600.0f / 320.0f;
    frame.fancyGraphics = fancy;
    for (auto _ : state) {
        renderer.buildCells(d.world, frame);
        benchmark::DoNotOptimize(renderer.quads().getVertexCount());
    }
    state.counters["quadVertices"] = static_cast<double>(renderer.quads().getVertexCount());
    state.counters["otherVertices"] =
        static_cast<double>(fancy ? renderer.triangles().getVertexCount() : renderer.lines().getVertexCount());
    state.counters["cells"] = static_cast<double>(d.world.cells.size());
}

void plainFrame(benchmark::State& state) { buildFrame(state, false); }
void fancyFrame(benchmark::State& state) { buildFrame(state, true); }
BENCHMARK(plainFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(fancyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
