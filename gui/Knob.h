#pragma once

#include "gui/ValueRange.h"
#include "gui/Widget.h"

namespace gui {

// A round control whose value follows the angle of the mouse around its centre.
// Angles are degrees, 0 pointing right, counter-clockwise positive.
// Signal: "ValueChanged".
// Renderer: backgroundcolor, thumbcolor, bordercolor, borders,
// texturebackground, textureforeground, imagerotation.
class Knob : public Widget {
public:
    using Ptr = std::shared_ptr<Knob>;
    Knob();
    static Ptr create();

    void setMinimum(float minimum);
    float getMinimum() const { return m_range.getMinimum(); }
    void setMaximum(float maximum);
    float getMaximum() const { return m_range.getMaximum(); }
    void setValue(float value);
    float getValue() const { return m_range.getValue(); }
    // The angle shown at the minimum and at the maximum; equal angles mean a full turn.
    void setStartRotation(float degrees);
    float getStartRotation() const { return m_startRotation; }
    void setEndRotation(float degrees);
    float getEndRotation() const { return m_endRotation; }
    // Clockwise turning: the value grows when the knob turns clockwise.
    void setClockwiseTurning(bool clockwise) { m_clockwise = clockwise; }
    bool getClockwiseTurning() const { return m_clockwise; }
    // The angle at which the current value is drawn.
    float getRotation() const;

    bool loadProperty(const std::string& key, const std::string& value, std::string& error) override;
    bool isMouseOn(sf::Vector2f local) const override;
    void mousePressed(sf::Vector2f local) override;
    void mouseNoLongerDown() override;
    void mouseMoved(sf::Vector2f local) override;
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    float travel() const;
    void setValueFromPoint(sf::Vector2f local);

    ValueRange m_range{0, 360, 0};
    float m_startRotation = 270;
    float m_endRotation = 270;
    bool m_clockwise = true;
    bool m_dragging = false;
};

} // namespace gui
