// Gradient layers on the lattice: emission, diffusion and the two queries.
#include "world/Gradients.h"

#include "world/Petri.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

void smoothGradients(Lattice& lattice)
{
    if (lattice.sites.empty())
        return;
    const std::size_t layers = lattice.sites.front()->gradient.size();
    if (layers == 0)
        return;
    constexpr double floor = 0.0001;
    for (Site* site : lattice.sites) {
        const Site& north = *site->neighbours[0];
        const Site& east = *site->neighbours[1];
        const Site& south = *site->neighbours[2];
        const Site& west = *site->neighbours[3];
        for (std::size_t k = 0; k < layers; ++k) {
            const float value = (north.gradient[k] + east.gradient[k] + south.gradient[k] + west.gradient[k]) * 0.25f;
            site->gradientNext[k] = static_cast<double>(value) < floor ? 0.0f : value;
        }
    }
    for (Site* site : lattice.sites)
        std::swap(site->gradient, site->gradientNext);
}

void Petri::applyEmissions()
{
    // Emission sets a value rather than adding to it, so the order of the
    // requests does not matter: group them by cell and make one pass over
    // the lattice.
    std::vector<std::pair<const Cell*, int>> requests;
    requests.reserve(emitRequests.size());
    for (const auto& request : emitRequests)
        requests.emplace_back(request.first, request.second);
    std::sort(requests.begin(), requests.end());
    requests.erase(std::unique(requests.begin(), requests.end()), requests.end());

    for (Site* site : sites) {
        if (site->owner == &medium)
            continue;
        auto request = std::lower_bound(requests.begin(), requests.end(), std::make_pair(static_cast<const Cell*>(site->owner), -1));
        for (; request != requests.end() && request->first == site->owner; ++request) {
            const int layer = request->second;
            if (layer >= 0 && static_cast<std::size_t>(layer) < site->gradient.size())
                site->gradient[static_cast<std::size_t>(layer)] = 1.0f;
        }
    }
}

float Petri::gradientAtCentroid(const Cell& cell, int gradient) const
{
    const int col = static_cast<int>(cell.centroid.x);
    const int row = static_cast<int>(cell.centroid.y);
    if (col < 0 || col >= width || row < 0 || row >= height)
        return 0.0f;
    const Site& site = siteAt(col, row);
    if (gradient < 0 || static_cast<std::size_t>(gradient) >= site.gradient.size())
        return 0.0f;
    return site.gradient[static_cast<std::size_t>(gradient)];
}

Vec2 Petri::gradientDirection(const Cell& cell, int gradient) const
{
    const Site* centre = cell.centreSite;
    // A cell that owns no site has no centre to look around.
    if (centre == nullptr || gradient < 0 || static_cast<std::size_t>(gradient) >= centre->gradient.size())
        return Vec2();
    const std::size_t g = static_cast<std::size_t>(gradient);
    Vec2 direction;
    direction.y -= centre->neighbours[0]->gradient[g];
    direction.x += centre->neighbours[1]->gradient[g];
    direction.y += centre->neighbours[2]->gradient[g];
    direction.x -= centre->neighbours[3]->gradient[g];
    return normalised(direction);
}
