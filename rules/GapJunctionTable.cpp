#include "rules/GapJunctionTable.h"

void GapJunctionTable::reset(std::size_t states, std::size_t variables)
{
    stateCount = states;
    zeros.assign(variables, 0.0f);
    rows.clear();
}

void GapJunctionTable::set(std::size_t a, std::size_t b, std::size_t k, float value)
{
    if (a >= stateCount || b >= stateCount || k >= zeros.size())
        return;
    auto found = rows.find(key(a, b));
    if (found == rows.end())
        found = rows.emplace(key(a, b), zeros).first;
    found->second[k] = value;
}

const std::vector<float>& GapJunctionTable::couplings(std::size_t a, std::size_t b) const
{
    if (rows.empty())
        return zeros;
    const auto found = rows.find(key(a, b));
    return found == rows.end() ? zeros : found->second;
}
