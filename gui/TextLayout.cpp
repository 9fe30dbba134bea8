/*
 * Measures characters by the font's glyph advances and splits text into Line records: one for each
 * hard line break, plus extra lines where a width limit forces wrapping. Each Line's next skips
 * the consumed separator (the line break or the blank it wrapped at), so next can exceed end by
 * one.
 */
#include "gui/TextLayout.h"

namespace gui {

float TextLayout::advance(const sf::Font& font, char32_t character, unsigned size) {
    // A tab is as wide as four spaces, and line breaks take no width.
    if (character == U'\t')
        return 4 * font.getGlyph(U' ', size, false).advance;
    if (character == U'\n' || character == U'\r')
        return 0;
    return font.getGlyph(static_cast<sf::Uint32>(character), size, false).advance;
}

float TextLayout::width(const sf::Font& font, const std::u32string& text, std::size_t begin, std::size_t end,
                        unsigned size) {
    // Kerning as sf::Text applies it, so that carets and selections sit on the drawn glyphs.
    float total = 0;
    for (std::size_t i = begin; i < end && i < text.size(); ++i) {
        if (i > begin)
            total += font.getKerning(static_cast<sf::Uint32>(text[i - 1]), static_cast<sf::Uint32>(text[i]), size);
        total += advance(font, text[i], size);
    }
    return total;
}

std::vector<TextLayout::Line> TextLayout::wrap(const std::u32string& text, const sf::Font& font, unsigned size,
                                               float maxWidth) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t lineEnd = text.find(U'\n', start);
        if (lineEnd == std::u32string::npos)
            lineEnd = text.size();
        std::size_t lineStart = start;
        if (maxWidth > 0) {
            float used = 0;
            std::size_t lastBlank = std::u32string::npos;
            for (std::size_t i = lineStart; i < lineEnd; ++i) {
                float step = advance(font, text[i], size);
                // The check i > lineStart keeps at least one character on every line, so a glyph
                // wider than maxWidth still gets placed and the loop moves on.
                if (used + step > maxWidth && i > lineStart) {
                    if (lastBlank != std::u32string::npos && lastBlank >= lineStart) {
                        // Wrapping at a blank drops that blank from the shown line: "ab cd"
                        // wrapping before 'c' gives {0, 2, 3}.
                        lines.push_back({lineStart, lastBlank, lastBlank + 1});
                        lineStart = lastBlank + 1;
                    } else {
                        // With no blank on this line, the word is cut at i, and i opens the next
                        // line with no character skipped.
                        lines.push_back({lineStart, i, i});
                        lineStart = i;
                    }
                    lastBlank = std::u32string::npos;
                    // The new line's width is remeasured with kerning up to and including i, so
                    // used already counts character i when the loop continues.
                    used = width(font, text, lineStart, i + 1, size);
                    if (text[i] == U' ' || text[i] == U'\t')
                        lastBlank = i;
                    continue;
                }
                used += step;
                if (text[i] == U' ' || text[i] == U'\t')
                    lastBlank = i;
            }
        }
        // The last segment ends at the line break or at the text end; empty text still yields one
        // line, {0, 0, 1}.
        lines.push_back({lineStart, lineEnd, lineEnd + 1});
        if (lineEnd >= text.size())
            break;
        start = lineEnd + 1;
    }
    return lines;
}

} // namespace gui
