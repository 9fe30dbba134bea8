#pragma once

#include "gui/Outline.h"
#include "gui/Texture.h"

#include <SFML/Graphics.hpp>
#include <map>
#include <memory>
#include <string>

namespace gui {

// The look of a widget: named colours, numbers, outlines, textures and
// sub-renderers. Keys are lower case. Several widgets may share one renderer.
class Renderer {
public:
    void setColor(const std::string& key, sf::Color color);
    sf::Color getColor(const std::string& key, sf::Color fallback) const;
    bool hasColor(const std::string& key) const;

    void setNumber(const std::string& key, float value);
    float getNumber(const std::string& key, float fallback) const;

    void setBool(const std::string& key, bool value);
    bool getBool(const std::string& key, bool fallback) const;

    void setOutline(const std::string& key, const Outline& outline);
    Outline getOutline(const std::string& key, const Outline& fallback) const;

    void setText(const std::string& key, const std::string& text);
    std::string getText(const std::string& key, const std::string& fallback) const;

    // A texture that is not set (Texture()) removes the entry.
    void setTexture(const std::string& key, const Texture& texture);
    // nullptr when the key holds no texture.
    const Texture* getTexture(const std::string& key) const;

    void setSubRenderer(const std::string& key, std::shared_ptr<Renderer> renderer);
    std::shared_ptr<Renderer> getSubRenderer(const std::string& key) const;

    void setFont(std::shared_ptr<sf::Font> font);
    std::shared_ptr<sf::Font> getFont() const;

    bool has(const std::string& key) const;
    void remove(const std::string& key);

    // Conveniences for the keys the application changes at run time.
    void setTextColor(sf::Color color) { setColor("textcolor", color); }
    void setTextColorHover(sf::Color color) { setColor("textcolorhover", color); }
    void setBackgroundColor(sf::Color color) { setColor("backgroundcolor", color); }
    sf::Color getTextColor() const { return getColor("textcolor", sf::Color(190, 190, 190)); }

    // A deep copy, so that one widget can change its look without the others.
    std::shared_ptr<Renderer> clone() const;

private:
    enum class Kind { Color, Number, Bool, Outline, Text, Texture, SubRenderer };
    struct Property {
        Kind kind = Kind::Number;
        sf::Color color;
        float number = 0;
        bool flag = false;
        gui::Outline outline;
        std::string text;
        gui::Texture texture;
        std::shared_ptr<Renderer> sub;
    };
    const Property* find(const std::string& key, Kind kind) const;

    std::map<std::string, Property> m_properties;
    std::shared_ptr<sf::Font> m_font;
};

} // namespace gui
