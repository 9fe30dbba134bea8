#pragma once

#include <SFML/Graphics.hpp>
#include <memory>

namespace gui {

// A rectangle of an image, drawn stretched, as three columns, three rows
// or nine slices depending on its middle rectangle.
class Texture {
public:
    Texture() = default;
    // part: the rectangle of the image; middle: relative to the part, an empty
    // rectangle meaning "the whole part" (plain stretching).
    Texture(std::shared_ptr<const sf::Texture> texture, std::shared_ptr<const sf::Image> image,
            sf::IntRect part, sf::IntRect middle = {});

    bool isSet() const { return static_cast<bool>(m_texture); }
    sf::Vector2f getPartSize() const;
    const sf::IntRect& getPart() const { return m_part; }
    const sf::IntRect& getMiddle() const { return m_middle; }

    // dest is in the coordinates of states.transform. rotated: the image is
    // turned a quarter clockwise to fill dest (an upright image on a lying widget).
    void draw(sf::RenderTarget& target, sf::RenderStates states, const sf::FloatRect& dest,
              sf::Color tint = sf::Color::White, bool rotated = false) const;

    // Whether the pixel shown at local (inside a widget of destSize) is fully transparent.
    bool isTransparentAt(sf::Vector2f local, sf::Vector2f destSize) const;

private:
    std::shared_ptr<const sf::Texture> m_texture;
    std::shared_ptr<const sf::Image> m_image;
    sf::IntRect m_part;
    sf::IntRect m_middle;
};

} // namespace gui
