#pragma once

#include <vector>

class CellGeometry;
class Lattice;
class MediumComponents;

// Which cells touch which, and how long their shared membranes are: every
// unit edge (two direct neighbours, across the wrap too) whose sites have
// different owners, counted once. Cells are numbered as in
// CellGeometry::places(); corner contact does not count.
class ContactGraph {
public:
    // Two cells that share membrane: first < second, edges > 0.
    struct Pair {
        int first = 0;
        int second = 0;
        int edges = 0;
    };

    ContactGraph(const Lattice& lattice, const CellGeometry& geometry, const MediumComponents& medium);

    // Every touching pair once, ordered by (first, second).
    const std::vector<Pair>& pairs() const { return touchingPairs; }
    // The cells each cell touches, ascending, each once.
    const std::vector<int>& neighboursOf(int cell) const { return adjacent[static_cast<std::size_t>(cell)]; }
    // Unit edges between the cell and the medium ...
    int mediumEdges(int cell) const { return toMedium[static_cast<std::size_t>(cell)]; }
    // ... and those with the medium's largest piece.
    int openMediumEdges(int cell) const { return toOpenMedium[static_cast<std::size_t>(cell)]; }

private:
    std::vector<Pair> touchingPairs;
    std::vector<std::vector<int>> adjacent;
    std::vector<int> toMedium;
    std::vector<int> toOpenMedium;
};
