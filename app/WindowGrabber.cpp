#include "app/WindowGrabber.h"

#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <cstring>

bool WindowGrabber::grab(const sf::RenderWindow& window, const sf::IntRect& area, std::vector<std::uint8_t>& rgba)
{
    const sf::Vector2u size = window.getSize();
    const bool inside = area.width > 0 && area.height > 0 && area.left >= 0 && area.top >= 0 &&
                        area.left + area.width <= static_cast<int>(size.x) &&
                        area.top + area.height <= static_cast<int>(size.y);
    if (!inside)
        return false;
    // The texture is remade only when the window changed size; updating it
    // from the window copies the back buffer inside the driver.
    if (m_screen.getSize() != size && !m_screen.create(size.x, size.y))
        return false;
    m_screen.update(window);
    // The read-back turns the window's bottom-up rows the right way round.
    const sf::Image picture = m_screen.copyToImage();
    const std::uint8_t* pixels = picture.getPixelsPtr();
    if (pixels == nullptr)
        return false;

    const std::size_t rowBytes = static_cast<std::size_t>(area.width) * 4;
    const std::size_t pitch = static_cast<std::size_t>(size.x) * 4;
    rgba.resize(rowBytes * static_cast<std::size_t>(area.height));
    for (int row = 0; row < area.height; ++row) {
        const std::uint8_t* from = pixels + static_cast<std::size_t>(area.top + row) * pitch +
                                   static_cast<std::size_t>(area.left) * 4;
        std::memcpy(rgba.data() + static_cast<std::size_t>(row) * rowBytes, from, rowBytes);
    }
    return true;
}
