#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Cell;
class Lattice;

// Where one cell lies on the torus and how long its outline is.
struct CellPlace {
    // The cell described (one of the lattice's listed cells).
    const Cell* cell = nullptr;
    // Sites the cell owns.
    int area = 0;
    // Membrane units of the cell: unit edges (4 direct neighbours, across
    // the wrap too) between one of its sites and a site of another owner,
    // the medium included.
    int perimeter = 0;
    // Centroid of the site centres (col + 0.5, row + 0.5), torus-aware:
    // the wrapped offsets from the cell's first site in row-major order are
    // averaged and added back, the result reduced into [0, W) x [0, H).
    // Meaningless while area is 0.
    double x = 0.0;
    double y = 0.0;
    // Second moments of the site centres about the centroid, from the
    // wrapped offsets, summed over the sites (no per-site self term).
    double inertiaXX = 0.0;
    double inertiaYY = 0.0;
    double inertiaXY = 0.0;
};

// The places of every listed cell of a lattice, from one look at its owner
// tables. Reads the lattice only; taken between iterations, never during a
// copy sweep. The centroids here are the mean of the site centres, which is
// not the world's own centroid bookkeeping (Cell::centroid).
class CellGeometry {
public:
    explicit CellGeometry(const Lattice& lattice);

    // One entry per cell of lattice.cells(), in the same order.
    const std::vector<CellPlace>& places() const { return cellPlaces; }
    // The entry number in places() of the cell with the given tag, or -1 for
    // the medium and for any owner that is not a listed cell.
    int indexOfTag(std::uint32_t tag) const
    {
        return tag < indexByTag.size() ? indexByTag[tag] : -1;
    }

    // The minimal-image difference on an axis of the given length:
    // d - side * floor(d / side + 0.5).
    static double minimalImage(double d, double side);

private:
    std::vector<CellPlace> cellPlaces;
    std::vector<int> indexByTag;
};
