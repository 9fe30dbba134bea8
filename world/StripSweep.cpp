#include "world/StripSweep.h"

#include "lattice/Lattice.h"
#include "lattice/RandomGenerator.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <iostream>

namespace {

// A 64-bit mix (the finaliser of SplitMix64): neighbouring inputs give
// unrelated outputs, so strip k's generator has nothing in common with
// strip k + 1's.
std::uint64_t mixed(std::uint64_t value)
{
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

// CPU seconds the calling thread has used.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

} // namespace

int StripSweep::stripCountFor(int width)
{
    int strips = std::max(minStrips, width / preferredStripWidth);
    strips -= strips % 2;
    return width / strips >= minStripWidth ? strips : 0;
}

std::string StripSweep::refusal(int width, int strips, int threads)
{
    if (threads < 1 || threads > maxThreads)
        return "--threads must lie between 1 and " + std::to_string(maxThreads);
    if (strips < minStrips || strips % 2 != 0 || width / strips < minStripWidth)
        return "the strip sweep needs an even number of strips, at least " + std::to_string(minStrips) +
               ", each at least " + std::to_string(minStripWidth) + " sites wide: the lattice must be at least " +
               std::to_string(minStrips * minStripWidth) + " sites wide";
    return "";
}

StripSweep::StripSweep(Lattice& home, const RuleSet& rules, int strips, int threads)
    : lattice(home), stripCount(strips), threadCount(threads), visits(static_cast<std::size_t>(strips)),
      logs(static_cast<std::size_t>(strips)), stripOfColumn(static_cast<std::size_t>(home.width()), 0)
{
    for (int t = 0; t < threads; ++t)
        kernels.push_back(std::make_unique<CopySweep>(home, rules));
    for (int t = 1; t < threads; ++t)
        pool.emplace_back([this, t] { poolThread(t); });
}

StripSweep::~StripSweep()
{
    {
        std::lock_guard<std::mutex> lock(poolMutex);
        stopping = true;
    }
    roundStarted.notify_all();
    for (std::thread& thread : pool)
        thread.join();
}

void StripSweep::setStateCount(std::size_t stateCount)
{
    for (auto& kernel : kernels)
        kernel->setStateCount(stateCount);
}

std::uint64_t StripSweep::sitesVisited() const
{
    std::uint64_t sum = 0;
    for (const auto& kernel : kernels)
        sum += kernel->sitesVisited();
    return sum;
}

std::uint64_t StripSweep::copyAttempts() const
{
    std::uint64_t sum = 0;
    for (const auto& kernel : kernels)
        sum += kernel->copyAttempts();
    return sum;
}

void StripSweep::poolThread(int thread)
{
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(int)>* job = nullptr;
        {
            std::unique_lock<std::mutex> lock(poolMutex);
            roundStarted.wait(lock, [&] { return stopping || round != seen; });
            if (stopping)
                return;
            seen = round;
            job = roundJob;
        }
        (*job)(thread);
        {
            std::lock_guard<std::mutex> lock(poolMutex);
            --running;
        }
        roundFinished.notify_one();
    }
}

void StripSweep::onEveryThread(const std::function<void(int)>& job)
{
    if (!pool.empty()) {
        {
            std::lock_guard<std::mutex> lock(poolMutex);
            roundJob = &job;
            running = static_cast<int>(pool.size());
            ++round;
        }
        roundStarted.notify_all();
    }
    job(0);
    if (!pool.empty()) {
        std::unique_lock<std::mutex> lock(poolMutex);
        roundFinished.wait(lock, [&] { return running == 0; });
    }
}

void StripSweep::listVisits(int origin)
{
    const int width = lattice.width();
    for (int col = 0; col < width; ++col) {
        const int relative = (col - origin + width) % width;
        stripOfColumn[static_cast<std::size_t>(col)] =
            static_cast<int>(static_cast<std::int64_t>(relative) * stripCount / width);
    }
    const std::vector<std::int32_t>& places = lattice.boundarySites().placeList();
    const std::size_t count = places.size();
    const auto stride = static_cast<std::uint32_t>(lattice.ownerStride());
    std::vector<std::size_t> sizes(static_cast<std::size_t>(stripCount), 0);
    // Members in the set's order; a place's column is its offset in its
    // padded row less the margin of two.
    std::vector<std::uint32_t> stripOf(count);
    for (std::size_t k = 0; k < count; ++k) {
        const auto column = static_cast<std::uint32_t>(places[k]) % stride - 2;
        const auto strip = static_cast<std::uint32_t>(stripOfColumn[column]);
        stripOf[k] = strip;
        ++sizes[strip];
    }
    for (int s = 0; s < stripCount; ++s) {
        visits[static_cast<std::size_t>(s)].clear();
        visits[static_cast<std::size_t>(s)].reserve(sizes[static_cast<std::size_t>(s)]);
    }
    for (std::size_t k = 0; k < count; ++k)
        visits[stripOf[k]].push_back(static_cast<std::uint32_t>(places[k]));
}

void StripSweep::sweepPhase(int phase, std::uint64_t base)
{
    // Every strip of the phase, in any order on any thread: each strip's
    // draws, copies and log are its own.
    std::vector<double> seconds(static_cast<std::size_t>(threadCount), 0.0);
    std::atomic<int> next{0};
    const int phaseStrips = stripCount / 2;
    const std::function<void(int)> job = [&](int thread) {
        const double start = threadSeconds();
        CopySweep& kernel = *kernels[static_cast<std::size_t>(thread)];
        for (int k = next.fetch_add(1); k < phaseStrips; k = next.fetch_add(1)) {
            const int strip = 2 * k + phase;
            RandomGenerator generator;
            generator.setState(mixed(base + static_cast<std::uint64_t>(strip + 1) * 0xD1B54A32D192ED03ULL));
            CopySweep::ChangeLog& log = logs[static_cast<std::size_t>(strip)];
            log.transfers.clear();
            log.boundary.clear();
            kernel.sweepPlaces(visits[static_cast<std::size_t>(strip)], generator, log);
        }
        seconds[static_cast<std::size_t>(thread)] = threadSeconds() - start;
    };
    onEveryThread(job);
    busiestSeconds += *std::max_element(seconds.begin(), seconds.end());

    // What the strips left undone, strip by strip, each in the order it
    // happened: the boundary set, then the cells.
    Cell* const* const cellByTag = lattice.cellTags().cellsByTag().data();
    for (int strip = phase; strip < stripCount; strip += 2) {
        const CopySweep::ChangeLog& log = logs[static_cast<std::size_t>(strip)];
        lattice.applyBoundaryChanges(log.boundary);
        for (const CopySweep::ChangeLog::Transfer& copy : log.transfers)
            lattice.completeStripTransfer(*copy.site, *cellByTag[copy.fromTag], *cellByTag[copy.toTag]);
    }
}

void StripSweep::run(const CopySweep::Conditions& conditions)
{
    // One draw of 45 bits from the program's generator per sweep: the
    // origin and every strip's generator come from it, so the program's
    // generator (saved with a dish) alone decides the sweep.
    RandomGenerator& program = randomGenerator();
    const std::uint64_t high = static_cast<std::uint64_t>(program.next());
    const std::uint64_t middle = static_cast<std::uint64_t>(program.next());
    const std::uint64_t low = static_cast<std::uint64_t>(program.next());
    const std::uint64_t base = mixed(high << 30 | middle << 15 | low);
    const int origin = static_cast<int>(base % static_cast<std::uint64_t>(lattice.width()));
    listVisits(origin);
    for (int phase = 0; phase < 2; ++phase) {
        for (auto& kernel : kernels)
            kernel->preparePlaces(conditions);
        sweepPhase(phase, base);
    }
#ifndef NDEBUG
    const std::string problem = lattice.validate();
    if (!problem.empty()) {
        std::cerr << "lattice inconsistent after a strip sweep: " << problem << "\n";
        std::abort();
    }
#endif
}
