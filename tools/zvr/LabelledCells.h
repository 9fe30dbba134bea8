#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class Petri;

// A dish made from a label picture (LabelImage: 0 the medium, every other
// value one cell) and a state map, a CSV file with a line per label:
//
//   label,state[,VARIABLE,...]     optional header; needed for extra columns
//   1,Default_Blue
//   2,Default_Yellow
//
// States are named as in the rules; extra columns set the declared
// variables (U_VAR) the header names. Everything is read and checked by
// prepare() before place() touches the world, so a refusal leaves the dish
// as it was.
class LabelledCells {
public:
    // Largest state map read; 65,535 lines of a label, a state and a few
    // numbers take a few megabytes.
    static constexpr std::size_t maxMapBytes = std::size_t{16} << 20;

    // Reads the picture (it must be the lattice's size) and the map, and
    // checks them against `world`'s rules: every label of the picture has a
    // line in the map, every state and variable exists, no label is named
    // twice, and every label's sites form one piece in the 4-neighbourhood
    // of the torus. False with a one-line `message` naming what is wrong.
    bool prepare(const Petri& world, const std::string& imagePath, const std::string& mapPath,
                 std::string& message);

    // Adds one cell per label, in increasing label order, to the end of the
    // cell list: its sites as in the picture, its goal area its site count,
    // entering its state as a placed cell does, with the map's variable
    // values. Only after prepare() succeeded on this same world.
    void place(Petri& world) const;

    // The cells prepare() found.
    std::size_t count() const { return cells.size(); }

private:
    struct MapLine {
        int state = 0;
        std::vector<float> values;
    };
    struct Labelled {
        int state = 0;
        std::vector<std::pair<int, float>> variables;
        std::vector<std::size_t> sites;
    };

    bool readMap(const Petri& world, const std::string& mapPath, std::vector<MapLine>& lines,
                 std::vector<int>& columns, std::string& message) const;

    std::vector<Labelled> cells;
};
