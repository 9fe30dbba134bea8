#pragma once

#include "gui/Container.h"

namespace gui {

// A plain container with a background, borders and padding.
// Renderer: backgroundcolor, bordercolor, borders, padding.
class Panel : public Container {
public:
    using Ptr = std::shared_ptr<Panel>;
    Panel();
    static Ptr create(sf::Vector2f size = {100, 100});

    sf::Vector2f getChildOffset() const override;
    sf::Vector2f getClientSize() const override;
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;
};

} // namespace gui
