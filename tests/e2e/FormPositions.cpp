/*
 * Loads the program's form into a gui with no window and reports where named widgets and tabs lie
 * in window pixels, so end-to-end tests click where the form puts them. load() must succeed before
 * the position queries, which return (-1, -1) for an unknown widget or a strip without tabs.
 */
#include "FormPositions.h"

#include "gui/Tabs.h"
#include "ui/UserInterface.h"

bool FormPositions::load(std::string& problem)
{
    UserInterface ui;
    if (!m_gui.loadWidgetsFromStream(ui.formStream, problem))
        return false;
    if (!m_gui.get<gui::Tabs>("top_tab") || !m_gui.get("_it_iterateButton")) {
        problem = "the form has no tab strip or iterate button";
        return false;
    }
    return true;
}

sf::Vector2i FormPositions::pointIn(const std::string& name, float fx, float fy) const
{
    const gui::Widget::Ptr widget = m_gui.get(name);
    if (!widget)
        return {-1, -1};
    const sf::Vector2f corner = widget->getAbsolutePosition();
    const sf::Vector2f size = widget->getSize();
    return {static_cast<int>(corner.x + size.x * fx), static_cast<int>(corner.y + size.y * fy)};
}

sf::Vector2i FormPositions::tabOf(const std::string& strip, int index) const
{
    const auto tabs = m_gui.get<gui::Tabs>(strip);
    if (!tabs || tabs->getTabsCount() == 0)
        return {-1, -1};
    const sf::Vector2f corner = tabs->getAbsolutePosition();
    const sf::Vector2f size = tabs->getSize();
    // The tabs share the strip's width equally: with 4 tabs on a 400-pixel strip at x = 0, tab 1
    // is centred at 100 * 1.5 = 150.
    const float width = size.x / static_cast<float>(tabs->getTabsCount());
    return {static_cast<int>(corner.x + width * (static_cast<float>(index) + 0.5f)),
            static_cast<int>(corner.y + size.y * 0.5f)};
}
