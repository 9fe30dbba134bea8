/*
 * Keeps only the couplings actually set, as rows sorted by variable index and found in a hash map
 * by the key a*stateCount+b. set and coupling binary-search a row, couplings hands out a whole
 * row, and entries decodes the keys back into pairs. reset must come first, because the bounds
 * checks and the key both use stateCount.
 */
#include "rules/GapJunctionTable.h"

#include <algorithm>

namespace {

// A shared empty row is returned for pairs without entries, so couplings can still return a
// reference.
const std::vector<GapJunctionTable::Coupling> noCouplings;

} // namespace

void GapJunctionTable::reset(std::size_t states, std::size_t variableTotal)
{
    stateCount = states;
    variables = variableTotal;
    rows.clear();
}

void GapJunctionTable::set(std::size_t a, std::size_t b, std::size_t k, float value)
{
    if (a >= stateCount || b >= stateCount || k >= variables)
        return;
    std::vector<Coupling>& row = rows[key(a, b)];
    const auto variable = static_cast<std::uint32_t>(k);
    // lower_bound keeps the row sorted by variable; e.g. with variables {1,4}, k=3 is inserted
    // between them and k=4 overwrites the existing value.
    const auto place = std::lower_bound(row.begin(), row.end(), variable,
                                        [](const Coupling& entry, std::uint32_t v) { return entry.variable < v; });
    if (place != row.end() && place->variable == variable)
        place->value = value;
    else
        row.insert(place, Coupling{variable, value});
}

float GapJunctionTable::coupling(std::size_t a, std::size_t b, std::size_t k) const
{
    if (a >= stateCount || b >= stateCount || k >= variables)
        return 0.0f;
    const std::vector<Coupling>& row = couplings(a, b);
    const auto variable = static_cast<std::uint32_t>(k);
    const auto place = std::lower_bound(row.begin(), row.end(), variable,
                                        [](const Coupling& entry, std::uint32_t v) { return entry.variable < v; });
    return place != row.end() && place->variable == variable ? place->value : 0.0f;
}

const std::vector<GapJunctionTable::Coupling>& GapJunctionTable::couplings(std::size_t a, std::size_t b) const
{
    if (rows.empty() || a >= stateCount || b >= stateCount)
        return noCouplings;
    const auto found = rows.find(key(a, b));
    return found == rows.end() ? noCouplings : found->second;
}

std::vector<GapJunctionTable::Entry> GapJunctionTable::entries() const
{
    std::vector<std::uint64_t> keys;
    keys.reserve(rows.size());
    for (const auto& row : rows)
        keys.push_back(row.first);
    // Sorting the keys orders the output by a and then b, because key = a*stateCount + b; e.g.
    // with stateCount 5, key 13 decodes to a=2, b=3.
    std::sort(keys.begin(), keys.end());
    std::vector<Entry> list;
    for (const std::uint64_t pair : keys)
        for (const Coupling& entry : rows.at(pair))
            list.push_back(Entry{static_cast<std::size_t>(pair / stateCount), static_cast<std::size_t>(pair % stateCount),
                                 entry.variable, entry.value});
    return list;
}
