#pragma once

#include "gui/TextEditor.h"

#include <SFML/System/String.hpp>
#include <SFML/Window/Event.hpp>
#include <string>

namespace gui {

// What EditBox and TextBox do alike around their TextEditor: the form
// properties of an editable text and the editing keys whose meaning does not
// depend on lines. Each widget keeps its own caret travel (Home, End, Up, ...)
// and its own reaction to an edit (scrolling, signals).
namespace TextEditing {

// Reads "maximumcharacters" and "readonly". Returns false when the key is
// neither; otherwise ok tells whether the value was good (error says why not).
bool loadProperty(const std::string& key, const std::string& value, TextEditor& editor, bool& readOnly, bool& ok,
                  std::string& error);

// What a key did to the editor: handled, whether the caret or selection may
// have moved (touched) and whether the text itself changed.
struct KeyOutcome {
    bool handled = false;
    bool touched = false;
    bool changed = false;
};

// How a widget takes pasted text (a single line drops line breaks).
using PasteFilter = std::u32string (*)(const sf::String&);

// Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V through sf::Clipboard, Left and Right (with
// Shift selecting), Backspace and Delete. A read-only editor still selects and copies.
KeyOutcome applyKey(TextEditor& editor, const sf::Event::KeyEvent& key, bool readOnly, PasteFilter paste);

} // namespace TextEditing

} // namespace gui
