#pragma once

#include "lattice/Vec2.h"

#include <vector>

class Cell;
class Petri;

// Shape figures of cells measured from their sites, for tables and
// measures read by other programs. They follow one fixed definition each,
// unlike the world's own centroid, which is kept up as sites come and go
// and sits about half a site from the mean of the site centres.
class CellGeometry {
public:
    // The centroid of every cell of the world's list (in list order) as the
    // mean of its site centres (column + 0.5, row + 0.5) on the torus: the
    // cell's first site in row-major order is the reference, every other
    // centre is taken at its offset from it wrapped into [-side / 2,
    // side / 2), the mean offset is added back and the sum reduced modulo
    // the side. (0, 0) for a cell without sites.
    static std::vector<Vec2> siteCentroids(const Petri& world);

    // The perimeter of every cell of the world's list (in list order): its
    // membrane units, the pairs of one of its sites and a direct neighbour
    // owned by anyone else, the medium included. Counted from the owners,
    // so it holds whether or not the boundary bookkeeping is up to date (it
    // is not for cells placed since the last iteration).
    static std::vector<int> perimeters(const Petri& world);
};
