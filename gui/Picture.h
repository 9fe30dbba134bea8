#pragma once

#include "gui/Widget.h"

namespace gui {

// An image stretched over the widget. With the renderer's transparenttexture
// on, clicks on fully transparent pixels pass through to what lies below.
// Renderer: texture, transparenttexture.
class Picture : public Widget {
public:
    using Ptr = std::shared_ptr<Picture>;
    Picture();
    static Ptr create(const Texture& texture = Texture());

    bool isMouseOn(sf::Vector2f local) const override;
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;
};

} // namespace gui
