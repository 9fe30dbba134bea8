#pragma once

#include <vector>

class Petri;

// One cell of a grid placement.
struct GridPlacement {
    int state = 0;
    int size = 0;
    int row = 0;
    int col = 0;
};

// The Blue/Yellow page's grid: rows x cols cells of 64 sites, 8 sites
// apart, centred on the lattice, each blue or yellow by the parity of one
// draw of the program-wide generator. All draws are made first, in row-major
// order. Empty when the grid does not fit the lattice (rows x 8 > height or
// cols x 8 > width).
std::vector<GridPlacement> layOutCellSorterGrid(int rows, int cols, int width, int height, int blueState,
                                                int yellowState);

// Clears the world, lays out the grid with the given pair of states and
// grows its cells. Returns the placements made (empty when the grid did not
// fit).
std::vector<GridPlacement> placeGrid(Petri& world, int rows, int cols, int blueState, int yellowState);

// Place New Grid: placeGrid with the world's Blue and Yellow states.
std::vector<GridPlacement> placeNewGrid(Petri& world, int rows, int cols);
