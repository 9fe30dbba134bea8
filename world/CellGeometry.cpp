#include "world/CellGeometry.h"

#include "world/Petri.h"

#include <cmath>
#include <unordered_map>

namespace {

// `offset` brought into [-side / 2, side / 2).
double wrapped(double offset, int side)
{
    const double half = side / 2.0;
    while (offset >= half)
        offset -= side;
    while (offset < -half)
        offset += side;
    return offset;
}

double modulo(double value, int side)
{
    const double reduced = std::fmod(value, static_cast<double>(side));
    return reduced < 0.0 ? reduced + side : reduced;
}

struct Sum {
    bool started = false;
    double referenceX = 0.0;
    double referenceY = 0.0;
    double x = 0.0;
    double y = 0.0;
    long count = 0;
};

} // namespace

std::vector<Vec2> CellGeometry::siteCentroids(const Petri& world)
{
    std::unordered_map<const Cell*, std::size_t> indexOf;
    indexOf.reserve(world.cells().size());
    for (std::size_t i = 0; i < world.cells().size(); ++i)
        indexOf[world.cells()[i].get()] = i;
    std::vector<Sum> sums(world.cells().size());
    // sites() runs row by row, so a cell's first site met is its first in row-major order.
    for (const Site* site : world.sites()) {
        const auto found = indexOf.find(site->owner);
        if (found == indexOf.end())
            continue;
        Sum& sum = sums[found->second];
        const double x = site->col + 0.5;
        const double y = site->row + 0.5;
        if (!sum.started) {
            sum.started = true;
            sum.referenceX = x;
            sum.referenceY = y;
        }
        sum.x += wrapped(x - sum.referenceX, world.width());
        sum.y += wrapped(y - sum.referenceY, world.height());
        ++sum.count;
    }
    std::vector<Vec2> centroids(sums.size());
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const Sum& sum = sums[i];
        if (sum.count == 0)
            continue;
        centroids[i] = Vec2{static_cast<float>(modulo(sum.referenceX + sum.x / sum.count, world.width())),
                            static_cast<float>(modulo(sum.referenceY + sum.y / sum.count, world.height()))};
    }
    return centroids;
}

std::vector<int> CellGeometry::perimeters(const Petri& world)
{
    std::unordered_map<const Cell*, std::size_t> indexOf;
    indexOf.reserve(world.cells().size());
    for (std::size_t i = 0; i < world.cells().size(); ++i)
        indexOf[world.cells()[i].get()] = i;
    std::vector<int> units(world.cells().size(), 0);
    for (const Site* site : world.sites()) {
        const auto found = indexOf.find(site->owner);
        if (found == indexOf.end())
            continue;
        for (int direction = 0; direction < Site::directCount; ++direction)
            if (site->neighbours[static_cast<std::size_t>(direction)]->owner != site->owner)
                ++units[found->second];
    }
    return units;
}
