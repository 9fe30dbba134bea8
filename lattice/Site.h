#pragma once

#include <cstdint>

class Cell;

// One lattice square. Sites live as long as their lattice, so pointers to
// them stay valid. Its neighbours follow from its position (see
// Lattice::neighbours), so the record holds no links.
class Site {
public:
    static constexpr int neighbourCount = 20;
    // Slot groups: 0-3 north, east, south, west; 4-7 north-west, north-east,
    // south-east, south-west; 8-11 distance two; 12-19 knight's moves.
    static constexpr int directCount = 4;
    static constexpr int adjacentCount = 8;

    Cell* owner = nullptr;
    float fieldX = 0.0f;
    float fieldY = 0.0f;
    int col = 0;
    int row = 0;
    // Where the site stands in its owner's Cell::ownedSites (unused while
    // the medium owns it, which keeps no such list).
    std::uint32_t ownerSlot = 0;
};
