#pragma once

#include "world/CopySweep.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Lattice;
class RuleSet;

// The copy step over vertical strips of the lattice, for big dishes: a
// different visiting order from CopySweep's (so not the same results, but
// the same model), in which a strip's tables stay in the cache and strips
// that do not touch run on several threads at once.
//
// Each iteration the strips start at a random column. The even strips are
// swept, then the odd ones; the strips of one phase are at least a strip
// apart, wider than anything a copy reads or writes, so they never meet.
// Each strip visits its own boundary sites in its own random order, with
// its own generator (seeded from one draw of the program's generator per
// iteration and the strip's number), through CopySweep::sweepPlaces: the
// owner tables and marks change at once; the boundary set's changes and
// the cells' site lists, areas and centroids are logged and brought up to
// date after the phase, strip by strip in strip order. Within a phase a
// strip sees the cells' areas as they stood when the phase began plus its
// own copies, not those made in other strips of the same phase; migration
// and dragging see the centroids of the phase's start. The result depends
// on the program generator's state and the strip count only: never on the
// number of threads or on which thread sweeps which strip.
class StripSweep {
public:
    // Fewest strips, and narrowest strip: a copy reads owners two columns
    // away and writes marks one away, so two strips of one phase with a
    // strip of at least four columns between them never read what the
    // other writes.
    static constexpr int minStrips = 8;
    static constexpr int minStripWidth = 8;
    // Width of a strip aimed at by stripCountFor: its tables (owner tags,
    // marks) fit in a core's second-level cache on the lattices that need
    // strips.
    static constexpr int preferredStripWidth = 64;
    // Most threads a sweep accepts.
    static constexpr int maxThreads = 64;

    // The strip count used for a lattice `width` sites wide: about one per
    // preferredStripWidth columns, even, at least minStrips. 0 when the
    // lattice is too narrow for minStrips strips of minStripWidth.
    static int stripCountFor(int width);

    // A sweep of `strips` strips (even, at least minStrips, each at least
    // minStripWidth wide on `lattice`) on `threads` threads (1 to
    // maxThreads; the calling thread is one of them). The lattice and rules
    // must outlive it. Call setStateCount before the first sweep.
    StripSweep(Lattice& lattice, const RuleSet& rules, int strips, int threads);
    ~StripSweep();
    StripSweep(const StripSweep&) = delete;
    StripSweep& operator=(const StripSweep&) = delete;

    // Empty when `strips` strips on `threads` threads can sweep a lattice
    // `width` sites wide; otherwise one line saying what is accepted.
    static std::string refusal(int width, int strips, int threads);

    // Sizes the state tallies for rules with `stateCount` states.
    void setStateCount(std::size_t stateCount);

    // One sweep over the lattice's boundary set; draws three numbers from
    // the program's generator.
    void run(const CopySweep::Conditions& conditions);

    int strips() const { return stripCount; }
    int threads() const { return threadCount; }

    // Boundary sites visited and sites that reached the energy test over
    // every sweep since construction, as CopySweep counts them.
    std::uint64_t sitesVisited() const;
    std::uint64_t copyAttempts() const;
    // CPU seconds of the sweeps had every thread a core of its own: for
    // each round of work shared out among the threads, the CPU time of the
    // busiest thread, plus what the calling thread does alone; summed over
    // every sweep since construction. On one thread, the sweeps' CPU time.
    double busiestThreadSeconds() const { return busiestSeconds; }

private:
    // Runs `job(thread)` on every thread of the pool, the calling thread as
    // thread 0, and returns when all are done.
    void onEveryThread(const std::function<void(int)>& job);
    void poolThread(int thread);
    // Sorts the boundary set's members into the strips' visit lists, in the
    // set's order.
    void listVisits(int origin);
    // Sweeps the strips of one phase (0: even, 1: odd) and completes what
    // they logged.
    void sweepPhase(int phase, std::uint64_t base, const CopySweep::Conditions& conditions);
    // Makes the boundary set's changes the strips of phase `phase` logged,
    // in strip order.
    void applyBoundaryChanges(int phase);
    // Brings the cells of group `group` (see groupOf; a single group on up
    // to two threads) up to date with the phase's logged transfers.
    void completeCells(int phase, int group);
    // The group of the cell with tag `tag` when the logs are completed on
    // several threads: tags in blocks of eight, so that cells made one after
    // the other (whose records lie side by side) mostly share a thread.
    int groupOf(std::uint32_t tag) const { return static_cast<int>((tag >> 3) & static_cast<std::uint32_t>(groupCount - 1)); }
    // Runs `job(thread)` on every thread and adds the busiest thread's CPU
    // time to busiestSeconds.
    void timedOnEveryThread(const std::function<void(int)>& job);

    Lattice& lattice;
    int stripCount;
    int threadCount;
    // One copy step per thread: each keeps its own area records.
    std::vector<std::unique_ptr<CopySweep>> kernels;
    // Each strip's boundary sites, by owner-table place.
    std::vector<std::vector<std::uint32_t>> visits;
    std::vector<CopySweep::ChangeLog> logs;
    // The strip of each column of the padded owner table (margins
    // included) for the present origin.
    std::vector<int> stripOfPaddedColumn;
    // listVisits's strip of each member of the boundary set, and how many
    // members of each thread's share of the set fall in each strip.
    std::vector<std::uint16_t> stripOfMember;
    std::vector<std::size_t> shareCounts;
    // The slots of the sites each group of cells handles while the logs
    // are completed (with one group the sites' own slots serve).
    struct GroupSlots;
    int groupCount = 1;
    std::vector<std::unique_ptr<GroupSlots>> groupSlots;
    // One update of a cell: `site` joins it (gains) or leaves it.
    struct CellStep {
        Site* site;
        Cell* cell;
        bool gains;
    };
    // Each group's steps of the present phase, in the logs' order.
    std::vector<std::vector<CellStep>> groupSteps;
    double busiestSeconds = 0.0;
    // CPU time of each thread in the present round.
    std::vector<double> roundSeconds;

    // The pool: threads 1 .. threadCount - 1 wait for a new round.
    std::vector<std::thread> pool;
    std::mutex poolMutex;
    std::condition_variable roundStarted;
    std::condition_variable roundFinished;
    const std::function<void(int)>* roundJob = nullptr;
    std::uint64_t round = 0;
    int running = 0;
    bool stopping = false;
};
