/*
 * Resolves held cell ids against the lattice's current cell list. A single handle uses a linear
 * search, while lists of handles go through one id-to-cell hash map built per call. Both list
 * functions return at once on an empty list, so no map is built.
 */
#include "world/CellHandle.h"

#include "lattice/Lattice.h"

#include <algorithm>
#include <unordered_map>

CellHandle::CellHandle(const Cell& cell) : cellId(cell.id()) {}

Cell* CellHandle::resolve(const Lattice& lattice) const
{
    if (empty())
        return nullptr;
    // The cost grows with the number of cells; the first cell with the id wins.
    for (const auto& cell : lattice.cells())
        if (cell->id() == cellId)
            return cell.get();
    return nullptr;
}

namespace {

std::unordered_map<int, Cell*> livingCellsById(const Lattice& lattice)
{
    std::unordered_map<int, Cell*> byId;
    byId.reserve(lattice.cells().size());
    for (const auto& cell : lattice.cells())
        byId.emplace(cell->id(), cell.get());
    return byId;
}

} // namespace

std::vector<Cell*> resolveCells(const Lattice& lattice, const std::vector<CellHandle>& handles)
{
    std::vector<Cell*> living;
    if (handles.empty())
        return living;
    const std::unordered_map<int, Cell*> byId = livingCellsById(lattice);
    living.reserve(handles.size());
    for (const CellHandle& handle : handles) {
        const auto found = byId.find(handle.id());
        if (found != byId.end())
            living.push_back(found->second);
    }
    return living;
}

void forgetDepartedCells(const Lattice& lattice, std::vector<CellHandle>& handles)
{
    if (handles.empty())
        return;
    const std::unordered_map<int, Cell*> byId = livingCellsById(lattice);
    // remove_if keeps the surviving handles in their order; erase then cuts off the tail.
    handles.erase(std::remove_if(handles.begin(), handles.end(),
                                 [&byId](const CellHandle& handle) { return byId.count(handle.id()) == 0; }),
                  handles.end());
}
