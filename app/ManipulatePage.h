#pragma once

#include "world/CellHandle.h"

#include <vector>

class Cell;
class Petri;
class Site;

// The manipulation page: the cells the user selected, the preview of their
// move while it is dragged, whether the preview stands on another cell, and
// the drop and kill that change the world. It reads its input as plain
// values and holds cells by handle, so it runs on a world without a window.
// Nothing iterates on this page, so the cells stand still while handled.
class ManipulatePage {
public:
    // What the page reads of one frame.
    struct Input {
        bool selectTool = false;   // "Select" is the chosen tool
        bool deselectTool = false; // "Deselect" is the chosen tool
        bool moveTool = false;     // "Move" is the chosen tool
        bool killPressed = false;  // "Kill Selected" was pressed this frame
        bool leftHeld = false;     // the left button is down
        Site* hover = nullptr;     // the site under the pointer, or none
        Site* previousHover = nullptr; // the site under it the frame before
    };

    // One site of a selected cell at its dragged position (whole site
    // coordinates, wrapped onto the torus).
    struct PreviewSite {
        CellHandle cell;
        float x = 0.0f;
        float y = 0.0f;
    };

    // One frame of the page: select or deselect the cell under the held
    // button, build, drag and drop the move preview, kill the selection.
    void step(Petri& world, const Input& input);

    // The page is shown anew: the selection starts empty.
    void enter();
    // The page is left, or the dish replaced: selection, preview and drag go.
    void clear();
    // Drops the handles of cells that have left the world; a preview that
    // lost one of its cells no longer stands for the selection and goes.
    void forgetDepartedCells(const Petri& world);

    // The selected cells that still live, in selection order.
    std::vector<Cell*> selectedCells(const Petri& world) const;
    // The move preview (empty when none is built).
    const std::vector<PreviewSite>& preview() const { return m_preview; }
    // A drag of the preview is under way.
    bool dragging() const { return m_dragging; }
    // The preview overlaps a cell that is not selected: a drop moves nothing.
    bool blocked() const { return m_blocked; }

private:
    void select(const Petri& world, const Input& input);
    void deselect(const Input& input);
    void move(Petri& world, const Input& input);
    // The sites of the selected cells, in row-major order, as the preview.
    void buildPreview(const Petri& world);
    // Shifts the preview by the pointer's move, wrapped onto the torus.
    void dragPreview(const Petri& world, const Input& input);
    // Hands the selected cells' sites over to the preview's positions,
    // unless the preview is blocked.
    void dropPreview(Petri& world);
    void killSelection(Petri& world);
    // A drag has nothing to drop once its preview is gone.
    void dropPreviewUnused();

    std::vector<CellHandle> m_selected;
    std::vector<PreviewSite> m_preview;
    bool m_blocked = true;
    bool m_dragging = false;
};
