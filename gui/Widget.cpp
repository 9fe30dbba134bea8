/*
 * Holds the state and default behaviour every widget shares: geometry, visible and enabled flags,
 * keyboard focus, renderer ownership, signal hookup, form properties and the event hooks the Gui
 * calls. Focus stays on one chain. setFocused(true) collects the widget and its ancestors, clears
 * focus off that chain under the topmost container, then marks the chain outward. The mouse hooks
 * record hover and press state and emit the named signals that connect registers in m_signals.
 */
#include "gui/Widget.h"

#include "gui/Container.h"
#include "gui/DefaultFont.h"
#include "gui/FormValues.h"

#include <set>

namespace gui {

namespace {

// Clears the focus everywhere under container except on the given chain.
void clearFocusExcept(Container& container, const std::set<const Widget*>& keep) {
    for (const Widget::Ptr& child : container.getWidgets()) {
        // A child on the chain stays focused and is searched further, since the focused widget may
        // lie deeper. Any other focused child is unfocused, and a container unfocused this way
        // also calls unfocusChildren.
        if (keep.count(child.get())) {
            if (child->isContainer())
                clearFocusExcept(static_cast<Container&>(*child), keep);
        } else if (child->isFocused()) {
            child->setFocused(false);
        }
    }
}

} // namespace

Widget::Widget(std::string type) : m_type(std::move(type)) {}

Widget::~Widget() = default;

void Widget::setPosition(sf::Vector2f position) { m_position = position; }

void Widget::setSize(sf::Vector2f size) {
    // Each negative component is clamped to zero on its own, so (-5, 20) becomes (0, 20).
    m_size = {size.x < 0 ? 0 : size.x, size.y < 0 ? 0 : size.y};
}

sf::Vector2f Widget::getAbsolutePosition() const {
    sf::Vector2f position = m_position;
    // Adds each ancestor's position and child offset in turn. A widget at (10, 5) in a panel at
    // (100, 50) with child offset (0, 20) and no further parent ends at (110, 75).
    for (const Container* parent = m_parent; parent; parent = parent->getParent())
        position += parent->getPosition() + parent->getChildOffset();
    return position;
}

void Widget::setVisible(bool visible) {
    m_visible = visible;
    // A hidden widget cannot keep the keyboard focus. Its containers keep theirs, because only
    // this widget is unfocused.
    if (!visible && m_focused)
        setFocused(false);
}

void Widget::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled && m_focused)
        setFocused(false);
}

bool Widget::isEnabledInTree() const {
    for (const Widget* widget = this; widget; widget = widget->m_parent) {
        if (!widget->m_enabled)
            return false;
    }
    return true;
}

void Widget::setFocused(bool focused) {
    if (!focused) {
        // Unfocusing an unfocused widget does nothing. A container drops its children's focus
        // before its own focusChanged(false) runs, and the ancestors stay focused.
        if (m_focused) {
            m_focused = false;
            if (isContainer())
                static_cast<Container*>(this)->unfocusChildren();
            focusChanged(false);
        }
        return;
    }
    // One chain holds the focus: this widget and the containers around it.
    std::set<const Widget*> chain;
    Container* root = nullptr;
    for (Widget* widget = this; widget; widget = widget->m_parent) {
        chain.insert(widget);
        // Only the topmost ancestor can be the root, and only if it is a container. A lone widget
        // that is not a container has no root, and the clearing step is skipped.
        if (!widget->m_parent)
            root = widget->isContainer() ? static_cast<Container*>(widget) : nullptr;
    }
    if (root)
        clearFocusExcept(*root, chain);
    if (isContainer())
        static_cast<Container*>(this)->unfocusChildren();
    // Runs from the widget outward. Members that are already focused get no focusChanged, so
    // focusing an already focused widget sends nothing.
    for (Widget* widget = this; widget; widget = widget->m_parent) {
        if (!widget->m_focused) {
            widget->m_focused = true;
            widget->focusChanged(true);
        }
    }
}

void Widget::moveToFront() {
    if (m_parent)
        m_parent->moveWidgetToFront(this);
}

void Widget::moveToBack() {
    if (m_parent)
        m_parent->moveWidgetToBack(this);
}

void Widget::setTextSize(unsigned size) { m_textSize = size == 0 ? 13 : size; }

const sf::Font& Widget::getFont() const {
    if (m_renderer && m_renderer->getFont())
        return *m_renderer->getFont();
    return DefaultFont::get();
}

std::shared_ptr<Renderer> Widget::getRenderer() {
    // There are three cases. With no renderer, a fresh owned one is made. One set through
    // setRenderer is cloned once and then owned. An owned one is returned as it is, so the caller
    // may change it without touching widgets that shared it.
    if (!m_renderer) {
        m_renderer = std::make_shared<Renderer>();
        m_ownsRenderer = true;
    } else if (!m_ownsRenderer) {
        m_renderer = m_renderer->clone();
        m_ownsRenderer = true;
    }
    return m_renderer;
}

void Widget::setRenderer(std::shared_ptr<Renderer> renderer) {
    m_renderer = std::move(renderer);
    // Marks the renderer as shared, so the next getRenderer clones it rather than editing the
    // shared one.
    m_ownsRenderer = false;
    rendererChanged();
}

const Renderer& Widget::renderer() const {
    static const Renderer empty;
    return m_renderer ? *m_renderer : empty;
}

unsigned Widget::connect(const std::string& signal, std::function<void()> handler) {
    return m_signals.connect(signal, [handler](Widget&) { handler(); });
}

unsigned Widget::connect(const std::string& signal, std::function<void(Widget&)> handler) {
    return m_signals.connect(signal, std::move(handler));
}

bool Widget::loadProperty(const std::string& key, const std::string& value, std::string& error) {
    if (key == "position") {
        sf::Vector2f position;
        if (!FormValues::readVector(value, position, error))
            return false;
        setPosition(position);
    } else if (key == "size") {
        sf::Vector2f size;
        if (!FormValues::readVector(value, size, error))
            return false;
        setSize(size);
    } else if (key == "visible" || key == "enabled" || key == "ignoremouseevents" || key == "focusable" ||
               key == "focused") {
        bool flag = false;
        if (!FormValues::readBool(value, flag, error))
            return false;
        if (key == "visible")
            setVisible(flag);
        else if (key == "enabled")
            setEnabled(flag);
        else if (key == "ignoremouseevents")
            setIgnoreMouseEvents(flag);
        else if (key == "focusable")
            setFocusable(flag);
        else
            setFocused(flag);
    } else if (key == "textsize") {
        float size = 0;
        if (!FormValues::readNumber(value, size, error))
            return false;
        // The number is truncated when stored, so 14.7 gives 14, and anything below 1, such as
        // 0.5, is rejected.
        if (size < 1) {
            error = "text size must be at least 1";
            return false;
        }
        setTextSize(static_cast<unsigned>(size));
    } else if (key == "mousecursor" || key == "tooltip" || key == "userdata") {
        // Accepted for compatibility; they change nothing here.
    } else {
        error = "unknown property \"" + key + "\" for " + m_type;
        return false;
    }
    return true;
}

Widget::Ptr Widget::findWidgetAt(sf::Vector2f local) {
    // The enabled flag is not checked here, so a disabled widget can still be found under the
    // mouse.
    if (!m_visible || m_ignoreMouse || !isMouseOn(local))
        return nullptr;
    return shared_from_this();
}

bool Widget::isMouseOn(sf::Vector2f local) const {
    // The right and bottom edges are excluded: with size (100, 30), x = 100 misses.
    return local.x >= 0 && local.y >= 0 && local.x < m_size.x && local.y < m_size.y;
}

void Widget::mousePressed(sf::Vector2f) {
    // The flag stays set after mouseReleased; only mouseNoLongerDown clears it.
    m_mouseDown = true;
    emit("MousePressed");
}

void Widget::mouseReleased(sf::Vector2f) { emit("MouseReleased"); }

void Widget::mouseNoLongerDown() { m_mouseDown = false; }

void Widget::mouseMoved(sf::Vector2f) {}

void Widget::mouseEntered() {
    m_hover = true;
    emit("MouseEntered");
}

void Widget::mouseLeft() {
    m_hover = false;
    emit("MouseLeft");
}

bool Widget::mouseWheelScrolled(float, sf::Vector2f) { return false; }

bool Widget::keyPressed(const sf::Event::KeyEvent&) { return false; }

bool Widget::textEntered(sf::Uint32) { return false; }

void Widget::focusChanged(bool) {}

} // namespace gui
