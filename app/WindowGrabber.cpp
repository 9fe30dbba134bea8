#include "app/WindowGrabber.h"

#include <SFML/OpenGL.hpp>

#include <cstring>

bool WindowGrabber::grab(sf::RenderWindow& window, const sf::IntRect& area, std::vector<std::uint8_t>& rgba)
{
    const sf::Vector2u size = window.getSize();
    const bool inside = area.width > 0 && area.height > 0 && area.left >= 0 && area.top >= 0 &&
                        area.left + area.width <= static_cast<int>(size.x) &&
                        area.top + area.height <= static_cast<int>(size.y);
    if (!inside || !window.setActive(true))
        return false;

    // Only the area is read from the back buffer, whose rows run bottom up;
    // they are turned the right way round while copied out.
    const std::size_t rowBytes = static_cast<std::size_t>(area.width) * 4;
    m_bottomUp.resize(rowBytes * static_cast<std::size_t>(area.height));
    // An error left by earlier drawing must not be taken for the read's.
    for (int stale = 0; stale < 16 && glGetError() != GL_NO_ERROR; ++stale) {
    }
    // Rows of RGBA pixels are whole multiples of four bytes, so the default
    // packing fits them.
    glReadBuffer(GL_BACK);
    glReadPixels(area.left, static_cast<GLint>(size.y) - area.top - area.height, area.width, area.height, GL_RGBA,
                 GL_UNSIGNED_BYTE, m_bottomUp.data());
    if (glGetError() != GL_NO_ERROR)
        return false;
    rgba.resize(m_bottomUp.size());
    for (int row = 0; row < area.height; ++row)
        std::memcpy(rgba.data() + static_cast<std::size_t>(row) * rowBytes,
                    m_bottomUp.data() + static_cast<std::size_t>(area.height - 1 - row) * rowBytes, rowBytes);
    return true;
}
