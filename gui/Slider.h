#pragma once

#include "gui/ValueRange.h"
#include "gui/Widget.h"

namespace gui {

// A value between minimum and maximum in steps; upright when taller than wide
// (minimum at the bottom unless inverted). Signal: "ValueChanged".
// Renderer: texturetrack, texturetrackhover, texturethumb, texturethumbhover,
// trackcolor, trackcolorhover, thumbcolor, thumbcolorhover, bordercolor, borders.
class Slider : public Widget {
public:
    using Ptr = std::shared_ptr<Slider>;
    Slider();
    static Ptr create(float minimum = 0, float maximum = 10);

    // Setting the minimum or maximum keeps the value inside the range.
    void setMinimum(float minimum);
    float getMinimum() const { return m_range.getMinimum(); }
    void setMaximum(float maximum);
    float getMaximum() const { return m_range.getMaximum(); }
    // The value is clamped to the range and rounded to the step.
    void setValue(float value);
    float getValue() const { return m_range.getValue(); }
    void setStep(float step);
    float getStep() const { return m_range.getStep(); }
    void setInvertedDirection(bool inverted) { m_inverted = inverted; }
    bool getInvertedDirection() const { return m_inverted; }
    void setChangeValueOnScroll(bool change) { m_changeOnScroll = change; }
    bool getChangeValueOnScroll() const { return m_changeOnScroll; }
    bool isVertical() const { return getSize().y > getSize().x; }

    bool loadProperty(const std::string& key, const std::string& value, std::string& error) override;
    bool isMouseOn(sf::Vector2f local) const override;
    void mousePressed(sf::Vector2f local) override;
    void mouseNoLongerDown() override;
    void mouseMoved(sf::Vector2f local) override;
    bool mouseWheelScrolled(float delta, sf::Vector2f local) override;
    bool keyPressed(const sf::Event::KeyEvent& key) override;
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    sf::Vector2f thumbSize() const;
    sf::FloatRect thumbRect() const;
    float valueAt(sf::Vector2f local) const;

    ValueRange m_range{0, 10, 1};
    bool m_inverted = false;
    bool m_changeOnScroll = true;
    bool m_dragging = false;
};

} // namespace gui
