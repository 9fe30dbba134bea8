/*
 * Draws one texture stretched over the widget with a renderer opacity. Hit testing can ignore
 * transparent pixels. create() adopts the size of the texture's part when the texture is set.
 */
#include "gui/Picture.h"

namespace gui {

Picture::Picture() : Widget("Picture") { setFocusable(false); }

Picture::Ptr Picture::create(const Texture& texture) {
    auto picture = std::make_shared<Picture>();
    picture->getRenderer()->setTexture("texture", texture);
    if (texture.isSet())
        picture->setSize(texture.getPartSize());
    return picture;
}

bool Picture::isMouseOn(sf::Vector2f local) const {
    if (!Widget::isMouseOn(local))
        return false;
    const Texture* texture = renderer().getTexture("texture");
    // The pixel test runs only when a texture exists and transparenttexture is on; otherwise the
    // whole rectangle takes clicks.
    if (texture && renderer().getBool("transparenttexture", false))
        return !texture->isTransparentAt(local, getSize());
    return true;
}

void Picture::draw(sf::RenderTarget& target, sf::RenderStates states) const {
    if (const Texture* texture = renderer().getTexture("texture")) {
        // The opacity scales the alpha, with 1 as the default. An opacity of 0.5 gives 127,
        // because the cast truncates 127.5.
        sf::Uint8 alpha = static_cast<sf::Uint8>(255 * renderer().getNumber("opacity", 1));
        texture->draw(target, states, {{0, 0}, getSize()}, sf::Color(255, 255, 255, alpha));
    }
}

} // namespace gui
