#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <cstdint>
#include <vector>

// Copies a rectangle of what has been drawn into a window (before it is
// displayed) into packed RGBA bytes, top row first. The window's picture is
// copied inside the graphics driver into a texture kept between calls, and
// only then read back into memory.
class WindowGrabber {
public:
    // Fills `rgba` with area.width x area.height pixels of the window. False
    // (and `rgba` untouched) when the area is empty or not wholly inside the
    // window, or the texture cannot be made.
    bool grab(const sf::RenderWindow& window, const sf::IntRect& area, std::vector<std::uint8_t>& rgba);

private:
    sf::Texture m_screen;
};
