#pragma once

// Where the dish stands in the window, in dish-view pixels: centred in the
// space right of the control column (and above the live plot's strip when
// the plot is shown), 50 pixels of margin on the tighter side, its sides in
// the world's aspect. Plain arithmetic, so that a test can check it without
// a window.
struct DishLayout {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // Pixels between the dish and the nearer edges of its space.
    static constexpr float margin = 50.0f;

    // The layout in a window of the given size with a control column of
    // `panelWidth` pixels, `stripHeight` pixels kept free at the bottom and
    // a world of aspectX : aspectY.
    static DishLayout of(float windowWidth, float windowHeight, float panelWidth, float stripHeight, float aspectX,
                         float aspectY);

    // Height of the live plot's strip under the dish: 28 % of the window,
    // within 180 and 320 pixels.
    static float plotStripHeight(float windowHeight);
};
