/*
 * Holds a check state and an optional text drawn beside the box. Checking unchecks the sibling
 * radio buttons under the same parent, which form the group. User input through a mouse release or
 * Space/Enter can only check, never uncheck. State changes emit "Checked" or "Unchecked" followed
 * by "Changed", and only on a real change. The protected constructor takes a widget type so that
 * derived widgets reuse the logic but draw a square box.
 */
#include "gui/RadioButton.h"

#include "gui/Container.h"
#include "gui/FormValues.h"
#include "gui/Paint.h"
#include "gui/TextLayout.h"

#include <cmath>

namespace gui {

RadioButton::RadioButton() : RadioButton("RadioButton") {}

// The default box is 18 by 18 pixels, and the text is drawn outside that size.
RadioButton::RadioButton(std::string type) : Widget(std::move(type)) { setSize(18, 18); }

RadioButton::Ptr RadioButton::create(const std::string& text) {
    auto radio = std::make_shared<RadioButton>();
    radio->setText(text);
    return radio;
}

void RadioButton::setCheckedFlag(bool checked) {
    // Setting the state it already has emits nothing.
    if (m_checked == checked)
        return;
    m_checked = checked;
    emit(checked ? "Checked" : "Unchecked");
    emit("Changed");
}

void RadioButton::setChecked(bool checked) {
    if (checked && getParent()) {
        for (const Widget::Ptr& sibling : getParent()->getWidgets()) {
            // Only siblings whose type is exactly "RadioButton" are unchecked, which is also what
            // makes the static_cast valid. Widgets built with another type name are left alone.
            if (sibling.get() != this && sibling->getWidgetType() == "RadioButton")
                static_cast<RadioButton&>(*sibling).setCheckedFlag(false);
        }
    }
    // Siblings are cleared before this button is set, so listeners of this button's signals never
    // see two checked buttons in the group.
    setCheckedFlag(checked);
}

void RadioButton::toggleByUser() {
    // A checked button ignores the user, so clicking it again keeps it checked.
    if (!m_checked)
        setChecked(true);
}

bool RadioButton::loadProperty(const std::string& key, const std::string& value, std::string& error) {
    if (key == "text")
        return FormValues::readString(value, m_text, error);
    if (key == "checked") {
        bool flag = false;
        if (!FormValues::readBool(value, flag, error))
            return false;
        setChecked(flag);
        return true;
    }
    return Widget::loadProperty(key, value, error);
}

float RadioButton::textWidth() const {
    std::u32string text = FormValues::fromUtf8(m_text);
    return TextLayout::width(getFont(), text, 0, text.size(), getTextSize());
}

bool RadioButton::isMouseOn(sf::Vector2f local) const {
    sf::Vector2f size = getSize();
    if (local.y < 0 || local.y >= size.y || local.x < 0)
        return false;
    if (local.x < size.x)
        return true;
    // The text beside the box takes clicks too.
    float gap = size.x * renderer().getNumber("textdistanceratio", 0.2f);
    // Example: a box 18 wide with ratio 0.2 has a gap of 3.6. Next to a text 50 wide, clicks count
    // up to x < 71.6, but only within the box's height.
    return !m_text.empty() && local.x < size.x + gap + textWidth();
}

void RadioButton::mouseReleased(sf::Vector2f local) {
    // Read before the base handler runs, so only a release that follows a press on this widget
    // toggles it.
    bool wasDown = isMouseDown();
    Widget::mouseReleased(local);
    if (wasDown)
        toggleByUser();
}

bool RadioButton::keyPressed(const sf::Event::KeyEvent& key) {
    if (key.code == sf::Keyboard::Space || key.code == sf::Keyboard::Enter) {
        toggleByUser();
        return true;
    }
    return false;
}

void RadioButton::draw(sf::RenderTarget& target, sf::RenderStates states) const {
    const Renderer& look = renderer();
    sf::Vector2f size = getSize();
    sf::FloatRect box({0, 0}, size);
    bool enabled = isEnabledInTree();
    bool hover = isMouseHovering() && enabled;
    std::string base = m_checked ? "texturechecked" : "textureunchecked";
    const Texture* texture = nullptr;
    // The disabled or hover texture is preferred, and the plain checked or unchecked texture is
    // the fallback.
    if (!enabled)
        texture = look.getTexture(base + "disabled");
    else if (hover)
        texture = look.getTexture(base + "hover");
    if (!texture)
        texture = look.getTexture(base);
    if (texture) {
        texture->draw(target, states, box);
        if (isFocused() && enabled) {
            if (const Texture* focused = look.getTexture(base + "focused"))
                focused->draw(target, states, box);
        }
    } else {
        sf::Color border = look.getColor("bordercolor", hover ? sf::Color(200, 200, 200) : sf::Color(140, 140, 140));
        sf::Color fill = look.getColor("backgroundcolor", sf::Color(45, 45, 45));
        sf::Color mark = look.getColor("checkcolor", sf::Color(110, 170, 255));
        bool round = getWidgetType() == "RadioButton";
        if (round) {
            float radius = std::min(size.x, size.y) / 2;
            sf::CircleShape circle(radius - 1);
            // SFML draws the outline outside the shape, so a radius one smaller, placed at (1, 1),
            // keeps the 1-pixel ring inside the box.
            circle.setPosition(1, 1);
            circle.setFillColor(fill);
            circle.setOutlineColor(border);
            circle.setOutlineThickness(1);
            target.draw(circle, states);
            if (m_checked) {
                sf::CircleShape dot(radius * 0.45f);
                // Centres the dot. With a box 18 wide the radius is 9 and the dot radius 4.05,
                // placed at 4.95, so its centre is at 9.
                dot.setPosition(radius - radius * 0.45f, radius - radius * 0.45f);
                dot.setFillColor(mark);
                target.draw(dot, states);
            }
        } else {
            Paint::fillRect(target, states, box, fill);
            Paint::borders(target, states, box, Outline(1), border);
            if (m_checked)
                Paint::fillRect(target, states, {size.x * 0.25f, size.y * 0.25f, size.x * 0.5f, size.y * 0.5f}, mark);
        }
    }
    if (m_text.empty())
        return;
    sf::Color color = look.getColor("textcolor", sf::Color(190, 190, 190));
    if (!enabled)
        color = look.getColor("textcolordisabled", sf::Color(125, 125, 125));
    else if (hover)
        color = look.getColor("textcolorhover", color);
    const sf::Font& font = getFont();
    float gap = size.x * look.getNumber("textdistanceratio", 0.2f);
    float lineHeight = Paint::lineHeight(font, getTextSize());
    Paint::drawLine(target, states, font, FormValues::fromUtf8(m_text), getTextSize(), color,
                    {size.x + gap, (size.y - lineHeight) / 2});
}

} // namespace gui
