#pragma once

#include "lattice/RandomGenerator.h"
#include "world/CellSorterGrid.h"
#include "world/CellSorterSettings.h"
#include "world/Field.h"
#include "world/Gradients.h"
#include "world/Petri.h"
#include "world/WorldSettings.h"

#include <sstream>

// The Blue/Yellow demo as the program runs it: a 320 x 320 world with the
// default rules and the page's slider defaults, a grid of gridSize x
// gridSize cells placed from the program's seed and iterated `warmUp` times.
struct DemoWorld {
    Field field{320};
    Petri world{320, field};
    WorldSettings settings;
    CellSorterSettings sliders;
    std::ostringstream debug;

    DemoWorld(int gridSize, int warmUp)
    {
        randomGenerator().seed(RandomGenerator::defaultSeed);
        world.setTemperature(1.0f);
        world.setLab(&settings);
        world.loadDefaultRules();
        sliders.applyTo(world, settings);
        placeNewGrid(world, gridSize, gridSize);
        for (int i = 0; i < warmUp; ++i)
            step();
    }

    // One iteration as the program's driver runs it.
    void step()
    {
        sliders.applyTo(world, settings);
        world.iterate(debug);
        smoothGradients(world);
        debug.str("");
    }
};
