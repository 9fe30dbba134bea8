/*
 * Builds one CellPlace per listed cell of a lattice in the constructor, by reading the owner table
 * twice in row-major order. The tag-to-entry map is filled first, so that indexOfTag already works
 * inside both scans; owners with no listed cell are skipped. The first scan counts area and
 * perimeter and sums wrapped offsets from each cell's first site, and these give a torus-aware
 * centroid. The second scan needs those centroids to sum the moments, so the two scans must keep
 * this order.
 */
#include "world/CellGeometry.h"

#include "lattice/Lattice.h"

#include <cmath>

double CellGeometry::minimalImage(double d, double side)
{
    // The result lies in [-side/2, side/2): with side 10, d 7 gives 7 - 10 * floor(1.2) = -3, d -5
    // gives -5 - 10 * floor(0) = -5, and d 5 gives 5 - 10 * floor(1.0) = -5.
    return d - side * std::floor(d / side + 0.5);
}

CellGeometry::CellGeometry(const Lattice& lattice)
{
    const auto& cells = lattice.cells();
    const auto& cellsByTag = lattice.cellTags().cellsByTag();
    // Tags outside cellsByTag, and tags no listed cell claims, stay -1, which the scans treat as
    // "skip this site".
    indexByTag.assign(cellsByTag.size(), -1);
    cellPlaces.resize(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cellPlaces[i].cell = cells[i].get();
        const std::uint32_t tag = cells[i]->tag();
        // A cell whose tag falls outside the table still gets an entry, but indexOfTag never leads
        // to it, so its area stays 0 and its centroid is left unset.
        if (tag < indexByTag.size())
            indexByTag[tag] = static_cast<int>(i);
    }

    const int width = lattice.width();
    const int height = lattice.height();
    const double w = width;
    const double h = height;
    const auto& tags = lattice.ownerTags();
    const std::ptrdiff_t stride = lattice.ownerStride();

    // First pass: area, perimeter and the offsets from the reference site.
    // The reference is the first site met, and the scan is row-major.
    std::vector<double> referenceX(cells.size(), 0.0);
    std::vector<double> referenceY(cells.size(), 0.0);
    std::vector<double> sumX(cells.size(), 0.0);
    std::vector<double> sumY(cells.size(), 0.0);
    for (int row = 0; row < height; ++row) {
        const double cy = row + 0.5;
        for (int col = 0; col < width; ++col) {
            const std::size_t place = lattice.ownerPlace(col, row);
            const int index = indexOfTag(tags[place]);
            if (index < 0)
                continue;
            CellPlace& entry = cellPlaces[static_cast<std::size_t>(index)];
            const double cx = col + 0.5;
            // Area 0 marks the cell's first site in the scan, which becomes the reference that
            // later offsets are wrapped against.
            if (entry.area == 0) {
                referenceX[static_cast<std::size_t>(index)] = cx;
                referenceY[static_cast<std::size_t>(index)] = cy;
            }
            ++entry.area;
            sumX[static_cast<std::size_t>(index)] += minimalImage(cx - referenceX[static_cast<std::size_t>(index)], w);
            sumY[static_cast<std::size_t>(index)] += minimalImage(cy - referenceY[static_cast<std::size_t>(index)], h);
            // The margin of the owner table repeats the owners across the
            // wrap, so the four direct neighbours need no wrap test.
            const std::uint32_t own = tags[place];
            // Each neighbour with a different tag adds one edge, so a lone site inside medium adds
            // 4; neighbours owned by unlisted owners count too.
            entry.perimeter += (tags[place - 1] != own) + (tags[place + 1] != own) +
                               (tags[place - static_cast<std::size_t>(stride)] != own) +
                               (tags[place + static_cast<std::size_t>(stride)] != own);
        }
    }
    for (std::size_t i = 0; i < cellPlaces.size(); ++i) {
        CellPlace& entry = cellPlaces[i];
        if (entry.area == 0)
            continue;
        // fmod keeps the sign of its argument, hence the fix-up below: with W 100, sites at 0.5,
        // 98.5 and 99.5 give offsets 0, -2 and -1, a mean of -1, so fmod(-0.5, 100) is -0.5, which
        // becomes 99.5.
        double x = std::fmod(referenceX[i] + sumX[i] / entry.area, w);
        double y = std::fmod(referenceY[i] + sumY[i] / entry.area, h);
        if (x < 0.0)
            x += w;
        if (y < 0.0)
            y += h;
        entry.x = x;
        entry.y = y;
    }

    // Second pass: the moments about the centroid just found.
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const int index = indexOfTag(tags[lattice.ownerPlace(col, row)]);
            if (index < 0)
                continue;
            CellPlace& entry = cellPlaces[static_cast<std::size_t>(index)];
            // Wrapped again, so a site across the seam from the centroid adds its short offset,
            // not one nearly a side long.
            const double dx = minimalImage(col + 0.5 - entry.x, w);
            const double dy = minimalImage(row + 0.5 - entry.y, h);
            entry.inertiaXX += dx * dx;
            entry.inertiaYY += dy * dy;
            entry.inertiaXY += dx * dy;
        }
    }
}
