#pragma once

#include <cstdint>
#include <vector>

class Cell;

// Small numbers naming the cells of one lattice, for tables that compare
// owners several at a time. A tag is unique among the cells that exist at
// once and is handed out again after its cell is destroyed, so tags stay
// below the largest number of cells that ever existed together.
class CellTags {
public:
    std::uint32_t acquire(Cell* cell)
    {
        if (freed.empty()) {
            cells.push_back(cell);
            return static_cast<std::uint32_t>(cells.size() - 1);
        }
        const std::uint32_t tag = freed.back();
        freed.pop_back();
        cells[tag] = cell;
        return tag;
    }

    void release(std::uint32_t tag)
    {
        cells[tag] = nullptr;
        freed.push_back(tag);
    }

    // The cell of each tag handed out so far, null where the tag is free.
    const std::vector<Cell*>& cellsByTag() const { return cells; }

private:
    std::vector<Cell*> cells;
    std::vector<std::uint32_t> freed;
};
