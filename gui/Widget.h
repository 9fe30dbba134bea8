#pragma once

#include "gui/Renderer.h"
#include "gui/SignalTable.h"

#include <SFML/Graphics.hpp>
#include <functional>
#include <memory>
#include <string>

namespace gui {

class Container;

// Base of every widget. Positions are relative to the parent's client area;
// all event hooks receive positions relative to the widget's own top-left.
//
// Signals every widget emits: "MousePressed", "MouseReleased", "MouseEntered",
// "MouseLeft" (left mouse button). Kinds add their own.
class Widget : public std::enable_shared_from_this<Widget> {
public:
    using Ptr = std::shared_ptr<Widget>;

    explicit Widget(std::string type);
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    const std::string& getWidgetType() const { return m_type; }
    const std::string& getWidgetName() const { return m_name; }
    void setWidgetName(const std::string& name) { m_name = name; }

    virtual void setPosition(sf::Vector2f position);
    void setPosition(float x, float y) { setPosition({x, y}); }
    sf::Vector2f getPosition() const { return m_position; }
    virtual void setSize(sf::Vector2f size);
    void setSize(float width, float height) { setSize({width, height}); }
    sf::Vector2f getSize() const { return m_size; }
    // The outer size including decorations (a child window's title bar and borders).
    virtual sf::Vector2f getFullSize() const { return m_size; }
    // Position of the top-left corner in the coordinates of the GUI's view.
    sf::Vector2f getAbsolutePosition() const;

    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    // A disabled widget (or one inside a disabled container) takes no input.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isEnabledInTree() const;

    // Keyboard focus: at most one widget chain (a widget and its containers) has it.
    void setFocused(bool focused);
    bool isFocused() const { return m_focused; }
    void setFocusable(bool focusable) { m_focusable = focusable; }
    bool isFocusable() const { return m_focusable; }

    void setIgnoreMouseEvents(bool ignore) { m_ignoreMouse = ignore; }
    bool isIgnoringMouseEvents() const { return m_ignoreMouse; }
    bool isMouseHovering() const { return m_hover; }
    bool isMouseDown() const { return m_mouseDown; }

    void moveToFront();
    void moveToBack();

    virtual void setTextSize(unsigned size);
    unsigned getTextSize() const { return m_textSize; }
    // The font of the renderer if one is set, else the built-in one.
    const sf::Font& getFont() const;

    Container* getParent() const { return m_parent; }

    // getRenderer gives the widget its own copy of a shared renderer the first
    // time it is called, so that changes touch this widget only.
    std::shared_ptr<Renderer> getRenderer();
    std::shared_ptr<Renderer> getSharedRenderer() const { return m_renderer; }
    void setRenderer(std::shared_ptr<Renderer> renderer);

    unsigned connect(const std::string& signal, std::function<void()> handler);
    unsigned connect(const std::string& signal, std::function<void(Widget&)> handler);
    bool disconnect(unsigned id) { return m_signals.disconnect(id); }
    void disconnectAll(const std::string& signal) { m_signals.disconnectAll(signal); }

    // Form loading: applies one property (key in lower case, value as written).
    // Returns false and fills error for an unknown key or a bad value.
    [[nodiscard]] virtual bool loadProperty(const std::string& key, const std::string& value, std::string& error);

    // ---- Hooks for the event dispatch of the Gui ----
    // The widget under local (or a descendant), or nullptr.
    virtual Ptr findWidgetAt(sf::Vector2f local);
    virtual bool isMouseOn(sf::Vector2f local) const;
    virtual void mousePressed(sf::Vector2f local);
    virtual void mouseReleased(sf::Vector2f local);
    // Sent to the widget the press started on when the button goes up anywhere.
    virtual void mouseNoLongerDown();
    virtual void mouseMoved(sf::Vector2f local);
    virtual void mouseEntered();
    virtual void mouseLeft();
    virtual bool mouseWheelScrolled(float delta, sf::Vector2f local);
    virtual bool keyPressed(const sf::Event::KeyEvent& key);
    virtual bool textEntered(sf::Uint32 character);
    virtual void focusChanged(bool focused);
    virtual bool isContainer() const { return false; }

    // Draws the widget with its top-left at the origin of states.transform.
    virtual void draw(sf::RenderTarget& target, sf::RenderStates states) const = 0;

    // Emits a signal by name (used by the kinds and by tests).
    bool emit(const std::string& signal) { return m_signals.emit(signal, *this); }

protected:
    // The renderer of this widget's kind, used when no renderer is set.
    const Renderer& renderer() const;
    virtual void rendererChanged() {}

private:
    friend class Container;

    std::string m_type;
    std::string m_name;
    sf::Vector2f m_position;
    sf::Vector2f m_size;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_focused = false;
    bool m_focusable = true;
    bool m_ignoreMouse = false;
    bool m_hover = false;
    bool m_mouseDown = false;
    unsigned m_textSize = 13;
    Container* m_parent = nullptr;
    std::shared_ptr<Renderer> m_renderer;
    bool m_ownsRenderer = false;
    SignalTable m_signals;
};

} // namespace gui
