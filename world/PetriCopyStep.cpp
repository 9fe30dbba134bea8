#include "world/Petri.h"

#include "lattice/RandomGenerator.h"

#include <cmath>
#include <utility>

namespace {

// trunc(CURRENT_STATE) of an owner; the medium reads 0.
inline int stateOf(const Cell* owner) { return static_cast<int>(owner->variables[CURRENT_STATE]); }

// Uniform integer in 0 to `upper` from the 15-bit generator; sets longer
// than the generator's range take a second draw.
inline std::size_t uniformUpTo(std::size_t upper)
{
    if (upper < static_cast<std::size_t>(RandomGenerator::maxValue))
        return static_cast<std::size_t>(randomInteger()) % (upper + 1);
    const std::size_t high = static_cast<std::size_t>(randomInteger());
    const std::size_t wide = (high << 15) | static_cast<std::size_t>(randomInteger());
    return wide % (upper + 1);
}

} // namespace

void Petri::copySweep()
{
    const std::vector<Site*>& members = boundarySites.list();
    sweepOrder.assign(members.begin(), members.end());
    for (std::size_t i = 1; i < sweepOrder.size(); ++i)
        std::swap(sweepOrder[i], sweepOrder[uniformUpTo(i)]);

    Site* const target = lab->hoverSite;
    Cell* const mediumOwner = &medium;
    for (Site* site : sweepOrder) {
        ++sitesVisited;
        if (!site->onBoundary)
            continue;
        Cell* const owner = site->owner;
        if (stateOf(owner) == obstructionState)
            continue;
        Cell* around[Site::neighbourCount];
        gatherNeighbourOwners(*site, around);
        if (owner != mediumOwner && !keepsLocalConnectivity(around, owner))
            continue;

        // A dragged cell lets go of the sites that point away from the pointer.
        if (owner->dragged && target != nullptr) {
            const Vec2 toTarget = normalised(Lattice::offsetToSite(owner->centroid, *target));
            const Vec2 toSite = normalised(Lattice::offsetToSite(owner->centroid, *site));
            if (static_cast<double>(dot(toTarget, toSite)) < -0.95) {
                transferSite(*site, medium);
                continue;
            }
        }

        // The medium is always a candidate; then each direct neighbour's owner,
        // once per neighbour it owns.
        Cell* candidates[1 + Site::directCount];
        int candidateCount = 0;
        candidates[candidateCount++] = mediumOwner;
        bool taken = false;
        for (int direction = 0; direction < Site::directCount; ++direction) {
            Cell* const other = around[direction];
            if (other == owner || stateOf(other) == obstructionState)
                continue;
            if (other->dragged && target != nullptr) {
                if (!keepsLocalConnectivity(around, other))
                    continue;
                // A dragged cell takes the sites that lie towards the pointer.
                const Vec2 toTarget = normalised(Lattice::offsetToSite(other->centroid, *target));
                const Vec2 toSite = normalised(Lattice::offsetToSite(other->centroid, *site));
                if (static_cast<double>(dot(toTarget, toSite)) > 0.95) {
                    transferSite(*site, *other);
                    taken = true;
                    break;
                }
            }
            candidates[candidateCount++] = other;
        }
        if (taken)
            continue;

        Cell* const pick = candidates[randomInteger() % candidateCount];
        if (pick == owner || !keepsLocalConnectivity(around, pick))
            continue;
        ++copyAttempts;
        tryCopyAmong(*site, *pick, around);
    }
}

bool Petri::tryCopy(Site& site, Cell& candidate)
{
    Cell* around[Site::neighbourCount];
    gatherNeighbourOwners(site, around);
    return tryCopyAmong(site, candidate, around);
}

bool Petri::tryCopyAmong(Site& site, Cell& candidate, Cell* const* neighbourOwners)
{
    Cell& owner = *site.owner;
    const int ownerState = stateOf(&owner);
    const int candidateState = stateOf(&candidate);

    // Owners of the neighbourhood by state, and the bonds of the site with
    // its own cell (nO) and with the candidate (nX); cells in state 0 have
    // no such bonds.
    float* const counts = stateCounts.data();
    const std::size_t stateCount = stateCounts.size();
    for (std::size_t j = 0; j < stateCount; ++j)
        counts[j] = 0.0f;
    int ownBonds = 0;
    int candidateBonds = 0;
    const int slots = energyNeighbourCount < Site::neighbourCount ? energyNeighbourCount : Site::neighbourCount;
    for (int slot = 0; slot < slots; ++slot) {
        const Cell* neighbourOwner = neighbourOwners[slot];
        counts[stateOf(neighbourOwner)] += 1.0f;
        if (neighbourOwner == &owner && ownerState != 0)
            ++ownBonds;
        if (neighbourOwner == &candidate && candidateState != 0)
            ++candidateBonds;
    }

    const auto adhesionEnergy = [&](int state, int bonds) {
        const float* row = rules.adhesionMatrix[static_cast<std::size_t>(state)].data();
        float energy = rules.selfAdhesion[static_cast<std::size_t>(state)] * static_cast<float>(bonds);
        for (std::size_t j = 0; j < stateCount; ++j) {
            float others = counts[j];
            if (static_cast<int>(j) == state && j != 0)
                others -= static_cast<float>(bonds);
            energy += row[j] * others;
        }
        return energy;
    };

    float before = adhesionEnergy(ownerState, ownBonds);
    before += candidate.areaEnergy(0);
    before += owner.areaEnergy(0);
    float after = adhesionEnergy(candidateState, candidateBonds);
    after += candidate.areaEnergy(1);
    after += owner.areaEnergy(-1);

    // Migrating cells give up their back and take their front more easily.
    if (&owner != &medium && !owner.desiredVector.isZero()) {
        const Vec2 toSite = normalised(Lattice::offsetToSite(owner.centroid, site));
        if (dot(toSite, normalised(owner.desiredVector)) < -0.85f)
            after -= length(owner.desiredVector);
    }
    if (&candidate != &medium && !candidate.desiredVector.isZero()) {
        const Vec2 toSite = normalised(Lattice::offsetToSite(candidate.centroid, site));
        if (dot(toSite, normalised(candidate.desiredVector)) > 0.85f)
            after -= length(candidate.desiredVector);
    }

    const float change = after - before;
    if (change > 0.0f) {
        const double probability = std::pow(2.718281828459, -static_cast<double>(change / temperature));
        const float draw = static_cast<float>(randomInteger()) / 32767.0f;
        if (!(probability > static_cast<double>(draw)))
            return false;
    }
    transferSite(site, candidate);
    return true;
}
