#include "world/CellSorterGrid.h"

#include "lattice/RandomGenerator.h"
#include "world/Petri.h"

namespace {
constexpr int gridSpacing = 8;
constexpr int gridCellSize = 64;
} // namespace

std::vector<GridPlacement> layOutCellSorterGrid(int rows, int cols, int width, int height, int blueState,
                                                int yellowState)
{
    std::vector<GridPlacement> placements;
    if (rows * gridSpacing > height || cols * gridSpacing > width)
        return placements;
    const int y0 = height / 2 - (rows * gridSpacing) / 2;
    const int x0 = width / 2 - (cols * gridSpacing) / 2;
    placements.reserve(static_cast<std::size_t>(rows > 0 && cols > 0 ? rows * cols : 0));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const int state = randomInteger() % 2 == 0 ? blueState : yellowState;
            placements.push_back({state, gridCellSize, y0 + gridSpacing * i, x0 + gridSpacing * j});
        }
    }
    return placements;
}

std::vector<GridPlacement> placeGrid(Petri& world, int rows, int cols, int blueState, int yellowState)
{
    world.clearWorld();
    const std::vector<GridPlacement> placements =
        layOutCellSorterGrid(rows, cols, world.width, world.height, blueState, yellowState);
    for (const GridPlacement& placement : placements)
        world.placeCellAt(placement.state, placement.size, placement.row, placement.col);
    return placements;
}

std::vector<GridPlacement> placeNewGrid(Petri& world, int rows, int cols)
{
    return placeGrid(world, rows, cols, world.blueState(), world.yellowState());
}
