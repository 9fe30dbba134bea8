// Cost of recording the Blue/Yellow demo (20 x 20 grid) as a movie: the
// dish at scale 2 (640 x 640 pixels) every 10 iterations, piped into ffmpeg.
// Reported per frame: the wall time until the movie is complete, the time
// the caller spends inside addFrame, and the CPU time of ffmpeg itself.
// The frames are drawn before timing starts, so only the recording counts.
// The argument is a pause in milliseconds between frames: 0 hands them over
// as fast as ffmpeg takes them (addFrame then waits on the full queue, and
// msPerFrame is the encoder's pace); 20 is a window program's frame loop,
// where addFrame should cost only the copy.

#include "bench/DemoWorld.h"
#include "media/MovieWriter.h"
#include "tools/zvr/DishPicture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int frameCount = 100;
constexpr int scale = 2;

const std::vector<std::vector<std::uint8_t>>& demoFrames()
{
    static const std::vector<std::vector<std::uint8_t>> frames = [] {
        DemoWorld demo(20, 500);
        std::vector<std::vector<std::uint8_t>> drawn;
        for (int frame = 0; frame < frameCount; ++frame) {
            const sf::Image picture = dishPicture(demo.world, scale);
            const std::uint8_t* pixels = picture.getPixelsPtr();
            drawn.emplace_back(pixels, pixels + picture.getSize().x * picture.getSize().y * 4);
            for (int i = 0; i < 10; ++i)
                demo.step();
        }
        return drawn;
    }();
    return frames;
}

double childCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void recordMovie(benchmark::State& state, const char* extension)
{
    if (!MovieWriter::ffmpegAvailable()) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    const auto& frames = demoFrames();
    const std::string path = "/tmp/zorvane-movie-bench-" + std::to_string(::getpid()) + extension;
    const int side = 320 * scale;
    double callerSeconds = 0.0;
    std::vector<double> callerTimes;
    double wallSeconds = 0.0;
    const double cpuBefore = childCpuSeconds();
    for (auto _ : state) {
        const auto movieStart = std::chrono::steady_clock::now();
        MovieWriter writer;
        std::string message;
        if (!writer.open(path, side, side, 10, message)) {
            state.SkipWithError(message.c_str());
            return;
        }
        for (const auto& frame : frames) {
            const auto start = std::chrono::steady_clock::now();
            writer.addFrame(frame.data());
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            callerSeconds += seconds;
            callerTimes.push_back(seconds);
            if (state.range(0) > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        }
        if (!writer.close(message)) {
            state.SkipWithError(message.c_str());
            return;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - movieStart).count();
    }
    std::remove(path.c_str());
    const double recorded = static_cast<double>(state.iterations()) * frameCount;
    state.counters["msPerFrame"] = wallSeconds * 1000.0 / recorded;
    state.counters["callerMsPerFrame"] = callerSeconds * 1000.0 / recorded;
    // The median leaves out the calls that lost the processor to ffmpeg's own threads.
    std::nth_element(callerTimes.begin(), callerTimes.begin() + callerTimes.size() / 2, callerTimes.end());
    state.counters["callerMedianMs"] = callerTimes[callerTimes.size() / 2] * 1000.0;
    state.counters["ffmpegCpuMsPerFrame"] = (childCpuSeconds() - cpuBefore) * 1000.0 / recorded;
}

void mp4At640(benchmark::State& state) { recordMovie(state, ".mp4"); }
void gifAt640(benchmark::State& state) { recordMovie(state, ".gif"); }
// A few whole movies each: one ffmpeg start and finish per movie is part of the cost.
BENCHMARK(mp4At640)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Arg(0)->Arg(20);
BENCHMARK(gifAt640)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Arg(0);

} // namespace
