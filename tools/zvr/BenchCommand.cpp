/*
 * Implements zvr bench: checks the options, builds a headless world, places a grid of cells, runs
 * untimed warm-up iterations and then times a block of iterations by both the wall clock and the
 * process CPU clock. The world's cumulative counters (sites visited, copy attempts, the strip
 * sweeper's busiest-thread seconds) are read before and after that block, and their differences
 * become rates. An optional frame pass then times groups of twelve iterations. The result goes out
 * as one JSON line or as a text table.
 */
#include "tools/zvr/Commands.h"

#include "tools/zvr/HeadlessWorld.h"
#include "tools/zvr/JsonLine.h"
#include "tools/zvr/SweepChoice.h"
#include "world/CellSorterGrid.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct BenchOptions {
    std::vector<int> lattice{HeadlessWorld::defaultSide, HeadlessWorld::defaultSide};
    std::vector<int> grid{20, 20};
    int iterations = 2000;
    int warmUp = 200;
    bool json = false;
    // Leave out the frames at speed 12 (a window's measure; on a big dish
    // they take far longer than the timed iterations).
    bool noFrames = false;
    SweepChoice sweep;
};

// Iterations per frame at the highest speed; it also divides the timed iteration count to size the
// frame pass.
constexpr int framesSpeed = 12;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU seconds of the whole process, every thread: on a shared machine the
// wall time says more about the neighbours than about the sweep.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // Whole seconds plus nanoseconds scaled to seconds, e.g. 3 s and 250000000 ns give 3.25.
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

int runBench(const BenchOptions& options)
{
    // Each refusal exits with status 2 before any world is built.
    if (options.grid.size() != 2 || options.grid[0] < 1 || options.grid[1] < 1) {
        std::cerr << "zvr bench: --grid needs two positive numbers: ROWS COLS\n";
        return 2;
    }
    if (options.warmUp < 0) {
        std::cerr << "zvr bench: --warm-up must not be negative\n";
        return 2;
    }
    if (options.iterations < 1) {
        std::cerr << "zvr bench: --iterations must be positive\n";
        return 2;
    }
    const std::string latticeRefusal = HeadlessWorld::latticeRefusal(options.lattice[0], options.lattice[1]);
    if (!latticeRefusal.empty()) {
        std::cerr << "zvr bench: " << latticeRefusal << "\n";
        return 2;
    }
    // The sweep choice is checked against the lattice width with a second argument of 0, the same
    // 0 that applyTo receives below.
    if (const std::string refusal = options.sweep.refusal(options.lattice[0], 0); !refusal.empty()) {
        std::cerr << "zvr bench: " << refusal << "\n";
        return 2;
    }
    auto headless = std::make_unique<HeadlessWorld>(143223, options.lattice[0], options.lattice[1]);
    Petri& world = headless->world;
    options.sweep.applyTo(world, 0);
    // The grid is checked only after the sweep settings are applied, since the refusal is asked of
    // the built world.
    const std::string refusal = headless->gridRefusal(options.grid[0], options.grid[1]);
    if (!refusal.empty()) {
        std::cerr << "zvr bench: " << refusal << "\n";
        return 2;
    }
    placeNewGrid(world, options.grid[0], options.grid[1]);
    // Warm-up iterations fall outside the timing, and their counts are excluded because the
    // counters are read only after this loop.
    for (int i = 0; i < options.warmUp; ++i)
        headless->iterate();

    // Iterations as the driver runs them (settings, iterate, smoothing).
    const std::uint64_t visitedBefore = world.sitesVisited();
    const std::uint64_t attemptsBefore = world.copyAttempts();
    // Without a strip sweeper the busiest-thread figure stays 0 before and after.
    const double busiestBefore = world.stripSweeper() ? world.stripSweeper()->busiestThreadSeconds() : 0.0;
    const double cpuBefore = processSeconds();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < options.iterations; ++i)
        headless->iterate();
    const double seconds = secondsSince(start);
    const double cpuSeconds = processSeconds() - cpuBefore;
    const double busiest = world.stripSweeper() ? world.stripSweeper()->busiestThreadSeconds() - busiestBefore : 0.0;
    const double visited = static_cast<double>(world.sitesVisited() - visitedBefore);
    const double attempts = static_cast<double>(world.copyAttempts() - attemptsBefore);

    // Frames at the highest speed: twelve iterations each.
    const int frames = options.noFrames ? 0 : std::max(5, options.iterations / framesSpeed);
    const Clock::time_point frameStart = Clock::now();
    for (int frame = 0; frame < frames; ++frame)
        for (int i = 0; i < framesSpeed; ++i)
            headless->iterate();
    // Mean milliseconds per frame; with --no-frames the loop is skipped and this 0 is never
    // printed.
    const double msPerFrame = frames > 0 ? secondsSince(frameStart) * 1000.0 / frames : 0.0;

    // ordered_json keeps the keys in insertion order, so the JSON line lists them as written here.
    nlohmann::ordered_json result;
    result["iterationsPerSecond"] = options.iterations / seconds;
    result["copyAttemptsPerSecond"] = attempts / seconds;
    result["sitesVisitedPerSecond"] = visited / seconds;
    // A zero CPU difference gives 0 instead of a division by zero.
    result["sitesVisitedPerCpuSecond"] = cpuSeconds > 0.0 ? visited / cpuSeconds : 0.0;
    // Sites visited per timed iteration, e.g. 1,000,000 visits over 2000 iterations give 500.
    result["meanBoundarySites"] = visited / options.iterations;
    if (!options.noFrames)
        result["msPerFrameAtSpeed12"] = msPerFrame;
    result["wallSeconds"] = seconds;
    result["cpuSeconds"] = cpuSeconds;
    // A world with no strips swept serially; the strip figures are added only otherwise.
    result["sweep"] = world.sweepStrips() > 0 ? "strips" : "serial";
    if (world.sweepStrips() > 0) {
        result["strips"] = world.sweepStrips();
        result["threads"] = options.sweep.threads;
        // The strip sweep's time had each of its threads a core of its own
        // (each round's slowest thread); the rest of the iteration runs on
        // one thread.
        result["busiestThreadSweepSeconds"] = busiest;
    }
    if (options.json) {
        writeJsonLine(std::cout, result);
        return 0;
    }
    // The text form reads the rates back from the JSON object, so both forms show the same
    // numbers: one decimal for the rates, two for the frame time, three for the seconds.
    std::cout << "lattice " << world.width() << " x " << world.height() << ", grid " << options.grid[0] << " x "
              << options.grid[1] << ", " << world.cells().size()
              << " cells, " << options.iterations << " iterations after " << options.warmUp << " of warm-up\n"
              << std::fixed << std::setprecision(1)
              << "  iterations per second      " << result["iterationsPerSecond"].get<double>() << "\n"
              << "  copy attempts per second   " << result["copyAttemptsPerSecond"].get<double>() << "\n"
              << "  sites visited per second   " << result["sitesVisitedPerSecond"].get<double>() << "\n"
              << "  ... per CPU second         " << result["sitesVisitedPerCpuSecond"].get<double>() << "\n"
              << "  mean boundary sites/sweep  " << result["meanBoundarySites"].get<double>() << "\n"
              << std::setprecision(2);
    if (!options.noFrames)
        std::cout << "  ms per frame at speed 12   " << msPerFrame << "\n";
    std::cout << std::setprecision(3)
              << "  timed wall seconds         " << seconds << "\n"
              << "  timed CPU seconds          " << cpuSeconds << "\n";
    if (world.sweepStrips() > 0)
        std::cout << "  strip sweep                " << world.sweepStrips() << " strips, " << options.sweep.threads
                  << " threads; busiest thread's sweep CPU " << busiest << " s\n";
    return 0;
}

} // namespace

// The options live in a shared_ptr held by the callback, so they outlive this function until CLI11
// parses and runs the subcommand.
void addBenchCommand(CLI::App& app, int& exitStatus)
{
    auto options = std::make_shared<BenchOptions>();
    auto* command = app.add_subcommand("bench", "Measure the speed of the Blue/Yellow demo without a window");
    command->add_option("--lattice", options->lattice, "Lattice size: WIDTH HEIGHT in sites (default 320 320)")
        ->expected(2);
    command->add_option("--grid", options->grid, "Grid of cells: ROWS COLS (default 20 20)")->expected(2);
    command->add_option("--iterations", options->iterations, "Timed iterations (default 2000)");
    command->add_option("--warm-up", options->warmUp, "Iterations run before the timing starts (default 200)");
    command->add_flag("--json", options->json, "Print one JSON object");
    command->add_flag("--no-frames", options->noFrames,
                      "Leave out the frames at speed 12 (msPerFrameAtSpeed12), which on a big dish take long");
    options->sweep.addTo(*command);
    // noteGiven runs after parsing, when CLI11 knows which sweep options were given; the status is
    // written through the reference the caller keeps.
    command->callback([options, command, &exitStatus] {
        options->sweep.noteGiven(*command);
        exitStatus = runBench(*options);
    });
}
