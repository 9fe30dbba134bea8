#pragma once

#include "world/DishControls.h"

#include <string>

class Petri;

// A whole dish in one file, so that a run can stop and later continue
// exactly where it stopped: the rules as text, the field picture, every
// site and cell, the gradients, the iteration count, the controls the world
// reads, the program-wide random generator and the cell id counter. The
// layout is described in docs/world-snapshot.md.
class WorldSnapshot {
public:
    // File name extension of snapshots, with its dot.
    static constexpr const char* extension = ".zvw";

    // Writes the world, its field and `controls` to `path`. The file is
    // written beside the target under a temporary name and renamed over it,
    // so a failed or interrupted save never leaves a partial snapshot. False
    // with a one-line `message` when it could not be written. Nothing in
    // the world changes. The monitored and the hand-painted cell come from
    // `controls.watched` (the world does not keep them); a handle whose cell
    // has left the world is saved as none.
    static bool save(const Petri& world, const DishControls& controls, const std::string& path, std::string& message);

    // Reads `path`, checks it whole (checksums, version, sizes, references,
    // that the rule text compiles) and only then replaces the world's whole
    // state: rules, field picture, sites, cells, gradients, iteration count,
    // the random generator's state and the cell id counter; `controls`
    // takes the dish's controls and its monitored and hand-painted cell.
    // On any failure returns false with a one-line `message` and leaves the
    // world, its field, `controls` and the generator exactly as they were.
    static bool load(const std::string& path, Petri& world, DishControls& controls, std::string& message);
};
