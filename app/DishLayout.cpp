/*
 * Fits the dish into the window's free space by plain arithmetic, and sizes the plot strip.
 */
#include "app/DishLayout.h"

#include <algorithm>

DishLayout DishLayout::of(float windowWidth, float windowHeight, float panelWidth, float stripHeight, float aspectX,
                          float aspectY) {
    DishLayout layout;
    const float availableWidth = windowWidth - panelWidth;
    const float availableHeight = windowHeight - stripHeight;
    // The tighter side sets the size: in a 1280 x 1024 window with a 400-pixel panel, no strip and
    // a square world, 880 x 1024 is free, width is tighter, and the dish is a 780-pixel square at
    // left 450, top 122.
    if (aspectX / aspectY >= availableWidth / availableHeight) {
        layout.width = availableWidth - 2.0f * margin;
        layout.height = layout.width * aspectY / aspectX;
    } else {
        layout.height = availableHeight - 2.0f * margin;
        layout.width = layout.height * aspectX / aspectY;
    }
    layout.left = (availableWidth - layout.width) * 0.5f + panelWidth;
    layout.top = (availableHeight - layout.height) * 0.5f;
    return layout;
}

float DishLayout::plotStripHeight(float windowHeight) { return std::clamp(windowHeight * 0.28f, 180.0f, 320.0f); }
