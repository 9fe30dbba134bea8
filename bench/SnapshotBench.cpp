// Saving and loading the Blue/Yellow demo dish as a snapshot file: the time
// a save or a load costs the program, and the size of the file it writes.
#include "DemoWorld.h"

#include "world/WorldSnapshot.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string scratchFile()
{
    return (std::filesystem::temp_directory_path() / ("zvw_bench_" + std::to_string(::getpid()) + ".zvw")).string();
}

// Argument: cells per side of the grid, warmed up for 200 iterations.
void snapshotSave(benchmark::State& state)
{
    DemoWorld demo(static_cast<int>(state.range(0)), 200);
    DishControls controls;
    controls.sliders = demo.sliders;
    const std::string path = scratchFile();
    std::string message;
    for (auto _ : state) {
        if (!WorldSnapshot::save(demo.world, controls, path, message)) {
            state.SkipWithError(message.c_str());
            break;
        }
    }
    state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(snapshotSave)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void snapshotLoad(benchmark::State& state)
{
    DemoWorld demo(static_cast<int>(state.range(0)), 200);
    DishControls controls;
    controls.sliders = demo.sliders;
    const std::string path = scratchFile();
    std::string message;
    if (!WorldSnapshot::save(demo.world, controls, path, message)) {
        state.SkipWithError(message.c_str());
        return;
    }
    for (auto _ : state) {
        if (!WorldSnapshot::load(path, demo.world, controls, message)) {
            state.SkipWithError(message.c_str());
            break;
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(snapshotLoad)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
