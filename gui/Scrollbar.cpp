/*
 * Works out where a scrollbar's thumb lies and turns input into a scroll value. setTrack,
 * setLengths and setValue feed getThumb, and press, drag and draw all build on it. A vertical bar
 * keeps one arrow length of thickness at each end of the track, while a horizontal bar uses the
 * whole track. press writes the new scroll into m_value and drag returns one; neither limits the
 * result, which is left to the owning widget.
 */
#include "gui/Scrollbar.h"

#include "gui/Paint.h"

#include <algorithm>

namespace gui {

Scrollbar::Scrollbar(Orientation orientation, float thickness) : m_orientation(orientation), m_thickness(thickness) {}

// Only stores the lengths; the thumb is recomputed each time getThumb is called.
void Scrollbar::setLengths(float content, float visible, float maximum) {
    m_content = content;
    m_visible = visible;
    m_maximum = maximum;
}

sf::FloatRect Scrollbar::getThumb() const {
    float arrows = arrowLength();
    float room;
    float length;
    if (isVertical()) {
        // Between the arrows the thumb never grows past the room they leave.
        room = std::max(0.0f, trackLength() - 2 * arrows);
        // Track 200 and thickness 16 leave room 168; content 1000 with 250 visible gives 168 * 250
        // / 1000 = 42, and content below 1 is treated as 1 to avoid dividing by zero.
        length = std::min(room, std::max(m_thickness, room * m_visible / std::max(m_content, 1.0f)));
    } else {
        // Without arrows the thumb keeps at least the bar's thickness.
        room = trackLength();
        length = std::max(m_thickness, room * m_visible / std::max(m_content, 1.0f));
    }
    // The thumb moves over room - length by value / maximum, capped at 1: room 168, length 42,
    // value 300 of maximum 750 puts it 126 * 0.4 = 50.4 below the top arrow.
    float start = trackStart() + arrows + (room - length) * std::min(1.0f, m_value / std::max(1.0f, m_maximum));
    if (isVertical())
        return {m_track.left, start, m_track.width, length};
    return {start, m_track.top, length, m_track.height};
}

bool Scrollbar::press(sf::Vector2f local) {
    float at = along(local);
    if (!isVertical()) {
        // A quarter of the way along a track, with content 1000 and 250 visible, sets 0.25 * 750 =
        // 187.5.
        float fraction = (at - trackStart()) / std::max(1.0f, trackLength());
        m_value = fraction * (m_content - m_visible);
        return true;
    }
    sf::FloatRect thumb = getThumb();
    float arrows = arrowLength();
    if (thumb.contains(local)) {
        m_dragging = true;
        // Storing the offset into the thumb lets drag keep the same point of the thumb under the
        // pointer.
        m_grab = at - thumb.top;
        return false;
    }
    // Arrows are tested before the track, so a press on an arrow steps by m_step; on the track
    // above the thumb it pages back by the visible length, and below it pages forward.
    if (at < trackStart() + arrows)
        m_value -= m_step;
    else if (at >= trackStart() + trackLength() - arrows)
        m_value += m_step;
    else if (at < thumb.top)
        m_value -= m_visible;
    else
        m_value += m_visible;
    return true;
}

float Scrollbar::drag(sf::Vector2f local) const {
    float arrows = arrowLength();
    // The distance the thumb can travel; the floor of 1 avoids dividing by zero when the thumb
    // fills the room.
    float room = std::max(1.0f, trackLength() - 2 * arrows - getThumb().height);
    // Grab 10 and room 126, with the pointer 16 + 10 + 63 below the track top, give fraction 0.5
    // and scroll 0.5 * (1000 - 250) = 375.
    float fraction = (along(local) - m_grab - trackStart() - arrows) / room;
    return fraction * (m_content - m_visible);
}

void Scrollbar::draw(sf::RenderTarget& target, sf::RenderStates states, const Renderer& look, bool hovered) const {
    auto textures = look.getSubRenderer("scrollbar");
    // Prefers the hover texture, then the plain one; with no "scrollbar" sub-renderer or no
    // texture it fills a flat colour.
    auto piece = [&](const char* key, const char* hoverKey, const sf::FloatRect& rect, sf::Color fallback) {
        const Texture* texture = nullptr;
        if (textures && hovered)
            texture = textures->getTexture(hoverKey);
        if (textures && !texture)
            texture = textures->getTexture(key);
        if (texture)
            texture->draw(target, states, rect, sf::Color::White);
        else
            Paint::fillRect(target, states, rect, fallback);
    };
    // The track is painted first so that the arrows and thumb land over it.
    piece("texturetrack", "texturetrackhover", m_track, sf::Color(55, 55, 55));
    if (isVertical()) {
        float arrow = arrowLength();
        piece("texturearrowup", "texturearrowuphover", {m_track.left, m_track.top, arrow, arrow},
              sf::Color(90, 90, 90));
        piece("texturearrowdown", "texturearrowdownhover",
              {m_track.left, m_track.top + m_track.height - arrow, arrow, arrow}, sf::Color(90, 90, 90));
    }
    // Without more content than shows there is no thumb, only the track and arrows.
    if (canScroll())
        piece("texturethumb", "texturethumbhover", getThumb(), sf::Color(120, 120, 120));
}

} // namespace gui
