/*
 * Lays out and places the Blue/Yellow grid. cellSorterGridFits gates the layout, which finds a
 * centred origin and draws a state per grid cell. placeGrid clears the world before laying out and
 * then places every placement in order, so a grid that does not fit leaves the world empty.
 */
#include "world/CellSorterGrid.h"

#include "lattice/RandomGenerator.h"
#include "world/Petri.h"

namespace {
constexpr int gridSpacing = cellSorterGridSpacing;
constexpr int gridCellSize = 64;
} // namespace

bool cellSorterGridFits(std::int64_t rows, std::int64_t cols, int width, int height)
{
    // The products are formed in 64 bits from the widened arguments, so a huge rows or cols cannot
    // overflow into a small value.
    return rows >= 0 && cols >= 0 && rows * gridSpacing <= height && cols * gridSpacing <= width;
}

std::vector<GridPlacement> layOutCellSorterGrid(int rows, int cols, int width, int height, int blueState,
                                                int yellowState)
{
    std::vector<GridPlacement> placements;
    if (!cellSorterGridFits(rows, cols, width, height))
        return placements;
    // From here rows x 8 and cols x 8 are bounded by the lattice's sides.
    const int y0 = height / 2 - (rows * gridSpacing) / 2;
    const int x0 = width / 2 - (cols * gridSpacing) / 2;
    placements.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            // Only the parity of the draw matters, one draw per cell, in row-major order.
            const int state = randomInteger() % 2 == 0 ? blueState : yellowState;
            placements.push_back({state, gridCellSize, y0 + gridSpacing * i, x0 + gridSpacing * j});
        }
    }
    return placements;
}

std::vector<GridPlacement> placeGrid(Petri& world, int rows, int cols, int blueState, int yellowState)
{
    // Cleared before the fit check inside the layout, so an oversized request still empties the
    // world.
    world.clearWorld();
    const std::vector<GridPlacement> placements =
        layOutCellSorterGrid(rows, cols, world.width(), world.height(), blueState, yellowState);
    for (const GridPlacement& placement : placements)
        world.placeCellAt(placement.state, placement.size, placement.row, placement.col);
    return placements;
}

std::vector<GridPlacement> placeNewGrid(Petri& world, int rows, int cols)
{
    return placeGrid(world, rows, cols, world.blueState(), world.yellowState());
}
