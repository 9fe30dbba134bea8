#pragma once

// The column of controls along the window's left edge: the one place its
// width is set. The form's panels and tab strips fill it but for a margin on
// each side; the rule editor and the dish lie right of it; pointer positions
// over it never reach the dish.
struct ControlColumn {
    // Width in pixels, from the window's left edge.
    static constexpr int width = 300;
    // Distance of the panels and tab strips from the column's sides.
    static constexpr int margin = 4;
};
