#include "lattice/RandomGenerator.h"
#include "world/CellSorterGrid.h"
#include "world/Dish.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

// Share of blue-yellow membrane units among all units between two cells.
double mixedShare(Petri& world)
{
    world.rebuildMembranes();
    long mixed = 0;
    long between = 0;
    for (const auto& cell : world.cells()) {
        for (const MembraneEntry& entry : cell->membranes().entries) {
            if (entry.other == &world.medium())
                continue;
            between += entry.count;
            if (cell->state() != entry.other->state())
                mixed += entry.count;
        }
    }
    return between == 0 ? 0.0 : static_cast<double>(mixed) / static_cast<double>(between);
}

} // namespace

// The demonstration the Blue/Yellow page exists for: with the page's
// default sliders a random 20 x 20 grid of blue and yellow cells sorts
// itself, the two kinds meeting less and less, while the cells survive.
TEST(IterationSorting, DefaultDemoSortsItsCells)
{
    randomGenerator().seed(143223);
    Dish dish(Petri::worldWidth, 320, &std::cout);
    Petri& world = dish.world();
    std::ostringstream debug;
    const auto run = [&](int iterations) {
        for (int i = 0; i < iterations; ++i) {
            dish.step(debug);
            debug.str("");
        }
    };

    ASSERT_EQ(placeNewGrid(world, 20, 20).size(), 400u);
    run(20);
    const double early = mixedShare(world);
    run(2500);
    const double late = mixedShare(world);

    EXPECT_GT(early, 0.2);
    EXPECT_LT(late, early * 0.6) << "early " << early << ", late " << late;
    EXPECT_GE(world.cells().size(), 390u);
    EXPECT_LE(world.cells().size(), 400u);
}
