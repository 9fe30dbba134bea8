/*
 * Inline helpers that build sf::Event values by hand and pass them to Gui::handleEvent, returning
 * its answer where there is one. Press and release first send a MouseMoved to the same point, as a
 * real pointer arrives before it clicks, and click is a press then a release there; type sends one
 * TextEntered event per character.
 */
#pragma once

#include "gui/Gui.h"

#include <SFML/Window/Event.hpp>
#include <string>

// Builds window events as SFML delivers them, for driving a Gui in tests.
namespace events {

// Fills only the mouseButton member, the one these event types are read through.
inline sf::Event mouseButton(sf::Event::EventType type, int x, int y, sf::Mouse::Button button) {
    sf::Event event;
    event.type = type;
    event.mouseButton.button = button;
    event.mouseButton.x = x;
    event.mouseButton.y = y;
    return event;
}

inline bool move(gui::Gui& gui, int x, int y) {
    sf::Event event;
    event.type = sf::Event::MouseMoved;
    event.mouseMove.x = x;
    event.mouseMove.y = y;
    return gui.handleEvent(event);
}

inline bool press(gui::Gui& gui, int x, int y, sf::Mouse::Button button = sf::Mouse::Left) {
    move(gui, x, y);
    return gui.handleEvent(mouseButton(sf::Event::MouseButtonPressed, x, y, button));
}

inline bool release(gui::Gui& gui, int x, int y, sf::Mouse::Button button = sf::Mouse::Left) {
    move(gui, x, y);
    return gui.handleEvent(mouseButton(sf::Event::MouseButtonReleased, x, y, button));
}

inline void click(gui::Gui& gui, int x, int y) {
    press(gui, x, y);
    release(gui, x, y);
}

inline bool wheel(gui::Gui& gui, int x, int y, float delta) {
    sf::Event event;
    event.type = sf::Event::MouseWheelScrolled;
    event.mouseWheelScroll.wheel = sf::Mouse::VerticalWheel;
    event.mouseWheelScroll.delta = delta;
    event.mouseWheelScroll.x = x;
    event.mouseWheelScroll.y = y;
    return gui.handleEvent(event);
}

// sf::Event event; leaves the fields unset, so alt and system are written explicitly too.
inline bool key(gui::Gui& gui, sf::Keyboard::Key code, bool shift = false, bool control = false) {
    sf::Event event;
    event.type = sf::Event::KeyPressed;
    event.key.code = code;
    event.key.shift = shift;
    event.key.control = control;
    event.key.alt = false;
    event.key.system = false;
    return gui.handleEvent(event);
}

inline void type(gui::Gui& gui, const std::u32string& text) {
    for (char32_t c : text) {
        sf::Event event;
        event.type = sf::Event::TextEntered;
        event.text.unicode = static_cast<sf::Uint32>(c);
        gui.handleEvent(event);
    }
}

} // namespace events
