/*
 * Tests what one call of Petri::iterate does to cells and their derived data. It checks that
 * ENTERING_STATE_FLAG is seen for one evaluation, that a state change takes effect one iteration
 * late, and when small cells and DIE cells are removed. It also covers the floor on the presumed
 * scale and the clearing of per-iteration vectors and settings. Membrane lists are rebuilt only
 * when a reader asks for them, and the tests compare those lists with unit counts taken from the
 * lattice. Gap junctions move user variables between touching cells.
 */
#include "tests/world/PetriTestWorld.h"

#include "lattice/RandomGenerator.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <utility>

namespace {

// Runs iterate the given number of times with a throwaway stream that absorbs the debug output.
void iterate(Petri& world, int times = 1)
{
    std::ostringstream debug;
    for (int i = 0; i < times; ++i)
        world.iterate(debug);
}

} // namespace

TEST(Iteration, EnteringFlagLastsOneEvaluationAndGoalAreaFollowsTheSettings)
{
    PetriTestWorld t;
    Petri& world = t.world;
    // 70 differs from the 60 set by the built-in blue rule, so the test can tell which of the two
    // supplied the goal area.
    t.settings.blueTargetArea = 70.0f;
    world.placeCellAt(world.blueState(), 64, 100, 100);
    Cell& cell = *world.cells()[0];
    // Placing a cell sets its entering flag, so the first evaluation runs the state's entering
    // rules.
    EXPECT_FLOAT_EQ(cell.variables()[ENTERING_STATE_FLAG], 1.0f);

    iterate(world);
    EXPECT_EQ(world.iteration(), 1);
    EXPECT_FLOAT_EQ(cell.variables()[ENTERING_STATE_FLAG], 0.0f);
    // The built-in blue rule ran with the flag set: its colour and its goal
    // area, which beats the setting in this iteration only.
    EXPECT_TRUE(cell.customColour());
    EXPECT_FLOAT_EQ(cell.variables()[RED], 131.0f);
    EXPECT_FLOAT_EQ(cell.variables()[GREEN], 196.0f);
    EXPECT_FLOAT_EQ(cell.variables()[BLUE], 242.0f);
    EXPECT_FLOAT_EQ(cell.variables()[GOAL_AREA], 60.0f);

    iterate(world);
    // Once the flag is cleared, the goal area comes from the settings again.
    EXPECT_FLOAT_EQ(cell.variables()[GOAL_AREA], 70.0f);
}

TEST(Iteration, StateChangeTakesEffectInTheNextIteration)
{
    PetriTestWorld t;
    Petri& world = t.world;
    world.placeCellAt(world.blueState(), 64, 100, 100);
    Cell& cell = *world.cells()[0];
    iterate(world);
    cell.variables()[RED] = 0.0f;
    // The request is left for the next iterate; RED is zeroed so that the value written afterwards
    // shows the yellow rule ran.
    cell.variables()[STATE_TO_CHANGE_INTO] = static_cast<float>(world.yellowState());
    iterate(world);
    EXPECT_EQ(cell.state(), world.yellowState());
    EXPECT_FLOAT_EQ(cell.variables()[ENTERING_STATE_FLAG], 0.0f);
    // The yellow rule saw the flag.
    EXPECT_FLOAT_EQ(cell.variables()[RED], 227.0f);
    EXPECT_FLOAT_EQ(cell.variables()[BLUE], 98.0f);
}

TEST(Iteration, RuleRequestedStateChangeRunsTheOldRulesOnceMore)
{
    PetriTestWorld t;
    Petri& world = t.world;
    ASSERT_EQ(t.compile("STATE First\nCHANGE_STATE{Second};\nSTATE Second\nENTERING_STATE; :: RGB(1,2,3);\n"), "");
    const int first = world.rules().stateIndex("First");
    const int second = world.rules().stateIndex("Second");
    world.placeCellAt(first, 64, 100, 100);
    Cell& cell = *world.cells()[0];
    iterate(world);
    // CHANGE_STATE only records the target in STATE_TO_CHANGE_INTO; the cell stays First for this
    // iteration and Second's RGB has not run yet.
    EXPECT_EQ(cell.state(), first);
    EXPECT_FLOAT_EQ(cell.variables()[STATE_TO_CHANGE_INTO], static_cast<float>(second));
    EXPECT_FLOAT_EQ(cell.variables()[RED], 0.0f);
    iterate(world);
    EXPECT_EQ(cell.state(), second);
    // In the next iteration the cell is Second and its entering rule sets RGB(1,2,3).
    EXPECT_FLOAT_EQ(cell.variables()[RED], 1.0f);
    EXPECT_FLOAT_EQ(cell.variables()[BLUE], 3.0f);
}

TEST(Iteration, SmallCellDiesInTheIterationAfterItShrank)
{
    PetriTestWorld t(60);
    Petri& world = t.world;
    const auto blue = static_cast<std::size_t>(world.blueState());
    // The adhesion values for the blue state are raised to 1000 while the target area matches the
    // placed area of 5.
    world.rules().selfAdhesion[blue] = 1000.0f;
    world.rules().adhesionMatrix[blue][0] = 1000.0f;
    world.rules().adhesionMatrix[0][blue] = 1000.0f;
    t.settings.blueTargetArea = 5.0f;
    world.placeCellAt(world.blueState(), 5, 30, 30);
    Cell* cell = world.cells()[0].get();
    ASSERT_FLOAT_EQ(cell->area(), 5.0f);
    iterate(world);
    // The check ran before the sweep, when the area was still 5.
    ASSERT_EQ(world.cells().size(), 1u);
    EXPECT_LT(cell->area(), 5.0f);
    EXPECT_FLOAT_EQ(cell->variables()[DIE_FLAG], 0.0f);
    // The second check sees an area below 5 and removes the cell, returning every site to the
    // medium.
    iterate(world);
    EXPECT_TRUE(world.cells().empty());
    EXPECT_EQ(t.ownedCount(&world.medium()), static_cast<int>(world.sites().size()));
}

TEST(Iteration, RuleDeathRemovesTheCellInTheSameIteration)
{
    PetriTestWorld t;
    Petri& world = t.world;
    ASSERT_EQ(t.compile("STATE Doomed\nDIE;\n"), "");
    world.placeCellAt(world.rules().stateIndex("Doomed"), 64, 100, 100);
    world.placeCellAt(world.blueState(), 64, 200, 200);
    // A DIE rule removes its cell within the same iterate, frees its sites and leaves the other
    // cell alone.
    iterate(world);
    ASSERT_EQ(world.cells().size(), 1u);
    EXPECT_EQ(world.cells()[0]->state(), world.blueState());
    EXPECT_EQ(world.siteAt(100, 100).owner, &world.medium());
}

TEST(Iteration, PresumedScaleComesFromTheScaledVariablesWithAFloor)
{
    PetriTestWorld t;
    Petri& world = t.world;
    ASSERT_EQ(t.compile("STATE Flat\nPP_SCALED_WIDTH=0;\nPP_SCALED_HEIGHT=-3;\n"), "");
    world.placeCellAt(world.rules().stateIndex("Flat"), 64, 100, 100);
    Cell& cell = *world.cells()[0];
    iterate(world);
    // Both a scaled width of 0 and a scaled height of -3 are raised to the floor of 0.01.
    EXPECT_FLOAT_EQ(cell.ppScale().x, 0.01f);
    EXPECT_FLOAT_EQ(cell.ppScale().y, 0.01f);
    iterate(world);
    // The rules read the current scale before they write it.
    EXPECT_FLOAT_EQ(cell.variables()[PP_SCALED_WIDTH], 0.0f);
}

TEST(Iteration, VectorVariablesAndPerIterationSettingsAreCleared)
{
    PetriTestWorld t;
    Petri& world = t.world;
    ASSERT_EQ(t.compile("V_VAR v\n"), "");
    world.placeCellAt(world.blueState(), 64, 100, 100);
    Cell& cell = *world.cells()[0];
    cell.vectors()[0] = VectorValue{1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    cell.setScaleInside({1.0f, 1.0f});
    cell.setScaleOutside({1.0f, 1.0f});
    cell.setPpMoveVector(0);
    cell.setCleavageVector(0);
    cell.setScaleAdjust(0.5f);
    // After one iterate the vector variables and the inside and outside scales are zero and both
    // vector indices are -1, while scaleAdjust keeps 0.5.
    iterate(world);
    EXPECT_FLOAT_EQ(cell.vectors()[0].x, 0.0f);
    EXPECT_FLOAT_EQ(cell.vectors()[0].translation, 0.0f);
    EXPECT_EQ(cell.scaleInside(), Vec2());
    EXPECT_EQ(cell.scaleOutside(), Vec2());
    EXPECT_EQ(cell.ppMoveVector(), -1);
    EXPECT_EQ(cell.cleavageVector(), -1);
    EXPECT_FLOAT_EQ(cell.scaleAdjust(), 0.5f);
}

// Units between each cell and every other owner, counted over the lattice
// itself (order aside, what a rebuild must find).
std::map<std::pair<const Cell*, const Cell*>, int> countUnits(const Petri& world)
{
    // For each non-medium site, each direct neighbour with another owner adds one unit to the pair
    // (owner, other). The medium never appears as the first member of a pair, matching
    // listedUnits, which walks only cells.
    std::map<std::pair<const Cell*, const Cell*>, int> units;
    for (const Site* site : world.sites()) {
        if (site->owner == &world.medium())
            continue;
        for (int d = 0; d < Site::directCount; ++d) {
            const Cell* other = world.neighbours(*site)[static_cast<std::size_t>(d)]->owner;
            if (other != site->owner)
                ++units[{site->owner, other}];
        }
    }
    return units;
}

std::map<std::pair<const Cell*, const Cell*>, int> listedUnits(const Petri& world)
{
    // Adds the membrane entries up per pair, so duplicate entries for one neighbour still total
    // correctly.
    std::map<std::pair<const Cell*, const Cell*>, int> units;
    for (const auto& cell : world.cells())
        for (const MembraneEntry& entry : cell->membranes().entries)
            units[{cell.get(), entry.other}] += entry.count;
    return units;
}

TEST(Iteration, MembranesAreCurrentWhenReadAfterEachIteration)
{
    PetriTestWorld t;
    Petri& world = t.world;
    world.placeCellAt(world.blueState(), 64, 100, 100);
    world.placeCellAt(world.yellowState(), 64, 100, 108);
    world.placeCellAt(world.blueState(), 64, 108, 104);
    world.setTemperature(10.0f);
    iterate(world, 20);
    EXPECT_FALSE(world.latticeChanged());
    // The default rules read no membranes: the rebuild waits for a reader.
    ASSERT_TRUE(world.membranesAreDue());
    std::vector<std::vector<MembraneEntry>> read;
    for (auto& cell : world.cells())
        read.push_back(cell->refreshedMembranes().entries);
    EXPECT_FALSE(world.membranesAreDue());
    // After the refresh, the lists match a direct count over the lattice.
    EXPECT_EQ(listedUnits(world), countUnits(world));
    // A fresh rebuild finds exactly what the reader was given, in order.
    world.rebuildMembranes();
    for (std::size_t i = 0; i < world.cells().size(); ++i) {
        const auto& again = world.cells()[i]->membranes().entries;
        ASSERT_EQ(again.size(), read[i].size());
        for (std::size_t k = 0; k < again.size(); ++k) {
            EXPECT_EQ(again[k].other, read[i][k].other);
            EXPECT_EQ(again[k].count, read[i][k].count);
        }
    }
}

TEST(Iteration, ChangeOutsideTheSweepKeepsTheListsOfTheLastCheckpoint)
{
    PetriTestWorld t;
    Petri& world = t.world;
    // A fixed seed makes the five iterations, and so the checkpoint's lattice, repeatable.
    randomGenerator().seed(RandomGenerator::defaultSeed);
    world.placeCellAt(world.blueState(), 64, 100, 100);
    world.placeCellAt(world.yellowState(), 64, 100, 106);
    world.setTemperature(10.0f);
    iterate(world, 5);
    ASSERT_TRUE(world.membranesAreDue());
    const auto atCheckpoint = countUnits(world);

    // Hand a site of the first cell that borders the second to the medium,
    // as placing or painting would, without going through a checkpoint.
    Cell& first = *world.cells()[0];
    Cell& second = *world.cells()[1];
    Site* shared = nullptr;
    for (Site* site : world.sitesOf(first))
        for (int d = 0; d < Site::directCount && shared == nullptr; ++d)
            if (world.neighbours(*site)[static_cast<std::size_t>(d)]->owner == &second)
                shared = site;
    ASSERT_NE(shared, nullptr);
    // Moving a site straight to the medium changes the lattice without passing a checkpoint.
    world.transferSite(*shared, world.medium());

    // The lists are those of the checkpoint, not of the changed lattice.
    EXPECT_FALSE(world.membranesAreDue());
    EXPECT_EQ(listedUnits(world), atCheckpoint);
    // The lattice now differs from the checkpoint, while the lists still hold the checkpoint's
    // counts.
    EXPECT_NE(countUnits(world), atCheckpoint);
}

TEST(GapJunctions, SymmetricExchangeAlongSharedMembranes)
{
    PetriTestWorld t;
    Petri& world = t.world;
    ASSERT_EQ(t.compile("U_VAR x\n"), "");
    const auto blue = static_cast<std::size_t>(world.blueState());
    const auto yellow = static_cast<std::size_t>(world.yellowState());
    const std::size_t x = static_cast<std::size_t>(world.rules().variableIndex("x"));
    // The first user variable sits at index 20.
    ASSERT_EQ(x, 20u);
    // Setting the coefficient in both directions makes the exchange symmetric.
    world.rules().gapJunctionTable.set(blue, yellow, x, 0.1f);
    world.rules().gapJunctionTable.set(yellow, blue, x, 0.1f);
    Cell& left = t.block(world.blueState(), 10, 10, 5, 5);
    Cell& right = t.block(world.yellowState(), 15, 10, 5, 5);
    Cell& apart = t.block(world.yellowState(), 40, 10, 5, 5);
    t.markAllBorders();
    world.rebuildMembranes();
    // The two 5 by 5 blocks sit side by side and share 5 membrane units.
    ASSERT_EQ(left.membranes().countWith(&right), 5);
    left.variables()[x] = 10.0f;
    right.variables()[x] = 0.0f;
    apart.variables()[x] = 7.0f;
    world.exchangeGapJunctions();
    // Starting from 10 and 0, both cells end at 5, while the separate yellow block touches neither
    // and keeps 7.
    EXPECT_FLOAT_EQ(left.variables()[x], 5.0f);
    EXPECT_FLOAT_EQ(right.variables()[x], 5.0f);
    EXPECT_FLOAT_EQ(apart.variables()[x], 7.0f);
}

TEST(GapJunctions, NothingWithoutUserVariables)
{
    PetriTestWorld t;
    Petri& world = t.world;
    Cell& cell = t.block(world.blueState(), 10, 10, 5, 5);
    cell.variablesNext()[GOAL_AREA] = 123.0f;
    world.exchangeGapJunctions();
    // With no user variables the exchange copies nothing, so the value in variablesNext does not
    // reach variables and the block keeps its area of 25.
    EXPECT_FLOAT_EQ(cell.variables()[GOAL_AREA], 25.0f);
}
