#pragma once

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

    void clear() { entries.clear(); }

    // Adds one unit edge with `other`, appending an entry on first contact.
    void addMembrane(Cell* other);

    // Count of the entry for `other`, 0 when there is none.
    int countWith(const Cell* other) const;

    std::vector<Cell*> neighbourOwners() const;
    int membraneTotal() const;
    // The medium counts as state 0.
    int membranesWithState(int state) const;
    int ownersWithState(int state) const;

    std::vector<MembraneEntry> entries;
    Cell* cell;
};
