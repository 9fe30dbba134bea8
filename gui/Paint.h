#pragma once

#include "gui/Outline.h"

#include <SFML/Graphics.hpp>
#include <string>

namespace gui {

// Small drawing helpers shared by the widgets.
class Paint {
public:
    static void fillRect(sf::RenderTarget& target, const sf::RenderStates& states, const sf::FloatRect& rect,
                         sf::Color color);
    // Borders drawn inside rect.
    static void borders(sf::RenderTarget& target, const sf::RenderStates& states, const sf::FloatRect& rect,
                        const Outline& widths, sf::Color color);
    static sf::Text text(const sf::Font& font, const std::u32string& text, unsigned size, sf::Color color);
    static float textWidth(const sf::Font& font, const std::u32string& text, unsigned size);
    static float lineHeight(const sf::Font& font, unsigned size);
    // Draws one line of text with its line box's top at y (glyph ascent included).
    static void drawLine(sf::RenderTarget& target, const sf::RenderStates& states, const sf::Font& font,
                         const std::u32string& text, unsigned size, sf::Color color, sf::Vector2f topLeft);
};

// Restricts drawing to a rectangle (in the coordinates of states.transform,
// which must be a translation) until it goes out of scope.
class Clipping {
public:
    Clipping(sf::RenderTarget& target, const sf::RenderStates& states, const sf::FloatRect& rect);
    ~Clipping();
    Clipping(const Clipping&) = delete;
    Clipping& operator=(const Clipping&) = delete;
    // False when nothing of the rectangle is visible.
    bool isVisible() const { return m_visible; }

private:
    sf::RenderTarget& m_target;
    sf::View m_oldView;
    bool m_visible = false;
};

} // namespace gui
