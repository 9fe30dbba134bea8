#include "gui/DefaultFont.h"

#include <cstddef>

namespace gui {

// Written into the build folder from the system's DejaVu Sans (see CMakeLists.txt).
extern const unsigned char defaultFontData[];
extern const std::size_t defaultFontSize;

const sf::Font& DefaultFont::get() {
    // sf::Font reads glyphs from the memory lazily; the array lives for the whole run.
    static const sf::Font font = [] {
        sf::Font loaded;
        loaded.loadFromMemory(defaultFontData, defaultFontSize);
        return loaded;
    }();
    return font;
}

} // namespace gui
