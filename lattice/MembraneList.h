#pragma once

#include <cstddef>
#include <vector>

class Cell;

// Unit boundary edges between the list's cell and one other owner.
struct MembraneEntry {
    Cell* other = nullptr;
    int count = 0;
};

// A cell's membranes, one entry per neighbouring owner in the order the
// last rebuild met them. Derived data: stale between rebuilds.
class MembraneList {
public:
    explicit MembraneList(Cell* owningCell) : cell(owningCell) {}

    void clear()
    {
        entries.clear();
        lastHit = 0;
    }

    // Adds one unit edge with `other`, appending an entry on first contact.
    // The rebuild adds the edges of one site in a row, often with the same
    // owner, so the entry found last is tried first.
    void addMembrane(Cell* other)
    {
        if (lastHit < entries.size() && entries[lastHit].other == other) {
            ++entries[lastHit].count;
            return;
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].other == other) {
                ++entries[i].count;
                lastHit = i;
                return;
            }
        }
        lastHit = entries.size();
        entries.push_back({other, 1});
    }

    // Count of the entry for `other`, 0 when there is none.
    int countWith(const Cell* other) const;

    std::vector<Cell*> neighbourOwners() const;
    int membraneTotal() const;
    // The medium counts as state 0.
    int membranesWithState(int state) const;
    int ownersWithState(int state) const;

    std::vector<MembraneEntry> entries;
    Cell* cell;

private:
    std::size_t lastHit = 0;
};
