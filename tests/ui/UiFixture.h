/*
 * Shared base for the UI tests. frameEvents builds SFML events field by field. AttachedInterface
 * opens a real window, routes the interface's mouse polling to two flags, attaches the form, and
 * offers helpers to run a frame and to find or click a widget by name. Tests feed input only
 * through frame(events), so each call stands for one frame of events.
 */
#pragma once

#include "support/FormProbe.h"
#include "ui/UserInterface.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>
#include <gtest/gtest.h>
#include <vector>

// Builds window events the way the windowing library delivers them.
namespace frameEvents {

// Only the fields that belong to the event's type are set.
inline sf::Event moved(int x, int y) {
    sf::Event event;
    event.type = sf::Event::MouseMoved;
    event.mouseMove.x = x;
    event.mouseMove.y = y;
    return event;
}

// The button defaults to the left one, which is the one clickOn and the fixture's flags use most.
inline sf::Event button(sf::Event::EventType type, int x, int y, sf::Mouse::Button which = sf::Mouse::Left) {
    sf::Event event;
    event.type = type;
    event.mouseButton.button = which;
    event.mouseButton.x = x;
    event.mouseButton.y = y;
    return event;
}

inline sf::Event pressed(int x, int y) { return button(sf::Event::MouseButtonPressed, x, y); }
inline sf::Event released(int x, int y) { return button(sf::Event::MouseButtonReleased, x, y); }

// The code is an int, so tests can send values outside the key enum, such as 101. Modifiers are
// cleared so that no key reads as a shortcut.
inline sf::Event key(sf::Event::EventType type, int code) {
    sf::Event event;
    event.type = type;
    event.key.code = static_cast<sf::Keyboard::Key>(code);
    event.key.alt = event.key.control = event.key.shift = event.key.system = false;
    return event;
}

inline sf::Event keyDown(int code) { return key(sf::Event::KeyPressed, code); }
inline sf::Event keyUp(int code) { return key(sf::Event::KeyReleased, code); }

// The default position (600, 400) lies right of the control column, over the dish.
inline sf::Event wheel(float delta, int x = 600, int y = 400) {
    sf::Event event;
    event.type = sf::Event::MouseWheelScrolled;
    event.mouseWheelScroll.wheel = sf::Mouse::VerticalWheel;
    event.mouseWheelScroll.delta = delta;
    event.mouseWheelScroll.x = x;
    event.mouseWheelScroll.y = y;
    return event;
}

inline sf::Event resized(unsigned width, unsigned height) {
    sf::Event event;
    event.type = sf::Event::Resized;
    event.size.width = width;
    event.size.height = height;
    return event;
}

// SFML's text event holds the code point as sf::Uint32, so the char32_t is cast.
inline sf::Event typed(char32_t character) {
    sf::Event event;
    event.type = sf::Event::TextEntered;
    event.text.unicode = static_cast<sf::Uint32>(character);
    return event;
}

} // namespace frameEvents

// A real 1000 x 850 window (under a virtual display) with the form attached,
// the mouse buttons read from flags the test sets, and frames fed with
// synthetic events. The working directory must hold icons.png.
class AttachedInterface : public ::testing::Test {
protected:
    void SetUp() override {
        window.create(sf::VideoMode(1000, 850), "ZORVANE2d", sf::Style::Titlebar | sf::Style::Close);
        ASSERT_TRUE(window.isOpen());
        // The interface asks this function instead of the real mouse. It answers from leftDown and
        // rightDown, and any other button reads as up.
        ui.mouseButtonDown = [this](sf::Mouse::Button button) {
            return button == sf::Mouse::Left ? leftDown : button == sf::Mouse::Right ? rightDown : false;
        };
        // formError() supplies the reason attachment failed. A fatal failure here is what
        // PageRender::SetUp checks before going on.
        ASSERT_TRUE(ui.attachWindow(window)) << ui.formError();
    }

    // With no events the frame still polls the mouse flags and updates the labels, which many
    // tests use to let a change take effect.
    void frame(const std::vector<sf::Event>& events = {}) { ui.processFrame(window, events); }

    // Absolute window position of a point inside a widget.
    sf::Vector2i inside(const std::string& name, float dx = 5, float dy = 5) {
        // A missing widget records a failure and falls back to the corner (0, 0), so the test
        // keeps running rather than dereferencing null.
        gui::Widget::Ptr widget = formOf(ui).get(name);
        EXPECT_TRUE(widget) << name;
        sf::Vector2f corner = widget ? widget->getAbsolutePosition() : sf::Vector2f();
        return {static_cast<int>(corner.x + dx), static_cast<int>(corner.y + dy)};
    }

    // A full click on a widget within one frame.
    std::vector<sf::Event> clickOn(const std::string& name) {
        sf::Vector2i at = inside(name);
        // The move comes first so the widget is under the mouse when the press and release arrive,
        // all inside the same frame.
        return {frameEvents::moved(at.x, at.y), frameEvents::pressed(at.x, at.y), frameEvents::released(at.x, at.y)};
    }

    sf::RenderWindow window;
    UserInterface ui;
    // Tests set these flags to simulate held mouse buttons. Each frame reads them through
    // mouseButtonDown.
    bool leftDown = false;
    bool rightDown = false;
};
