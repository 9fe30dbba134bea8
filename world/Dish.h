#pragma once

#include "world/CellSorterSettings.h"
#include "world/Field.h"
#include "world/Petri.h"
#include "world/WorldSettings.h"

#include <ostream>

// A dish as every driver runs it: a blank field and a world of the same
// size at temperature 1.0 with the default rules, the settings record the
// world reads and the Blue/Yellow sliders. step() is the one recipe of an
// iteration, so that no driver can leave out a part of it (a missing
// gradient smoothing changes the model without any error).
class Dish {
public:
    // A width x height dish, set up completely. The world's diagnostics go
    // to `diagnostics` (none when null). Setting up draws no random numbers,
    // so a driver may seed the generator before or after.
    Dish(int width, int height, std::ostream* diagnostics);
    Dish(const Dish&) = delete;
    Dish& operator=(const Dish&) = delete;

    // One iteration: the sliders written into the world and its settings,
    // the world's iteration (its log and the monitored cell's rule trace go
    // to `log`), then one pass of gradient smoothing.
    void step(std::ostream& log);

    // The painted field the world reads zones and directions from.
    Field& field() { return dishField; }
    const Field& field() const { return dishField; }
    // The lattice with its cells and rules.
    Petri& world() { return dishWorld; }
    const Petri& world() const { return dishWorld; }
    // The settings the world reads while it iterates (target areas, "Use
    // Field", the drag target); step() rewrites the target areas.
    WorldSettings& settings() { return worldSettings; }
    const WorldSettings& settings() const { return worldSettings; }
    // The Blue/Yellow sliders step() applies before each iteration.
    CellSorterSettings& sliders() { return sliderSettings; }
    const CellSorterSettings& sliders() const { return sliderSettings; }

private:
    // Declared in this order: the world is built on the field.
    Field dishField;
    Petri dishWorld;
    WorldSettings worldSettings;
    CellSorterSettings sliderSettings;
};
