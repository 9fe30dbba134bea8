#pragma once

#include <vector>

class Cell;
class Lattice;

// A cell held by the controller from one frame to the next. It keeps the
// cell's id, never its address: ids are never reused, so resolving the id
// through the world's living cells gives the cell while it lives and
// nothing once it has left the world (cleared, removed, died, compiled
// away), with no notification to miss.
class CellHandle {
public:
    CellHandle() = default;
    explicit CellHandle(const Cell& cell);

    bool empty() const { return m_id == noCell; }
    void reset() { m_id = noCell; }
    int id() const { return m_id; }

    // The held cell if it is among the lattice's living cells, else nullptr.
    Cell* resolve(const Lattice& lattice) const;

    bool operator==(const CellHandle& other) const { return m_id == other.m_id; }

private:
    // The medium of the first world has id 0 and cells count up from 1.
    static constexpr int noCell = -1;
    int m_id = noCell;
};

// The living cells among `handles`, in their order; handles of departed
// cells are skipped. One pass over the world's cells whatever the count.
std::vector<Cell*> resolveCells(const Lattice& lattice, const std::vector<CellHandle>& handles);

// Drops the handles of cells that have left the world, keeping the order.
void forgetDepartedCells(const Lattice& lattice, std::vector<CellHandle>& handles);
