#pragma once

#include <cstddef>

class Site;

// A site's 20 neighbour references in slot order. The references live in
// one table of the lattice, so that the site records stay small and a
// neighbourhood walk touches few cache lines.
class NeighbourLinks {
public:
    static constexpr std::size_t count = 20;

    Site* operator[](std::size_t slot) const { return first[slot]; }
    Site* const* begin() const { return first; }
    Site* const* end() const { return first + count; }
    static constexpr std::size_t size() { return count; }

    // The lattice's table row of this site.
    Site** first = nullptr;
};
