#pragma once

#include "gui/Gui.h"

#include <SFML/System/Vector2.hpp>

#include <string>

// Where the widgets of the program's form lie in its window, read from the
// form itself (loaded here without a window), so the tests click where a
// user would even when the form is rearranged.
class FormPositions {
public:
    // Loads the form; needs icons.png in the working directory and a
    // display for the widget textures. False with the loader's message.
    bool load(std::string& problem);

    // The centre of a widget in window pixels.
    sf::Vector2i centreOf(const std::string& name) const { return pointIn(name, 0.5f, 0.5f); }
    // The point of a widget at fractions (fx, fy) of its size.
    sf::Vector2i pointIn(const std::string& name, float fx, float fy) const;
    // The centre of tab `index` of a strip whose tabs share its width.
    sf::Vector2i tabOf(const std::string& strip, int index) const;

private:
    gui::Gui m_gui;
};
