/*
 * Draws a background, either a texture or a colour, then its borders, then the children, so the
 * children appear on top. The child offset and the client size both subtract the borders and
 * padding read from the renderer, so children are placed inside those insets.
 */
#include "gui/Panel.h"

#include "gui/Paint.h"

namespace gui {

Panel::Panel() : Container("Panel") {}

Panel::Ptr Panel::create(sf::Vector2f size) {
    auto panel = std::make_shared<Panel>();
    panel->setSize(size);
    return panel;
}

sf::Vector2f Panel::getChildOffset() const {
    Outline borders = renderer().getOutline("borders", Outline());
    Outline padding = renderer().getOutline("padding", Outline());
    return {borders.left + padding.left, borders.top + padding.top};
}

sf::Vector2f Panel::getClientSize() const {
    Outline borders = renderer().getOutline("borders", Outline());
    Outline padding = renderer().getOutline("padding", Outline());
    sf::Vector2f size = getSize();
    return {size.x - borders.left - borders.right - padding.left - padding.right,
            size.y - borders.top - borders.bottom - padding.top - padding.bottom};
}

void Panel::draw(sf::RenderTarget& target, sf::RenderStates states) const {
    sf::FloatRect area({0, 0}, getSize());
    if (const Texture* background = renderer().getTexture("texturebackground"))
        background->draw(target, states, area);
    else
        Paint::fillRect(target, states, area, renderer().getColor("backgroundcolor", sf::Color(60, 60, 60)));
    Paint::borders(target, states, area, renderer().getOutline("borders", Outline()),
                   renderer().getColor("bordercolor", sf::Color::Black));
    drawChildren(target, states);
}

} // namespace gui
