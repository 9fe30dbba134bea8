#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Couplings of user variables between pairs of states, read as
// table[a][b][k]: the coupling of variable k (an index of the cell variable
// vector) between a cell in state a and a neighbour in state b.
//
// Logically a states x states x variables array of zeros with a few entries
// set; only the pairs that have an entry keep a row of their own, so a text
// with thousands of states does not need gigabytes of zeros.
class GapJunctionTable {
public:
    // The couplings of one state with every other state.
    class Row {
    public:
        // Couplings with state b, one per cell variable (all zero for a
        // pair without an entry).
        const std::vector<float>& operator[](std::size_t b) const { return table->couplings(a, b); }
        std::size_t size() const { return table->stateCount; }

    private:
        friend class GapJunctionTable;
        Row(const GapJunctionTable& owner, std::size_t state) : table(&owner), a(state) {}
        const GapJunctionTable* table;
        std::size_t a;
    };

    // All couplings zero.
    void reset(std::size_t states, std::size_t variables);
    // Sets the coupling of variable k for the ordered pair (a, b).
    void set(std::size_t a, std::size_t b, std::size_t k, float value);

    Row operator[](std::size_t a) const { return Row(*this, a); }
    std::size_t size() const { return stateCount; }
    std::size_t variableCount() const { return zeros.size(); }

    const std::vector<float>& couplings(std::size_t a, std::size_t b) const;
    // Whether the pair (a, b) has an entry row (which may still hold zeros).
    bool hasCouplings(std::size_t a, std::size_t b) const
    {
        return !rows.empty() && rows.count(key(a, b)) > 0;
    }

private:
    std::uint64_t key(std::size_t a, std::size_t b) const
    {
        return static_cast<std::uint64_t>(a) * stateCount + b;
    }

    std::size_t stateCount = 0;
    std::vector<float> zeros;
    std::unordered_map<std::uint64_t, std::vector<float>> rows;
};
