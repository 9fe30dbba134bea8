#pragma once

#include "lattice/Site.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The sites that may change owner. Membership lives in the site itself
// (Site::boundaryIndex), so insert, erase and lookup are constant time; the
// order of the members is arbitrary and the copy step shuffles it anyway.
//
// Beside each member the set keeps its place in the lattice's padded owner
// table, so that a walk over the members can read owners without touching
// the (large, scattered) site records.
class BoundarySet {
public:
    // `ownerStride`: the row length of the padded owner table, whose
    // margin is two sites wide.
    explicit BoundarySet(int ownerStride) : stride(ownerStride) {}

    bool contains(const Site* site) const { return site->boundaryIndex >= 0; }

    void insert(Site* site)
    {
        if (site->boundaryIndex >= 0)
            return;
        site->boundaryIndex = static_cast<int>(members.size());
        members.push_back(site);
        places.push_back((site->row + 2) * stride + site->col + 2);
    }

    void erase(Site* site)
    {
        const int index = site->boundaryIndex;
        if (index < 0)
            return;
        Site* last = members.back();
        members[static_cast<std::size_t>(index)] = last;
        places[static_cast<std::size_t>(index)] = places.back();
        last->boundaryIndex = index;
        members.pop_back();
        places.pop_back();
        site->boundaryIndex = -1;
    }

    void clear()
    {
        for (Site* site : members)
            site->boundaryIndex = -1;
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
    int stride;
    std::vector<Site*> members;
    std::vector<std::int32_t> places;
};
