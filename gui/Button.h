#pragma once

#include "gui/Widget.h"

#include <string>

namespace gui {

// A push button with a centred text. Signal: "Pressed" (released on it) in
// addition to the mouse signals every widget has.
// Renderer: texture, texturehover, texturedown, texturedisabled, texturefocused,
// textcolor, textcolorhover, textcolordown, textcolordisabled, borders.
class Button : public Widget {
public:
    using Ptr = std::shared_ptr<Button>;
    Button();
    static Ptr create(const std::string& text = "");

    void setText(const std::string& text) { m_text = text; }
    const std::string& getText() const { return m_text; }

    bool loadProperty(const std::string& key, const std::string& value, std::string& error) override;
    void mouseReleased(sf::Vector2f local) override;
    bool keyPressed(const sf::Event::KeyEvent& key) override;
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    std::string m_text;
};

} // namespace gui
