/*
 * Connects a tree of widgets under one root container to SFML events and drawing. Mouse positions
 * are mapped from window pixels into the Gui's view and then routed: an open combo-box list gets
 * the first chance at each mouse event, and after it the widget under the point, with focus,
 * window order, hover state and the pressed widget updated along the way. Key and text events go
 * to the focused leaf. The pressed widget and the hovered chain are held as weak pointers, and
 * draw paints the open list after the root so it covers other widgets.
 */
#include "gui/Gui.h"

#include "gui/ChildWindow.h"
#include "gui/ComboBox.h"
#include "gui/FormParser.h"
#include "gui/WidgetLoader.h"

#include <algorithm>

namespace gui {

// Without a target the view is a 1000 by 1000 area and the root takes that size; setTarget later
// replaces it with the target's pixel size.
Gui::Gui() : m_root(std::make_shared<Container>("Root")) { setView(sf::View(sf::FloatRect(0, 0, 1000, 1000))); }

Gui::Gui(sf::RenderTarget& target) : Gui() { setTarget(target); }

void Gui::setTarget(sf::RenderTarget& target) {
    m_target = &target;
    sf::Vector2u size = target.getSize();
    setView(sf::View(sf::FloatRect(0, 0, static_cast<float>(size.x), static_cast<float>(size.y))));
}

void Gui::setView(const sf::View& view) {
    m_view = view;
    // The root is resized to the view, so its children are laid out against the visible area.
    m_root->setSize(view.getSize());
}

bool Gui::loadWidgetsFromStream(std::istream& stream) {
    std::string error;
    return loadWidgetsFromStream(stream, error);
}

bool Gui::loadWidgetsFromStream(std::istream& stream, std::string& error) {
    FormParser parser;
    // Parsing and loading both finish before anything is added, so a form with any error adds no
    // widgets; m_lastError receives error in both cases.
    std::shared_ptr<FormNode> root = parser.parse(stream, error);
    std::vector<Widget::Ptr> widgets;
    if (root) {
        WidgetLoader loader;
        if (!loader.load(*root, widgets, error))
            root.reset();
    }
    m_lastError = error;
    if (!root)
        return false;
    for (const Widget::Ptr& widget : widgets)
        m_root->add(widget);
    return true;
}

void Gui::add(const Widget::Ptr& widget, const std::string& name) { m_root->add(widget, name); }

bool Gui::remove(const Widget::Ptr& widget) { return m_root->remove(widget); }

void Gui::removeAllWidgets() {
    leaveAll();
    m_pressed.reset();
    m_root->removeAllWidgets();
}

sf::Vector2f Gui::mapPixel(int x, int y) const {
    // With no target, pixels pass through unchanged as coordinates.
    if (!m_target)
        return {static_cast<float>(x), static_cast<float>(y)};
    return m_target->mapPixelToCoords({x, y}, m_view);
}

bool Gui::handleEvent(const sf::Event& event) {
    switch (event.type) {
    case sf::Event::MouseMoved:
        return mouseMoved(mapPixel(event.mouseMove.x, event.mouseMove.y));
    case sf::Event::MouseButtonPressed:
        return mousePressed(mapPixel(event.mouseButton.x, event.mouseButton.y), event.mouseButton.button);
    case sf::Event::MouseButtonReleased:
        return mouseReleased(mapPixel(event.mouseButton.x, event.mouseButton.y), event.mouseButton.button);
    case sf::Event::MouseWheelScrolled:
        if (event.mouseWheelScroll.wheel != sf::Mouse::VerticalWheel)
            return false;
        return mouseWheel(mapPixel(event.mouseWheelScroll.x, event.mouseWheelScroll.y),
                          event.mouseWheelScroll.delta);
    case sf::Event::KeyPressed:
    case sf::Event::TextEntered: {
        // Keys and text go only to the focused leaf, and only when it is enabled in its tree and
        // it and every ancestor are visible; otherwise the event counts as not handled.
        Widget::Ptr leaf = m_root->getFocusedLeaf();
        if (!leaf || !leaf->isEnabledInTree())
            return false;
        for (const Widget* widget = leaf.get(); widget; widget = widget->getParent()) {
            if (!widget->isVisible())
                return false;
        }
        if (event.type == sf::Event::KeyPressed)
            return leaf->keyPressed(event.key);
        return leaf->textEntered(event.text.unicode);
    }
    case sf::Event::MouseLeft:
        leaveAll();
        return false;
    case sf::Event::Resized:
        // Widgets keep their pixel size and place when the window changes size.
        setView(sf::View(sf::FloatRect(0, 0, static_cast<float>(event.size.width),
                                       static_cast<float>(event.size.height))));
        return false;
    default:
        return false;
    }
}

namespace {

// The combo box whose list is open and still shown, or nullptr.
std::shared_ptr<ComboBox> openList(const Container& root) {
    // Besides finding the open list, this closes it when the combo box or any ancestor is hidden,
    // so a list does not stay open over a hidden box.
    auto combo = std::dynamic_pointer_cast<ComboBox>(root.getPopup());
    if (!combo || !combo->isListOpen())
        return nullptr;
    for (const Widget* widget = combo.get(); widget; widget = widget->getParent()) {
        if (!widget->isVisible()) {
            combo->closeList();
            return nullptr;
        }
    }
    return combo;
}

} // namespace

// The root stands behind everything: a point on it is a point on no widget.
Widget::Ptr Gui::widgetAt(sf::Vector2f position) const {
    // findWidgetAt returning the root itself means the point lies on no child.
    Widget::Ptr widget = m_root->findWidgetAt(position);
    return widget == m_root ? nullptr : widget;
}

bool Gui::mousePressed(sf::Vector2f position, sf::Mouse::Button button) {
    // While a list is open, a left press inside it goes to the list. Any other press closes it
    // first, and a press on the combo box itself is then consumed without being passed on.
    if (auto combo = openList(*m_root)) {
        sf::Vector2f local = position - combo->getAbsolutePosition();
        if (button == sf::Mouse::Left && combo->listRect().contains(local)) {
            combo->listPressed(local);
            return true;
        }
        combo->closeList();
        if (combo->isMouseOn(local))
            return true;
    }
    Widget::Ptr widget = widgetAt(position);
    // Other buttons only report whether a widget is under the point; they change no focus and
    // reach no widget.
    if (button != sf::Mouse::Left)
        return widget != nullptr;
    // A click beside every widget (on what the application draws behind them)
    // leaves the focus where it is: only another widget takes it.
    if (!widget)
        return false;
    // A press on a disabled widget is consumed but changes nothing.
    if (!widget->isEnabledInTree())
        return true;
    // The nearest focusable widget of the chain takes the focus.
    Widget* focusTarget = nullptr;
    // Walks outward from the hit widget, stopping before the root; if none is focusable, every
    // child of the root loses focus.
    for (Widget* candidate = widget.get(); candidate && candidate != m_root.get(); candidate = candidate->getParent()) {
        if (candidate->isFocusable()) {
            focusTarget = candidate;
            break;
        }
    }
    if (focusTarget)
        focusTarget->setFocused(true);
    else
        m_root->unfocusChildren();
    // A click on a child window (or anything inside one) brings it to the front.
    std::vector<Widget*> windows;
    // windows is collected innermost first and raised in reverse, so an outer window comes forward
    // before the window nested inside it.
    for (Widget* candidate = widget.get(); candidate; candidate = candidate->getParent()) {
        if (dynamic_cast<ChildWindow*>(candidate))
            windows.push_back(candidate);
    }
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        (*it)->moveToFront();
    // The pressed widget is remembered so later moves reach it even off its area, and the next
    // left release ends the press.
    m_pressed = widget;
    widget->mousePressed(position - widget->getAbsolutePosition());
    return true;
}

bool Gui::mouseReleased(sf::Vector2f position, sf::Mouse::Button button) {
    if (auto combo = openList(*m_root)) {
        // A release over the open list is swallowed, so m_pressed stays set until a later release.
        if (combo->listRect().contains(position - combo->getAbsolutePosition()))
            return true;
    }
    Widget::Ptr widget = widgetAt(position);
    // Releases of other buttons leave m_pressed as it is.
    if (button != sf::Mouse::Left)
        return widget != nullptr;
    if (widget && widget->isEnabledInTree())
        widget->mouseReleased(position - widget->getAbsolutePosition());
    // The pressed widget learns the button is up even when the release happens over another widget
    // or over none.
    if (Widget::Ptr pressed = m_pressed.lock())
        pressed->mouseNoLongerDown();
    m_pressed.reset();
    return widget != nullptr;
}

bool Gui::mouseMoved(sf::Vector2f position) {
    if (auto combo = openList(*m_root)) {
        sf::Vector2f local = position - combo->getAbsolutePosition();
        // The open list sees every move, and while the pointer is over the list no widget hovers.
        combo->listMoved(local);
        if (combo->listRect().contains(local)) {
            updateHover(nullptr);
            return true;
        }
    }
    Widget::Ptr pressed = m_pressed.lock();
    // The pressed widget receives every move; the widget under the pointer receives it as well
    // unless it is the same one, so no widget is told twice.
    if (pressed)
        pressed->mouseMoved(position - pressed->getAbsolutePosition());
    Widget::Ptr widget = widgetAt(position);
    // Disabled widgets get no hover and no moves.
    if (widget && !widget->isEnabledInTree())
        widget = nullptr;
    updateHover(widget);
    if (widget && widget != pressed)
        widget->mouseMoved(position - widget->getAbsolutePosition());
    return widget != nullptr || pressed != nullptr;
}

bool Gui::mouseWheel(sf::Vector2f position, float delta) {
    if (auto combo = openList(*m_root)) {
        sf::Vector2f local = position - combo->getAbsolutePosition();
        if (combo->listRect().contains(local)) {
            combo->listWheel(delta);
            return true;
        }
    }
    Widget::Ptr widget = widgetAt(position);
    if (!widget)
        return false;
    if (!widget->isEnabledInTree())
        return true;
    // The innermost widget that scrolls takes the wheel.
    for (Widget* candidate = widget.get(); candidate && candidate != m_root.get(); candidate = candidate->getParent()) {
        // Each candidate gets the wheel with a position relative to itself, and the first that
        // returns true stops the walk; the result is true for any enabled hit, scrolled or not.
        if (candidate->mouseWheelScrolled(delta, position - candidate->getAbsolutePosition()))
            break;
    }
    return true;
}

void Gui::updateHover(const Widget::Ptr& widget) {
    std::vector<Widget::Ptr> chain;
    // chain runs innermost first from the widget up to, but not including, the root; a null widget
    // gives an empty chain, so every old widget is left.
    for (Widget* candidate = widget.get(); candidate && candidate != m_root.get(); candidate = candidate->getParent())
        chain.push_back(candidate->shared_from_this());
    // Leave the old ones no longer under the mouse (innermost first).
    for (const auto& weak : m_hovered) {
        // The isMouseHovering checks keep mouseLeft and mouseEntered from reaching a widget
        // already in that state.
        Widget::Ptr old = weak.lock();
        if (old && std::find(chain.begin(), chain.end(), old) == chain.end() && old->isMouseHovering())
            old->mouseLeft();
    }
    // Enter the new ones (outermost first).
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!(*it)->isMouseHovering())
            (*it)->mouseEntered();
    }
    m_hovered.assign(chain.begin(), chain.end());
}

// Sends mouseLeft to every hovered widget still alive and forgets the chain; this runs when the
// pointer leaves the window and when all widgets are removed.
void Gui::leaveAll() {
    for (const auto& weak : m_hovered) {
        Widget::Ptr old = weak.lock();
        if (old && old->isMouseHovering())
            old->mouseLeft();
    }
    m_hovered.clear();
}

// Draws in the Gui's view and then restores the target's own view. The open list is drawn last,
// translated to its combo box, so it lies over every widget.
void Gui::draw() {
    if (!m_target)
        return;
    sf::View previous = m_target->getView();
    m_target->setView(m_view);
    m_root->draw(*m_target, sf::RenderStates::Default);
    if (auto combo = openList(*m_root)) {
        sf::RenderStates states;
        states.transform.translate(combo->getAbsolutePosition());
        combo->drawList(*m_target, states);
    }
    m_target->setView(previous);
}

} // namespace gui
