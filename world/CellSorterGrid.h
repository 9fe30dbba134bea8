#pragma once

#include <cstdint>
#include <vector>

class Petri;

// One cell of a grid placement.
struct GridPlacement {
    int state = 0;
    int size = 0;
    int row = 0;
    int col = 0;
};

// Sites between the starts of neighbouring grid cells.
constexpr int cellSorterGridSpacing = 8;

// Whether rows x cols grid cells fit a lattice of width x height sites
// (rows x 8 <= height and cols x 8 <= width). Counted in 64 bits, so that
// no count a caller passes can wrap round into a grid that seems to fit.
// Negative counts do not fit.
bool cellSorterGridFits(std::int64_t rows, std::int64_t cols, int width, int height);

// The Blue/Yellow page's grid: rows x cols cells of 64 sites, 8 sites
// apart, centred on the lattice, each blue or yellow by the parity of one
// draw of the program-wide generator. All draws are made first, in row-major
// order. Empty, without a draw, when the grid does not fit the lattice
// (see cellSorterGridFits).
std::vector<GridPlacement> layOutCellSorterGrid(int rows, int cols, int width, int height, int blueState,
                                                int yellowState);

// Clears the world, lays out the grid with the given pair of states and
// grows its cells. Returns the placements made (empty when the grid did not
// fit).
std::vector<GridPlacement> placeGrid(Petri& world, int rows, int cols, int blueState, int yellowState);

// Place New Grid: placeGrid with the world's Blue and Yellow states.
std::vector<GridPlacement> placeNewGrid(Petri& world, int rows, int cols);
