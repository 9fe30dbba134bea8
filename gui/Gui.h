#pragma once

#include "gui/Container.h"

#include <SFML/Graphics.hpp>
#include <istream>
#include <memory>
#include <string>

namespace gui {

// The root of a widget tree: owns the top-level widgets, draws them on its
// render target through its view and hands them the window's events.
class Gui {
public:
    Gui();
    explicit Gui(sf::RenderTarget& target);

    // Also resets the view to cover the target one to one.
    void setTarget(sf::RenderTarget& target);
    sf::RenderTarget* getTarget() const { return m_target; }
    void setView(const sf::View& view);
    const sf::View& getView() const { return m_view; }

    // Loads a form text and adds its widgets after the existing ones. On a
    // malformed text nothing is added, false is returned and getLastError()
    // names the line ("line 12: ...").
    [[nodiscard]] bool loadWidgetsFromStream(std::istream& stream);
    [[nodiscard]] bool loadWidgetsFromStream(std::istream& stream, std::string& error);
    const std::string& getLastError() const { return m_lastError; }

    void add(const Widget::Ptr& widget, const std::string& name = "");
    bool remove(const Widget::Ptr& widget);
    void removeAllWidgets();
    const std::vector<Widget::Ptr>& getWidgets() const { return m_root->getWidgets(); }
    // Searches the whole tree; nullptr if the name is unknown or the type differs.
    Widget::Ptr get(const std::string& name) const { return m_root->get(name); }
    template <typename T>
    std::shared_ptr<T> get(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(m_root->get(name));
    }
    Container& getContainer() { return *m_root; }

    // The deepest widget with the keyboard focus, or nullptr.
    Widget::Ptr getFocusedLeaf() const { return m_root->getFocusedLeaf(); }
    void unfocusAllWidgets() { m_root->unfocusChildren(); }

    // Returns whether a widget used the event (mouse over a widget, key to a focused one).
    // A Resized event resets the view to the new size, one unit per pixel. A left
    // click on no widget does not change the focus.
    bool handleEvent(const sf::Event& event);
    // Pixel coordinates of the target mapped through the view (identity without a target).
    sf::Vector2f mapPixel(int x, int y) const;
    void draw();

private:
    bool mousePressed(sf::Vector2f position, sf::Mouse::Button button);
    bool mouseReleased(sf::Vector2f position, sf::Mouse::Button button);
    bool mouseMoved(sf::Vector2f position);
    bool mouseWheel(sf::Vector2f position, float delta);
    Widget::Ptr widgetAt(sf::Vector2f position) const;
    void updateHover(const Widget::Ptr& widget);
    void leaveAll();

    std::shared_ptr<Container> m_root;
    sf::RenderTarget* m_target = nullptr;
    sf::View m_view;
    std::string m_lastError;
    std::weak_ptr<Widget> m_pressed;
    std::vector<std::weak_ptr<Widget>> m_hovered;
};

} // namespace gui
