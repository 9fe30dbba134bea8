#pragma once

#include "lattice/RandomGenerator.h"
#include "world/CellSorterGrid.h"
#include "world/CellSorterSettings.h"
#include "world/Dish.h"
#include "world/Field.h"
#include "world/Petri.h"
#include "world/WorldSettings.h"

#include <iostream>
#include <sstream>

// The Blue/Yellow demo as the program runs it: a 320 x 320 dish with the
// default rules and the page's slider defaults, a grid of gridSize x
// gridSize cells placed from the program's seed and iterated `warmUp` times.
struct DemoWorld {
    Dish dish{320, 320, &std::cout};
    Field& field = dish.field();
    Petri& world = dish.world();
    WorldSettings& settings = dish.settings();
    CellSorterSettings& sliders = dish.sliders();
    std::ostringstream debug;

    DemoWorld(int gridSize, int warmUp)
    {
        randomGenerator().seed(RandomGenerator::defaultSeed);
        // The page writes its sliders in before it places the grid.
        sliders.applyTo(world, settings);
        placeNewGrid(world, gridSize, gridSize);
        for (int i = 0; i < warmUp; ++i)
            step();
    }

    // One iteration as the program's driver runs it.
    void step()
    {
        dish.step(debug);
        debug.str("");
    }
};
