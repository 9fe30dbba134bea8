#include "world/StripSweep.h"

#include "lattice/Builtins.h"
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

// The first member of the share `share` of `count` items cut into `shares`
// nearly equal shares.
std::size_t shareStart(std::size_t count, int share, int shares)
{
    return count * static_cast<std::size_t>(share) / static_cast<std::size_t>(shares);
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
      logs(static_cast<std::size_t>(strips)), stripOfPaddedColumn(static_cast<std::size_t>(home.ownerStride()), 0),
      shareCounts(static_cast<std::size_t>(threads) * static_cast<std::size_t>(strips), 0),
      completion(home, threads == 1 ? 1 : 2 * threads), roundSeconds(static_cast<std::size_t>(threads), 0.0)
{
    for (int t = 0; t < threads; ++t) {
        kernels.push_back(std::make_unique<CopySweep>(home, rules));
        // The copy steps are prepared at once on their threads, from the same
        // cells: one says what is wrong with an area, once, whatever the
        // thread count.
        kernels.back()->setReportsNonFinite(t == 0);
    }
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

void StripSweep::timedOnEveryThread(const std::function<void(int)>& job)
{
    std::fill(roundSeconds.begin(), roundSeconds.end(), 0.0);
    onEveryThread([&](int thread) {
        const double start = threadSeconds();
        job(thread);
        roundSeconds[static_cast<std::size_t>(thread)] = threadSeconds() - start;
    });
    busiestSeconds += *std::max_element(roundSeconds.begin(), roundSeconds.end());
}

void StripSweep::listVisits(int origin)
{
    const int width = lattice.width();
    for (int col = 0; col < width; ++col) {
        const int relative = (col - origin + width) % width;
        stripOfPaddedColumn[static_cast<std::size_t>(col + 2)] =
            static_cast<int>(static_cast<std::int64_t>(relative) * stripCount / width);
    }
    const std::vector<std::int32_t>& places = lattice.boundarySites().placeList();
    const std::size_t count = places.size();
    stripOfMember.resize(count);
    const auto strips = static_cast<std::size_t>(stripCount);
    // A place's column in the padded table is its remainder by the stride,
    // taken through a multiplication by the stride's reciprocal.
    const auto stride = static_cast<std::uint64_t>(lattice.ownerStride());
    const std::uint64_t reciprocal = ~std::uint64_t{0} / stride + 1;
    __extension__ using Wide = unsigned __int128;

    // Each thread sorts its share of the members, in the set's order, and
    // writes them where the shares before it end: every strip's list is in
    // the set's order however many threads there are.
    timedOnEveryThread([&](int thread) {
        const std::size_t first = shareStart(count, thread, threadCount);
        const std::size_t last = shareStart(count, thread + 1, threadCount);
        std::size_t* const sizes = shareCounts.data() + static_cast<std::size_t>(thread) * strips;
        std::fill(sizes, sizes + strips, 0);
        for (std::size_t k = first; k < last; ++k) {
            const std::uint64_t fraction = reciprocal * static_cast<std::uint32_t>(places[k]);
            const auto column = static_cast<std::size_t>((static_cast<Wide>(fraction) * stride) >> 64);
            const auto strip = static_cast<std::uint16_t>(stripOfPaddedColumn[column]);
            stripOfMember[k] = strip;
            ++sizes[strip];
        }
    });
    for (std::size_t s = 0; s < strips; ++s) {
        std::size_t total = 0;
        for (std::size_t t = 0; t < static_cast<std::size_t>(threadCount); ++t) {
            const std::size_t size = shareCounts[t * strips + s];
            shareCounts[t * strips + s] = total;
            total += size;
        }
        visits[s].resize(total);
    }
    timedOnEveryThread([&](int thread) {
        const std::size_t first = shareStart(count, thread, threadCount);
        const std::size_t last = shareStart(count, thread + 1, threadCount);
        std::size_t* const next = shareCounts.data() + static_cast<std::size_t>(thread) * strips;
        for (std::size_t k = first; k < last; ++k) {
            const std::uint16_t strip = stripOfMember[k];
            visits[strip][next[strip]++] = static_cast<std::uint32_t>(places[k]);
        }
    });
}

void StripSweep::addStripTasks(int phase, std::vector<Task>& tasks) const
{
    const std::size_t first = tasks.size();
    for (int strip = phase; strip < stripCount; strip += 2)
        tasks.push_back({Task::Kind::Strip, phase, strip});
    std::stable_sort(tasks.begin() + static_cast<std::ptrdiff_t>(first), tasks.end(), [&](const Task& a, const Task& b) {
        return visits[static_cast<std::size_t>(a.number)].size() > visits[static_cast<std::size_t>(b.number)].size();
    });
}

void StripSweep::completePhase(int phase)
{
    // The cells' steps must be sorted before any group takes its own, and
    // the sites' slots written back only after every group is done: three
    // rounds. The boundary set's changes touch nothing of the cells and
    // run beside the sorting.
    runTasks({{Task::Kind::GatherCells, phase, 0}, {Task::Kind::BoundaryChanges, phase, 0}}, nullptr);
    std::vector<Task> tasks;
    for (int group = 0; group < completion.groups(); ++group)
        tasks.push_back({Task::Kind::CompleteCells, phase, group});
    runTasks(tasks, nullptr);
    tasks.clear();
    for (int group = 0; group < completion.groups(); ++group)
        tasks.push_back({Task::Kind::FinishCells, phase, group});
    runTasks(tasks, nullptr);
}

void StripSweep::runTasks(const std::vector<Task>& tasks, const CopySweep::Conditions* prepare)
{
    std::atomic<std::size_t> next{0};
    timedOnEveryThread([&](int thread) {
        CopySweep& kernel = *kernels[static_cast<std::size_t>(thread)];
        if (prepare != nullptr)
            kernel.preparePlaces(*prepare);
        for (std::size_t k = next.fetch_add(1); k < tasks.size(); k = next.fetch_add(1)) {
            const Task& task = tasks[k];
            switch (task.kind) {
            case Task::Kind::Strip: sweepStrip(kernel, task.number); break;
            case Task::Kind::BoundaryChanges: applyBoundaryChanges(task.phase); break;
            case Task::Kind::GatherCells: gatherCells(task.phase); break;
            case Task::Kind::CompleteCells: completion.complete(task.number); break;
            case Task::Kind::FinishCells: completion.finish(task.number); break;
            case Task::Kind::AllCells:
                gatherCells(task.phase);
                for (int group = 0; group < completion.groups(); ++group)
                    completion.complete(group);
                for (int group = 0; group < completion.groups(); ++group)
                    completion.finish(group);
                break;
            }
        }
    });
}

void StripSweep::sweepStrip(CopySweep& kernel, int strip)
{
    RandomGenerator generator;
    generator.setState(mixed(sweepBase + static_cast<std::uint64_t>(strip + 1) * 0xD1B54A32D192ED03ULL));
    CopySweep::ChangeLog& log = logs[static_cast<std::size_t>(strip)];
    log.transfers.clear();
    log.boundary.clear();
    kernel.sweepPlaces(visits[static_cast<std::size_t>(strip)], generator, log);
}

void StripSweep::applyBoundaryChanges(int phase)
{
    for (int strip = phase; strip < stripCount; strip += 2)
        lattice.applyBoundaryChanges(logs[static_cast<std::size_t>(strip)].boundary);
}

void StripSweep::gatherCells(int phase)
{
    std::vector<const CopySweep::ChangeLog*> phaseLogs;
    for (int strip = phase; strip < stripCount; strip += 2)
        phaseLogs.push_back(&logs[static_cast<std::size_t>(strip)]);
    completion.gather(phaseLogs);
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
    sweepBase = base;
    listVisits(origin);

    // The even strips, each thread's copy step prepared first.
    std::vector<Task> tasks;
    addStripTasks(0, tasks);
    runTasks(tasks, &conditions);

    // Every copy step takes the even strips' copies into its areas: the
    // areas the cells will have once the logs are completed. The odd strips
    // read no cell and write nothing the completion reads, so the even
    // phase is completed beside them, unless the sweep reads centroids or a
    // cell comes down to one site (removeSite then reads the owners of the
    // site's neighbours, which the odd strips change): then first.
    // (Every copy step reaches the same verdict; thread 0's is kept.)
    bool reachesOne = false;
    timedOnEveryThread([&](int thread) {
        bool verdict = false;
        for (int strip = 0; strip < stripCount; strip += 2)
            verdict |= kernels[static_cast<std::size_t>(thread)]->takeLoggedAreas(logs[static_cast<std::size_t>(strip)]);
        if (thread == 0)
            reachesOne = verdict;
    });
    const bool alongside = !reachesOne && !kernels[0]->readsCentroids() && !evenPhaseFirst;
    tasks.clear();
    if (alongside) {
        // The completion's tasks first: the longest, they start at once.
        tasks.push_back({Task::Kind::AllCells, 0, 0});
        tasks.push_back({Task::Kind::BoundaryChanges, 0, 0});
    } else {
        completePhase(0);
    }
    addStripTasks(1, tasks);
    runTasks(tasks, nullptr);
    completePhase(1);
    for (const CopySweep::ChangeLog& log : logs)
        if (!log.transfers.empty()) {
            lattice.noteStripTransfersCompleted();
            break;
        }
#ifndef NDEBUG
    const std::string problem = lattice.validate();
    if (!problem.empty()) {
        std::cerr << "lattice inconsistent after a strip sweep: " << problem << "\n";
        std::abort();
    }
#endif
}
