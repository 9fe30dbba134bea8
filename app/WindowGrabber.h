#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdint>
#include <vector>

// Copies a rectangle of what has been drawn into a window (before it is
// displayed) into packed RGBA bytes, top row first. Only the rectangle is
// read back from the window's back buffer.
class WindowGrabber {
public:
    // Fills `rgba` with area.width x area.height pixels of the window. False
    // (and `rgba` untouched) when the area is empty or not wholly inside the
    // window, or the window's picture cannot be read.
    bool grab(sf::RenderWindow& window, const sf::IntRect& area, std::vector<std::uint8_t>& rgba);

private:
    // The rows as read, bottom up; kept so that a frame allocates nothing.
    std::vector<std::uint8_t> m_bottomUp;
};
