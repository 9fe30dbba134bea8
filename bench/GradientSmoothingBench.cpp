// One smoothing pass over a 320 x 320 dish, with one and with three
// gradient layers; the program runs up to twelve of them per frame.
#include "world/Field.h"
#include "world/Gradients.h"
#include "world/Petri.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

void smoothing(benchmark::State& state)
{
    const int layers = static_cast<int>(state.range(0));
    Field field(320);
    Petri world(320, field);
    world.setTemperature(1.0f);
    std::string text;
    for (int i = 0; i < layers; ++i)
        text += "G_VAR g" + std::to_string(i) + "\n";
    world.setRuleText(text);
    std::string errors;
    int line = -1;
    if (!world.compileRules(errors, line)) {
        state.SkipWithError("rules did not compile");
        return;
    }
    // A spread-out layer, so that no pass runs on zeros only.
    for (Site* site : world.sites())
        for (std::size_t k = 0; k < world.gradientLayers(); ++k)
            world.gradientsAt(*site)[k] = static_cast<float>((site->col * 7 + site->row * 13) % 100) / 100.0f;

    for (auto _ : state) {
        smoothGradients(world);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(world.sites().size()));
}

} // namespace

BENCHMARK(smoothing)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
