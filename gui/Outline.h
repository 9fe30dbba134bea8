#pragma once

namespace gui {

// Widths of the four sides of a border or padding, in pixels.
struct Outline {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    Outline() = default;
    explicit Outline(float all) : left(all), top(all), right(all), bottom(all) {}
    Outline(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
};

} // namespace gui
