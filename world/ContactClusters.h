#pragma once

#include <vector>

class ContactGraph;

// Sizes of the connected pieces of the contact graph within groups of
// cells: two touching cells join when they belong to the same group.
// `group[i]` is the group of cell i, or -1 to leave the cell out. The result
// holds (group, size in cells) for every piece, a lone cell being a piece of
// one, ordered by the piece's lowest cell number.
std::vector<std::pair<int, int>> contactClusters(const ContactGraph& graph, const std::vector<int>& group);
