/*
 * A slider widget wraps a ValueRange. Its setters forward to the range and emit "ValueChanged"
 * only when the range reports a change. valueAt maps a point to a fraction of the size and
 * thumbRect maps the range's fraction back to a point; both flip the fraction when inverted, so a
 * press lands the thumb under the pointer. Orientation is worked out from the size on each call,
 * so resizing a slider to be taller than wide makes it upright.
 */
#include "gui/Slider.h"

#include "gui/FormValues.h"
#include "gui/Paint.h"

#include <algorithm>
#include <cmath>

namespace gui {

Slider::Slider() : Widget("Slider") { setSize(200, 16); }

Slider::Ptr Slider::create(float minimum, float maximum) {
    auto slider = std::make_shared<Slider>();
    slider->setMaximum(maximum);
    slider->setMinimum(minimum);
    // Starts the value at the bottom of the range.
    slider->setValue(minimum);
    return slider;
}

void Slider::setMinimum(float minimum) {
    if (m_range.setMinimum(minimum))
        emit("ValueChanged");
}

void Slider::setMaximum(float maximum) {
    if (m_range.setMaximum(maximum))
        emit("ValueChanged");
}

void Slider::setStep(float step) {
    if (m_range.setStep(step))
        emit("ValueChanged");
}

void Slider::setValue(float value) {
    if (m_range.setValue(value))
        emit("ValueChanged");
}

bool Slider::loadProperty(const std::string& key, const std::string& value, std::string& error) {
    if (key == "minimum" || key == "maximum" || key == "value" || key == "step") {
        float number = 0;
        // A value that does not parse returns false with the error filled and leaves the slider
        // unchanged.
        if (!FormValues::readNumber(value, number, error))
            return false;
        if (key == "minimum")
            setMinimum(number);
        else if (key == "maximum")
            setMaximum(number);
        else if (key == "step")
            setStep(number);
        else
            setValue(number);
        return true;
    }
    if (key == "inverteddirection" || key == "changevalueonscroll") {
        bool flag = false;
        if (!FormValues::readBool(value, flag, error))
            return false;
        if (key == "changevalueonscroll")
            setChangeValueOnScroll(flag);
        else
            setInvertedDirection(flag);
        return true;
    }
    // Any other key goes to Widget.
    return Widget::loadProperty(key, value, error);
}

sf::Vector2f Slider::thumbSize() const {
    sf::Vector2f size = getSize();
    // The thumb is a square 1.6 times the smaller side, so it overhangs the track: a 200 x 16
    // slider gets a 25.6 x 25.6 thumb.
    float thickness = std::min(size.x, size.y) * 1.6f;
    return {thickness, thickness};
}

sf::FloatRect Slider::thumbRect() const {
    sf::Vector2f size = getSize();
    sf::Vector2f thumb = thumbSize();
    float fraction = m_range.fraction();
    if (m_inverted)
        fraction = 1 - fraction;
    if (isVertical())
        return {(size.x - thumb.x) / 2, (1 - fraction) * size.y - thumb.y / 2, thumb.x, thumb.y};
    // Fraction 0.5 on a 200 x 16 slider puts the left at 100 - 12.8 = 87.2 and the top at -4.8,
    // above the widget's area.
    return {fraction * size.x - thumb.x / 2, (size.y - thumb.y) / 2, thumb.x, thumb.y};
}

float Slider::valueAt(sf::Vector2f local) const {
    sf::Vector2f size = getSize();
    float fraction = isVertical() ? 1 - local.y / size.y : local.x / size.x;
    // The clamp turns presses past either end, possible on the overhanging thumb, into the minimum
    // or the maximum.
    fraction = std::max(0.0f, std::min(1.0f, fraction));
    if (m_inverted)
        fraction = 1 - fraction;
    return m_range.valueAt(fraction);
}

bool Slider::isMouseOn(sf::Vector2f local) const {
    // Counts the overhanging thumb as part of the slider so it can still be pressed.
    return Widget::isMouseOn(local) || thumbRect().contains(local);
}

void Slider::mousePressed(sf::Vector2f local) {
    Widget::mousePressed(local);
    // The flag makes mouseMoved follow the pointer until mouseNoLongerDown clears it.
    m_dragging = true;
    setValue(valueAt(local));
}

void Slider::mouseNoLongerDown() {
    Widget::mouseNoLongerDown();
    m_dragging = false;
}

void Slider::mouseMoved(sf::Vector2f local) {
    if (m_dragging)
        setValue(valueAt(local));
}

bool Slider::mouseWheelScrolled(float delta, sf::Vector2f) {
    if (!m_changeOnScroll)
        return false;
    // With no step, one notch moves a hundredth of the range, so 0 to 10 moves 0.1; returning true
    // means the wheel was used here.
    float step = m_range.getStep() > 0 ? m_range.getStep() : (m_range.getMaximum() - m_range.getMinimum()) / 100;
    float change = delta * step;
    setValue(m_range.getValue() + (m_inverted ? -change : change));
    return true;
}

// Keys are left to the application (it pans and zooms with them); a slider
// changes only by mouse.
bool Slider::keyPressed(const sf::Event::KeyEvent&) { return false; }

void Slider::draw(sf::RenderTarget& target, sf::RenderStates states) const {
    const Renderer& look = renderer();
    sf::FloatRect area({0, 0}, getSize());
    bool hover = isMouseHovering() && isEnabledInTree();
    // The hover texture is used only while hovered and enabled, and the plain texture when it is
    // missing.
    const Texture* track = hover ? look.getTexture("texturetrackhover") : nullptr;
    if (!track)
        track = look.getTexture("texturetrack");
    if (track) {
        // An upright track image on a lying slider (or the other way round) is turned.
        sf::Vector2f image = track->getPartSize();
        // A texture taller than wide counts as upright; it is turned when that differs from the
        // slider's own orientation.
        bool imageUpright = image.y > image.x;
        track->draw(target, states, area, sf::Color::White, imageUpright != isVertical());
    } else {
        sf::Color color = look.getColor(hover ? "trackcolorhover" : "trackcolor", sf::Color(90, 90, 90));
        // Without trackcolorhover, a hovered track uses trackcolor, or a lighter default grey when
        // that is also unset.
        if (hover && !look.hasColor("trackcolorhover"))
            color = look.getColor("trackcolor", sf::Color(100, 100, 100));
        Paint::fillRect(target, states, area, color);
        Paint::borders(target, states, area, look.getOutline("borders", Outline(1)),
                       look.getColor("bordercolor", sf::Color(40, 40, 40)));
    }
    sf::FloatRect thumb = thumbRect();
    const Texture* thumbTexture = hover ? look.getTexture("texturethumbhover") : nullptr;
    if (!thumbTexture)
        thumbTexture = look.getTexture("texturethumb");
    if (thumbTexture) {
        thumbTexture->draw(target, states, thumb);
    } else {
        sf::Color color = look.getColor("thumbcolor", sf::Color(170, 170, 170));
        // thumbcolorhover defaults to the normal thumb colour.
        if (hover)
            color = look.getColor("thumbcolorhover", color);
        Paint::fillRect(target, states, thumb, color);
        Paint::borders(target, states, thumb, Outline(1), look.getColor("bordercolor", sf::Color(40, 40, 40)));
    }
}

} // namespace gui
