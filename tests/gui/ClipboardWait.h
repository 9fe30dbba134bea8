#pragma once

#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Clipboard.hpp>

#include <string>

// The X clipboard answers through the display server, so a fresh selection
// may not be readable at once: wait (up to about five seconds) until it
// holds `expected`. False if it never does.
inline bool clipboardHolds(const std::string& expected)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (sf::Clipboard::getString().toAnsiString() == expected)
            return true;
        sf::sleep(sf::milliseconds(50));
    }
    return false;
}
