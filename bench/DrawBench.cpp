// Speed of the dish drawing: one frame's vertex lists of the Blue/Yellow
// demo (20 x 20 grid, 500 iterations in), in plain and fancy graphics.
// Only the lists are built, so no window or display is needed.

#include "app/DishFrame.h"
#include "app/DishRenderer.h"
#include "bench/DemoWorld.h"

#include <benchmark/benchmark.h>

namespace {

const DemoWorld& demo()
{
    static const DemoWorld instance(20, 500);
    return instance;
}

void buildFrame(benchmark::State& state, bool fancy)
{
    const DemoWorld& d = demo();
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
    state.counters["cells"] = static_cast<double>(d.world.cells().size());
}

void plainFrame(benchmark::State& state) { buildFrame(state, false); }
void fancyFrame(benchmark::State& state) { buildFrame(state, true); }
BENCHMARK(plainFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(fancyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
