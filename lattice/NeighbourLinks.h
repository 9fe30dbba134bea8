#pragma once

#include "lattice/Site.h"

#include <cstddef>
#include <iterator>

// A site's 20 neighbours in slot order, worked out from its position on the
// torus when asked for. Nothing is stored per site: a table of 20 references
// a site cost more memory than the site records themselves, and the hot
// loops read the lattice's padded owner tables at fixed offsets instead.
// A value to use on the spot; it stays valid as long as the lattice.
class NeighbourLinks {
public:
    static constexpr std::size_t count = 20;
    // Column and row step of each slot: 0-3 north, east, south, west; 4-7
    // north-west, north-east, south-east, south-west; 8-11 distance two;
    // 12-19 knight's moves. Results depend on this order.
    static constexpr int step[count][2] = {
        {0, -1}, {1, 0}, {0, 1}, {-1, 0},                                       // direct
        {-1, -1}, {1, -1}, {1, 1}, {-1, 1},                                     // diagonal
        {0, -2}, {2, 0}, {0, 2}, {-2, 0},                                       // distance two
        {-1, -2}, {1, -2}, {2, -1}, {2, 1}, {1, 2}, {-1, 2}, {-2, 1}, {-2, -1}, // knight's moves
    };

    // The neighbours of the site at (col, row) of a width x height torus
    // whose records lie row by row from `records`.
    NeighbourLinks(Site* records, int width, int height, int col, int row)
        : records(records), width(width), height(height), col(col), row(row)
    {
    }

    // The neighbour in `slot`, across the wrap.
    Site* operator[](std::size_t slot) const
    {
        const int c = wrapped(col + step[slot][0], width);
        const int r = wrapped(row + step[slot][1], height);
        return records + (static_cast<std::ptrdiff_t>(r) * width + c);
    }
    static constexpr std::size_t size() { return count; }

    // Walks the slots in order.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Site*;
        using difference_type = std::ptrdiff_t;
        using pointer = Site* const*;
        using reference = Site*;

        Iterator(const NeighbourLinks& links, std::size_t slot) : links(&links), slot(slot) {}
        Site* operator*() const { return (*links)[slot]; }
        Iterator& operator++()
        {
            ++slot;
            return *this;
        }
        bool operator==(const Iterator& other) const { return slot == other.slot; }
        bool operator!=(const Iterator& other) const { return slot != other.slot; }

    private:
        const NeighbourLinks* links;
        std::size_t slot;
    };
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, count); }

private:
    Site* records;
    int width;
    int height;
    int col;
    int row;

    // A step reaches at most two sites across the wrap; the division is only
    // needed on lattices narrower than that.
    static int wrapped(int value, int size)
    {
        if (static_cast<unsigned>(value) < static_cast<unsigned>(size))
            return value;
        if (value < 0 && value + size >= 0)
            return value + size;
        if (value >= size && value - size < size)
            return value - size;
        return ((value % size) + size) % size;
    }
};
