/*
 * Draws a rectangle of a shared texture into a destination rectangle. splitAxis cuts each axis
 * into three segments, and draw emits up to nine textured quads, optionally turned a quarter
 * clockwise. The constructor fills in defaults: an empty part becomes the whole texture and an
 * empty middle the whole part, which makes draw fall back to plain stretching. isTransparentAt
 * maps a widget point back into the source image by stretching over the whole part and tests that
 * pixel's alpha.
 */
#include "gui/Texture.h"

#include <algorithm>

namespace gui {

namespace {

// Splits one axis into three segments (before, middle, after the middle).
// scale: how much the outer segments grow with the widget; when they do not
// fit, they shrink together and the middle vanishes.
void splitAxis(float source0, float source1, float source2, float sourceEnd, float destLength, float scale,
               float sourceSplits[4], float destSplits[4]) {
    sourceSplits[0] = source0;
    sourceSplits[1] = source1;
    sourceSplits[2] = source2;
    sourceSplits[3] = sourceEnd;
    float before = (source1 - source0) * scale;
    float after = (sourceEnd - source2) * scale;
    // Only the middle absorbs the change in size; it gets whatever length the scaled outer
    // segments leave.
    float middle = destLength - before - after;
    if (middle < 0) {
        // For example, outer segments of 10 and 6 in a length of 8 shrink by 8/16 to 5 and 3; when
        // both are zero the factor is 0, which avoids dividing by zero.
        float shrink = (before + after) > 0 ? destLength / (before + after) : 0;
        before *= shrink;
        after *= shrink;
        middle = 0;
    }
    destSplits[0] = 0;
    destSplits[1] = before;
    destSplits[2] = before + middle;
    destSplits[3] = destLength;
}

} // namespace

Texture::Texture(std::shared_ptr<const sf::Texture> texture, std::shared_ptr<const sf::Image> image,
                 sf::IntRect part, sf::IntRect middle)
    : m_texture(std::move(texture)), m_image(std::move(image)), m_part(part), m_middle(middle) {
    // An empty part expands to the full texture only when a texture is present; without one it
    // stays as given, and draw returns early anyway.
    if (m_texture && (m_part.width <= 0 || m_part.height <= 0)) {
        sf::Vector2u size = m_texture->getSize();
        m_part = sf::IntRect(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
    }
    // middle is relative to the part, so the default starts at (0, 0) and covers the part's own
    // width and height.
    if (m_middle.width <= 0 || m_middle.height <= 0)
        m_middle = sf::IntRect(0, 0, m_part.width, m_part.height);
}

sf::Vector2f Texture::getPartSize() const {
    return {static_cast<float>(m_part.width), static_cast<float>(m_part.height)};
}

void Texture::draw(sf::RenderTarget& target, sf::RenderStates states, const sf::FloatRect& dest, sf::Color tint,
                   bool rotated) const {
    if (!m_texture || dest.width <= 0 || dest.height <= 0)
        return;
    // Lay the image out in its own upright frame; a rotated image's frame has
    // the destination's sides swapped.
    float frameWidth = rotated ? dest.height : dest.width;
    float frameHeight = rotated ? dest.width : dest.height;
    float w = static_cast<float>(m_part.width);
    float h = static_cast<float>(m_part.height);
    float ml = static_cast<float>(m_middle.left);
    float mt = static_cast<float>(m_middle.top);
    float mr = ml + static_cast<float>(m_middle.width);
    float mb = mt + static_cast<float>(m_middle.height);

    float sx[4], dx[4], sy[4], dy[4];
    // A middle spanning the whole width or height means that axis is not sliced.
    bool fullWidth = m_middle.left == 0 && m_middle.width == m_part.width;
    bool fullHeight = m_middle.top == 0 && m_middle.height == m_part.height;
    if (fullWidth && fullHeight) {
        // With no slicing, each axis becomes {0, 0, len, len}: the outer segments get zero length
        // and the loops below skip them, leaving one stretched quad.
        splitAxis(0, 0, w, w, frameWidth, 1, sx, dx);
        splitAxis(0, 0, h, h, frameHeight, 1, sy, dy);
    } else if (fullHeight) {
        // With three columns only, the outer columns keep their aspect by scaling with the height
        // ratio: a part 30 high drawn 60 high doubles their widths.
        float scale = frameHeight / h;
        splitAxis(0, ml, mr, w, frameWidth, scale, sx, dx);
        splitAxis(0, 0, h, h, frameHeight, 1, sy, dy);
    } else if (fullWidth) {
        // With three rows only, the outer rows scale with the width ratio, just as the columns do
        // in the case above.
        float scale = frameWidth / w;
        splitAxis(0, 0, w, w, frameWidth, 1, sx, dx);
        splitAxis(0, mt, mb, h, frameHeight, scale, sy, dy);
    } else {
        // Nine slices keep the corners at source size (scale 1) and stretch only the middle row
        // and column.
        splitAxis(0, ml, mr, w, frameWidth, 1, sx, dx);
        splitAxis(0, mt, mb, h, frameHeight, 1, sy, dy);
    }

    sf::VertexArray vertices(sf::Triangles);
    auto place = [&](float x, float y) {
        // A frame point (x, y) lands at x down from the destination's top and y in from its right
        // edge, so the frame's top edge becomes the destination's right side.
        if (rotated)
            return sf::Vector2f(dest.left + dest.width - y, dest.top + x);
        return sf::Vector2f(dest.left + x, dest.top + y);
    };
    // Shrinking by exactly one half puts pixel centres on texel borders, where
    // neighbouring slices could round to different texels; a tiny constant
    // shift makes every slice pick the same ones.
    const float bias = 1.0f / 64;
    float px = static_cast<float>(m_part.left) + bias;
    float py = static_cast<float>(m_part.top) + bias;
    for (int row = 0; row < 3; ++row) {
        // Segments with zero length on either the screen or the texture side are skipped, so no
        // degenerate triangles are emitted.
        if (dy[row + 1] <= dy[row] || sy[row + 1] <= sy[row])
            continue;
        for (int column = 0; column < 3; ++column) {
            if (dx[column + 1] <= dx[column] || sx[column + 1] <= sx[column])
                continue;
            sf::Vertex corners[4] = {
                sf::Vertex(place(dx[column], dy[row]), tint, {px + sx[column], py + sy[row]}),
                sf::Vertex(place(dx[column + 1], dy[row]), tint, {px + sx[column + 1], py + sy[row]}),
                sf::Vertex(place(dx[column + 1], dy[row + 1]), tint, {px + sx[column + 1], py + sy[row + 1]}),
                sf::Vertex(place(dx[column], dy[row + 1]), tint, {px + sx[column], py + sy[row + 1]}),
            };
            // Each quad becomes two triangles that share the diagonal from corner 0 to corner 2.
            for (int index : {0, 1, 2, 0, 2, 3})
                vertices.append(corners[index]);
        }
    }
    // The texture is set only on this by-value copy of states, so the caller's states are
    // unaffected.
    states.texture = m_texture.get();
    target.draw(vertices, states);
}

bool Texture::isTransparentAt(sf::Vector2f local, sf::Vector2f destSize) const {
    if (!m_image || destSize.x <= 0 || destSize.y <= 0)
        return false;
    // A proportional mapping: x = 50 in a widget 100 wide over a part 40 wide reads column
    // part.left + 20.
    int x = m_part.left + static_cast<int>(local.x / destSize.x * static_cast<float>(m_part.width));
    int y = m_part.top + static_cast<int>(local.y / destSize.y * static_cast<float>(m_part.height));
    sf::Vector2u size = m_image->getSize();
    // Points that fall outside the image count as transparent.
    if (x < 0 || y < 0 || x >= static_cast<int>(size.x) || y >= static_cast<int>(size.y))
        return true;
    return m_image->getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)).a == 0;
}

} // namespace gui
