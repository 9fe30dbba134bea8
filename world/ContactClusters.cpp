/*
 * Splits each group's cells into touching pieces with a union-find over `parent`. Each contact
 * pair whose two cells share a non-negative group merges their trees. Each included cell is then
 * counted at its root, and each root with a nonzero count gives one entry.
 */
#include "world/ContactClusters.h"

#include "world/ContactGraph.h"

#include <numeric>
#include <utility>

namespace {

int rootOf(std::vector<int>& parent, int i)
{
    while (parent[static_cast<std::size_t>(i)] != i) {
        // Path halving keeps the trees flat without recursion.
        parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
        i = parent[static_cast<std::size_t>(i)];
    }
    return i;
}

} // namespace

std::vector<std::pair<int, int>> contactClusters(const ContactGraph& graph, const std::vector<int>& group)
{
    std::vector<int> parent(group.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (const ContactGraph::Pair& pair : graph.pairs()) {
        const int a = group[static_cast<std::size_t>(pair.first)];
        if (a < 0 || a != group[static_cast<std::size_t>(pair.second)])
            continue;
        const int ra = rootOf(parent, pair.first);
        const int rb = rootOf(parent, pair.second);
        if (ra != rb)
            parent[static_cast<std::size_t>(std::max(ra, rb))] = std::min(ra, rb);
    }
    std::vector<int> size(group.size(), 0);
    for (std::size_t i = 0; i < group.size(); ++i)
        if (group[i] >= 0)
            ++size[static_cast<std::size_t>(rootOf(parent, static_cast<int>(i)))];
    std::vector<std::pair<int, int>> pieces;
    // Unions always keep the lower root, so each root is its piece's lowest cell. Scanning by
    // index therefore orders the pieces as the header states, and `group[i]` at a root is the
    // group of the whole piece.
    for (std::size_t i = 0; i < group.size(); ++i)
        if (size[i] > 0)
            pieces.emplace_back(group[i], size[i]);
    return pieces;
}
