#pragma once

#include "world/CellHandle.h"

// The two cells a driver follows in a dish: the one the monitor shows (its
// rule trace runs while debugging; the cell carries the monitored mark as
// well) and the one hand painting adds to. The world keeps neither: the
// controller (or zvr) holds them, passes them where the world needs them
// (Petri::paintCell) and a saved dish carries them with its controls.
struct WatchedCells {
    // The cell shown in the monitor; empty when none is.
    CellHandle monitored;
    // The cell the current hand-painted stroke adds to; empty when the next
    // stroke starts a new cell.
    CellHandle placing;
};
