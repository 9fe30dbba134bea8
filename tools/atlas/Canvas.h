#pragma once

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <string>
#include <vector>

// An image to paint anti-aliased shapes on, with a clip rectangle so that
// every atlas piece stays inside its own cell.
class Canvas {
public:
    Canvas(unsigned width, unsigned height);

    void setClip(const sf::IntRect& clip) { m_clip = clip; }
    void clearClip();

    // Shapes take pixel-edge coordinates: a rectangle (0, 0, 2, 2) covers four pixels.
    void fillRoundRect(float x, float y, float w, float h, float radius, sf::Color color);
    void fillRoundRectGradient(float x, float y, float w, float h, float radius, sf::Color top, sf::Color bottom);
    void strokeRoundRect(float x, float y, float w, float h, float radius, float width, sf::Color color);
    void fillCircle(float cx, float cy, float r, sf::Color color);
    void strokeCircle(float cx, float cy, float r, float width, sf::Color color);
    void line(float x0, float y0, float x1, float y1, float width, sf::Color color);
    void fillPolygon(const std::vector<sf::Vector2f>& points, sf::Color color);

    bool save(const std::string& file) const { return m_image.saveToFile(file); }
    const sf::Image& image() const { return m_image; }

private:
    template <typename Coverage>
    void paint(float left, float top, float right, float bottom, Coverage coverage, sf::Color color);
    template <typename Coverage, typename Shade>
    void paintShaded(float left, float top, float right, float bottom, Coverage coverage, Shade shade);
    void blend(unsigned x, unsigned y, sf::Color color, float coverage);

    sf::Image m_image;
    sf::IntRect m_clip;
};
