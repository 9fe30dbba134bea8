#pragma once

#include "world/CellSorterSettings.h"
#include "world/WatchedCells.h"

#include <string>

// The controller's settings that the world reads while it iterates and that
// belong to a dish rather than to the session: the Blue/Yellow sliders
// (membrane flux, target sizes, adhesions) and whether field-active cells
// follow the field; beside them the name the rules were loaded from, which
// the controller keeps and the world does not, and the monitored and the
// hand-painted cell, which it follows and the world does not. A saved dish
// carries them, so that it continues under the conditions it was saved with.
struct DishControls {
    // Written into the world before every iteration (see CellSorterSettings::applyTo).
    CellSorterSettings sliders;
    // "Use Field", copied into WorldSettings::useField before iterating.
    bool useField = false;
    // Name of the rule file the world's rule text came from, as the
    // controller shows it; empty when the rules have no file.
    std::string ruleFileName;
    // The strip count of the sweep that made a loaded dish (StripSweep), 0
    // for the serial sweep. Filled by a load only: a save records the
    // sweep the world uses. zvr continues a loaded dish with it; the
    // window always sweeps serially.
    int sweepStrips = 0;
    // The monitored and the hand-painted cell, saved as the snapshot's
    // "monitored" and "placing" (their places in its cell list).
    WatchedCells watched;
};
