#include "world/Petri.h"

#include "lattice/RandomGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Uniform integer in 0 to `upper` from the 15-bit generator; sets longer
// than the generator's range take a second draw.
inline std::size_t uniformUpTo(std::size_t upper)
{
    // A draw scaled onto 0..upper by multiplication: as even as a modulo
    // and without a division per element.
    if (upper < static_cast<std::size_t>(RandomGenerator::maxValue))
        return (static_cast<std::size_t>(randomInteger()) * (upper + 1)) >> 15;
    const std::size_t wide = (static_cast<std::size_t>(randomInteger()) << 15) | static_cast<std::size_t>(randomInteger());
    return (wide * (upper + 1)) >> 30;
}

// draw modulo count for the short candidate lists (1 to 5 entries) without
// a division or a branch: the quotient through a multiplication by the
// rounded-up reciprocal, exact for every 15-bit draw.
inline int moduloSmall(int draw, int count)
{
    static constexpr std::uint64_t reciprocal[1 + 1 + Site::directCount] = {
        0, 0x100000000ULL, 0x80000000ULL, 0x55555556ULL, 0x40000000ULL, 0x33333334ULL};
    const std::uint64_t quotient =
        (static_cast<std::uint64_t>(draw) * reciprocal[static_cast<std::size_t>(count)]) >> 32;
    return draw - static_cast<int>(quotient) * count;
}

// Area energy of a cell (Cell::cellAreaEnergy) from its copy-step record;
// the medium's record holds zeros and gives +0.
inline float areaEnergyOf(const Petri::SweepCell& cell, int delta)
{
    const float d = cell.actualArea - cell.goalArea;
    const float bulk = cell.bulkModulus;
    if (delta == 0)
        return d * d * bulk;
    if (delta == 1)
        return (d * d + 2.0f * d + 1.0f) * bulk;
    return (d * d - 2.0f * d + 1.0f) * bulk;
}

// For a mask of the direct neighbours (bit = slot) whose owner may be
// copied in: the slot of the k-th such neighbour, at entry k (k >= 1; entry
// 0, the medium's place in the candidate list, and entries past the last
// neighbour read 0). And the number of neighbours in each mask.
struct DirectionTable {
    std::uint8_t slot[16][1 + Site::directCount] = {};
    std::uint8_t count[16] = {};
    constexpr DirectionTable()
    {
        for (unsigned mask = 0; mask < 16; ++mask) {
            int k = 0;
            for (int direction = 0; direction < Site::directCount; ++direction)
                if (mask & (1u << direction))
                    slot[mask][++k] = static_cast<std::uint8_t>(direction);
            count[mask] = static_cast<std::uint8_t>(k);
        }
    }
};
constexpr DirectionTable directionTable;

// Adhesion energy of a site in `state` with `bonds` bonds to its own cell
// among neighbours counted by state: bonds to the own cell count with the
// self value, bonds to every other owner with the matrix entry of their
// state. (counts - 0 is counts, so the own-state correction is a select.)
inline float adhesionEnergy(const RuleSet& rules, int state, int bonds, const float* counts, std::size_t stateCount)
{
    const float* row = rules.adhesionMatrix[static_cast<std::size_t>(state)].data();
    float energy = rules.selfAdhesion[static_cast<std::size_t>(state)] * static_cast<float>(bonds);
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

// Adhesion energy as adhesionEnergy computes it, for a tally of N states
// (a fixed count keeps it in registers) and bonds that are already 0 for
// state 0: then the own-state correction is one subtraction at `state`
// (subtracting 0 changes no count), made without a branch.
template <std::size_t N>
inline float keyedAdhesionEnergy(const RuleSet& rules, int state, int bonds, const float* counts)
{
    float adjusted[N];
    for (std::size_t j = 0; j < N; ++j)
        adjusted[j] = counts[j];
    const auto own = static_cast<std::size_t>(state);
    adjusted[own] = counts[own] - static_cast<float>(bonds);
    const float* row = rules.adhesionMatrix[own].data();
    float energy = rules.selfAdhesion[own] * static_cast<float>(bonds);
    for (std::size_t j = 0; j < N; ++j)
        energy += row[j] * adjusted[j];
    return energy;
}

// Both adhesion energies from the packed state tally, for a rule set of N
// states.
template <std::size_t N>
inline void keyedAdhesion(const RuleSet& rules, std::uint64_t packed, const Bonds& bonds, float& before, float& after)
{
    float counts[N];
    for (std::size_t j = 0; j < N; ++j)
        counts[j] = static_cast<float>((packed >> (8 * j)) & 0xFF);
    before = keyedAdhesionEnergy<N>(rules, bonds.ownerState, bonds.ownBonds, counts);
    after = keyedAdhesionEnergy<N>(rules, bonds.candidateState, bonds.candidateBonds, counts);
}

// The acceptance of an uphill copy, P = 2.718281828459^-x (double) against
// a draw r = n / 32767 (float), compared through logarithms: P > r exactly
// when -x ln(2.718281828459) > ln r, and ln r comes from a table of the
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

bool acceptsUphill(float scaledChange, const double* logDraw)
{
    static const double logBase = std::log(2.718281828459);
    const double exponent = -static_cast<double>(scaledChange);
    const int draw = randomInteger();
    if (draw == 0)
        return std::pow(2.718281828459, exponent) > 0.0;
    return exponent * logBase > logDraw[static_cast<std::size_t>(draw)];
}

} // namespace

void Petri::noteStatesForSweep()
{
    // The keyed tally holds one byte per state below the two bond bytes.
    // Every cell of the lattice is noted, listed or not, by its tag.
    const int stateCount = static_cast<int>(stateCounts.size());
    keyedTally = stateCount <= keyedStateCount;
    const std::vector<Cell*>& byTag = cellTags.cellsByTag();
    sweepKeys.assign(byTag.size(), 0);
    sweepCells.assign(byTag.size(), SweepCell{});
    migrationPresent = false;
    obstructionsPresent = false;
    for (std::size_t tag = 0; tag < byTag.size(); ++tag) {
        Cell* const cell = byTag[tag];
        if (cell == nullptr)
            continue;
        migrationPresent |= !cell->desiredVector.isZero();
        const int state = cell->state();
        obstructionsPresent |= state == obstructionState;
        SweepCell& record = sweepCells[tag];
        record.state = state;
        if (cell != &medium) {
            record.actualArea = cell->variables[ACTUAL_AREA];
            record.goalArea = cell->variables[GOAL_AREA];
            record.bulkModulus = cell->variables[BULK_MODULUS];
        }
        if (state < 0 || state >= stateCount)
            keyedTally = false;
    }
    if (!keyedTally)
        return;
    for (std::size_t tag = 0; tag < byTag.size(); ++tag)
        if (byTag[tag] != nullptr)
            sweepKeys[tag] = std::uint64_t{1} << (8 * sweepCells[tag].state);
}

void Petri::noteAreasAfterTransfer(std::uint32_t fromTag, std::uint32_t toTag)
{
    // The medium's record keeps its zeros.
    const std::vector<Cell*>& byTag = cellTags.cellsByTag();
    if (fromTag != medium.tag)
        sweepCells[fromTag].actualArea = byTag[fromTag]->variables[ACTUAL_AREA];
    if (toTag != medium.tag)
        sweepCells[toTag].actualArea = byTag[toTag]->variables[ACTUAL_AREA];
}

inline std::uint64_t Petri::neighbourKeySum(std::size_t place) const
{
    // The 5 x 5 square without its centre and corners, row by row, from the
    // padded tag table (no wrap-around tests).
    const std::ptrdiff_t w = ownerStride;
    const std::uint64_t* const key = sweepKeys.data();
    const std::uint32_t* const centre = ownerTags.data() + place;
    const std::uint32_t* const up2 = centre - 2 * w;
    const std::uint32_t* const up1 = centre - w;
    const std::uint32_t* const down1 = centre + w;
    const std::uint32_t* const down2 = centre + 2 * w;
    std::uint64_t sum = key[up2[-1]] + key[up2[0]] + key[up2[1]];
    sum += key[up1[-2]] + key[up1[-1]] + key[up1[0]] + key[up1[1]] + key[up1[2]];
    sum += key[centre[-2]] + key[centre[-1]] + key[centre[1]] + key[centre[2]];
    sum += key[down1[-2]] + key[down1[-1]] + key[down1[0]] + key[down1[1]] + key[down1[2]];
    sum += key[down2[-1]] + key[down2[0]] + key[down2[1]];
    return sum;
}

inline bool Petri::tryCopyAmong(std::size_t place, Site& site, std::uint32_t candidateTag)
{
    // The acceptance test of an uphill copy takes the next draw and looks up
    // its logarithm in a large table: fetch that entry while the energy is
    // worked out.
    __builtin_prefetch(logDraw + randomGenerator().peek());
    // The energy comes from the compact tables; the cells themselves and
    // the site record are read only when a cell migrates and when the
    // copy is made.
    const std::uint32_t ownerTag = ownerTags[place];
    const SweepCell& ownerRecord = sweepCells[ownerTag];
    const SweepCell& candidateRecord = sweepCells[candidateTag];
    const int ownerState = ownerRecord.state;
    const int candidateState = candidateRecord.state;

    // Owners of the neighbourhood by state, and the bonds of the site with
    // its own cell (nO) and with the candidate (nX); cells in state 0 have
    // no such bonds. Then the adhesion energies before and after the copy.
    const std::size_t stateCount = stateCounts.size();
    float before = 0.0f;
    float after = 0.0f;
    const int slots = std::min(energyNeighbourCount, static_cast<int>(Site::neighbourCount));
    if (keyedTally && slots == static_cast<int>(Site::neighbourCount)) {
        // Mark the two cells in their keys for the length of one sum: the
        // bytes below count the neighbours by state, the top two bytes the
        // bonds with the owner and with the candidate (at most 20 each).
        constexpr std::uint64_t ownMark = std::uint64_t{1} << (8 * ownBondByte);
        constexpr std::uint64_t candidateMark = std::uint64_t{1} << (8 * candidateBondByte);
        sweepKeys[ownerTag] += ownMark;
        sweepKeys[candidateTag] += candidateMark;
        const std::uint64_t packed = neighbourKeySum(place);
        sweepKeys[ownerTag] -= ownMark;
        sweepKeys[candidateTag] -= candidateMark;
        // (Masks instead of selects: whether a cell is in state 0 follows
        // no pattern, and a branch on it would often go the wrong way.)
        const int ownBonds = static_cast<int>((packed >> (8 * ownBondByte)) & 0xFF) & -static_cast<int>(ownerState != 0);
        const int candidateBonds =
            static_cast<int>((packed >> (8 * candidateBondByte)) & 0xFF) & -static_cast<int>(candidateState != 0);
        const Bonds bonds{ownerState, ownBonds, candidateState, candidateBonds};
        switch (stateCount) {
        case 1: keyedAdhesion<1>(rules, packed, bonds, before, after); break;
        case 2: keyedAdhesion<2>(rules, packed, bonds, before, after); break;
        case 3: keyedAdhesion<3>(rules, packed, bonds, before, after); break;
        case 4: keyedAdhesion<4>(rules, packed, bonds, before, after); break;
        case 5: keyedAdhesion<5>(rules, packed, bonds, before, after); break;
        default: keyedAdhesion<keyedStateCount>(rules, packed, bonds, before, after); break;
        }
    } else {
        const std::uint32_t* const centre = ownerTags.data() + place;
        std::fill(stateTally.begin(), stateTally.end(), 0);
        int* const histogram = stateTally.data();
        int ownBonds = 0;
        int candidateBonds = 0;
        for (int slot = 0; slot < slots; ++slot) {
            const std::uint32_t neighbourTag = centre[neighbourDelta[static_cast<std::size_t>(slot)]];
            ++histogram[sweepCells[neighbourTag].state];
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
        before = adhesionEnergy(rules, ownerState, ownBonds, counts, stateCount);
        after = adhesionEnergy(rules, candidateState, candidateBonds, counts, stateCount);
    }

    // The medium has no area energy: its record holds zeros.
    before += areaEnergyOf(candidateRecord, 0);
    before += areaEnergyOf(ownerRecord, 0);
    after += areaEnergyOf(candidateRecord, 1);
    after += areaEnergyOf(ownerRecord, -1);

    Cell& owner = *cellTags.cellsByTag()[ownerTag];
    Cell& candidate = *cellTags.cellsByTag()[candidateTag];
    const bool ownerIsCell = &owner != &medium;
    const bool candidateIsCell = &candidate != &medium;
    // Migrating cells give up their back and take their front more easily.
    if (migrationPresent && !owner.desiredVector.isZero() && ownerIsCell) {
        const Vec2 toSite = normalised(Lattice::offsetToSite(owner.centroid, site));
        if (dot(toSite, normalised(owner.desiredVector)) < -0.85f)
            after -= length(owner.desiredVector);
    }
    if (migrationPresent && !candidate.desiredVector.isZero() && candidateIsCell) {
        const Vec2 toSite = normalised(Lattice::offsetToSite(candidate.centroid, site));
        if (dot(toSite, normalised(candidate.desiredVector)) > 0.85f)
            after -= length(candidate.desiredVector);
    }

    const float change = after - before;
    if (change > 0.0f) {
        if (!acceptsUphill(change / temperature, logDraw))
            return false;
    }
    transferSiteDuringSweep(site, place, candidate);
    noteAreasAfterTransfer(ownerTag, candidateTag);
    return true;
}

void Petri::copySweep()
{
    noteStatesForSweep();
    logDraw = logDrawTable().data();
    // The visiting order holds each member's owner-table place and its index
    // among the site records, so that a visit reads the compact tables and
    // touches the record only when a copy is made.
    const std::vector<Site*>& members = boundarySites.list();
    const std::vector<std::int32_t>& places = boundarySites.placeList();
    const std::size_t count = members.size();
    sweepOrder.resize(count);
    const Site* const firstSite = storage.data();
    for (std::size_t k = 0; k < count; ++k)
        sweepOrder[k] = static_cast<std::uint64_t>(members[k] - firstSite) << 32 | static_cast<std::uint32_t>(places[k]);
    for (std::size_t i = 1; i < count; ++i)
        std::swap(sweepOrder[i], sweepOrder[uniformUpTo(i)]);

    Site* const target = lab->hoverSite;
    const bool listCandidates = target != nullptr || obstructionsPresent;
    const std::uint32_t mediumTag = medium.tag;
    const std::uint8_t* const marks = boundaryMarks.data();
    const std::uint32_t* const tagTable = ownerTags.data();
    const std::ptrdiff_t stride = ownerStride;
    std::uint64_t attempts = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + recordLookAhead < count)
            __builtin_prefetch(&storage[sweepOrder[i + recordLookAhead] >> 32], 1);
        if (i + tableLookAhead < count) {
            const std::size_t ahead = static_cast<std::uint32_t>(sweepOrder[i + tableLookAhead]);
            __builtin_prefetch(marks + ahead);
        }
        const std::size_t place = static_cast<std::uint32_t>(sweepOrder[i]);
        Site* const site = &storage[sweepOrder[i] >> 32];
        if (!marks[place])
            continue;
        // Owners are handled by tag: the connectivity tests compare the tags
        // of the 3 x 3 block at once, and the candidates are listed by tag.
        // Whether a cell is the medium (which always passes the test)
        // follows no pattern, so it enters the test without a branch.
        const std::uint32_t* const tags = tagTable + place;
        const std::uint32_t ownerTag = *tags;
        if ((sweepCells[ownerTag].state == obstructionState) | !keepsLocalConnectivityOfTag(tags, ownerTag))
            continue;

        // The medium is always a candidate; then each direct neighbour's owner,
        // once per neighbour it owns.
        const std::uint32_t around[Site::directCount] = {tags[-stride], tags[1], tags[stride], tags[-1]};
        std::uint32_t pick;
        if (!listCandidates) {
            // The usual case, without a list: the neighbours whose owner is
            // not O as a mask; entry 0 is the medium, entry k the k-th of
            // them, and the medium is chosen without a branch.
            unsigned others = 0;
            for (int direction = 0; direction < Site::directCount; ++direction)
                others |= static_cast<unsigned>(around[direction] != ownerTag) << direction;
            const int entry = moduloSmall(randomInteger(), 1 + directionTable.count[others]);
            const std::uint32_t neighbourTag = around[directionTable.slot[others][entry]];
            const std::uint32_t isMedium = 0u - static_cast<std::uint32_t>(entry == 0);
            pick = (mediumTag & isMedium) | (neighbourTag & ~isMedium);
        } else {
            pick = pickFromList(place, *site, ownerTag, around);
            if (pick == noPick)
                continue;
        }
        if ((pick == ownerTag) | !keepsLocalConnectivityOfTag(tags, pick))
            continue;
        ++attempts;
        tryCopyAmong(place, *site, pick);
    }
    sitesVisited += count;
    copyAttempts += attempts;
}

std::uint32_t Petri::pickFromList(std::size_t place, Site& site, std::uint32_t ownerTag,
                                  const std::uint32_t* around)
{
    const std::uint32_t mediumTag = medium.tag;
    Cell* const* const byTag = cellTags.cellsByTag().data();
    Site* const target = lab->hoverSite;
    const auto obstructed = [&](std::uint32_t tag) { return sweepCells[tag].state == obstructionState; };
    // The medium is always a candidate; then each direct neighbour's owner,
    // once per neighbour it owns.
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
        // pointer ...
        Cell* const owner = byTag[ownerTag];
        if (owner->dragged) {
            const Vec2 toTarget = normalised(Lattice::offsetToSite(owner->centroid, *target));
            const Vec2 toSite = normalised(Lattice::offsetToSite(owner->centroid, site));
            if (static_cast<double>(dot(toTarget, toSite)) < -0.95) {
                transferSiteDuringSweep(site, place, medium);
                noteAreasAfterTransfer(ownerTag, mediumTag);
                return noPick;
            }
        }
        for (int direction = 0; direction < Site::directCount; ++direction) {
            const std::uint32_t otherTag = around[direction];
            if (otherTag == ownerTag || obstructed(otherTag))
                continue;
            Cell* const other = byTag[otherTag];
            if (other->dragged) {
                if (!keepsLocalConnectivityOfTag(ownerTags.data() + place, otherTag))
                    continue;
                // ... and takes the sites that lie towards the pointer.
                const Vec2 toTarget = normalised(Lattice::offsetToSite(other->centroid, *target));
                const Vec2 toSite = normalised(Lattice::offsetToSite(other->centroid, site));
                if (static_cast<double>(dot(toTarget, toSite)) > 0.95) {
                    transferSiteDuringSweep(site, place, *other);
                    noteAreasAfterTransfer(ownerTag, otherTag);
                    return noPick;
                }
            }
            candidates[candidateCount++] = otherTag;
        }
    }
    return candidates[moduloSmall(randomInteger(), candidateCount)];
}

bool Petri::tryCopy(Site& site, Cell& candidate)
{
    noteStatesForSweep();
    logDraw = logDrawTable().data();
    return tryCopyAmong(ownerPlace(site.col, site.row), site, candidate.tag);
}
