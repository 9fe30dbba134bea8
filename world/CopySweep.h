#pragma once

#include "lattice/Builtins.h"
#include "lattice/Lattice.h"
#include "lattice/RandomGenerator.h"
#include "lattice/Site.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Cell;
class RuleSet;

// The copy step of the model: once per iteration every boundary site, in
// random order, may take over the owner of one of its neighbours. It keeps
// its own compact tables by cell tag so that an attempt reads neither the
// cell objects nor the site records; the lattice it works on stays the
// only owner of sites, owners and boundary marks.
//
// Aligned to a cache line: the strip sweep runs one per thread, and each
// writes its generator and counts on every visit; two of them sharing a
// line at the ends of their objects made the threads take it from each
// other all the time.
class alignas(64) CopySweep {
public:
    // What one sweep needs from the world besides the lattice and the rules.
    struct Conditions {
        // "Membrane Flux": the scale of the acceptance of uphill copies.
        float temperature = 0.0f;
        // State index of "OBSTRUCTION": its cells neither lose nor gain sites.
        int obstructionState = 0;
        // The site a dragged cell is pulled towards, or null.
        const Site* dragTarget = nullptr;
    };

    // Neighbour slots whose owners enter the adhesion energy: all 20.
    static constexpr int energyNeighbourCount = Site::neighbourCount;

    // A copy step on `lattice` with the adhesions of `rules`; both must
    // outlive it. Call setStateCount before the first sweep.
    CopySweep(Lattice& lattice, const RuleSet& rules);

    // Sizes the state tallies for rules with `stateCount` states.
    void setStateCount(std::size_t stateCount);

    // One sweep over the lattice's boundary set.
    void run(const Conditions& conditions);

    // What a sweep over part of the lattice (sweepPlaces) leaves undone,
    // in the order it happened, for its caller to complete.
    struct ChangeLog {
        struct Transfer {
            Site* site;
            std::uint32_t fromTag;
            std::uint32_t toTag;
        };
        // Every copy made: the cells' lists, areas and centroids are not
        // updated (the caller does that, in the logs' order).
        std::vector<Transfer> transfers;
        // The boundary set's changes (Lattice::applyBoundaryChanges).
        std::vector<Lattice::BoundaryChange> boundary;
    };
    // Takes the cells' areas, states and the conditions for the
    // sweepPlaces calls that follow, as run does for itself. No cell may
    // change until the last of them has returned.
    void preparePlaces(const Conditions& conditions);
    // With false, preparing never writes the non-finite area diagnostic: for
    // all but one of the copy steps of a sweep that prepares several at
    // once on several threads, which would report the same cell each.
    void setReportsNonFinite(bool reports) { reportsNonFinite = reports; }
    // A sweep over the given owner-table places of boundary sites only,
    // for a sweep that runs several parts of the lattice at once, each with
    // its own CopySweep: shuffles them with `generator`, then visits each
    // as run does, drawing from `generator` alone. The owner tables and
    // boundary marks change as copies are made; everything else is logged
    // in `log`. The areas the energy sees are those taken by preparePlaces
    // plus this call's own copies; they are back at the prepared values when
    // it returns. The caller must keep other threads out of everything
    // within three columns of these sites.
    void sweepPlaces(std::vector<std::uint32_t>& places, RandomGenerator& generator, ChangeLog& log);
    // Takes the copies of `log`, made by a sweepPlaces call of another copy
    // step, into the areas preparePlaces took: one subtraction or addition
    // a copy in the log's order, as Cell::removeSite and addSite make them
    // when the log is completed, so the areas are those the cells will
    // have, and later sweepPlaces calls need not wait for the cells. True
    // when a cell came down to one site on the way (removeSite then reads
    // the site's neighbours' owners).
    bool takeLoggedAreas(const ChangeLog& log);
    // Whether the prepared sweep reads the cells' centroids (a migrating
    // cell or a drag target): then the cells must be up to date before it.
    bool readsCentroids() const { return migrationPresent || now.dragTarget != nullptr; }

    // One copy attempt of `candidate` into `site`, outside a sweep: the
    // energy test and, on acceptance, the transfer. True when the copy was
    // made.
    bool tryCopy(Site& site, Cell& candidate, const Conditions& conditions);

    // The energy change of a copy of `candidate` into `site` as an attempt
    // works it out (the kernel in use, the same roundings), without the
    // test or the transfer.
    float energyChange(Site& site, Cell& candidate, const Conditions& conditions);
    // The same change written out plainly from the cells and the rules, as
    // the reference the fast kernels are checked against: the site's
    // adhesion with each of its 20 neighbours before and after the copy, the
    // area terms of the two cells and the migration bonus. Slow; never used
    // by a sweep.
    float referenceEnergyChange(const Site& site, const Cell& candidate) const;

    // The adhesion kernels. Fastest picks by the number of states: for at
    // most six, the neighbours' states are tallied in the bytes of one sum
    // (Keyed), with one SSE2 lane per state for at most four where the
    // build has SSE2; beyond six, by a histogram (Histogram). A kernel
    // forced for tests is used where it can be (Keyed up to six states),
    // so that every kernel can be checked on any machine, SSE2 or not.
    enum class Kernel { Fastest, Keyed, Histogram };
    void forceKernel(Kernel kernel) { forcedKernel = kernel; }
    // The owner tags a sweep reads: the 16-bit table where every cell tag
    // fits (Fastest), or always the 32-bit one (Wide), for tests that check
    // both give the same sweep.
    enum class TagWidth { Fastest, Wide };
    void forceTagWidth(TagWidth width) { forcedTagWidth = width; }
    // When a sweep brings the cells' site lists, areas and centroids up to
    // date: at the end, from a log of its copies, or at every copy.
    // Fastest logs on a lattice whose tables outgrow the caches (where a
    // copy would wait for a cell and a site record) and nothing reads the
    // cells mid-sweep; AtEnd logs whenever nothing does (migration and a
    // drag target read centroids); Immediate never logs. For tests that
    // check each leaves the same dish.
    enum class CellBookkeeping { Fastest, AtEnd, Immediate };
    void forceCellBookkeeping(CellBookkeeping when) { forcedBookkeeping = when; }

    // Boundary sites visited and sites that reached the energy test, summed
    // over every sweep since construction (for measurements).
    std::uint64_t sitesVisited() const { return visited; }
    std::uint64_t copyAttempts() const { return attempted; }

private:
    // What an attempt reads of a cell, by tag. The medium's area terms
    // are zeros, which give it no area energy; actualArea follows every
    // transfer of the sweep.
    struct alignas(32) CellRecord {
        float actualArea = 0.0f;
        float goalArea = 0.0f;
        float bulkModulus = 0.0f;
        int state = 0;
        // Cell::areaEnergyOf of the three above with delta 0, +1 and -1:
        // what an attempt adds, worked out when the area changes (by
        // refreshAreaTerms) instead of on every attempt.
        float areaKeep = 0.0f;
        float areaGain = 0.0f;
        float areaLose = 0.0f;
        // 1 where the cell's bonds with itself count (not in state 0),
        // else 0: the unit of its bond mark in the keyed tally.
        std::uint32_t bondUnit = 0;
        void refreshAreaTerms();
    };

    // Fills the per-tag tables from the cells and notes the conditions.
    void prepare(const Conditions& conditions);
    // The kernel reads the owners from one tag table, the lattice's 16-bit
    // one where every tag fits (half the bytes per neighbourhood) or its
    // 32-bit one: each function below that reads owners takes the table
    // (`table`, or the site's entry in it, `centre`) and is made for both.
    //
    // The energy test and the transfer of an attempt on the site at `place`
    // in the owner tables; inlined into the sweep, which makes one for
    // nearly every site it visits.
    // `kernel` is the adhesion kernel (keyedKernel) when the caller fixed
    // it at compile time, or 0 to read keyedKernel on every attempt.
    template <int kernel = 0, typename Tag>
    ZORVANE_ALWAYS_INLINE bool attempt(const Tag* table, std::size_t place, std::uint32_t candidateTag);
    // The energy change of that attempt: adhesion, area terms and migration.
    template <int kernel = 0, typename Tag>
    ZORVANE_ALWAYS_INLINE float energyChangeAt(const Tag* table, std::size_t place, std::uint32_t ownerTag,
                                               std::uint32_t candidateTag);
    // `after` less the migration terms of the two cells for the site at
    // `place` (in that order); kept out of the attempt, which needs it only
    // when some cell migrates, so that it holds no registers there.
    [[gnu::noinline]] float withMigration(float after, std::size_t place, std::uint32_t ownerTag,
                                          std::uint32_t candidateTag) const;
    // The adhesion energies of the site before and after the copy.
    template <int kernel = 0, typename Tag>
    ZORVANE_ALWAYS_INLINE void adhesionEnergies(const Tag* centre, std::uint32_t ownerTag, std::uint32_t candidateTag,
                                                float& before, float& after);
    // The pick among the candidates listed one by one (see run);
    // noPick when a drag shortcut has already handed the site over.
    template <typename Tag>
    std::uint32_t pickFromList(const Tag* table, std::size_t place, std::uint32_t ownerTag,
                               const std::uint32_t* around);
    // visitPlaces on one of the tag tables, with the marks as bytes
    // (Lattice::boundaryMarks) or as bits (Lattice::refreshedMarkBits), and
    // with the fetches ahead for a tag table beyond the caches (farTags).
    // `kernel` as for attempt.
    template <typename Tag, bool bitMarks, bool farTags, int kernel, typename Mark>
    void visitPlacesIn(const Tag* table, const Mark* marks, const std::uint32_t* places, std::size_t count);
    // visitPlacesIn with the lane kernels (1 to 4 states) fixed at compile
    // time, so an attempt takes no switch over the state count.
    template <typename Tag, bool bitMarks, bool farTags, typename Mark>
    void visitPlacesWithKernel(const Tag* table, const Mark* marks, const std::uint32_t* places, std::size_t count);
    static constexpr std::uint32_t noPick = 0xFFFFFFFFu;
    // Says on the lattice's diagnostics which area term of the cell is NaN
    // or infinite, once per rule set (see setStateCount): such a term makes
    // the energy change of the cell's copies NaN, and they are refused.
    void reportNonFinite(const Cell& cell);
    // Hands the site over and brings the records' areas in step.
    void transfer(std::size_t place, std::uint32_t fromTag, std::uint32_t toTag);
    // The records' part of it: one site less for `fromTag`, one more for
    // `toTag` (the medium's record keeps its zeros).
    void stepAreas(std::uint32_t fromTag, std::uint32_t toTag);
    // The same in a sweep that leaves the cells to the end (deferCells):
    // the lattice's tables the sweep reads change now, the copy is logged.
    ZORVANE_ALWAYS_INLINE void transferDeferred(std::size_t place, std::uint32_t fromTag, std::uint32_t toTag);
    // The same for sweepPlaces: the lattice's part, logged.
    [[gnu::noinline]] void transferLogged(std::size_t place, std::uint32_t fromTag, std::uint32_t toTag);
    // The site record at `place` in the owner tables: only a copy and the
    // migration and drag rules need it, so the visiting order holds places
    // alone and the record is found from the place when it is.
    Site& siteAtPlace(std::size_t place) const;
    // The column and row of `place` in the padded owner tables (the site's
    // own are two less).
    struct PaddedPosition {
        std::size_t col;
        std::size_t row;
    };
    PaddedPosition paddedPosition(std::size_t place) const;
    // The index of that site's record.
    std::size_t siteIndex(PaddedPosition at) const { return (at.col - 2) + (at.row - 2) * static_cast<std::size_t>(width); }
    // Visits the given places of boundary sites in the given order (steps 1
    // to 5 of a sweep for each); the sweep passes its shuffled order.
    void visitPlaces(const std::uint32_t* places, std::size_t count);
    // Asks for the cache lines of the owner tags around `centre`. Forced
    // inline: as a call of its own GCC finds it changes no memory and drops
    // every call (see prefetchForRead).
    template <typename Tag>
    void prefetchNeighbourhood(const Tag* centre) const;
    // Sum of tallyKeys over the owners of the 20 neighbours of `centre`.
    template <typename Tag>
    std::uint64_t neighbourKeySum(const Tag* centre) const;

    // The tally counts neighbour states in the bytes of one 64-bit sum for
    // up to this many states (bytes 0-5; bytes 6 and 7 count the bonds),
    // in stateTally beyond.
    static constexpr int keyedStateCount = 6;
    static constexpr int ownBondByte = 6;
    static constexpr int candidateBondByte = 7;
    // How far ahead it fetches the boundary mark of a visit.
    static constexpr std::size_t markLookAhead = 16;
    // How far ahead it fetches the owner tags around a visit, and the size
    // of tag table above which it does (below, the table stays in cache).
    static constexpr std::size_t tagLookAhead = 24;
    // How far ahead it fetches the owner's record on such a lattice.
    static constexpr std::size_t ownerLookAhead = 10;
    static constexpr std::size_t cachedTagBytes = std::size_t{1} << 20;
    // Whether the tag table the sweep reads is larger than that.
    bool tagsOutgrowCaches() const;

    Lattice& lattice;
    const RuleSet& rules;
    Conditions now;
    // What a sweep draws from: a copy of the program's generator (or of the
    // one sweepPlaces was given), handed back when it ends. A copy of its
    // own, so that the many draws of a sweep read no pointer.
    RandomGenerator draws;
    // Where sweepPlaces notes what it leaves undone; null in run.
    ChangeLog* changeLog = nullptr;
    // Whether run leaves the cells' bookkeeping of its copies to the end
    // of the sweep (copies): only when nothing reads a centroid while it
    // runs, which migration and a drag target do.
    bool deferCells = false;
    // deferCells or changeLog: a copy does not go through the lattice's
    // transfer.
    bool divertCopies = false;
    std::vector<Lattice::SweepCopy> copies;
    std::size_t stateCount = 0;
    bool keyedTally = false;
    // The case of the keyed kernel: the state count where the tally is
    // summed one SSE2 lane per state, laneCases more where it is not.
    static constexpr int laneCases = 8;
    int keyedKernel = 0;
    Kernel forcedKernel = Kernel::Fastest;
    TagWidth forcedTagWidth = TagWidth::Fastest;
    CellBookkeeping forcedBookkeeping = CellBookkeeping::Fastest;
    // Whether any cell is in the obstruction state.
    bool obstructionsPresent = false;
    // Whether any cell has a desired vector (no migration bonus otherwise).
    bool migrationPresent = false;
    // The tally key of each cell by tag: one in the byte of its state.
    std::vector<std::uint64_t> tallyKeys;
    std::vector<CellRecord> records;
    // The areas sweepPlaces starts from, by tag: those preparePlaces took,
    // plus the copies takeLoggedAreas took in.
    std::vector<float> placesAreas;
    // Tags whose area terms a copy of sweepPlaces changed: sweepPlaces sets
    // their areas back when it returns, the next visitPlaces their terms.
    std::vector<std::uint32_t> staleAreaTerms;
    // Neighbour counts by state where the keyed tally does not fit.
    std::vector<int> stateTally;
    std::vector<float> stateCounts;
    // The owner-table places of the boundary set's members in visiting
    // order. Reused between sweeps.
    std::vector<std::uint32_t> order;
    // What an attempt reads of the lattice and the rules, taken by prepare
    // as plain pointers, so that each read is one load from the sweep
    // rather than a chain through the lattice or the rule set.
    const std::uint32_t* tagTable = nullptr;
    const std::uint16_t* shortTagTable = nullptr;
    // Whether the sweep reads shortTagTable rather than tagTable.
    bool shortTags = false;
    std::ptrdiff_t stride = 0;
    // 2^64 / stride rounded up, for siteAtPlace.
    std::uint64_t strideReciprocal = 0;
    int width = 0;
    Site* siteRecords = nullptr;
    Cell* const* cellByTag = nullptr;
    std::uint32_t mediumTag = 0;
    const std::vector<float>* adhesionRows = nullptr;
    const float* selfAdhesions = nullptr;
    // The adhesion rows again, four floats a state, for rule sets of at
    // most four states.
    std::vector<float> laneRows;
    // Logarithms of the 32768 possible draws / 32767.
    const double* logDraw = nullptr;
    bool nonFiniteReported = false;
    bool reportsNonFinite = true;
    std::uint64_t visited = 0;
    std::uint64_t attempted = 0;
};
