/*
 * Turns highlighter spans into coloured character ranges for the text box. of() runs the
 * highlighter once and converts each span's byte offsets in a single forward scan. It then takes
 * the colour from colorOf().
 */
#include "app/RuleTextColors.h"

sf::Color RuleTextColors::colorOf(HighlightKind kind, const RuleEditorTheme& theme)
{
    switch (kind) {
    case HighlightKind::Section:
        return theme.section;
    case HighlightKind::Declaration:
        return theme.declaration;
    case HighlightKind::Condition:
        return theme.condition;
    case HighlightKind::Command:
        return theme.command;
    case HighlightKind::BuiltIn:
        return theme.builtIn;
    case HighlightKind::DeclaredName:
        return theme.declaredName;
    case HighlightKind::Number:
        return theme.number;
    case HighlightKind::Comment:
        return theme.comment;
    case HighlightKind::UnmatchedBracket:
        return theme.unmatchedBracket;
    // Unknown, and any kind not listed in the switch, ends at the theme's unknown colour.
    case HighlightKind::Unknown:
        break;
    }
    return theme.unknown;
}

std::vector<gui::TextBox::ColorSpan> RuleTextColors::of(const RuleHighlighter& highlighter,
                                                        const std::string& text, const RuleEditorTheme& theme)
{
    const std::vector<HighlightSpan> spans = highlighter.highlight(text);
    std::vector<gui::TextBox::ColorSpan> colors;
    colors.reserve(spans.size());
    // Byte offsets become character offsets: the bytes before an offset
    // that start a character (all but UTF-8 continuation bytes), counted
    // on as the spans go forward.
    std::size_t byte = 0;
    std::size_t character = 0;
    // The scan resumes where the last call stopped, so offsets are expected in non-decreasing
    // order, and an offset past the end stops at the text's size. For "é" (two bytes) followed by
    // "x", byte offset 3 gives character 2.
    const auto characterAt = [&](std::size_t offset) {
        for (; byte < offset && byte < text.size(); ++byte)
            if ((static_cast<unsigned char>(text[byte]) & 0xC0) != 0x80)
                ++character;
        return character;
    };
    for (const HighlightSpan& span : spans) {
        if (span.kind == HighlightKind::Unknown)
            continue;
        const std::size_t begin = characterAt(span.begin);
        const std::size_t end = characterAt(span.end);
        colors.push_back({begin, end, colorOf(span.kind, theme)});
    }
    return colors;
}
