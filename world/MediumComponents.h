#pragma once

#include <cstdint>
#include <vector>

class Lattice;

// The medium's sites split into connected pieces (4 direct neighbours, across
// the wrap). The largest piece is the dish's open medium; every other piece is
// a hole enclosed by cells.
class MediumComponents {
public:
    explicit MediumComponents(const Lattice& lattice);

    // Piece number of each site in row-major order, or -1 for a site of a cell.
    const std::vector<std::int32_t>& labels() const { return siteLabels; }
    // Sites in each piece, by piece number.
    const std::vector<int>& sizes() const { return pieceSizes; }
    // The piece with the most sites (the first in row-major order among
    // equals), or -1 when the medium owns no site.
    int largest() const { return largestPiece; }
    // Pieces other than the largest, and their sites.
    int holeCount() const;
    long long holeSites() const;

private:
    std::vector<std::int32_t> siteLabels;
    std::vector<int> pieceSizes;
    int largestPiece = -1;
};
