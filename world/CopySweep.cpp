#include "world/CopySweep.h"

#include "lattice/Cell.h"
#include "lattice/Lattice.h"
#include "lattice/OwnerTagMask.h"
#include "lattice/RandomGenerator.h"
#include "rules/RuleSet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// One sweep, as the model defines it:
//  1. Visit every member of the boundary set once, in an order shuffled
//     uniformly when the sweep starts; skip sites without a boundary mark.
//  2. Skip the site when its owner O is an obstruction cell, or when giving
//     it away would cut O around it (the local connectivity test on the 8
//     adjacent sites; the medium always passes).
//  3. Candidates: the medium, then the owner of each direct neighbour that
//     is neither O nor an obstruction cell, once per such neighbour. Pick
//     one by a draw modulo the list length; stop when the pick is O or
//     would not be connected around the site after taking it.
//  4. Energy before and after the copy: adhesion with the owners of the 20
//     neighbours (the own cell at the self value, every other owner at the
//     matrix entry of its state) plus the area energies of O and the pick;
//     a migrating cell takes a site at its front, or gives up one at its
//     back, for the length of its desired vector less.
//  5. Accept when the energy does not rise; otherwise with the probability
//     acceptanceBase^(-change / temperature) against a uniform draw. A
//     change that is not a number is never accepted. An accepted copy goes
//     through the lattice's transfer (its cell bookkeeping may wait for the
//     end of the sweep, see below; the result is the same).
// A dragged cell skips 4 and 5: sites that point away from the drag target
// go to the medium at once, neighbouring sites that point towards it join
// the cell at once.
//
// The tricks, none of which changes a result:
//  - Owners are compared by tag in the lattice's padded tag table: a
//    neighbourhood lies at fixed offsets (no wrap-around tests) and the
//    connectivity test is one block compare and a table lookup.
//  - The owner's block mask from that test also tells which direct
//    neighbours O owns, so the pick's candidates need no loads or compares
//    of their own: only the picked neighbour's tag is read. The mask of
//    the others, the list's length and its reciprocal are table lookups
//    (by block mask, then by that mask), not bit arithmetic.
//  - Neighbour states are tallied by summing 64-bit keys with one byte per
//    state, one addition per neighbour instead of a histogram.
//  - With at most four states the adhesion products are one SSE
//    multiplication per energy, and the two energies are summed side by
//    side in two lanes, each lane adding in state order as a scalar sum.
//  - The adhesion kernels take plain values and return both energies by
//    value, and the keyed kernels' arguments are only built on their own
//    path: nothing of an attempt's energy goes through the stack.
//  - The visit loop is a template over the lane kernel (one to four
//    states), so an attempt takes no switch over the state count.
//  - The migration terms are a call of their own, made only when some
//    cell migrates: inlined, their operands were saved to the stack on
//    every attempt of every sweep.
//  - An attempt reads per-tag records, not the cell objects or site records.
//    Each record holds its cell's three area terms (keeping, gaining and
//    losing a site), refreshed whenever the area changes: an attempt adds
//    them instead of working them out (same expression, same floats).
//  - The logarithm of every possible draw is tabled, so that acceptance
//    compares logarithms instead of calling pow for every uphill copy.
//  - The owner tags are read in 16 bits while every cell tag fits (the
//    lattice keeps both tables): half the bytes per neighbourhood and a
//    table that stays in cache longer; the kernel is a template over the
//    tag type, so the 32-bit table past 65536 tags runs the same code.
//  - The visiting order holds 32-bit places only: no visit reads a site
//    record, Cell object or owner pointer; a copy (and the migration and
//    drag rules) finds its site record from the place by a multiplication
//    with the stride's rounded-up reciprocal (exact for 32-bit places; a
//    division would stall every copy).
//  - A copy hands the lattice both owners (it knows them by tag), so the
//    lattice does not look the old one up again, and the records' areas
//    step by one as the cells' do, from the same values, instead of being
//    read back from the cells; the cell's centroid update skips the
//    shift of the site's corner across the wrap when the shift is zero.
//    (Measured: gathering the enclosure test only for the marked
//    neighbours of the new owner costs more instructions than the
//    branch-free test of all four, so noteOwnerChangeInto keeps the latter.)
//  - The visit loop runs twice over one inlined body: up to the last few
//    visits without the bounds tests of the fetches ahead, then with them.
//  - Marks are fetched a few visits ahead; on a lattice whose tag table
//    outgrows the caches the tag neighbourhood too, and a little later the
//    owner's record and tally key, which are found through that tag, and
//    those of the direct neighbours' owners (the candidates) and the keys
//    of the owners two rows away: among 40,000 cells the keys summed for
//    the energy missed the caches often enough to be the loop's main wait.
//  - The lattice's large tables (the tag and owner tables, marks, the
//    boundary set's positions, the site records and pointers) sit in huge
//    pages from 4 MiB up (HugePageAllocator): read at random places, they
//    would otherwise miss a page translation on most visits; below that
//    size they stay ordinary, where rounding up only costs.
//  - visitPlaces takes the list of places to visit, so the visiting order
//    is the caller's: the sweep passes its shuffled boundary set.
//  - Without migration or a drag target nothing reads a cell, a site
//    record or the owner-pointer table while the sweep runs, so on a
//    lattice whose tag table outgrows the caches a copy changes only what
//    the sweep reads back (the tag tables and the mark bits) and is
//    logged, with the boundary set's inserts and erases; the set, the mark
//    table, the cells' lists, areas and centroids, the site records and
//    the pointer table follow after the sweep by replaying the logs in order
//    (the same removeSite/addSite calls, so the same float additions),
//    with its scattered records fetched well ahead: a copy away from the
//    lattice's edges no longer waits for a Cell object or a site record.
//    (On smaller lattices the log
//    costs more instructions than the waits it saves: 2.67e9 against
//    2.62e9 on the 20 x 20 demo.)
//  - Such a sweep also reads and writes the boundary marks as bits, packed
//    from the byte marks when it starts and written back to them when it
//    ends: an eighth of the bytes (512 KiB at 2048 x 2048), so the marks
//    of a visit and of a copy's neighbours are mostly found in the
//    second-level cache. The byte marks stay what everything else reads and
//    writes (the strip sweep's threads among them, which so never share a
//    word of bits).
//  (Measured at 2048 x 2048 and not kept: the tally key inside the cell's
//  record, 32 bytes a cell, and 32-bit keys with 5-bit fields for up to
//  four states, were both slower or no faster than dense 64-bit keys with
//  the fetches above; so were membership bits for the boundary set.)

namespace {

// The base of the acceptance probability as the model states it: e, to
// the digits the model was defined with (the last ones matter for which
// draws accept).
constexpr double acceptanceBase = 2.718281828459;
// Cosine of the cone (about 31.8 degrees) around a migrating cell's desired
// vector in which it takes sites more easily, and around its opposite in
// which it gives them up more easily. Compared in single precision.
constexpr float migrationCosine = 0.85f;
// Cosine of the cone (about 18.2 degrees) around the direction to the drag
// target in which a dragged cell takes a neighbouring site at once, and
// around its opposite in which it lets go at once. Compared in double
// precision.
constexpr double dragCosine = 0.95;

// Uniform integer in 0 to `upper` from the 15-bit generator; sets longer
// than the generator's range take a second draw.
inline std::size_t uniformUpTo(std::size_t upper, RandomGenerator& draws)
{
    // A draw scaled onto 0..upper by multiplication: as even as a modulo
    // and without a division per element.
    if (upper < static_cast<std::size_t>(RandomGenerator::maxValue))
        return (static_cast<std::size_t>(draws.next()) * (upper + 1)) >> 15;
    const std::size_t wide = (static_cast<std::size_t>(draws.next()) << 15) | static_cast<std::size_t>(draws.next());
    return (wide * (upper + 1)) >> 30;
}

// Puts the `count` places in an order drawn uniformly from `draws` (the
// swaps from the front, which the fixed-seed results depend on).
inline void shuffle(std::uint32_t* places, std::size_t count, RandomGenerator& draws)
{
    for (std::size_t i = 1; i < count; ++i)
        std::swap(places[i], places[uniformUpTo(i, draws)]);
}

// 2^32 / count rounded up, for the candidate list lengths 1 to 5.
constexpr std::uint64_t smallReciprocal[1 + 1 + Site::directCount] = {
    0, 0x100000000ULL, 0x80000000ULL, 0x55555556ULL, 0x40000000ULL, 0x33333334ULL};

// draw modulo count for the short candidate lists (1 to 5 entries) without
// a division or a branch: the quotient through a multiplication by the
// rounded-up reciprocal (`reciprocal`, smallReciprocal[count]), exact for
// every 15-bit draw.
inline int moduloSmall(int draw, int count, std::uint64_t reciprocal)
{
    const std::uint64_t quotient = (static_cast<std::uint64_t>(draw) * reciprocal) >> 32;
    return draw - static_cast<int>(quotient) * count;
}
// The same with the reciprocal looked up.
inline int moduloSmall(int draw, int count)
{
    return moduloSmall(draw, count, smallReciprocal[static_cast<std::size_t>(count)]);
}

// For a mask of the direct neighbours (bit = slot) whose owner may be
// copied in: the slot of the k-th such neighbour, at entry k (k >= 1; entry
// 0, the medium's place in the candidate list, and entries past the last
// neighbour read 0). And the length of the candidate list (the medium and
// the neighbours of the mask) with its reciprocal for moduloSmall, by mask,
// so that the pick loads them rather than works them out.
// Also, by the owner's 12-bit block mask (ownerTagMask), the mask of the
// direct neighbours it does not own (directOfBlock): one load instead of a
// dozen shifts and masks per visit.
struct DirectionTable {
    std::uint8_t slot[16][1 + Site::directCount] = {};
    int candidates[16] = {};
    std::uint64_t candidateReciprocal[16] = {};
    std::uint8_t othersByBlock[4096] = {};
    constexpr DirectionTable()
    {
        for (unsigned mask = 0; mask < 16; ++mask) {
            int k = 0;
            for (int direction = 0; direction < Site::directCount; ++direction)
                if (mask & (1u << direction))
                    slot[mask][++k] = static_cast<std::uint8_t>(direction);
            candidates[mask] = 1 + k;
            candidateReciprocal[mask] = smallReciprocal[1 + k];
        }
        for (unsigned block = 0; block < 4096; ++block)
            othersByBlock[block] = static_cast<std::uint8_t>(directOfBlock(block) ^ 0b1111u);
    }
};
constexpr DirectionTable directionTable;

// The adhesion tables of the rules, as plain pointers taken once per sweep.
struct Adhesions {
    const std::vector<float>* matrix;
    const float* self;
};

// Adhesion energy of a site in `state` with `bonds` bonds to its own cell
// among neighbours counted by state: bonds to the own cell count with the
// self value, bonds to every other owner with the matrix entry of their
// state. (counts - 0 is counts, so the own-state correction is a select.)
inline float adhesionEnergy(const Adhesions& rules, int state, int bonds, const float* counts, std::size_t stateCount)
{
    const float* row = rules.matrix[static_cast<std::size_t>(state)].data();
    float energy = rules.self[static_cast<std::size_t>(state)] * static_cast<float>(bonds);
    for (std::size_t j = 0; j < stateCount; ++j) {
        const bool own = static_cast<int>(j) == state && j != 0;
        energy += row[j] * (counts[j] - static_cast<float>(own ? bonds : 0));
    }
    return energy;
}

struct Bonds {
    int ownerState;
    int ownBonds;
    int candidateState;
    int candidateBonds;
};

// The adhesion energies before and after a copy, returned by value: a
// kernel that wrote them through references would keep them (and its
// arguments) in memory on every attempt.
struct EnergyPair {
    float before;
    float after;
};

// Adhesion energy as adhesionEnergy computes it, for a tally of N states
// (a fixed count keeps it in registers) and bonds that are already 0 for
// state 0: then the own-state correction is one subtraction at `state`
// (subtracting 0 changes no count), made without a branch.
template <std::size_t N>
inline float keyedAdhesionEnergy(const Adhesions& rules, int state, int bonds, const float* counts)
{
    float adjusted[N];
    for (std::size_t j = 0; j < N; ++j)
        adjusted[j] = counts[j];
    const auto own = static_cast<std::size_t>(state);
    adjusted[own] = counts[own] - static_cast<float>(bonds);
    const float* row = rules.matrix[own].data();
    float energy = rules.self[own] * static_cast<float>(bonds);
    for (std::size_t j = 0; j < N; ++j)
        energy += row[j] * adjusted[j];
    return energy;
}

// Both adhesion energies from the packed state tally, for a rule set of N
// states.
template <std::size_t N>
inline EnergyPair keyedAdhesion(const Adhesions& rules, std::uint64_t packed, const Bonds& bonds)
{
    float counts[N];
    for (std::size_t j = 0; j < N; ++j)
        counts[j] = static_cast<float>((packed >> (8 * j)) & 0xFF);
    return {keyedAdhesionEnergy<N>(rules, bonds.ownerState, bonds.ownBonds, counts),
            keyedAdhesionEnergy<N>(rules, bonds.candidateState, bonds.candidateBonds, counts)};
}

#if defined(__SSE2__)
// keyedAdhesion for rule sets of at most four states, one state per SSE
// lane: the counts unpacked, the own-state correction (a subtraction of 0
// in the other lanes, which changes no count) and the products each in one
// instruction, the products then added one by one in state order as
// keyedAdhesionEnergy adds them (both energies at once, in two lanes), so
// every rounding is the same.
// `rows` holds four entries per state, zeros past the last state.
template <std::size_t N>
inline EnergyPair laneAdhesion(const float* rows, const float* self, std::uint64_t packed, int ownerState, int ownBonds,
                               int candidateState, int candidateBonds)
{
    static_assert(N >= 1 && N <= 4, "one state per lane");
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(packed & 0xFFFFFFFFu));
    const __m128 counts = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    const auto products = [&](int state, int bondCount) {
        const __m128 own = _mm_castsi128_ps(_mm_cmpeq_epi32(lanes, _mm_set1_epi32(state)));
        const __m128 adjusted = _mm_sub_ps(counts, _mm_and_ps(own, _mm_set1_ps(static_cast<float>(bondCount))));
        return _mm_mul_ps(_mm_loadu_ps(rows + 4 * static_cast<std::size_t>(state)), adjusted);
    };
    const __m128 ownerProducts = products(ownerState, ownBonds);
    const __m128 candidateProducts = products(candidateState, candidateBonds);
    // The two sums side by side, the owner's in lane 0 and the candidate's
    // in lane 1: each lane still adds its products one at a time in state
    // order, so each rounds as the scalar sum would.
    const __m128 low = _mm_unpacklo_ps(ownerProducts, candidateProducts);
    const __m128 high = _mm_unpackhi_ps(ownerProducts, candidateProducts);
    __m128 sums = _mm_setr_ps(self[static_cast<std::size_t>(ownerState)] * static_cast<float>(ownBonds),
                              self[static_cast<std::size_t>(candidateState)] * static_cast<float>(candidateBonds),
                              0.0f, 0.0f);
    sums = _mm_add_ps(sums, low);
    if (N >= 2)
        sums = _mm_add_ps(sums, _mm_movehl_ps(low, low));
    if (N >= 3)
        sums = _mm_add_ps(sums, high);
    if (N >= 4)
        sums = _mm_add_ps(sums, _mm_movehl_ps(high, high));
    return {_mm_cvtss_f32(sums), _mm_cvtss_f32(_mm_shuffle_ps(sums, sums, 1))};
}
#endif

// The acceptance of an uphill copy, P = acceptanceBase^-x (double) against
// a draw r = n / 32767 (float), compared through logarithms: P > r exactly
// when -x ln(acceptanceBase) > ln r, and ln r comes from a table of the
// 32768 possible draws. For r = 0 the power itself decides (P > 0 unless it
// underflows).
const std::vector<double>& logDrawTable()
{
    static const std::vector<double> logDraw = [] {
        std::vector<double> table(static_cast<std::size_t>(RandomGenerator::maxValue) + 1);
        for (std::size_t n = 1; n < table.size(); ++n)
            table[n] = std::log(static_cast<double>(static_cast<float>(n) / 32767.0f));
        return table;
    }();
    return logDraw;
}

bool acceptsUphill(float scaledChange, const double* logDraw, RandomGenerator& draws)
{
    static const double logBase = std::log(acceptanceBase);
    const double exponent = -static_cast<double>(scaledChange);
    const int draw = draws.next();
    if (draw == 0)
        return std::pow(acceptanceBase, exponent) > 0.0;
    return exponent * logBase > logDraw[static_cast<std::size_t>(draw)];
}

} // namespace

CopySweep::CopySweep(Lattice& home, const RuleSet& ruleSet) : lattice(home), rules(ruleSet) {}

void CopySweep::setStateCount(std::size_t count)
{
    stateCount = count;
    // New rules: a NaN or an infinity is worth a word again.
    nonFiniteReported = false;
    stateCounts.assign(count, 0.0f);
    stateTally.assign(count, 0);
}

void CopySweep::prepare(const Conditions& conditions)
{
    now = conditions;
    logDraw = logDrawTable().data();
    tagTable = lattice.ownerTags().data();
    shortTagTable = lattice.shortOwnerTags().data();
    shortTags = lattice.shortOwnerTagsValid() && forcedTagWidth != TagWidth::Wide;
    stride = lattice.ownerStride();
    strideReciprocal = ~std::uint64_t{0} / static_cast<std::uint64_t>(stride) + 1;
    width = lattice.width();
    siteRecords = lattice.siteRecords();
    cellByTag = lattice.cellTags().cellsByTag().data();
    mediumTag = lattice.medium().tag();
    adhesionRows = rules.adhesionMatrix.data();
    selfAdhesions = rules.selfAdhesion.data();
    // The adhesion rows four floats a state, zero-padded, for laneAdhesion
    // (the sliders may have changed them since the last sweep).
    laneRows.assign(4 * std::max<std::size_t>(stateCount, 1), 0.0f);
    if (stateCount <= 4)
        for (std::size_t s = 0; s < stateCount; ++s)
            for (std::size_t j = 0; j < stateCount; ++j)
                laneRows[4 * s + j] = rules.adhesionMatrix[s][j];
    // The keyed tally holds one byte per state below the two bond bytes.
    // Every cell of the lattice is noted, listed or not, by its tag.
    keyedTally = stateCount <= static_cast<std::size_t>(keyedStateCount) && forcedKernel != Kernel::Histogram;
    const std::vector<Cell*>& byTag = lattice.cellTags().cellsByTag();
    tallyKeys.assign(byTag.size(), 0);
    records.assign(byTag.size(), CellRecord{});
    staleAreaTerms.clear();
    migrationPresent = false;
    obstructionsPresent = false;
    for (std::size_t tag = 0; tag < byTag.size(); ++tag) {
        Cell* const cell = byTag[tag];
        if (cell == nullptr)
            continue;
        migrationPresent |= !cell->desiredVector().isZero();
        const int state = cell->state();
        obstructionsPresent |= state == now.obstructionState;
        CellRecord& record = records[tag];
        record.state = state;
        record.bondUnit = state != 0 ? 1u : 0u;
        if (cell != &lattice.medium()) {
            record.actualArea = cell->variables()[ACTUAL_AREA];
            record.goalArea = cell->variables()[GOAL_AREA];
            record.bulkModulus = cell->variables()[BULK_MODULUS];
            if (reportsNonFinite && !nonFiniteReported
                && !(std::isfinite(record.actualArea) && std::isfinite(record.goalArea) && std::isfinite(record.bulkModulus)))
                reportNonFinite(*cell);
            record.refreshAreaTerms();
        }
        if (state < 0 || static_cast<std::size_t>(state) >= stateCount)
            keyedTally = false;
    }
#if defined(__SSE2__)
    const bool lanes = stateCount <= 4 && forcedKernel == Kernel::Fastest;
#else
    const bool lanes = false;
#endif
    keyedKernel = static_cast<int>(stateCount) + (lanes ? 0 : laneCases);
    if (!keyedTally)
        return;
    for (std::size_t tag = 0; tag < byTag.size(); ++tag)
        if (byTag[tag] != nullptr)
            tallyKeys[tag] = std::uint64_t{1} << (8 * records[tag].state);
}

void CopySweep::reportNonFinite(const Cell& cell)
{
    nonFiniteReported = true;
    std::ostream* out = lattice.diagnostics();
    if (out == nullptr)
        return;
    static constexpr std::pair<CellVariable, const char*> areaTerms[] = {
        {ACTUAL_AREA, "ACTUAL_AREA"}, {GOAL_AREA, "GOAL_AREA"}, {BULK_MODULUS, "BULK_MODULUS"}};
    for (const auto& [variable, name] : areaTerms) {
        const float value = cell.variables()[variable];
        if (std::isfinite(value))
            continue;
        const char* written = std::isnan(value) ? "nan" : value > 0.0f ? "inf" : "-inf";
        *out << "Cell No. " << cell.id() << ": " << name << " is " << written
             << "; the copy step refuses every copy it takes part in.\n";
        return;
    }
}

inline CopySweep::PaddedPosition CopySweep::paddedPosition(std::size_t place) const
{
    // place / stride by a multiplication with the rounded-up reciprocal
    // (exact for every 32-bit place): a division would stall each copy.
    __extension__ using Wide = unsigned __int128;
    const auto row = static_cast<std::size_t>((static_cast<Wide>(place) * strideReciprocal) >> 64);
    return {place - row * static_cast<std::size_t>(stride), row};
}

Site& CopySweep::siteAtPlace(std::size_t place) const
{
    return siteRecords[siteIndex(paddedPosition(place))];
}

void CopySweep::transfer(std::size_t place, std::uint32_t fromTag, std::uint32_t toTag)
{
    // (One test on the immediate path, as before the log.)
    if (divertCopies) {
        if (deferCells)
            transferDeferred(place, fromTag, toTag);
        else
            transferLogged(place, fromTag, toTag);
        return;
    }
    lattice.transferSiteDuringSweep(siteAtPlace(place), place, *cellByTag[fromTag], *cellByTag[toTag]);
    // The cells' areas took the same steps of one from the same values
    // (prepare copied them, and nothing else changes them during a sweep),
    // so the records follow without reading the cells back. The medium's
    // record keeps its zeros.
    stepAreas(fromTag, toTag);
}

void CopySweep::stepAreas(std::uint32_t fromTag, std::uint32_t toTag)
{
    if (fromTag != mediumTag) {
        records[fromTag].actualArea -= 1.0f;
        records[fromTag].refreshAreaTerms();
    }
    if (toTag != mediumTag) {
        records[toTag].actualArea += 1.0f;
        records[toTag].refreshAreaTerms();
    }
}

void CopySweep::CellRecord::refreshAreaTerms()
{
    areaKeep = Cell::areaEnergyOf(actualArea, goalArea, bulkModulus, 0);
    areaGain = Cell::areaEnergyOf(actualArea, goalArea, bulkModulus, 1);
    areaLose = Cell::areaEnergyOf(actualArea, goalArea, bulkModulus, -1);
}

void CopySweep::transferDeferred(std::size_t place, std::uint32_t fromTag, std::uint32_t toTag)
{
    const PaddedPosition at = paddedPosition(place);
    const int siteCol = static_cast<int>(at.col) - 2;
    const int siteRow = static_cast<int>(at.row) - 2;
    if (shortTags)
        lattice.transferTagDuringSweep<std::uint16_t>(place, siteCol, siteRow, toTag);
    else
        lattice.transferTagDuringSweep<std::uint32_t>(place, siteCol, siteRow, toTag);
    const auto site = static_cast<std::uint32_t>(siteIndex(at));
    copies.push_back({static_cast<std::uint32_t>(place), site, fromTag, toTag});
    stepAreas(fromTag, toTag);
}

void CopySweep::transferLogged(std::size_t place, std::uint32_t fromTag, std::uint32_t toTag)
{
    // The cells stay as prepared; the records alone follow the copies. The
    // site's position comes from the place, so that the copy does not wait
    // for its record (it only writes the owner there).
    const PaddedPosition at = paddedPosition(place);
    Site& site = siteRecords[siteIndex(at)];
    lattice.transferSiteInStrip(site, static_cast<int>(at.col) - 2, static_cast<int>(at.row) - 2, place,
                                *cellByTag[toTag], toTag, shortTags, changeLog->boundary);
    changeLog->transfers.push_back({&site, fromTag, toTag});
    stepAreas(fromTag, toTag);
    staleAreaTerms.push_back(fromTag);
    staleAreaTerms.push_back(toTag);
}

template <typename Tag>
ZORVANE_ALWAYS_INLINE void CopySweep::prefetchNeighbourhood(const Tag* centre) const
{
    // The rows one above and below and the site's own span five entries
    // (which may cross a line), the rows two away three.
    for (std::ptrdiff_t row = -1; row <= 1; ++row) {
        prefetchForRead(centre + row * stride - 2);
        prefetchForRead(centre + row * stride + 2);
    }
    prefetchForRead(centre - 2 * stride);
    prefetchForRead(centre + 2 * stride);
}

template <typename Tag>
inline std::uint64_t CopySweep::neighbourKeySum(const Tag* centre) const
{
    // The 5 x 5 square without its centre and corners, row by row.
    const std::ptrdiff_t w = stride;
    const std::uint64_t* const key = tallyKeys.data();
    const Tag* const up2 = centre - 2 * w;
    const Tag* const up1 = centre - w;
    const Tag* const down1 = centre + w;
    const Tag* const down2 = centre + 2 * w;
    std::uint64_t sum = key[up2[-1]] + key[up2[0]] + key[up2[1]];
    sum += key[up1[-2]] + key[up1[-1]] + key[up1[0]] + key[up1[1]] + key[up1[2]];
    sum += key[centre[-2]] + key[centre[-1]] + key[centre[1]] + key[centre[2]];
    sum += key[down1[-2]] + key[down1[-1]] + key[down1[0]] + key[down1[1]] + key[down1[2]];
    sum += key[down2[-1]] + key[down2[0]] + key[down2[1]];
    return sum;
}

template <int kernel, typename Tag>
void CopySweep::adhesionEnergies(const Tag* centre, std::uint32_t ownerTag, std::uint32_t candidateTag, float& before,
                                 float& after)
{
    // Owners of the neighbourhood by state, and the bonds of the site with
    // its own cell (nO) and with the candidate (nX); cells in state 0 have
    // no such bonds.
    const int ownerState = records[ownerTag].state;
    const int candidateState = records[candidateTag].state;
    if (kernel != 0 || keyedTally) {
        // Mark the two cells in their keys for the length of one sum: the
        // bytes below count the neighbours by state, the top two bytes the
        // bonds with the owner and with the candidate (at most 20 each).
        // A cell in state 0 is marked by 0 (its bondUnit), so that its
        // bond byte reads 0 without a test.
        const std::uint64_t ownMark = std::uint64_t{records[ownerTag].bondUnit} << (8 * ownBondByte);
        const std::uint64_t candidateMark = std::uint64_t{records[candidateTag].bondUnit} << (8 * candidateBondByte);
        tallyKeys[ownerTag] += ownMark;
        tallyKeys[candidateTag] += candidateMark;
        const std::uint64_t packed = neighbourKeySum(centre);
        tallyKeys[ownerTag] -= ownMark;
        tallyKeys[candidateTag] -= candidateMark;
        const int ownBonds = static_cast<int>((packed >> (8 * ownBondByte)) & 0xFF);
        const int candidateBonds = static_cast<int>(packed >> (8 * candidateBondByte));
        // One switch over the state count, offset past the lane cases when
        // the lanes are not used (see prepare).
        EnergyPair energies;
#if defined(__SSE2__)
        // The lane kernel for a state count known at compile time.
        const auto lanes = [&](auto states) ZORVANE_LAMBDA_ALWAYS_INLINE {
            return laneAdhesion<decltype(states)::value>(laneRows.data(), selfAdhesions, packed, ownerState, ownBonds,
                                                         candidateState, candidateBonds);
        };
#endif
        switch (kernel != 0 ? kernel : keyedKernel) {
#if defined(__SSE2__)
        case 1: energies = lanes(std::integral_constant<int, 1>{}); break;
        case 2: energies = lanes(std::integral_constant<int, 2>{}); break;
        case 3: energies = lanes(std::integral_constant<int, 3>{}); break;
        case 4: energies = lanes(std::integral_constant<int, 4>{}); break;
#endif
        default: {
            const Adhesions adhesions{adhesionRows, selfAdhesions};
            const Bonds bonds{ownerState, ownBonds, candidateState, candidateBonds};
            switch (keyedKernel) {
            case laneCases + 1: energies = keyedAdhesion<1>(adhesions, packed, bonds); break;
            case laneCases + 2: energies = keyedAdhesion<2>(adhesions, packed, bonds); break;
            case laneCases + 3: energies = keyedAdhesion<3>(adhesions, packed, bonds); break;
            case laneCases + 4: energies = keyedAdhesion<4>(adhesions, packed, bonds); break;
            case laneCases + 5: energies = keyedAdhesion<5>(adhesions, packed, bonds); break;
            default: energies = keyedAdhesion<keyedStateCount>(adhesions, packed, bonds); break;
            }
            break;
        }
        }
        before = energies.before;
        after = energies.after;
        return;
    }
    const Adhesions adhesions{adhesionRows, selfAdhesions};
    const auto& offsets = lattice.neighbourOffsets();
    std::fill(stateTally.begin(), stateTally.end(), 0);
    int* const histogram = stateTally.data();
    int ownBonds = 0;
    int candidateBonds = 0;
    for (int slot = 0; slot < energyNeighbourCount; ++slot) {
        const std::uint32_t neighbourTag = centre[offsets[static_cast<std::size_t>(slot)]];
        ++histogram[records[neighbourTag].state];
        ownBonds += neighbourTag == ownerTag;
        candidateBonds += neighbourTag == candidateTag;
    }
    float* const counts = stateCounts.data();
    for (std::size_t j = 0; j < stateCount; ++j)
        counts[j] = static_cast<float>(histogram[j]);
    if (ownerState == 0)
        ownBonds = 0;
    if (candidateState == 0)
        candidateBonds = 0;
    before = adhesionEnergy(adhesions, ownerState, ownBonds, counts, stateCount);
    after = adhesionEnergy(adhesions, candidateState, candidateBonds, counts, stateCount);
}

template <int kernel, typename Tag>
float CopySweep::energyChangeAt(const Tag* table, std::size_t place, std::uint32_t ownerTag, std::uint32_t candidateTag)
{
    float before = 0.0f;
    float after = 0.0f;
    adhesionEnergies<kernel>(table + place, ownerTag, candidateTag, before, after);

    // The area terms (Cell::areaEnergyOf), tabled in the records.
    const CellRecord& ownerRecord = records[ownerTag];
    const CellRecord& candidateRecord = records[candidateTag];
    before += candidateRecord.areaKeep;
    before += ownerRecord.areaKeep;
    after += candidateRecord.areaGain;
    after += ownerRecord.areaLose;

    // Migrating cells give up their back and take their front more easily.
    // The cells themselves are read only there and when the copy is made.
    if (migrationPresent)
        after = withMigration(after, place, ownerTag, candidateTag);
    return after - before;
}

float CopySweep::withMigration(float after, std::size_t place, std::uint32_t ownerTag, std::uint32_t candidateTag) const
{
    const Site& site = siteAtPlace(place);
    const Cell& owner = *cellByTag[ownerTag];
    const Cell& candidate = *cellByTag[candidateTag];
    if (!owner.desiredVector().isZero() && ownerTag != mediumTag) {
        const Vec2 toSite = normalised(lattice.offsetToSite(owner.centroid(), site));
        if (dot(toSite, normalised(owner.desiredVector())) < -migrationCosine)
            after -= length(owner.desiredVector());
    }
    if (!candidate.desiredVector().isZero() && candidateTag != mediumTag) {
        const Vec2 toSite = normalised(lattice.offsetToSite(candidate.centroid(), site));
        if (dot(toSite, normalised(candidate.desiredVector())) > migrationCosine)
            after -= length(candidate.desiredVector());
    }
    return after;
}

template <int kernel, typename Tag>
bool CopySweep::attempt(const Tag* table, std::size_t place, std::uint32_t candidateTag)
{
    const std::uint32_t ownerTag = table[place];
    const float change = energyChangeAt<kernel>(table, place, ownerTag, candidateTag);

    // A change that is not a number (an area term made NaN or infinite by
    // a rule) fails every comparison, so it must not pass as downhill: it
    // goes to the uphill test, whose comparisons refuse it as well.
    if (!(change <= 0.0f)) {
        if (!acceptsUphill(change / now.temperature, logDraw, draws))
            return false;
    }
    transfer(place, ownerTag, candidateTag);
    return true;
}

void CopySweep::run(const Conditions& conditions)
{
    prepare(conditions);
    draws = randomGenerator();
    const std::vector<std::int32_t>& places = lattice.boundarySites().placeList();
    const std::size_t count = places.size();
    order.assign(places.begin(), places.end());
    shuffle(order.data(), count, draws);
    const bool logPays = forcedBookkeeping == CellBookkeeping::AtEnd ||
                         (forcedBookkeeping == CellBookkeeping::Fastest && tagsOutgrowCaches());
    deferCells = logPays && !readsCentroids();
    divertCopies = deferCells;
    copies.clear();
    visitPlaces(order.data(), count);
    deferCells = false;
    divertCopies = false;
    lattice.completeSweepCopies(copies);
    randomGenerator() = draws;
#ifndef NDEBUG
    // Debug builds check after every sweep that the lattice's tables still
    // agree; the walk over the whole lattice is too slow for a release.
    const std::string problem = lattice.validate();
    if (!problem.empty()) {
        std::cerr << "lattice inconsistent after a copy sweep: " << problem << "\n";
        std::abort();
    }
#endif
}

bool CopySweep::tagsOutgrowCaches() const
{
    const std::size_t tagBytes = lattice.ownerTags().size() * (shortTags ? sizeof(std::uint16_t) : sizeof(std::uint32_t));
    return tagBytes > cachedTagBytes;
}

void CopySweep::preparePlaces(const Conditions& conditions)
{
    prepare(conditions);
    placesAreas.resize(records.size());
    for (std::size_t tag = 0; tag < records.size(); ++tag)
        placesAreas[tag] = records[tag].actualArea;
}

bool CopySweep::takeLoggedAreas(const ChangeLog& log)
{
    bool reachesOne = false;
    for (const ChangeLog::Transfer& copy : log.transfers) {
        if (copy.fromTag != mediumTag) {
            float& area = placesAreas[copy.fromTag];
            area -= 1.0f;
            records[copy.fromTag].actualArea = area;
            staleAreaTerms.push_back(copy.fromTag);
            // Truncates to one, as removeSite tests it (NaN never does).
            reachesOne |= area >= 1.0f && area < 2.0f;
        }
        if (copy.toTag != mediumTag) {
            float& area = placesAreas[copy.toTag];
            area += 1.0f;
            records[copy.toTag].actualArea = area;
            staleAreaTerms.push_back(copy.toTag);
        }
    }
    // (Their area terms follow at the next visitPlaces.)
    return reachesOne;
}

void CopySweep::sweepPlaces(std::vector<std::uint32_t>& places, RandomGenerator& generator, ChangeLog& log)
{
    draws = generator;
    changeLog = &log;
    divertCopies = true;
    const std::size_t count = places.size();
    shuffle(places.data(), count, draws);
    visitPlaces(places.data(), count);
    generator = draws;
    // The next call starts from the prepared areas again (not the cells':
    // they may be being brought up to date meanwhile).
    for (const ChangeLog::Transfer& copy : log.transfers)
        for (const std::uint32_t tag : {copy.fromTag, copy.toTag})
            if (tag != mediumTag)
                records[tag].actualArea = placesAreas[tag];
    changeLog = nullptr;
    divertCopies = false;
}

void CopySweep::visitPlaces(const std::uint32_t* places, std::size_t count)
{
    // sweepPlaces has set the areas its last call changed back to the
    // prepared values: their area terms follow.
    for (const std::uint32_t tag : staleAreaTerms)
        records[tag].refreshAreaTerms();
    staleAreaTerms.clear();
    // A sweep that logs its copies reads the marks as bits (the lattice
    // keeps those only for such a sweep).
    // The fetches ahead of a lattice whose tag table outgrows the caches
    // are compiled only into the loops for such lattices (elsewhere their
    // tests alone cost instructions).
    const bool farTags = tagsOutgrowCaches();
    if (deferCells) {
        const std::uint64_t* const bits = lattice.refreshedMarkBits();
        if (shortTags)
            farTags ? visitPlacesWithKernel<std::uint16_t, true, true>(shortTagTable, bits, places, count)
                    : visitPlacesWithKernel<std::uint16_t, true, false>(shortTagTable, bits, places, count);
        else
            farTags ? visitPlacesIn<std::uint32_t, true, true, 0>(tagTable, bits, places, count)
                    : visitPlacesIn<std::uint32_t, true, false, 0>(tagTable, bits, places, count);
    } else {
        const std::uint8_t* const marks = lattice.boundaryMarks().data();
        if (shortTags)
            farTags ? visitPlacesWithKernel<std::uint16_t, false, true>(shortTagTable, marks, places, count)
                    : visitPlacesWithKernel<std::uint16_t, false, false>(shortTagTable, marks, places, count);
        else
            farTags ? visitPlacesIn<std::uint32_t, false, true, 0>(tagTable, marks, places, count)
                    : visitPlacesIn<std::uint32_t, false, false, 0>(tagTable, marks, places, count);
    }
}

template <typename Tag, bool bitMarks, bool farTags, typename Mark>
void CopySweep::visitPlacesWithKernel(const Tag* table, const Mark* marks, const std::uint32_t* places,
                                      std::size_t count)
{
    // keyedKernel 1 to 4 are the lane kernels, used only with a keyed tally.
    switch (keyedTally ? keyedKernel : 0) {
#if defined(__SSE2__)
    case 1: visitPlacesIn<Tag, bitMarks, farTags, 1>(table, marks, places, count); break;
    case 2: visitPlacesIn<Tag, bitMarks, farTags, 2>(table, marks, places, count); break;
    case 3: visitPlacesIn<Tag, bitMarks, farTags, 3>(table, marks, places, count); break;
    case 4: visitPlacesIn<Tag, bitMarks, farTags, 4>(table, marks, places, count); break;
#endif
    default: visitPlacesIn<Tag, bitMarks, farTags, 0>(table, marks, places, count); break;
    }
}

template <typename Tag, bool bitMarks, bool farTags, int kernel, typename Mark>
void CopySweep::visitPlacesIn(const Tag* table, const Mark* marks, const std::uint32_t* places, std::size_t count)
{
    // Two ways to the same pick. Without obstruction cells and without a
    // drag target the candidate list is the medium followed by the
    // neighbours whose owner is not O, so the pick is read from a mask of
    // those neighbours without building the list. Otherwise the list is
    // built entry by entry (pickFromList), where entries are filtered and
    // a drag shortcut may end the visit early. Both draw once and take the
    // same entry of the same list.
    const bool listCandidates = now.dragTarget != nullptr || obstructionsPresent;
    // Offsets in the tag table of the direct neighbours, in slot order.
    const std::ptrdiff_t directionOffset[Site::directCount] = {-stride, 1, stride, -1};
    // Read once: through `this` and the lattice they were read again after
    // every store of a visit (the compiler cannot tell they stay put).
    const std::ptrdiff_t rowStride = stride;
    const std::uint32_t medium = mediumTag;
    const bool* const connectivity = lattice.blockConnectivity();
    // A visit; `ahead` says that every fetch ahead stays inside the list,
    // so that the visits before the last few test no bounds for them.
    const auto visit = [&](std::size_t i, auto aheadInside) ZORVANE_LAMBDA_ALWAYS_INLINE {
        constexpr bool ahead = decltype(aheadInside)::value;
        // (Every fetch ahead is for such lattices only: on one whose tables
        // stay in the caches it would cost instructions and save no wait.)
        if (farTags && (ahead || i + markLookAhead < count))
            prefetchForRead(marks + (places[i + markLookAhead] >> (bitMarks ? 6 : 0)));
        // On a lattice whose tag table outgrows the caches every visit would
        // wait for its five rows of neighbours: fetch them a few visits early.
        if (farTags && (ahead || i + tagLookAhead < count))
            prefetchNeighbourhood(table + places[i + tagLookAhead]);
        // Its tags fetched by then, a visit a few ahead also has its
        // owner's record and tally key asked for (among 40,000 cells they
        // are rarely in cache).
        if (farTags && (ahead || i + ownerLookAhead < count)) {
            const Tag* const aheadTags = table + places[i + ownerLookAhead];
            const std::uint32_t aheadOwner = *aheadTags;
            prefetchForRead(&records[aheadOwner]);
            prefetchForRead(&tallyKeys[aheadOwner]);
            // The candidate is the owner of a direct neighbour; the keys of
            // the owners two rows away are summed too.
            for (const std::ptrdiff_t offset : {-stride, std::ptrdiff_t{1}, stride, std::ptrdiff_t{-1}}) {
                prefetchForRead(&records[aheadTags[offset]]);
                prefetchForRead(&tallyKeys[aheadTags[offset]]);
            }
            prefetchForRead(&tallyKeys[aheadTags[-2 * stride]]);
            prefetchForRead(&tallyKeys[aheadTags[2 * stride]]);
        }
        const std::size_t place = places[i];
        if (bitMarks ? ((marks[place >> 6] >> (place & 63)) & 1u) == 0 : marks[place] == 0)
            return;
        // Whether an owner is the medium (which always passes the test)
        // follows no pattern, so it enters the test without a branch.
        const Tag* const tags = table + place;
        const std::uint32_t ownerTag = *tags;
        const unsigned ownerBlock = ownerTagMask(tags, rowStride, static_cast<Tag>(ownerTag));
        // (Lattice::keepsLocalConnectivityOfBlock, from the locals above.)
        if (!((ownerTag == medium) | connectivity[ownerBlock]))
            return;

        std::uint32_t pick;
        if (!listCandidates) {
            // Entry 0 is the medium, entry k the k-th neighbour of the mask;
            // the medium is chosen without a branch. The neighbours O does
            // not own are read from the block mask of the connectivity test.
            const unsigned others = directionTable.othersByBlock[ownerBlock];
            const int entry =
                moduloSmall(draws.next(), directionTable.candidates[others], directionTable.candidateReciprocal[others]);
            const std::uint32_t neighbourTag = tags[directionOffset[directionTable.slot[others][entry]]];
            const std::uint32_t isMedium = 0u - static_cast<std::uint32_t>(entry == 0);
            pick = (medium & isMedium) | (neighbourTag & ~isMedium);
        } else {
            // Only this path can meet an obstruction cell (listCandidates
            // holds wherever one exists), so only it tests the owner.
            if (records[ownerTag].state == now.obstructionState)
                return;
            const std::uint32_t around[Site::directCount] = {tags[-stride], tags[1], tags[stride], tags[-1]};
            pick = pickFromList(table, place, ownerTag, around);
            if (pick == noPick)
                return;
        }
        if ((pick == ownerTag) | !((pick == medium) | connectivity[ownerTagMask(tags, rowStride, static_cast<Tag>(pick))]))
            return;
        // Counted in the member: a register of its own for the count
        // pushed one of the loop's pointers onto the stack.
        ++attempted;
        // The acceptance test of an uphill copy takes the next draw and looks
        // up its logarithm in a 256 KiB table, which the big tables push out
        // of the caches: that entry is fetched while the energy is worked out.
        if (farTags)
            prefetchForRead(logDraw + draws.peek());
        attempt<kernel>(table, place, pick);
    };
    constexpr std::size_t furthestAhead = std::max({markLookAhead, tagLookAhead, ownerLookAhead});
    const std::size_t inside = count > furthestAhead ? count - furthestAhead : 0;
    std::size_t i = 0;
    for (; i < inside; ++i)
        visit(i, std::true_type{});
    for (; i < count; ++i)
        visit(i, std::false_type{});
    visited += count;
}

template <typename Tag>
std::uint32_t CopySweep::pickFromList(const Tag* table, std::size_t place, std::uint32_t ownerTag,
                                      const std::uint32_t* around)
{
    const Site& site = siteAtPlace(place);
    Cell* const* const byTag = cellByTag;
    const Site* const target = now.dragTarget;
    const auto obstructed = [&](std::uint32_t tag) { return records[tag].state == now.obstructionState; };
    std::uint32_t candidates[1 + Site::directCount];
    int candidateCount = 1;
    candidates[0] = mediumTag;
    if (target == nullptr) {
        for (int direction = 0; direction < Site::directCount; ++direction) {
            const std::uint32_t other = around[direction];
            candidates[candidateCount] = other;
            candidateCount += (other != ownerTag) & !obstructed(other);
        }
    } else {
        // A dragged cell lets go of the sites that point away from the
        // target ...
        Cell* const owner = byTag[ownerTag];
        if (owner->dragged()) {
            const Vec2 toTarget = normalised(lattice.offsetToSite(owner->centroid(), *target));
            const Vec2 toSite = normalised(lattice.offsetToSite(owner->centroid(), site));
            if (static_cast<double>(dot(toTarget, toSite)) < -dragCosine) {
                transfer(place, ownerTag, mediumTag);
                return noPick;
            }
        }
        for (int direction = 0; direction < Site::directCount; ++direction) {
            const std::uint32_t otherTag = around[direction];
            if (otherTag == ownerTag || obstructed(otherTag))
                continue;
            Cell* const other = byTag[otherTag];
            if (other->dragged()) {
                if (!lattice.keepsLocalConnectivityOfTag(table + place, otherTag))
                    continue;
                // ... and takes the sites that lie towards it.
                const Vec2 toTarget = normalised(lattice.offsetToSite(other->centroid(), *target));
                const Vec2 toSite = normalised(lattice.offsetToSite(other->centroid(), site));
                if (static_cast<double>(dot(toTarget, toSite)) > dragCosine) {
                    transfer(place, ownerTag, otherTag);
                    return noPick;
                }
            }
            candidates[candidateCount++] = otherTag;
        }
    }
    return candidates[moduloSmall(draws.next(), candidateCount)];
}

float CopySweep::energyChange(Site& site, Cell& candidate, const Conditions& conditions)
{
    prepare(conditions);
    const std::size_t place = lattice.ownerPlace(site.col, site.row);
    return energyChangeAt(tagTable, place, tagTable[place], candidate.tag());
}

float CopySweep::referenceEnergyChange(const Site& site, const Cell& candidate) const
{
    const Cell& owner = *site.owner;
    const Cell& medium = lattice.medium();
    const auto stateOf = [](const Cell& cell) { return static_cast<std::size_t>(cell.state()); };

    // Adhesion of the site, held by `holder`, with its 20 neighbours: a bond
    // inside one cell counts with the self adhesion of its state, any other
    // bond with the adhesion between the two states. A cell in state 0 has
    // no self bonds (the medium is one great cell of state 0).
    const auto adhesion = [&](const Cell& holder) {
        float energy = 0.0f;
        for (const Site* neighbour : lattice.neighbours(site)) {
            const Cell& other = *neighbour->owner;
            if (&other == &holder && holder.state() != 0)
                energy += rules.selfAdhesion[stateOf(holder)];
            else
                energy += rules.adhesionMatrix[stateOf(holder)][stateOf(other)];
        }
        return energy;
    };
    // Area energy of a cell that gains (+1), keeps (0) or loses (-1) a site;
    // the medium has none.
    const auto area = [&](const Cell& cell, int delta) {
        if (&cell == &medium)
            return 0.0f;
        const std::vector<float>& v = cell.variables();
        return Cell::areaEnergyOf(v[ACTUAL_AREA], v[GOAL_AREA], v[BULK_MODULUS], delta);
    };

    const float before = adhesion(owner) + area(candidate, 0) + area(owner, 0);
    float after = adhesion(candidate) + area(candidate, 1) + area(owner, -1);

    // Migration: a cell gives up a site behind it, and takes one in front of
    // it, for the length of its desired vector less.
    const auto along = [&](const Cell& cell) {
        return dot(normalised(lattice.offsetToSite(cell.centroid(), site)), normalised(cell.desiredVector()));
    };
    if (&owner != &medium && !owner.desiredVector().isZero() && along(owner) < -migrationCosine)
        after -= length(owner.desiredVector());
    if (&candidate != &medium && !candidate.desiredVector().isZero() && along(candidate) > migrationCosine)
        after -= length(candidate.desiredVector());
    return after - before;
}

bool CopySweep::tryCopy(Site& site, Cell& candidate, const Conditions& conditions)
{
    prepare(conditions);
    draws = randomGenerator();
    const bool made = attempt(tagTable, lattice.ownerPlace(site.col, site.row), candidate.tag());
    randomGenerator() = draws;
    return made;
}
