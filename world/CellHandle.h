#pragma once

#include <vector>

class Cell;
class Lattice;

// A cell held from one frame to the next, by the controller or a driver
// such as zvr. It keeps the cell's id, never its address: ids are never
// reused within a dish, so resolving the id through the world's living cells
// gives the cell while it lives and nothing once it has left the world
// (cleared, removed, died, compiled away), with no notification to miss. A
// loaded dish brings its own id counter, so handles into the dish it
// replaces are dropped, not resolved again.
class CellHandle {
public:
    CellHandle() = default;
    explicit CellHandle(const Cell& cell);

    bool empty() const { return cellId == noCell; }
    void reset() { cellId = noCell; }
    int id() const { return cellId; }

    // The held cell if it is among the lattice's living cells, else nullptr.
    Cell* resolve(const Lattice& lattice) const;

    bool operator==(const CellHandle& other) const { return cellId == other.cellId; }

private:
    // The medium of the first world has id 0 and cells count up from 1.
    static constexpr int noCell = -1;
    int cellId = noCell;
};

// The living cells among `handles`, in their order; handles of departed
// cells are skipped. One pass over the world's cells whatever the count.
std::vector<Cell*> resolveCells(const Lattice& lattice, const std::vector<CellHandle>& handles);

// Drops the handles of cells that have left the world, keeping the order.
void forgetDepartedCells(const Lattice& lattice, std::vector<CellHandle>& handles);
