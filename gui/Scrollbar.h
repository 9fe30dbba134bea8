#pragma once

#include "gui/Renderer.h"

#include <SFML/Graphics.hpp>

namespace gui {

// One scrollbar of a scrolling widget: a part the widget owns and delegates
// to, not a widget in the tree. The widget places it (the track rectangle in
// its own coordinates) and tells it the lengths it shows and the scroll now;
// the bar works out its thumb and arrows, turns presses, drags and the wheel
// into the scroll the widget should take, and paints itself from the
// "scrollbar" sub-renderer of the widget's look.
//
// A vertical bar has an arrow at each end, steps a line on an arrow, pages on
// its track and lets its thumb be dragged. A horizontal bar has no arrows and
// jumps to the point of its track that was pressed.
class Scrollbar {
public:
    enum class Orientation { Vertical, Horizontal };

    // thickness: the width of a vertical bar (the height of a horizontal
    // one), which is also the length of its arrows.
    Scrollbar(Orientation orientation, float thickness);

    float getThickness() const { return m_thickness; }

    // Where the bar lies, in the coordinates of its widget.
    void setTrack(const sf::FloatRect& track) { m_track = track; }
    const sf::FloatRect& getTrack() const { return m_track; }
    bool contains(sf::Vector2f local) const { return m_track.contains(local); }

    // content: the length of everything there is; visible: the part of it in
    // view; maximum: the largest scroll; value: the scroll now; step: what
    // an arrow or a notch of the wheel moves, in lines of this length.
    void setLengths(float content, float visible, float maximum);
    void setValue(float value) { m_value = value; }
    float getValue() const { return m_value; }
    void setStep(float step) { m_step = step; }

    // Whether there is more content than shows (the thumb is painted only then).
    bool canScroll() const { return m_content > m_visible; }
    sf::FloatRect getThumb() const;

    // A press at local, which lies on the track. Returns true when the scroll
    // should change to getValue(); a press on a vertical thumb starts a drag
    // and changes nothing yet.
    bool press(sf::Vector2f local);
    bool isDragging() const { return m_dragging; }
    // While dragging: the scroll that puts the grabbed point of the thumb
    // under local (not yet limited to 0 ... maximum).
    float drag(sf::Vector2f local) const;
    void release() { m_dragging = false; }
    // The scroll after delta notches of the wheel (positive scrolls back).
    float wheel(float delta) const { return m_value - delta * 3 * m_step; }

    // hovered: the pointer is over the widget, which shows the hover textures.
    void draw(sf::RenderTarget& target, sf::RenderStates states, const Renderer& look, bool hovered) const;

private:
    bool isVertical() const { return m_orientation == Orientation::Vertical; }
    // Length of each arrow: a horizontal bar has none.
    float arrowLength() const { return isVertical() ? m_thickness : 0; }
    float trackStart() const { return isVertical() ? m_track.top : m_track.left; }
    float trackLength() const { return isVertical() ? m_track.height : m_track.width; }
    float along(sf::Vector2f local) const { return isVertical() ? local.y : local.x; }

    Orientation m_orientation;
    float m_thickness;
    sf::FloatRect m_track;
    float m_content = 0;
    float m_visible = 0;
    float m_maximum = 0;
    float m_value = 0;
    float m_step = 1;
    bool m_dragging = false;
    float m_grab = 0;
};

} // namespace gui
