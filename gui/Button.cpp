/*
 * Implements a push button that defaults to 120 by 30 and takes its text from the "text" property.
 * It emits "Pressed" when a mouse press on it is released, or when Space or Enter is pressed.
 * Drawing chooses a look by state, in the order disabled, pressed, hovered. It uses a renderer
 * texture when one is found and a flat fill with borders otherwise, then centres the wrapped text
 * in both directions.
 */
#include "gui/Button.h"

#include "gui/FormValues.h"
#include "gui/Paint.h"
#include "gui/TextLayout.h"

namespace gui {

Button::Button() : Widget("Button") { setSize(120, 30); }

Button::Ptr Button::create(const std::string& text) {
    auto button = std::make_shared<Button>();
    button->setText(text);
    return button;
}

bool Button::loadProperty(const std::string& key, const std::string& value, std::string& error) {
    if (key == "text")
        return FormValues::readString(value, m_text, error);
    return Widget::loadProperty(key, value, error);
}

void Button::mouseReleased(sf::Vector2f local) {
    // This is read before the base call, so the test reflects the press that came before this
    // release, whatever that call does to the down state.
    bool wasDown = isMouseDown();
    Widget::mouseReleased(local);
    if (wasDown)
        emit("Pressed");
}

bool Button::keyPressed(const sf::Event::KeyEvent& key) {
    if (key.code == sf::Keyboard::Space || key.code == sf::Keyboard::Enter) {
        emit("Pressed");
        // Returning true marks the key as handled; every other key returns false.
        return true;
    }
    return false;
}

void Button::draw(sf::RenderTarget& target, sf::RenderStates states) const {
    const Renderer& look = renderer();
    sf::FloatRect area({0, 0}, getSize());
    bool enabled = isEnabledInTree();
    // A press only counts as down while the pointer is still over the button, so dragging off
    // shows the normal look.
    bool down = isMouseDown() && isMouseHovering();
    const Texture* texture = nullptr;
    if (!enabled)
        texture = look.getTexture("texturedisabled");
    else if (down)
        texture = look.getTexture("texturedown");
    else if (isMouseHovering())
        texture = look.getTexture("texturehover");
    // A missing state texture falls back to the plain "texture" before the flat fill is used.
    if (!texture)
        texture = look.getTexture("texture");
    if (texture) {
        texture->draw(target, states, area);
    } else {
        sf::Color background = look.getColor("backgroundcolor", sf::Color(70, 70, 70));
        if (down)
            background = look.getColor("backgroundcolordown", sf::Color(50, 50, 50));
        else if (isMouseHovering() && enabled)
            background = look.getColor("backgroundcolorhover", sf::Color(85, 85, 85));
        Paint::fillRect(target, states, area, background);
        Paint::borders(target, states, area, look.getOutline("borders", Outline(1)),
                       look.getColor("bordercolor", sf::Color(30, 30, 30)));
    }
    if (isFocused() && enabled) {
        if (const Texture* focused = look.getTexture("texturefocused"))
            focused->draw(target, states, area);
    }

    sf::Color color = look.getColor("textcolor", sf::Color(190, 190, 190));
    if (!enabled)
        color = look.getColor("textcolordisabled", sf::Color(125, 125, 125));
    else if (down && look.hasColor("textcolordown"))
        color = look.getColor("textcolordown", color);
    else if (isMouseHovering())
        color = look.getColor("textcolorhover", color);

    const sf::Font& font = getFont();
    std::u32string text = FormValues::fromUtf8(m_text);
    std::vector<TextLayout::Line> lines = TextLayout::wrap(text, font, getTextSize(), 0);
    float lineHeight = Paint::lineHeight(font, getTextSize());
    // This centres the block of lines vertically: a height of 30 with two lines of 12 gives a top
    // of 3.
    float top = (area.height - lineHeight * static_cast<float>(lines.size())) / 2;
    for (const TextLayout::Line& line : lines) {
        std::u32string part = text.substr(line.start, line.end - line.start);
        float width = TextLayout::width(font, part, 0, part.size(), getTextSize());
        // Each line is centred on its own measured width.
        Paint::drawLine(target, states, font, part, getTextSize(), color, {(area.width - width) / 2, top});
        top += lineHeight;
    }
}

} // namespace gui
