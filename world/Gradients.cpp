// Gradient layers on the lattice: emission, diffusion and the two queries.
#include "world/Gradients.h"

#include "world/Petri.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

void smoothGradients(Petri& world)
{
    const std::size_t layers = world.gradientLayers();
    if (layers == 0 || world.sites().empty())
        return;

    // All sites are updated from the old values: the four neighbours added
    // north, east, south, west in floats, times 0.25, dropped below 0.0001
    // in double precision. The table is row-major, so the neighbours lie in
    // three consecutive rows of the copy.
    std::vector<float>& values = world.gradientTable();
    const std::vector<float> old(values);
    const std::size_t width = static_cast<std::size_t>(world.width());
    const std::size_t height = static_cast<std::size_t>(world.height());
    const std::size_t rowLength = width * layers;
    constexpr double floor = 0.0001;
    for (std::size_t row = 0; row < height; ++row) {
        const float* here = old.data() + row * rowLength;
        const float* north = old.data() + (row == 0 ? height - 1 : row - 1) * rowLength;
        const float* south = old.data() + (row + 1 == height ? 0 : row + 1) * rowLength;
        float* next = values.data() + row * rowLength;
        for (std::size_t col = 0; col < width; ++col) {
            const std::size_t at = col * layers;
            const std::size_t east = (col + 1 == width ? 0 : col + 1) * layers;
            const std::size_t west = (col == 0 ? width - 1 : col - 1) * layers;
            for (std::size_t k = 0; k < layers; ++k) {
                const float value = (north[at + k] + here[east + k] + south[at + k] + here[west + k]) * 0.25f;
                next[at + k] = static_cast<double>(value) < floor ? 0.0f : value;
            }
        }
    }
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

    for (Site* site : sites()) {
        if (site->owner == &medium())
            continue;
        auto request = std::lower_bound(requests.begin(), requests.end(), std::make_pair(static_cast<const Cell*>(site->owner), -1));
        for (; request != requests.end() && request->first == site->owner; ++request) {
            const int layer = request->second;
            if (layer >= 0 && static_cast<std::size_t>(layer) < layerCount)
                gradientsAt(*site)[static_cast<std::size_t>(layer)] = 1.0f;
        }
    }
}

float Petri::gradientAtCentroid(const Cell& cell, int gradient) const
{
    const int col = static_cast<int>(cell.centroid().x);
    const int row = static_cast<int>(cell.centroid().y);
    if (col < 0 || col >= width() || row < 0 || row >= height())
        return 0.0f;
    const Site& site = siteAt(col, row);
    if (gradient < 0 || static_cast<std::size_t>(gradient) >= layerCount)
        return 0.0f;
    return gradientsAt(site)[static_cast<std::size_t>(gradient)];
}

Vec2 Petri::gradientDirection(const Cell& cell, int gradient) const
{
    const Site* centre = cell.centreSite();
    // A cell that owns no site has no centre to look around.
    if (centre == nullptr || gradient < 0 || static_cast<std::size_t>(gradient) >= layerCount)
        return Vec2();
    const std::size_t g = static_cast<std::size_t>(gradient);
    const NeighbourLinks around = neighbours(*centre);
    Vec2 direction;
    direction.y -= gradientsAt(*around[0])[g];
    direction.x += gradientsAt(*around[1])[g];
    direction.y += gradientsAt(*around[2])[g];
    direction.x -= gradientsAt(*around[3])[g];
    return normalised(direction);
}
