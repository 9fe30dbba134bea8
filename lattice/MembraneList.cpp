/*
 * Answers queries over the entries the last rebuild left, each by one linear scan: one owner's
 * edge count, the owners in entry order, and edge or owner totals filtered by neighbour state.
 */
#include "lattice/MembraneList.h"

#include "lattice/Cell.h"

int MembraneList::countWith(const Cell* other) const
{
    for (const MembraneEntry& entry : entries)
        if (entry.other == other)
            return entry.count;
    // Owners not met in the last rebuild end up here.
    return 0;
}

std::vector<Cell*> MembraneList::neighbourOwners() const
{
    std::vector<Cell*> owners;
    owners.reserve(entries.size());
    for (const MembraneEntry& entry : entries)
        owners.push_back(entry.other);
    return owners;
}

int MembraneList::membraneTotal() const
{
    int total = 0;
    for (const MembraneEntry& entry : entries)
        total += entry.count;
    return total;
}

int MembraneList::membranesWithState(int state) const
{
    int total = 0;
    for (const MembraneEntry& entry : entries)
        if (entry.other->state() == state)
            total += entry.count;
    return total;
}

int MembraneList::ownersWithState(int state) const
{
    int owners = 0;
    for (const MembraneEntry& entry : entries)
        if (entry.other->state() == state)
            ++owners;
    return owners;
}
