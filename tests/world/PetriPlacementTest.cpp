/*
 * Tests the Petri world's construction with default rules and the placement of cells as
 * breadth-first blobs that take sites from other cells and wrap the lattice edges. It also covers
 * painting cells site by site, removal, clearing, and how compiling rule text sizes gradient
 * tables and cell stores and keeps state indices on failure. Each test builds its own
 * PetriTestWorld, so no state carries over.
 */
#include "tests/world/PetriTestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

TEST(PetriConstruction, FreshWorldWithDefaultRules)
{
    PetriTestWorld t;
    const Petri& world = t.world;
    EXPECT_TRUE(world.cells().empty());
    EXPECT_EQ(world.iteration(), 0);
    EXPECT_EQ(world.width(), 320);
    EXPECT_EQ(world.height(), 320);
    for (const Site* site : world.sites())
        ASSERT_EQ(site->owner, &world.medium());
    EXPECT_EQ(world.blueState(), world.rules().stateIndex("Default_Blue"));
    EXPECT_EQ(world.yellowState(), world.rules().stateIndex("Default_Yellow"));
    EXPECT_EQ(world.obstructionState(), world.rules().stateIndex("OBSTRUCTION"));
    // The three named states sit at indices 1 to 3 of four state names.
    EXPECT_EQ(world.blueState(), 1);
    EXPECT_EQ(world.yellowState(), 2);
    EXPECT_EQ(world.obstructionState(), 3);
    EXPECT_EQ(world.rules().stateNames.size(), 4u);
}

TEST(PetriConstruction, SmallerHeight)
{
    PetriTestWorld t(40);
    EXPECT_EQ(t.world.sites().size(), 320u * 40u);
    // siteAt takes column then row; neighbour 0 of the top-left site wraps to row 39 of the same
    // column.
    EXPECT_EQ(t.world.neighbours(t.world.siteAt(0, 0))[0], &t.world.siteAt(0, 39));
}

TEST(PetriPlacement, GrowsABreadthFirstBlob)
{
    PetriTestWorld t;
    Petri& world = t.world;
    // placeCellAt takes state, size, row and column, so the blob centres on row 100, column 50.
    world.placeCellAt(world.blueState(), 64, 100, 50);
    ASSERT_EQ(world.cells().size(), 1u);
    const Cell& cell = *world.cells()[0];
    EXPECT_FLOAT_EQ(cell.area(), 64.0f);
    // A placed cell's goal area equals its size, with bulk modulus 10 and the entering-state flag
    // set.
    EXPECT_FLOAT_EQ(cell.variables()[GOAL_AREA], 64.0f);
    EXPECT_FLOAT_EQ(cell.variables()[BULK_MODULUS], 10.0f);
    EXPECT_FLOAT_EQ(cell.variables()[ENTERING_STATE_FLAG], 1.0f);
    EXPECT_EQ(cell.state(), world.blueState());
    EXPECT_FLOAT_EQ(cell.variables()[STATE_TO_CHANGE_INTO], static_cast<float>(world.blueState()));
    const std::vector<Site*> owned = world.sitesOf(cell);
    ASSERT_EQ(owned.size(), 64u);
    // The diamond of radius 5 (61 sites) is full, three more lie at distance 6.
    int atSix = 0;
    for (const Site* site : owned) {
        const int distance = std::abs(site->col - 50) + std::abs(site->row - 100);
        EXPECT_LE(distance, 6);
        atSix += distance == 6;
    }
    // 1 + 4 * (1+2+3+4+5) = 61 sites lie within distance 5, so a 64-site blob needs exactly 3 at
    // distance 6.
    EXPECT_EQ(atSix, 3);
    for (int dr = -5; dr <= 5; ++dr)
        for (int dc = -5; dc <= 5; ++dc)
            if (std::abs(dr) + std::abs(dc) <= 5) {
                EXPECT_EQ(world.siteAt(50 + dc, 100 + dr).owner, &cell);
            }
}

TEST(PetriPlacement, TakesSitesOfOtherCellsAndWrapsTheEdges)
{
    PetriTestWorld t;
    Petri& world = t.world;
    world.placeCellAt(world.yellowState(), 64, 0, 0); // across both wraps
    // Centred two rows down and one column over, this blob overlaps the first and grows whole, so
    // the earlier cell shrinks.
    world.placeCellAt(world.blueState(), 64, 2, 1);
    ASSERT_EQ(world.cells().size(), 2u);
    const Cell& first = *world.cells()[0];
    const Cell& second = *world.cells()[1];
    EXPECT_FLOAT_EQ(second.area(), 64.0f);
    EXPECT_LT(first.area(), 64.0f);
    EXPECT_EQ(world.validate(), ""); // areas are the owned sites, tables agree
    // Column 315 is five left of column 0, reached only by wrapping.
    EXPECT_EQ(world.siteAt(315, 0).owner, &first);
}

TEST(PetriPlacement, SizeOneStillGivesTwoSitesAndOutsideTheLatticeNothing)
{
    PetriTestWorld t;
    Petri& world = t.world;
    world.placeCellAt(world.blueState(), 1, 10, 10);
    ASSERT_EQ(world.cells().size(), 1u);
    EXPECT_FLOAT_EQ(world.cells()[0]->area(), 2.0f);
    // Row 320 is one past the last row and column -1 is before the first, so neither call adds a
    // cell.
    world.placeCellAt(world.blueState(), 64, 320, 10);
    world.placeCellAt(world.blueState(), 64, 10, -1);
    EXPECT_EQ(world.cells().size(), 1u);
}

TEST(PetriPainting, StartsOnlyInFreeSpaceAndKeepsGoalEqualToArea)
{
    PetriTestWorld t;
    Petri& world = t.world;
    world.placeCellAt(world.yellowState(), 20, 50, 50);
    Cell& other = *world.cells()[0];

    // Its 20-neighbourhood reaches into the other cell.
    EXPECT_EQ(world.paintCell(&world.siteAt(50, 53), world.blueState(), nullptr), nullptr);
    EXPECT_EQ(world.cells().size(), 1u);

    Cell* placing = world.paintCell(&world.siteAt(100, 100), world.blueState(), nullptr);
    ASSERT_EQ(world.cells().size(), 2u);
    Cell& painted = *world.cells()[1];
    EXPECT_EQ(placing, &painted);
    // In free space a new cell starts with 21 sites, the start site and its 20 neighbours, with
    // its goal area set to match.
    EXPECT_FLOAT_EQ(painted.area(), 21.0f);
    EXPECT_FLOAT_EQ(painted.variables()[GOAL_AREA], 21.0f);

    // Passing the cell being painted grows that cell instead of starting another, and the call
    // returns it.
    EXPECT_EQ(world.paintCell(&world.siteAt(102, 100), world.blueState(), placing), placing);
    EXPECT_GT(painted.area(), 21.0f);
    EXPECT_FLOAT_EQ(painted.variables()[GOAL_AREA], painted.area());

    // Far away from the painted cell: nothing.
    const float area = painted.area();
    EXPECT_EQ(world.paintCell(&world.siteAt(200, 200), world.blueState(), placing), placing);
    EXPECT_FLOAT_EQ(painted.area(), area);
    EXPECT_EQ(world.cells().size(), 2u);

    // Painting into the other cell takes none of its sites.
    const float otherArea = other.area();
    // Sweeps row 50 from column 103 toward the yellow cell's centre at column 50.
    for (int col = 103; col > 50; --col)
        placing = world.paintCell(&world.siteAt(col, 50), world.blueState(), placing);
    EXPECT_EQ(placing, &painted);
    EXPECT_FLOAT_EQ(other.area(), otherArea);
    EXPECT_FLOAT_EQ(painted.variables()[GOAL_AREA], painted.area());

    // A null site changes nothing and hands back the cell being painted.
    EXPECT_EQ(world.paintCell(nullptr, world.blueState(), placing), placing);
    // Another state starts a new cell.
    placing = world.paintCell(&world.siteAt(160, 250), world.yellowState(), placing);
    EXPECT_EQ(world.cells().size(), 3u);
    EXPECT_EQ(placing, world.cells()[2].get());
}

TEST(PetriRemoval, ReturnsTheCellsSitesAndKeepsTheOthersInOrder)
{
    PetriTestWorld t;
    Petri& world = t.world;
    world.placeCellAt(world.blueState(), 30, 20, 20);
    world.placeCellAt(world.blueState(), 30, 40, 40);
    world.placeCellAt(world.blueState(), 30, 60, 60);
    Cell* first = world.cells()[0].get();
    Cell* middle = world.cells()[1].get();
    Cell* last = world.cells()[2].get();
    world.removeCell(*middle);
    ASSERT_EQ(world.cells().size(), 2u);
    EXPECT_EQ(world.cells()[0].get(), first);
    EXPECT_EQ(world.cells()[1].get(), last);
    EXPECT_EQ(t.ownedCount(middle), 0);
    EXPECT_EQ(world.siteAt(40, 40).owner, &world.medium());
    // Removal sets the lattice-changed flag.
    EXPECT_TRUE(world.latticeChanged());
}

TEST(PetriClear, EmptiesTheDishButIdsKeepGrowing)
{
    PetriTestWorld t;
    Petri& world = t.world;
    world.placeCellAt(world.blueState(), 64, 100, 100);
    const int firstId = world.cells()[0]->id();
    std::ostringstream debug;
    // One iteration marks boundary sites, so the set is non-empty before clearing.
    world.iterate(debug);
    ASSERT_EQ(world.iteration(), 1);
    const std::size_t boundary = world.boundarySites().size();
    ASSERT_GT(boundary, 0u);
    world.clearWorld();
    EXPECT_TRUE(world.cells().empty());
    EXPECT_EQ(world.iteration(), 0);
    for (const Site* site : world.sites()) {
        ASSERT_EQ(site->owner, &world.medium());
        ASSERT_FALSE(world.onBoundary(*site));
    }
    // The set keeps its members; they are skipped until marked again.
    EXPECT_EQ(world.boundarySites().size(), boundary);
    world.placeCellAt(world.blueState(), 64, 100, 100);
    // clearWorld does not reset ids, so the new cell's id is larger.
    EXPECT_GT(world.cells()[0]->id(), firstId);
}

TEST(PetriCompile, GradientLayersFollowTheRules)
{
    PetriTestWorld t;
    // Two G_VAR lines give two layers; both tables hold one zero per site per layer.
    ASSERT_EQ(t.compile("G_VAR first\nG_VAR second\n"), "");
    ASSERT_EQ(t.world.gradientLayers(), 2u);
    const std::vector<float> zeros(t.world.sites().size() * 2, 0.0f);
    EXPECT_EQ(t.world.gradientTable(), zeros);
    EXPECT_EQ(t.world.gradientNextTable(), zeros);
    EXPECT_EQ(t.world.rules().stateNames.size(), 4u);
}

TEST(PetriCompile, FailureClearsTheDishAndKeepsStateIndices)
{
    PetriTestWorld t;
    // A user STATE line shifts the default states up by one: blue to 2, obstruction to 4.
    ASSERT_EQ(t.compile("STATE Mine\n"), "");
    EXPECT_EQ(t.world.blueState(), 2);
    EXPECT_EQ(t.world.obstructionState(), 4);
    t.world.placeCellAt(t.world.blueState(), 64, 100, 100);
    EXPECT_NE(t.compile("STATE Default_Blue\n"), "");
    // A failed compile empties the dish but leaves the indices from the last successful compile.
    EXPECT_TRUE(t.world.cells().empty());
    EXPECT_EQ(t.world.blueState(), 2);
    EXPECT_EQ(t.world.obstructionState(), 4);
}

TEST(PetriCells, StoresSizedToTheCompiledTables)
{
    PetriTestWorld t;
    ASSERT_EQ(t.compile("U_VAR x\nU_VAR y\nV_VAR v\n"), "");
    Cell& cell = t.world.createCell(10.0f, t.world.blueState(), t.world.cells());
    // Two U_VAR lines bring the variable slots to 22; one V_VAR gives one vector.
    EXPECT_EQ(cell.variables().size(), 22u);
    EXPECT_EQ(cell.vectors().size(), 1u);
    // A new cell's location starts at the field's default.
    EXPECT_EQ(cell.ppLocation(), t.field.defaultLocation);
}
