/*
 * Builds the contact graph in one pass over the lattice, comparing each site with its east and
 * south neighbours so every unit edge is seen once. Cell–medium edges count into `toMedium`, and
 * also into `toOpenMedium` when the medium site lies in the medium's largest piece. Cell–cell
 * edges become packed keys that are sorted, counted into Pairs and mirrored into both cells'
 * adjacency lists.
 */
#include "world/ContactGraph.h"

#include "lattice/Lattice.h"
#include "world/CellGeometry.h"
#include "world/MediumComponents.h"

#include <algorithm>
#include <cstdint>

ContactGraph::ContactGraph(const Lattice& lattice, const CellGeometry& geometry, const MediumComponents& medium)
{
    const std::size_t cellCount = geometry.places().size();
    adjacent.resize(cellCount);
    toMedium.assign(cellCount, 0);
    toOpenMedium.assign(cellCount, 0);

    const int width = lattice.width();
    const int height = lattice.height();
    const std::uint32_t mediumTag = lattice.medium().tag();
    const auto& tags = lattice.ownerTags();
    const std::vector<std::int32_t>& labels = medium.labels();
    const std::int32_t open = medium.largest();

    // Pairs go into one list of keys, sorted and counted afterwards: cheaper
    // than a map per cell on a lattice of many small cells.
    std::vector<std::uint64_t> keys;
    // Skips same-owner edges and tags that `indexOfTag` maps to no cell. The medium is swapped
    // into `a` so one branch handles either order.
    const auto note = [&](std::uint32_t a, std::uint32_t b) {
        if (a == b)
            return;
        if (b == mediumTag)
            std::swap(a, b);
        if (a == mediumTag) {
            const int cell = geometry.indexOfTag(b);
            if (cell < 0)
                return;
            ++toMedium[static_cast<std::size_t>(cell)];
            return;
        }
        const int first = geometry.indexOfTag(a);
        const int second = geometry.indexOfTag(b);
        if (first < 0 || second < 0)
            return;
        // The lower index goes in the high 32 bits, so key order is (first, second) order and
        // either side of an edge gives one key. For example, cells 7 and 3 give 3<<32|7.
        const auto low = static_cast<std::uint64_t>(std::min(first, second));
        const auto high = static_cast<std::uint64_t>(std::max(first, second));
        keys.push_back(low << 32 | high);
    };

    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const std::size_t place = lattice.ownerPlace(col, row);
            const std::uint32_t own = tags[place];
            const std::size_t site = static_cast<std::size_t>(col + row * width);
            // East and south neighbour: every unit edge once. The margin of
            // the owner table repeats the owners across the wrap.
            const std::uint32_t east = tags[place + 1];
            const std::uint32_t south = tags[place + static_cast<std::size_t>(lattice.ownerStride())];
            // Both forward neighbours share the owner, so this site has no edge to record.
            if (east == own && south == own)
                continue;
            // Plain site indices wrap by hand, unlike the padded tag table. On the last column
            // east is column 0 of the same row; on the last row south is column `col` of row 0.
            const std::size_t eastSite = col + 1 < width ? site + 1 : site + 1 - static_cast<std::size_t>(width);
            const std::size_t southSite = row + 1 < height ? site + static_cast<std::size_t>(width)
                                                           : static_cast<std::size_t>(col);
            if (east != own) {
                note(own, east);
                // Open-medium edges need the medium site's piece.
                if (own == mediumTag && labels[site] == open) {
                    const int cell = geometry.indexOfTag(east);
                    if (cell >= 0)
                        ++toOpenMedium[static_cast<std::size_t>(cell)];
                } else if (east == mediumTag && labels[eastSite] == open) {
                    const int cell = geometry.indexOfTag(own);
                    if (cell >= 0)
                        ++toOpenMedium[static_cast<std::size_t>(cell)];
                }
            }
            if (south != own) {
                note(own, south);
                if (own == mediumTag && labels[site] == open) {
                    const int cell = geometry.indexOfTag(south);
                    if (cell >= 0)
                        ++toOpenMedium[static_cast<std::size_t>(cell)];
                } else if (south == mediumTag && labels[southSite] == open) {
                    const int cell = geometry.indexOfTag(own);
                    if (cell >= 0)
                        ++toOpenMedium[static_cast<std::size_t>(cell)];
                }
            }
        }
    }

    // Sorting puts equal keys side by side. Each run is one touching pair, and its length is their
    // shared edge count: keys K,K,K,L give K three edges and L one.
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t j = i;
        while (j < keys.size() && keys[j] == keys[i])
            ++j;
        Pair pair;
        pair.first = static_cast<int>(keys[i] >> 32);
        pair.second = static_cast<int>(keys[i] & 0xffffffffu);
        pair.edges = static_cast<int>(j - i);
        touchingPairs.push_back(pair);
        adjacent[static_cast<std::size_t>(pair.first)].push_back(pair.second);
        adjacent[static_cast<std::size_t>(pair.second)].push_back(pair.first);
        i = j;
    }
    for (std::vector<int>& list : adjacent)
        std::sort(list.begin(), list.end());
}
