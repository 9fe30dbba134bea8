/*
 * Offers static drawing helpers built on SFML and a scoped clipping guard. Rectangles are drawn as
 * two triangles without texture, borders as four such strips, and text lines at whole-pixel
 * positions. Clipping swaps in a view that covers only the given rectangle and puts the old view
 * back in its destructor. Because it starts from the target's current view, clips nested in a
 * drawing pass narrow each other.
 */
#include "gui/Paint.h"

#include <algorithm>
#include <cmath>

namespace gui {

void Paint::fillRect(sf::RenderTarget& target, const sf::RenderStates& states, const sf::FloatRect& rect,
                     sf::Color color) {
    // Invisible colours and empty or negative sizes draw nothing, which also absorbs border strips
    // of zero width.
    if (color.a == 0 || rect.width <= 0 || rect.height <= 0)
        return;
    sf::Vertex quad[6] = {
        sf::Vertex({rect.left, rect.top}, color),
        sf::Vertex({rect.left + rect.width, rect.top}, color),
        sf::Vertex({rect.left + rect.width, rect.top + rect.height}, color),
        sf::Vertex({rect.left, rect.top}, color),
        sf::Vertex({rect.left + rect.width, rect.top + rect.height}, color),
        sf::Vertex({rect.left, rect.top + rect.height}, color),
    };
    sf::RenderStates plain = states;
    // The caller's states may carry a texture, which would otherwise be sampled onto a quad that
    // has no texture coordinates.
    plain.texture = nullptr;
    target.draw(quad, 6, sf::Triangles, plain);
}

void Paint::borders(sf::RenderTarget& target, const sf::RenderStates& states, const sf::FloatRect& rect,
                    const Outline& widths, sf::Color color) {
    fillRect(target, states, {rect.left, rect.top, rect.width, widths.top}, color);
    fillRect(target, states, {rect.left, rect.top + rect.height - widths.bottom, rect.width, widths.bottom}, color);
    // The left and right strips span only the height between the top and bottom strips, so corners
    // are not painted twice, which would show with translucent colours.
    fillRect(target, states,
             {rect.left, rect.top + widths.top, widths.left, rect.height - widths.top - widths.bottom}, color);
    fillRect(target, states,
             {rect.left + rect.width - widths.right, rect.top + widths.top, widths.right,
              rect.height - widths.top - widths.bottom},
             color);
}

sf::Text Paint::text(const sf::Font& font, const std::u32string& text, unsigned size, sf::Color color) {
    sf::String string;
    for (char32_t c : text)
        string += static_cast<sf::Uint32>(c);
    sf::Text result(string, font, size);
    result.setFillColor(color);
    return result;
}

float Paint::textWidth(const sf::Font& font, const std::u32string& text, unsigned size) {
    float width = 0;
    float widest = 0;
    sf::Uint32 previous = 0;
    for (char32_t c : text) {
        if (c == U'\n') {
            widest = std::max(widest, width);
            width = 0;
            // Each line break closes a line and resets the kerning pair, so the result is the
            // width of the widest line.
            previous = 0;
            continue;
        }
        sf::Uint32 code = c == U'\t' ? U' ' : static_cast<sf::Uint32>(c);
        width += font.getKerning(previous, code, size);
        float advance = font.getGlyph(code, size, false).advance;
        // A tab is measured as four space advances, kerned as a space.
        width += c == U'\t' ? advance * 4 : advance;
        previous = code;
    }
    return std::max(widest, width);
}

float Paint::lineHeight(const sf::Font& font, unsigned size) { return font.getLineSpacing(size); }

void Paint::drawLine(sf::RenderTarget& target, const sf::RenderStates& states, const sf::Font& font,
                     const std::u32string& text, unsigned size, sf::Color color, sf::Vector2f topLeft) {
    if (text.empty() || color.a == 0)
        return;
    std::u32string shown = text;
    // SFML draws a tab as four blanks already; nothing else to replace.
    sf::Text drawn = Paint::text(font, shown, size, color);
    // Whole pixels keep the glyphs sharp at fractional widget positions.
    sf::Vector2f where = states.transform.transformPoint(topLeft);
    // The widget transform is applied by hand and the text is drawn with the identity transform,
    // so it is not applied twice.
    drawn.setPosition(std::round(where.x), std::round(where.y));
    sf::RenderStates plain = states;
    plain.transform = sf::Transform::Identity;
    target.draw(drawn, plain);
}

Clipping::Clipping(sf::RenderTarget& target, const sf::RenderStates& states, const sf::FloatRect& rect)
    : m_target(target), m_oldView(target.getView()) {
    const float* matrix = states.transform.getMatrix();
    // Elements 12 and 13 of SFML's 4 by 4 matrix hold the x and y translation, which is why only
    // translating transforms are supported.
    sf::FloatRect wanted(rect.left + matrix[12], rect.top + matrix[13], rect.width, rect.height);
    sf::Vector2f center = m_oldView.getCenter();
    sf::Vector2f size = m_oldView.getSize();
    sf::FloatRect visible(center.x - size.x / 2, center.y - size.y / 2, size.x, size.y);
    sf::FloatRect clipped;
    if (!wanted.intersects(visible, clipped) || clipped.width <= 0 || clipped.height <= 0 || size.x == 0 ||
        size.y == 0) {
        m_visible = false;
        // Draw nowhere: an empty viewport would still show something, so
        // shrink the view to a point outside everything instead.
        sf::View nowhere(sf::FloatRect(-1e7f, -1e7f, 1, 1));
        nowhere.setViewport({0, 0, 0, 0});
        m_target.setView(nowhere);
        return;
    }
    // Whole pixels: a clip of fractional size would scale what it shows and blur the text.
    float clipRight = std::round(clipped.left + clipped.width);
    float clipBottom = std::round(clipped.top + clipped.height);
    clipped.left = std::round(clipped.left);
    clipped.top = std::round(clipped.top);
    clipped.width = clipRight - clipped.left;
    clipped.height = clipBottom - clipped.top;
    if (clipped.width <= 0 || clipped.height <= 0) {
        m_visible = false;
        sf::View nowhere(sf::FloatRect(-1e7f, -1e7f, 1, 1));
        nowhere.setViewport({0, 0, 0, 0});
        m_target.setView(nowhere);
        return;
    }
    m_visible = true;
    sf::FloatRect port = m_oldView.getViewport();
    // The clip is converted to viewport fractions of the old view. With an 800 by 600 view at the
    // origin and a full viewport, the clip (100, 50, 200, 100) gives the viewport (0.125, 0.083,
    // 0.25, 0.167), which shows those pixels one to one.
    sf::FloatRect viewport(port.left + (clipped.left - visible.left) / visible.width * port.width,
                           port.top + (clipped.top - visible.top) / visible.height * port.height,
                           clipped.width / visible.width * port.width, clipped.height / visible.height * port.height);
    sf::View view(clipped);
    view.setViewport(viewport);
    m_target.setView(view);
}

// Restoring the saved view ends the clip, so the guard must outlive every draw that should be
// clipped.
Clipping::~Clipping() { m_target.setView(m_oldView); }

} // namespace gui
