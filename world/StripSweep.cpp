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

// An open-addressing table of the owned-site slots one group of cells
// writes while a sweep's transfers are completed (both phases), by site. A
// slot not in the table is still the site's own Site::ownerSlot: that of a
// site the group's cells have not handled in this sweep, or of one a cell
// of the group owned before the sweep and gives away, which no other group
// reads or writes before the slots are written back. An entry stays when
// its site goes to another group's cell; it is read again only if the site
// comes back, and then the cell that takes it has set it anew.
struct StripSweep::GroupSlots final : Cell::SlotKeeper {
    // `records`: the lattice's site records, which the table numbers.
    explicit GroupSlots(Site* records) : sites(records) { grow(); }

    std::uint32_t slotOf(const Site& site) override
    {
        const Entry& entry = table[find(numberOf(site))];
        return entry.key != 0 ? entry.slot : site.ownerSlot;
    }

    void setSlot(Site& site, std::uint32_t slot) override
    {
        if (2 * (used.size() + 1) > table.size())
            grow();
        const std::uint32_t key = numberOf(site);
        const std::uint32_t at = find(key);
        Entry& entry = table[at];
        if (entry.key == 0) {
            entry.key = key;
            used.push_back(at);
        }
        entry.cell = cell;
        entry.slot = slot;
    }

    // Writes the slots of the sites whose owner now is the cell that set
    // their slot last (a cell of this group, then) back into the sites and
    // empties the table.
    void writeBack()
    {
        constexpr std::size_t ahead = 8;
        const std::size_t count = used.size();
        for (std::size_t k = 0; k < count; ++k) {
            if (k + ahead < count)
                prefetchForWrite(sites + (table[used[k + ahead]].key - 1));
            Entry& entry = table[used[k]];
            Site& site = sites[entry.key - 1];
            if (site.owner == entry.cell)
                site.ownerSlot = entry.slot;
            entry = Entry{};
        }
        used.clear();
    }

    // The cell whose addSiteKeeping or removeSiteKeeping runs.
    const Cell* cell = nullptr;

private:
    struct Entry {
        // The site's number in the records plus one; 0 for an empty entry.
        std::uint32_t key = 0;
        std::uint32_t slot = 0;
        // The cell whose list the slot is in.
        const Cell* cell = nullptr;
    };

    std::uint32_t numberOf(const Site& site) const { return static_cast<std::uint32_t>(&site - sites) + 1; }

    std::uint32_t find(std::uint32_t key) const
    {
        auto at = static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ULL) >> shift);
        const std::uint32_t mask = static_cast<std::uint32_t>(table.size() - 1);
        while (table[at].key != 0 && table[at].key != key)
            at = (at + 1) & mask;
        return at;
    }

    void grow()
    {
        std::vector<Entry> old;
        old.swap(table);
        table.assign(std::max<std::size_t>(8192, 2 * old.size()), Entry{});
        shift = 64;
        for (std::size_t size = table.size(); size > 1; size /= 2)
            --shift;
        std::vector<std::uint32_t> kept;
        kept.swap(used);
        for (const std::uint32_t at : kept) {
            const std::uint32_t now = find(old[at].key);
            table[now] = old[at];
            used.push_back(now);
        }
    }

    Site* sites;
    std::vector<Entry> table;
    // The filled entries, for writeBack.
    std::vector<std::uint32_t> used;
    int shift = 64;
};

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
      roundSeconds(static_cast<std::size_t>(threads), 0.0)
{
    for (int t = 0; t < threads; ++t) {
        kernels.push_back(std::make_unique<CopySweep>(home, rules));
        // The copy steps are prepared at once on their threads, from the same
        // cells: one says what is wrong with an area, once, whatever the
        // thread count.
        kernels.back()->setReportsNonFinite(t == 0);
    }
    // On two threads the cells' part is one task beside the boundary set's
    // changes: measured on 2048 x 2048 with 40,000 cells, groups of cells
    // on both threads (with their slot tables) took twice the CPU time of
    // one task, as the cells' and sites' records move between the cores,
    // and finished later. From three threads on, several groups a thread,
    // so that the thread that also makes the boundary set's changes takes
    // fewer of them (not measured: the machine has two cores).
    if (threads > 2) {
        while (groupCount < 4 * threads)
            groupCount *= 2;
        for (int g = 0; g < groupCount; ++g)
            groupSlots.push_back(std::make_unique<GroupSlots>(home.siteRecords()));
    }
    groupSteps.resize(static_cast<std::size_t>(groupCount));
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

void StripSweep::sweepPhase(int phase, std::uint64_t base, const CopySweep::Conditions& conditions)
{
    // The phase's strips, longest list first, so that the threads run out
    // of work at nearly the same time.
    std::vector<int> order;
    for (int strip = phase; strip < stripCount; strip += 2)
        order.push_back(strip);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return visits[static_cast<std::size_t>(a)].size() > visits[static_cast<std::size_t>(b)].size();
    });

    // Every strip of the phase, in any order on any thread: each strip's
    // draws, copies and log are its own. Each thread first takes the cells'
    // areas into its own copy step. With several groups of cells, the
    // boundary set's changes of the even phase come last in the odd phase
    // (freeing the even phase's completion for the groups): the strips
    // neither read nor change the set (their changes of it go to their
    // logs), and the odd phase's own come after these.
    std::atomic<std::size_t> next{0};
    const bool evenChangesLater = groupCount > 1;
    const std::size_t stripTasks = order.size() + (phase == 1 && evenChangesLater ? 1 : 0);
    timedOnEveryThread([&](int thread) {
        CopySweep& kernel = *kernels[static_cast<std::size_t>(thread)];
        kernel.preparePlaces(conditions);
        for (std::size_t k = next.fetch_add(1); k < stripTasks; k = next.fetch_add(1)) {
            if (k == order.size()) {
                applyBoundaryChanges(0);
                continue;
            }
            const int strip = order[k];
            RandomGenerator generator;
            generator.setState(mixed(base + static_cast<std::uint64_t>(strip + 1) * 0xD1B54A32D192ED03ULL));
            CopySweep::ChangeLog& log = logs[static_cast<std::size_t>(strip)];
            log.transfers.clear();
            log.boundary.clear();
            kernel.sweepPlaces(visits[static_cast<std::size_t>(strip)], generator, log);
        }
    });

    // What the strips left undone, strip by strip, each in the order it
    // happened. The boundary set's changes (which touch nothing of the
    // cells) are one task (with several groups, in the odd phase only; see
    // above); the cells' part is a task per group of cells
    // that walks every strip's log and takes its own cells' part of each
    // transfer. A cell sees the same updates in the same order on any
    // number of threads. On several, the sites' slots in the cells' lists,
    // which two groups would share, are kept per group until the sweep's
    // end (see run).
    std::atomic<int> nextTask{0};
    const int first = phase == 1 || !evenChangesLater ? -1 : 0;
    timedOnEveryThread([&](int) {
        for (int task = first + nextTask.fetch_add(1); task < groupCount; task = first + nextTask.fetch_add(1)) {
            if (task < 0)
                applyBoundaryChanges(phase);
            else
                completeCells(phase, task);
        }
    });
    for (int strip = phase; strip < stripCount; strip += 2)
        if (!logs[static_cast<std::size_t>(strip)].transfers.empty()) {
            lattice.noteStripTransfersCompleted();
            break;
        }
}

void StripSweep::applyBoundaryChanges(int phase)
{
    for (int strip = phase; strip < stripCount; strip += 2)
        lattice.applyBoundaryChanges(logs[static_cast<std::size_t>(strip)].boundary);
}

void StripSweep::completeCells(int phase, int group)
{
    Cell* const* const cellByTag = lattice.cellTags().cellsByTag().data();
    // The group's steps in the logs' order. (The medium keeps no list, area
    // or centroid.)
    const std::uint32_t mediumTag = lattice.medium().tag();
    std::vector<CellStep>& steps = groupSteps[static_cast<std::size_t>(group)];
    steps.clear();
    for (int strip = phase; strip < stripCount; strip += 2) {
        for (const CopySweep::ChangeLog::Transfer& copy : logs[static_cast<std::size_t>(strip)].transfers) {
            if (copy.fromTag != mediumTag && groupOf(copy.fromTag) == group)
                steps.push_back({copy.site, cellByTag[copy.fromTag], false});
            if (copy.toTag != mediumTag && groupOf(copy.toTag) == group)
                steps.push_back({copy.site, cellByTag[copy.toTag], true});
        }
    }

    // Each step reads a cell, its list's end, the slot of a site that goes
    // and the record of the site that takes its slot, all scattered: they
    // are fetched some steps ahead, the cell and the site first, then what
    // they point at. (Only hints: the steps between may change the lists.
    // The slots read here are the sites' own, which no group writes while
    // the tasks run.)
    constexpr std::size_t cellsAhead = 16;
    constexpr std::size_t listsAhead = 8;
    constexpr std::size_t movedAhead = 4;
    const std::size_t count = steps.size();
    GroupSlots* const slots = groupCount > 1 ? groupSlots[static_cast<std::size_t>(group)].get() : nullptr;
    for (std::size_t k = 0; k < count; ++k) {
        if (k + cellsAhead < count) {
            const CellStep& ahead = steps[k + cellsAhead];
            prefetchForRead(&ahead.cell->ownedSites());
            prefetchForRead(&ahead.cell->variables());
            prefetchForRead(ahead.site);
        }
        if (k + listsAhead < count) {
            const CellStep& ahead = steps[k + listsAhead];
            const std::vector<Site*>& list = ahead.cell->ownedSites();
            prefetchForRead(ahead.cell->variables().data() + ACTUAL_AREA);
            if (!list.empty())
                prefetchForRead(&list.back());
            if (!ahead.gains && ahead.site->ownerSlot < list.size())
                prefetchForRead(&list[ahead.site->ownerSlot]);
        }
        if (k + movedAhead < count) {
            const CellStep& ahead = steps[k + movedAhead];
            const std::vector<Site*>& list = ahead.cell->ownedSites();
            if (!ahead.gains && !list.empty())
                prefetchForWrite(list.back());
        }
        const CellStep& step = steps[k];
        if (slots == nullptr) {
            if (step.gains)
                step.cell->addSite(*step.site);
            else
                step.cell->removeSite(*step.site);
        } else {
            slots->cell = step.cell;
            if (step.gains)
                step.cell->addSiteKeeping(*step.site, *slots);
            else
                step.cell->removeSiteKeeping(*step.site, *slots);
        }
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
    for (int phase = 0; phase < 2; ++phase)
        sweepPhase(phase, base, conditions);
    // The slots the groups kept, into the sites. Each site's final owner set
    // its slot last, in its own group's table; no two groups write one site.
    if (groupCount > 1) {
        timedOnEveryThread([&](int thread) {
            for (int group = thread; group < groupCount; group += threadCount)
                groupSlots[static_cast<std::size_t>(group)]->writeBack();
        });
    }
#ifndef NDEBUG
    const std::string problem = lattice.validate();
    if (!problem.empty()) {
        std::cerr << "lattice inconsistent after a strip sweep: " << problem << "\n";
        std::abort();
    }
#endif
}
