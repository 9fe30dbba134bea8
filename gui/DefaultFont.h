#pragma once

#include <SFML/Graphics/Font.hpp>

namespace gui {

// The font built into the library, used by every widget unless its renderer
// names another. Loaded on first use and kept for the rest of the run.
class DefaultFont {
public:
    static const sf::Font& get();
};

} // namespace gui
