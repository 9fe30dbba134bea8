#pragma once

#include <vector>

class Cell;

// One site of a selected cell at its dragged position, in lattice
// coordinates (the manipulation tool's move preview).
struct MovePreviewEntry {
    const Cell* cell = nullptr;
    float x = 0.0f;
    float y = 0.0f;
};

// What the dish drawing needs to know of the controller for one frame:
// where the dish lies in the dish view, and which overlays are on.
struct DishFrame {
    // Top-left corner of the dish in dish-view pixels, and pixels per site.
    float left = 0.0f;
    float top = 0.0f;
    float cellSize = 1.0f;

    bool fancyGraphics = false;
    bool drawField = false;
    bool drawGradients = false;
    bool drawOrientations = false;
    bool drawVectors = false;

    // The manipulation tool is the current mode: selected cells are drawn
    // hollow with red borders and the move preview is shown.
    bool manipulating = false;
    // Cells that are selected; only read while manipulating. Every pointer
    // names a living cell of the world for the duration of the frame.
    const std::vector<const Cell*>* selectedCells = nullptr;
    const std::vector<MovePreviewEntry>* movePreview = nullptr;
    bool moveBlocked = false;

    // The cell the monitor follows, if any: without "Draw Field" or "Draw
    // Vectors" its field placement and vector arrow are drawn alone. It
    // names a living cell of the world for the duration of the frame.
    const Cell* monitored = nullptr;
};
