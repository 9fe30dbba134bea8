#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Couplings of user variables between pairs of states: the coupling of
// variable k (an index of the cell variable vector) between a cell in state
// a and a neighbour in state b.
//
// Logically a states x states x variables array of zeros with a few entries
// set. Only the entries themselves are kept, grouped by pair, so the table
// grows with the entries of the text and not with states or variables: a
// text of thousands of pairs and hundreds of variables once needed
// gigabytes of zeros.
class GapJunctionTable {
public:
    // One entry of a pair: the coupling of one variable.
    struct Coupling {
        std::uint32_t variable;
        float value;
    };
    // One entry of the table, for listing it whole.
    struct Entry {
        std::size_t a;
        std::size_t b;
        std::size_t variable;
        float value;
    };

    // All couplings zero.
    void reset(std::size_t states, std::size_t variables);
    // Sets the coupling of variable k for the ordered pair (a, b); ignored
    // outside the table.
    void set(std::size_t a, std::size_t b, std::size_t k, float value);

    // States of the table (each side) and variables of each pair.
    std::size_t size() const { return stateCount; }
    std::size_t variableCount() const { return variables; }

    // The coupling of variable k between states a and b (0 where no entry
    // was set, also outside the table).
    float coupling(std::size_t a, std::size_t b, std::size_t k) const;
    // The entries set for the pair (a, b), by increasing variable; empty for
    // a pair without any.
    const std::vector<Coupling>& couplings(std::size_t a, std::size_t b) const;
    // Whether no entry has been set since the last reset.
    bool empty() const { return rows.empty(); }
    // Every entry set, ordered by a, then b, then variable.
    std::vector<Entry> entries() const;

private:
    std::uint64_t key(std::size_t a, std::size_t b) const
    {
        return static_cast<std::uint64_t>(a) * stateCount + b;
    }

    std::size_t stateCount = 0;
    std::size_t variables = 0;
    std::unordered_map<std::uint64_t, std::vector<Coupling>> rows;
};
