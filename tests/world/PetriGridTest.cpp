/*
 * Checks the cell sorter grid. The layout centres rows by columns of cells eight sites apart, each
 * of size 64, with one random draw per cell choosing between the two given states. Placement
 * clears the dish before growing every cell. Counts that do not fit or would overflow are refused,
 * and slider values are copied into the rule tables and settings.
 */
#include "tests/world/PetriTestWorld.h"

#include "lattice/RandomGenerator.h"
#include "world/CellSorterGrid.h"
#include "world/CellSorterSettings.h"

#include <gtest/gtest.h>

TEST(PetriGrid, LayoutIsCentredEightApartAndDrawsOneParityPerCell)
{
    // Seeding the shared generator and a replay alike lets the loop prove each cell takes exactly
    // one draw, in placement order.
    randomGenerator().seed(99);
    RandomGenerator replay(99);
    // Arguments are rows, columns, width, height and two states; 20 rows of spacing 8 span 160, so
    // the first row is 320/2 - 160/2 = 80 and the last 80 + 19 * 8 = 232.
    const std::vector<GridPlacement> grid = layOutCellSorterGrid(20, 20, 320, 320, 1, 2);
    ASSERT_EQ(grid.size(), 400u);
    EXPECT_EQ(grid[0].row, 80);
    EXPECT_EQ(grid[0].col, 80);
    // Placements run along a row first: index 1 is the next column, index 20 the next row.
    EXPECT_EQ(grid[1].col, 88);
    EXPECT_EQ(grid[20].row, 88);
    EXPECT_EQ(grid[399].row, 232);
    EXPECT_EQ(grid[399].col, 232);
    for (const GridPlacement& cell : grid) {
        EXPECT_EQ(cell.size, 64);
        // An even draw picks the first state, an odd one the second.
        EXPECT_EQ(cell.state, replay.next() % 2 == 0 ? 1 : 2);
    }
    // Odd sizes round as integer divisions.
    const std::vector<GridPlacement> odd = layOutCellSorterGrid(3, 5, 320, 100, 1, 2);
    // Rows use the height, 100/2 - 3*8/2 = 38; columns the width, 320/2 - 5*8/2 = 140.
    EXPECT_EQ(odd[0].row, 50 - 12);
    EXPECT_EQ(odd[0].col, 160 - 20);
}

TEST(PetriGrid, PlaceNewGridClearsAndGrowsEveryCell)
{
    PetriTestWorld t;
    Petri& world = t.world;
    world.placeCellAt(world.blueState(), 64, 10, 10);
    const std::vector<GridPlacement> grid = placeNewGrid(world, 10, 10);
    ASSERT_EQ(world.cells().size(), 100u);
    // The earlier cell lies outside the grid's span of 120 to 192, so a medium owner shows the
    // dish was cleared first.
    EXPECT_EQ(world.siteAt(10, 10).owner, &world.medium());
    for (std::size_t i = 0; i < grid.size(); ++i)
        EXPECT_EQ(world.cells()[i]->state(), grid[i].state);
    // Neighbouring blobs overlap; the last one placed is whole.
    EXPECT_FLOAT_EQ(world.cells().back()->area(), 64.0f);
    EXPECT_EQ(world.validate(), ""); // areas are the owned sites, tables agree
}

TEST(PetriGrid, GridLargerThanTheLatticeLeavesAnEmptyDish)
{
    PetriTestWorld t;
    t.world.placeCellAt(t.world.blueState(), 64, 10, 10);
    // 41 rows need 41 * 8 = 328 sites, more than 320, yet the dish is still cleared.
    EXPECT_TRUE(placeNewGrid(t.world, 41, 2).empty());
    EXPECT_TRUE(t.world.cells().empty());
    EXPECT_TRUE(placeNewGrid(t.world, 2, 41).empty());
}

TEST(PetriGrid, HugeCountsAreTooLargeWithoutWrappingRound)
{
    // Counts whose product with the spacing wraps a 32-bit integer to a
    // negative number, to 0, or just past it; a layout that believed them
    // would make hundreds of millions of placements.
    const struct {
        int rows, cols;
    } cases[] = {
        {268435456, 1}, {1, 268435456}, {536870912, 1}, {536870913, 3}, {2147483647, 2147483647}, {-1, 5}, {41, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
        EXPECT_FALSE(cellSorterGridFits(c.rows, c.cols, 320, 320));
        randomGenerator().seed(5);
        EXPECT_TRUE(layOutCellSorterGrid(c.rows, c.cols, 320, 320, 1, 2).empty());
        EXPECT_EQ(randomGenerator().next(), RandomGenerator(5).next()) << "a refused grid draws nothing";
    }
    EXPECT_TRUE(cellSorterGridFits(40, 40, 320, 320));
    EXPECT_TRUE(cellSorterGridFits(0, 0, 320, 320));
}

TEST(PetriGrid, SliderValuesReachTheTables)
{
    PetriTestWorld t;
    Petri& world = t.world;
    CellSorterSettings sliders;
    sliders.blueYellow = 7.0f;
    sliders.yellowMedium = 2.0f;
    sliders.blueSize = 50.0f;
    // Untouched sliders keep their defaults: temperature 10, blue self adhesion -20, blue to
    // medium 3, yellow to yellow -6, yellow size 64.
    sliders.applyTo(world, t.settings);
    const auto b = static_cast<std::size_t>(world.blueState());
    const auto y = static_cast<std::size_t>(world.yellowState());
    EXPECT_FLOAT_EQ(world.temperature(), 10.0f);
    EXPECT_FLOAT_EQ(world.rules().selfAdhesion[b], -20.0f);
    EXPECT_FLOAT_EQ(world.rules().adhesionMatrix[b][y], 7.0f);
    EXPECT_FLOAT_EQ(world.rules().adhesionMatrix[y][b], 7.0f);
    // Index 0 is the medium, as the yellow-medium slider's entry shows.
    EXPECT_FLOAT_EQ(world.rules().adhesionMatrix[0][y], 2.0f);
    EXPECT_FLOAT_EQ(world.rules().adhesionMatrix[b][0], 3.0f);
    EXPECT_FLOAT_EQ(world.rules().adhesionMatrix[y][y], -6.0f);
    EXPECT_FLOAT_EQ(t.settings.blueTargetArea, 50.0f);
    EXPECT_FLOAT_EQ(t.settings.yellowTargetArea, 64.0f);
}
