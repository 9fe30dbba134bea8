#include "app/ManipulatePage.h"

#include "world/Petri.h"

#include <algorithm>
#include <cmath>

namespace {

// A coordinate shifted off the lattice comes back in from the other side.
float wrapInto(float value, int size) {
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
std::vector<Cell*> sortedForLookup(std::vector<Cell*> cells) {
    std::sort(cells.begin(), cells.end());
    return cells;
}

bool contains(const std::vector<Cell*>& sorted, Cell* cell) {
    return std::binary_search(sorted.begin(), sorted.end(), cell);
}

const Site* siteAt(const Petri& world, float x, float y) {
    return world.sites()[static_cast<std::size_t>(y) * static_cast<std::size_t>(world.width()) +
                         static_cast<std::size_t>(x)];
}

} // namespace

void ManipulatePage::step(Petri& world, const Input& input) {
    if (input.selectTool)
        select(world, input);
    if (input.deselectTool)
        deselect(input);
    if (input.moveTool)
        move(world, input);
    if (input.killPressed)
        killSelection(world);
}

void ManipulatePage::enter() { m_selected.clear(); }

void ManipulatePage::clear() {
    m_selected.clear();
    dropPreviewUnused();
}

void ManipulatePage::dropPreviewUnused() {
    m_preview.clear();
    m_dragging = false;
}

std::vector<Cell*> ManipulatePage::selectedCells(const Petri& world) const { return resolveCells(world, m_selected); }

void ManipulatePage::forgetDepartedCells(const Petri& world) {
    ::forgetDepartedCells(world, m_selected);
    if (m_preview.empty())
        return;
    // The preview moves the selection as a whole: once one of its cells has
    // gone it no longer stands for the selection and is dropped, to be built
    // again from what is left.
    std::vector<CellHandle> previewCells;
    for (const PreviewSite& entry : m_preview)
        previewCells.push_back(entry.cell);
    std::sort(previewCells.begin(), previewCells.end(),
              [](const CellHandle& a, const CellHandle& b) { return a.id() < b.id(); });
    previewCells.erase(std::unique(previewCells.begin(), previewCells.end()), previewCells.end());
    if (resolveCells(world, previewCells).size() != previewCells.size())
        dropPreviewUnused();
}

void ManipulatePage::select(const Petri& world, const Input& input) {
    dropPreviewUnused();
    const Site* site = input.hover;
    if (!input.leftHeld || site == nullptr || site->owner == &world.medium())
        return;
    const CellHandle cell(*site->owner);
    if (std::find(m_selected.begin(), m_selected.end(), cell) == m_selected.end())
        m_selected.push_back(cell);
}

void ManipulatePage::deselect(const Input& input) {
    dropPreviewUnused();
    const Site* site = input.hover;
    if (!input.leftHeld || site == nullptr)
        return;
    const CellHandle cell(*site->owner);
    m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), cell), m_selected.end());
}

void ManipulatePage::move(Petri& world, const Input& input) {
    if (m_preview.empty()) {
        buildPreview(world);
        return;
    }
    if (input.leftHeld)
        dragPreview(world, input);
    else if (m_dragging)
        dropPreview(world);
}

void ManipulatePage::buildPreview(const Petri& world) {
    const std::vector<Cell*> selected = sortedForLookup(selectedCells(world));
    if (selected.empty())
        return;
    // Where the selected cells stand nothing else is: the fresh preview is
    // not blocked, and is not shown as blocked before the first drag.
    m_blocked = false;
    for (Site* site : world.sites())
        if (contains(selected, site->owner))
            m_preview.push_back({CellHandle(*site->owner), static_cast<float>(site->col), static_cast<float>(site->row)});
}

void ManipulatePage::dragPreview(const Petri& world, const Input& input) {
    m_dragging = true;
    const Site* now = input.hover;
    const Site* before = input.previousHover;
    if (now != nullptr && before != nullptr && now != before) {
        const float dx = static_cast<float>(now->col - before->col);
        const float dy = static_cast<float>(now->row - before->row);
        for (PreviewSite& entry : m_preview) {
            entry.x = wrapInto(entry.x + dx, world.width());
            entry.y = wrapInto(entry.y + dy, world.height());
        }
    }
    const std::vector<Cell*> selected = sortedForLookup(selectedCells(world));
    m_blocked = std::any_of(m_preview.begin(), m_preview.end(), [&](const PreviewSite& entry) {
        const Site* target = siteAt(world, entry.x, entry.y);
        return target->owner != &world.medium() && !contains(selected, target->owner);
    });
}

void ManipulatePage::dropPreview(Petri& world) {
    if (!m_blocked) {
        const std::vector<Cell*> selected = selectedCells(world);
        // The preview was built from, and is kept to, living selected cells
        // (a departed cell drops the whole preview), so every entry resolves
        // among them.
        std::vector<Petri::CellSite> targets;
        targets.reserve(m_preview.size());
        for (const PreviewSite& entry : m_preview) {
            const auto owner = std::find_if(selected.begin(), selected.end(),
                                            [&entry](const Cell* cell) { return cell->id() == entry.cell.id(); });
            if (owner != selected.end())
                targets.push_back({*owner, static_cast<int>(entry.x), static_cast<int>(entry.y)});
        }
        world.moveCells(selected, targets);
    }
    dropPreviewUnused();
}

void ManipulatePage::killSelection(Petri& world) {
    dropPreviewUnused();
    for (Cell* cell : selectedCells(world))
        world.removeCell(*cell);
    m_selected.clear();
}
