#pragma once

#include "world/CellLogCompletion.h"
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
// date after the phase, in strip order (the even phase's cells while the
// odd strips are swept, where nothing reads them). Within a phase a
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

    // With true, the even strips' logs are always completed before the odd
    // strips are swept, as when the sweep reads centroids; otherwise
    // alongside them where that is safe. For tests that check both leave
    // the same dish.
    void completeEvenPhaseFirst(bool first) { evenPhaseFirst = first; }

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
    // A piece of a sweep that one thread does alone: sweeping a strip, or
    // completing what the strips of a phase (0: even, 1: odd) logged: the
    // boundary set's changes, or the cells (see CellLogCompletion): sorting
    // the logs into the cells' steps, then taking the steps of a group of
    // cells, then writing back that group's slots; or all three at once.
    struct Task {
        enum class Kind { Strip, BoundaryChanges, GatherCells, CompleteCells, FinishCells, AllCells };
        Kind kind;
        int phase;
        // The strip, or the group of cells.
        int number;
    };
    // The strips of phase `phase`, longest visit list first, so that the
    // threads run out of work at nearly the same time.
    void addStripTasks(int phase, std::vector<Task>& tasks) const;
    // Completes the logs of phase `phase` on every thread.
    void completePhase(int phase);
    // Runs every task once, each thread taking the next one not taken.
    // With `prepare`, each thread's copy step first takes the cells' areas
    // and the conditions.
    void runTasks(const std::vector<Task>& tasks, const CopySweep::Conditions* prepare);
    // Sweeps strip `strip` with its own generator, into its log.
    void sweepStrip(CopySweep& kernel, int strip);
    // Makes the boundary set's changes the strips of phase `phase` logged,
    // in strip order.
    void applyBoundaryChanges(int phase);
    // Sorts the transfers the strips of phase `phase` logged into the
    // cells' steps.
    void gatherCells(int phase);
    // Runs `job(thread)` on every thread and adds the busiest thread's CPU
    // time to busiestSeconds.
    void timedOnEveryThread(const std::function<void(int)>& job);

    Lattice& lattice;
    // The present sweep's number that every strip's generator comes from.
    std::uint64_t sweepBase = 0;
    int stripCount;
    int threadCount;
    bool evenPhaseFirst = false;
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
    CellLogCompletion completion;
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
