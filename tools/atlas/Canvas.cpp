/*
 * Rasterizes anti-aliased shapes into an RGBA image by evaluating a coverage function at the
 * centre of each pixel. Each public shape builds a bounding box and a coverage lambda, mostly from
 * a signed distance, and passes them to paint or paintShaded. paintShaded walks the padded box
 * inside the clip rectangle and hands each covered pixel to blend, which composites the colour
 * over what is already there. The clip set by setClip stays in force for every later shape until
 * it is replaced or clearClip restores the whole image.
 */
#include "tools/atlas/Canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns a signed distance into a coverage ramp one pixel wide when used as clamp01(0.5 - d): d =
// -0.5 gives 1, d = 0 gives 0.5 and d = 0.5 gives 0.
float clamp01(float value) { return std::max(0.0f, std::min(1.0f, value)); }

// Signed distance from p to a rounded rectangle (negative inside).
float roundRectDistance(float px, float py, float x, float y, float w, float h, float radius) {
    // Folds the point into one quadrant around the centre and measures against the corner circle's
    // centre; a radius of 0 gives a plain rectangle. Example for (0, 0, 10, 10, r 2): point (5, 5)
    // gives q = (-3, -3) and -5; point (11, 5) gives q = (3, -3) and 3 - 2 = 1, one unit right of
    // the edge.
    float cx = x + w / 2;
    float cy = y + h / 2;
    float qx = std::fabs(px - cx) - (w / 2 - radius);
    float qy = std::fabs(py - cy) - (h / 2 - radius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    float inside = std::min(std::max(qx, qy), 0.0f);
    return outside + inside - radius;
}

// Projects p onto the segment and clamps the parameter to [0, 1], so the ends behave like round
// caps; a zero-length segment gives t = 0, the distance to its single point.
float segmentDistance(float px, float py, float x0, float y0, float x1, float y1) {
    float dx = x1 - x0;
    float dy = y1 - y0;
    float length = dx * dx + dy * dy;
    float t = length > 0 ? clamp01(((px - x0) * dx + (py - y0) * dy) / length) : 0;
    return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

// Interpolates each channel, alpha included, with rounding: t = 0 gives a, t = 1 gives b, and 0 to
// 255 at t = 0.5 gives lround(127.5) = 128.
sf::Color mix(sf::Color a, sf::Color b, float t) {
    auto channel = [t](sf::Uint8 u, sf::Uint8 v) {
        return static_cast<sf::Uint8>(std::lround(static_cast<float>(u) + (static_cast<float>(v) - u) * t));
    };
    return sf::Color(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

} // namespace

Canvas::Canvas(unsigned width, unsigned height) {
    // Starts fully transparent so that blend's first layer keeps its own colour.
    m_image.create(width, height, sf::Color::Transparent);
    clearClip();
}

void Canvas::clearClip() {
    sf::Vector2u size = m_image.getSize();
    m_clip = sf::IntRect(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
}

void Canvas::blend(unsigned x, unsigned y, sf::Color color, float coverage) {
    float alpha = static_cast<float>(color.a) / 255 * coverage;
    // Besides skipping invisible work, this keeps outAlpha above zero for the division below.
    if (alpha <= 0)
        return;
    sf::Color below = m_image.getPixel(x, y);
    float belowAlpha = static_cast<float>(below.a) / 255;
    float outAlpha = alpha + belowAlpha * (1 - alpha);
    auto channel = [&](sf::Uint8 top, sf::Uint8 bottom) {
        float value = (static_cast<float>(top) * alpha + static_cast<float>(bottom) * belowAlpha * (1 - alpha)) /
                      outAlpha;
        // Caps rounding overshoot so the cast to an 8-bit channel stays in range.
        return static_cast<sf::Uint8>(std::lround(std::min(255.0f, value)));
    };
    m_image.setPixel(x, y,
                     sf::Color(channel(color.r, below.r), channel(color.g, below.g), channel(color.b, below.b),
                               static_cast<sf::Uint8>(std::lround(outAlpha * 255))));
}

template <typename Coverage>
void Canvas::paint(float left, float top, float right, float bottom, Coverage coverage, sf::Color color) {
    paintShaded(left, top, right, bottom, coverage, [color](float, float) { return color; });
}

template <typename Coverage, typename Shade>
void Canvas::paintShaded(float left, float top, float right, float bottom, Coverage coverage, Shade shade) {
    // Widens the box by one pixel on each side, because the coverage ramp reaches half a pixel
    // past the shape's edge, then cuts it to the clip rectangle.
    int x0 = std::max(m_clip.left, static_cast<int>(std::floor(left)) - 1);
    int y0 = std::max(m_clip.top, static_cast<int>(std::floor(top)) - 1);
    int x1 = std::min(m_clip.left + m_clip.width, static_cast<int>(std::ceil(right)) + 1);
    int y1 = std::min(m_clip.top + m_clip.height, static_cast<int>(std::ceil(bottom)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Samples at the pixel centre: pixel column 3 covers [3, 4) and is tested at 3.5.
            float px = static_cast<float>(x) + 0.5f;
            float py = static_cast<float>(y) + 0.5f;
            float amount = coverage(px, py);
            if (amount > 0)
                blend(static_cast<unsigned>(x), static_cast<unsigned>(y), shade(px, py), amount);
        }
    }
}

void Canvas::fillRoundRect(float x, float y, float w, float h, float radius, sf::Color color) {
    paint(x, y, x + w, y + h,
          [=](float px, float py) { return clamp01(0.5f - roundRectDistance(px, py, x, y, w, h, radius)); }, color);
}

void Canvas::fillRoundRectGradient(float x, float y, float w, float h, float radius, sf::Color top,
                                   sf::Color bottom) {
    paintShaded(x, y, x + w, y + h,
                [=](float px, float py) { return clamp01(0.5f - roundRectDistance(px, py, x, y, w, h, radius)); },
                [=](float, float py) { return mix(top, bottom, clamp01((py - y) / h)); });
}

// Coverage is the fill ramp times the ramp of an inner edge placed width units inside, so it is
// full for centres with d between 0.5 - width and -0.5 and fades outside that. Example: width 2
// gives 1 at d = -1 and 0.5 at d = -2.
void Canvas::strokeRoundRect(float x, float y, float w, float h, float radius, float width, sf::Color color) {
    // The stroke lies just inside the outline.
    paint(x, y, x + w, y + h,
          [=](float px, float py) {
              float d = roundRectDistance(px, py, x, y, w, h, radius);
              return clamp01(0.5f - d) * clamp01(0.5f + d + width);
          },
          color);
}

void Canvas::fillCircle(float cx, float cy, float r, sf::Color color) {
    paint(cx - r, cy - r, cx + r, cy + r,
          [=](float px, float py) { return clamp01(0.5f - (std::hypot(px - cx, py - cy) - r)); }, color);
}

void Canvas::strokeCircle(float cx, float cy, float r, float width, sf::Color color) {
    // The box needs no widening for the width because the stroke lies inside the radius.
    paint(cx - r, cy - r, cx + r, cy + r,
          [=](float px, float py) {
              float d = std::hypot(px - cx, py - cy) - r;
              return clamp01(0.5f - d) * clamp01(0.5f + d + width);
          },
          color);
}

void Canvas::line(float x0, float y0, float x1, float y1, float width, sf::Color color) {
    // Pads by the full width to cover the round caps and the anti-aliased rim.
    float pad = width;
    paint(std::min(x0, x1) - pad, std::min(y0, y1) - pad, std::max(x0, x1) + pad, std::max(y0, y1) + pad,
          [=](float px, float py) { return clamp01(0.5f - (segmentDistance(px, py, x0, y0, x1, y1) - width / 2)); },
          color);
}

void Canvas::fillPolygon(const std::vector<sf::Vector2f>& points, sf::Color color) {
    // Fewer than three points enclose no area, so nothing is painted.
    if (points.size() < 3)
        return;
    float left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
    for (const sf::Vector2f& point : points) {
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        top = std::min(top, point.y);
        bottom = std::max(bottom, point.y);
    }
    // Even-odd crossing test along a ray to the right; the divisor is never zero because the
    // edge's ends lie on opposite sides of py.
    auto inside = [&points](float px, float py) {
        bool in = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const sf::Vector2f& a = points[i];
            const sf::Vector2f& b = points[j];
            if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        return in;
    };
    // Four by four samples per pixel smooth the slanted edges.
    paint(left, top, right, bottom,
          [&](float px, float py) {
              // Sample offsets from the pixel centre are -0.375, -0.125, 0.125 and 0.375 on each
              // axis, so coverage moves in steps of 1/16.
              int hits = 0;
              for (int sy = 0; sy < 4; ++sy)
                  for (int sx = 0; sx < 4; ++sx)
                      hits += inside(px - 0.5f + (static_cast<float>(sx) + 0.5f) / 4,
                                     py - 0.5f + (static_cast<float>(sy) + 0.5f) / 4)
                                  ? 1
                                  : 0;
              return static_cast<float>(hits) / 16;
          },
          color);
}
