#pragma once

#include "gui/TextBox.h"
#include "rules/RuleHighlighter.h"
#include "ui/RuleEditorTheme.h"

#include <string>
#include <vector>

// The rule editor's colours for a text: the highlighter's spans (bytes of
// the UTF-8 text) as colour spans of the text box (characters), in the
// theme's colours. Unknown words keep the plain text colour.
class RuleTextColors {
public:
    static std::vector<gui::TextBox::ColorSpan> of(const RuleHighlighter& highlighter, const std::string& text,
                                                   const RuleEditorTheme& theme);

    static sf::Color colorOf(HighlightKind kind, const RuleEditorTheme& theme);
};
