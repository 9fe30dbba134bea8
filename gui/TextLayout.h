#pragma once

#include <SFML/Graphics/Font.hpp>
#include <string>
#include <vector>

namespace gui {

// Breaks a text into shown lines: at every line break, and, when a width is
// given, after the last blank that still fits (or inside a word too long).
class TextLayout {
public:
    struct Line {
        std::size_t start;  // first character
        std::size_t end;    // one past the last shown character
        std::size_t next;   // where the following line starts
    };

    static std::vector<Line> wrap(const std::u32string& text, const sf::Font& font, unsigned size,
                                  float maxWidth);
    // Advance of one character, as the widgets lay text out (tabs are four blanks).
    static float advance(const sf::Font& font, char32_t character, unsigned size);
    static float width(const sf::Font& font, const std::u32string& text, std::size_t begin, std::size_t end,
                       unsigned size);
};

} // namespace gui
