#pragma once

#include "lattice/Builtins.h"
#include "lattice/HugePageAllocator.h"
#include "lattice/Site.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The sites that may change owner. Each member's position is kept in a
// table by owner-table place, so insert, erase and lookup are constant
// time and never read the (large, scattered) site records; the order of
// the members is arbitrary and the copy step shuffles it anyway.
//
// Beside each member the set keeps its place in the lattice's padded owner
// table, so that a walk over the members can read owners without touching
// the site records either.
class BoundarySet {
public:
    // `ownerStride`: the row length of the padded owner table, whose
    // margin is two sites wide; `placeCount`: the size of that table.
    BoundarySet(int ownerStride, std::size_t placeCount)
        : stride(ownerStride), positions(placeCount, notMember)
    {
    }

    std::size_t placeOf(const Site* site) const
    {
        return static_cast<std::size_t>((site->row + 2) * stride + site->col + 2);
    }

    bool contains(const Site* site) const { return positions[placeOf(site)] != notMember; }
    // Where the member at `place` is in list(), or -1.
    std::int32_t positionAt(std::size_t place) const { return positions[place]; }

    void insert(Site* site) { insert(site, placeOf(site)); }
    void insert(Site* site, std::size_t place)
    {
        if (positions[place] != notMember)
            return;
        positions[place] = static_cast<std::int32_t>(members.size());
        members.push_back(site);
        places.push_back(static_cast<std::int32_t>(place));
    }

    void erase(std::size_t place)
    {
        const std::int32_t index = positions[place];
        if (index == notMember)
            return;
        const auto slot = static_cast<std::size_t>(index);
        members[slot] = members.back();
        places[slot] = places.back();
        positions[static_cast<std::size_t>(places[slot])] = index;
        members.pop_back();
        places.pop_back();
        positions[place] = notMember;
    }

    // For a caller that knows its changes ahead: asks for the entry of the
    // place table that an insert or erase at `place` reads first ...
    void prefetchPosition(std::size_t place) const { prefetchForWrite(&positions[place]); }
    // ... and, once that entry has arrived, for the slots of the lists an
    // erase at `place` overwrites.
    void prefetchSlot(std::size_t place) const
    {
        const std::int32_t index = positions[place];
        if (index == notMember)
            return;
        prefetchForWrite(&members[static_cast<std::size_t>(index)]);
        prefetchForWrite(&places[static_cast<std::size_t>(index)]);
    }

    void clear()
    {
        for (const std::int32_t place : places)
            positions[static_cast<std::size_t>(place)] = notMember;
        members.clear();
        places.clear();
    }

    std::size_t size() const { return members.size(); }
    bool empty() const { return members.empty(); }
    std::vector<Site*>::const_iterator begin() const { return members.begin(); }
    std::vector<Site*>::const_iterator end() const { return members.end(); }
    const std::vector<Site*>& list() const { return members; }
    // Padded owner-table place of each member, in member order.
    const std::vector<std::int32_t>& placeList() const { return places; }

private:
    static constexpr std::int32_t notMember = -1;

    int stride;
    // Read and written at scattered places by every change of the set:
    // huge pages on a large lattice (see HugePageAllocator).
    HugePageVector<std::int32_t> positions;
    std::vector<Site*> members;
    std::vector<std::int32_t> places;
};
