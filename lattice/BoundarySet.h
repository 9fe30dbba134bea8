#pragma once

#include "lattice/Site.h"

#include <cstddef>
#include <vector>

// The sites that may change owner. Membership lives in the site itself
// (Site::boundaryIndex), so insert, erase and lookup are constant time; the
// order of the members is arbitrary and the copy step shuffles it anyway.
class BoundarySet {
public:
    bool contains(const Site* site) const { return site->boundaryIndex >= 0; }

    void insert(Site* site)
    {
        if (site->boundaryIndex >= 0)
            return;
        site->boundaryIndex = static_cast<int>(members.size());
        members.push_back(site);
    }

    void erase(Site* site)
    {
        const int index = site->boundaryIndex;
        if (index < 0)
            return;
        Site* last = members.back();
        members[static_cast<std::size_t>(index)] = last;
        last->boundaryIndex = index;
        members.pop_back();
        site->boundaryIndex = -1;
    }

    void clear()
    {
        for (Site* site : members)
            site->boundaryIndex = -1;
        members.clear();
    }

    std::size_t size() const { return members.size(); }
    bool empty() const { return members.empty(); }
    std::vector<Site*>::const_iterator begin() const { return members.begin(); }
    std::vector<Site*>::const_iterator end() const { return members.end(); }
    const std::vector<Site*>& list() const { return members; }

private:
    std::vector<Site*> members;
};
