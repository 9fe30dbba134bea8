// The manipulation page: selecting and deselecting cells with the left
// button, moving the selection with a preview, and killing it. Nothing
// iterates on this page, so the cells stand still while they are handled.
#include "app/Lab.h"

#include "ui/UserInterface.h"

#include <algorithm>
#include <cmath>

namespace {

// A coordinate shifted off the lattice comes back in from the other side.
float wrapInto(float value, int size)
{
    const float extent = static_cast<float>(size);
    if (value >= 0.0f && value < extent)
        return value;
    float wrapped = std::fmod(value, extent);
    if (wrapped < 0.0f)
        wrapped += extent;
    // fmod of a value just below zero plus the size can round up to the size.
    return wrapped >= extent ? 0.0f : wrapped;
}

// The living selection sorted by address, for a quick "is this owner
// selected?" over every site of a large selection.
std::vector<Cell*> sortedForLookup(std::vector<Cell*> cells)
{
    std::sort(cells.begin(), cells.end());
    return cells;
}

bool contains(const std::vector<Cell*>& sorted, Cell* cell)
{
    return std::binary_search(sorted.begin(), sorted.end(), cell);
}

} // namespace

void Lab::manipulateStep()
{
    if (state(SelectCells))
        selectUnderPointer();
    if (state(DeselectCells))
        deselectUnderPointer();
    if (state(MoveCells))
        moveSelection();
    if (pressed(KillSelected))
        killSelectedCells();
}

void Lab::selectUnderPointer()
{
    // A drag has nothing to drop once its preview is gone.
    m_movePreview.clear();
    m_moveDragging = false;
    Site* site = m_settings.hoverSite;
    if (!held(LeftMouse) || site == nullptr || site->owner == &m_world.medium())
        return;
    const CellHandle cell(*site->owner);
    if (std::find(m_selectedCells.begin(), m_selectedCells.end(), cell) == m_selectedCells.end())
        m_selectedCells.push_back(cell);
}

void Lab::deselectUnderPointer()
{
    m_movePreview.clear();
    m_moveDragging = false;
    Site* site = m_settings.hoverSite;
    if (!held(LeftMouse) || site == nullptr)
        return;
    const CellHandle cell(*site->owner);
    m_selectedCells.erase(std::remove(m_selectedCells.begin(), m_selectedCells.end(), cell),
                          m_selectedCells.end());
}

void Lab::moveSelection()
{
    if (m_movePreview.empty()) {
        buildMovePreview();
        return;
    }
    if (held(LeftMouse))
        dragMovePreview();
    else if (m_moveDragging)
        dropMovePreview();
}

void Lab::buildMovePreview()
{
    const std::vector<Cell*> selected = sortedForLookup(selectedCells());
    if (selected.empty())
        return;
    // Where the selected cells stand nothing else is: the fresh preview is
    // not blocked, and is not shown as blocked before the first drag.
    m_moveBlocked = false;
    for (Site* site : m_world.sites())
        if (contains(selected, site->owner))
            m_movePreview.push_back({CellHandle(*site->owner), static_cast<float>(site->col),
                                     static_cast<float>(site->row)});
}

void Lab::dragMovePreview()
{
    m_moveDragging = true;
    Site* now = m_settings.hoverSite;
    Site* before = m_prevHoverSite;
    if (now != nullptr && before != nullptr && now != before) {
        const float dx = static_cast<float>(now->col - before->col);
        const float dy = static_cast<float>(now->row - before->row);
        for (PreviewSite& entry : m_movePreview) {
            entry.x = wrapInto(entry.x + dx, m_world.width());
            entry.y = wrapInto(entry.y + dy, m_world.height());
        }
    }
    const std::vector<Cell*> selected = sortedForLookup(selectedCells());
    m_moveBlocked = std::any_of(m_movePreview.begin(), m_movePreview.end(), [&](const PreviewSite& entry) {
        const Site* target = m_world.sites()[static_cast<std::size_t>(entry.y) * static_cast<std::size_t>(m_world.width()) +
                                           static_cast<std::size_t>(entry.x)];
        return target->owner != &m_world.medium() && !contains(selected, target->owner);
    });
}

void Lab::dropMovePreview()
{
    if (!m_moveBlocked) {
        const std::vector<Cell*> selected = selectedCells();
        for (Cell* cell : selected)
            for (Site* site : m_world.sitesOf(*cell))
                m_world.transferSite(*site, m_world.medium());
        // The preview was built from, and is kept to, living selected
        // cells (a departed cell drops the whole preview), so every entry
        // resolves among them.
        for (const PreviewSite& entry : m_movePreview) {
            const auto owner = std::find_if(selected.begin(), selected.end(),
                                            [&entry](const Cell* cell) { return cell->id() == entry.cell.id(); });
            if (owner == selected.end())
                continue;
            Site* target = m_world.sites()[static_cast<std::size_t>(entry.y) * static_cast<std::size_t>(m_world.width()) +
                                         static_cast<std::size_t>(entry.x)];
            m_world.transferSite(*target, **owner);
        }
        m_world.rebuildMembranes();
    }
    m_movePreview.clear();
    m_moveDragging = false;
}

void Lab::killSelectedCells()
{
    m_movePreview.clear();
    m_moveDragging = false;
    for (Cell* cell : selectedCells()) {
        if (cell == m_world.monitoredCell())
            m_ui.setMonitorText("");
        m_world.removeCell(*cell);
    }
    m_selectedCells.clear();
}
