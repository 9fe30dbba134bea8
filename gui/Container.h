#pragma once

#include "gui/Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace gui {

// A widget holding children, drawn in order (a later child lies on top).
class Container : public Widget {
public:
    using Ptr = std::shared_ptr<Container>;

    explicit Container(std::string type);

    void add(const Widget::Ptr& widget, const std::string& name = "");
    bool remove(const Widget::Ptr& widget);
    void removeAllWidgets();
    const std::vector<Widget::Ptr>& getWidgets() const { return m_children; }

    // Depth-first search of the whole subtree; nullptr if no widget has the name.
    Widget::Ptr get(const std::string& name) const;
    template <typename T>
    std::shared_ptr<T> get(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(get(name));
    }

    void moveWidgetToFront(const Widget* widget);
    void moveWidgetToBack(const Widget* widget);

    // The deepest focused widget in the subtree, or nullptr.
    Widget::Ptr getFocusedLeaf() const;
    void unfocusChildren();

    // Where the children's coordinates start, relative to this widget's top-left,
    // and the size of that area.
    virtual sf::Vector2f getChildOffset() const { return {0, 0}; }
    virtual sf::Vector2f getClientSize() const { return getSize(); }

    // The widget that shows a drop-down above everything (kept by the root only).
    void setPopup(const Widget::Ptr& widget) { m_popup = widget; }
    Widget::Ptr getPopup() const { return m_popup.lock(); }

    Widget::Ptr findWidgetAt(sf::Vector2f local) override;
    bool isContainer() const override { return true; }
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

protected:
    // Draws the children clipped to the client area.
    void drawChildren(sf::RenderTarget& target, sf::RenderStates states) const;

private:
    std::vector<Widget::Ptr> m_children;
    std::weak_ptr<Widget> m_popup;
};

} // namespace gui
