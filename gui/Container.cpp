/*
 * Implements the parent side of the widget tree. Children are owned by shared pointer in draw
 * order, and each child's m_parent is a raw back pointer that add and remove keep in step. Lookup,
 * focus, hit testing and drawing all walk m_children: hit testing goes back to front so the
 * topmost child wins, while drawing goes front to back so later children cover earlier ones. Child
 * positions are relative to getChildOffset, and both hit tests and drawing are limited to the
 * client area.
 */
#include "gui/Container.h"

#include "gui/Paint.h"

#include <algorithm>

namespace gui {

Container::Container(std::string type) : Widget(std::move(type)) {}

void Container::add(const Widget::Ptr& widget, const std::string& name) {
    if (!widget)
        return;
    // A widget has one parent at a time, so adding moves it; adding it again to the same container
    // puts it at the end.
    if (widget->m_parent)
        widget->m_parent->remove(widget);
    widget->m_parent = this;
    if (!name.empty())
        widget->setWidgetName(name);
    m_children.push_back(widget);
}

bool Container::remove(const Widget::Ptr& widget) {
    auto found = std::find(m_children.begin(), m_children.end(), widget);
    if (found == m_children.end())
        return false;
    // Focus is cleared while the widget is still attached to this container.
    if (widget->isFocused())
        widget->setFocused(false);
    widget->m_parent = nullptr;
    m_children.erase(found);
    return true;
}

void Container::removeAllWidgets() {
    // Back pointers are cleared so widgets still held elsewhere no longer point at this container.
    for (const Widget::Ptr& child : m_children)
        child->m_parent = nullptr;
    m_children.clear();
}

Widget::Ptr Container::get(const std::string& name) const {
    // Direct children are checked before any subtree, so a shallow match beats a deeper widget
    // with the same name.
    for (const Widget::Ptr& child : m_children) {
        if (child->getWidgetName() == name)
            return child;
    }
    for (const Widget::Ptr& child : m_children) {
        if (child->isContainer()) {
            Widget::Ptr found = static_cast<const Container&>(*child).get(name);
            if (found)
                return found;
        }
    }
    return nullptr;
}

void Container::moveWidgetToFront(const Widget* widget) {
    auto found = std::find_if(m_children.begin(), m_children.end(),
                              [widget](const Widget::Ptr& child) { return child.get() == widget; });
    if (found != m_children.end())
        std::rotate(found, found + 1, m_children.end());
}

void Container::moveWidgetToBack(const Widget* widget) {
    auto found = std::find_if(m_children.begin(), m_children.end(),
                              [widget](const Widget::Ptr& child) { return child.get() == widget; });
    if (found != m_children.end())
        std::rotate(m_children.begin(), found, found + 1);
}

Widget::Ptr Container::getFocusedLeaf() const {
    // Follows the first focused child. A focused container with no focused descendant is itself
    // the leaf.
    for (const Widget::Ptr& child : m_children) {
        if (!child->isFocused())
            continue;
        if (child->isContainer()) {
            Widget::Ptr leaf = static_cast<const Container&>(*child).getFocusedLeaf();
            if (leaf)
                return leaf;
        }
        return child;
    }
    return nullptr;
}

void Container::unfocusChildren() {
    for (const Widget::Ptr& child : m_children) {
        if (child->isFocused())
            child->setFocused(false);
    }
}

Widget::Ptr Container::findWidgetAt(sf::Vector2f local) {
    if (!isVisible() || !isMouseOn(local))
        return nullptr;
    sf::Vector2f offset = getChildOffset();
    sf::Vector2f inner = local - offset;
    sf::Vector2f client = getClientSize();
    // Children are tested only inside the client area, last one first, each with the point made
    // relative to its own position.
    if (inner.x >= 0 && inner.y >= 0 && inner.x < client.x && inner.y < client.y) {
        for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
            Widget::Ptr found = (*it)->findWidgetAt(inner - (*it)->getPosition());
            if (found)
                return found;
        }
    }
    // When no child is hit, the container takes the point itself unless it ignores mouse events.
    if (isIgnoringMouseEvents())
        return nullptr;
    return shared_from_this();
}

void Container::draw(sf::RenderTarget& target, sf::RenderStates states) const { drawChildren(target, states); }

void Container::drawChildren(sf::RenderTarget& target, sf::RenderStates states) const {
    sf::Vector2f offset = getChildOffset();
    sf::Vector2f client = getClientSize();
    Clipping clip(target, states, {offset.x, offset.y, client.x, client.y});
    // Nothing is drawn when the clipped area is empty.
    if (!clip.isVisible())
        return;
    states.transform.translate(offset);
    for (const Widget::Ptr& child : m_children) {
        if (!child->isVisible())
            continue;
        // Each child gets its own copy of the states, so one child's translation does not add up
        // into the next.
        sf::RenderStates childStates = states;
        childStates.transform.translate(child->getPosition());
        child->draw(target, childStates);
    }
}

} // namespace gui
