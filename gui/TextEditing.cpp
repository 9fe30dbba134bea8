/*
 * Shared helpers for text widgets built on a TextEditor. loadProperty parses the two form
 * properties into the editor and into a read-only flag the caller owns. applyKey turns editing
 * shortcuts and arrow keys into editor calls and reports through KeyOutcome what the caller must
 * react to. Clipboard text goes through sf::Clipboard, and pasted text passes through the caller's
 * PasteFilter before it is inserted.
 */
#include "gui/TextEditing.h"

#include "gui/FormValues.h"

#include <SFML/Window/Clipboard.hpp>

namespace gui {

namespace TextEditing {

namespace {

// Widens each UTF-32 code point into an sf::String so the clipboard receives the selection as SFML
// text; the editor itself is left unchanged.
void copySelection(const TextEditor& editor) {
    sf::String string;
    for (char32_t c : editor.getSelectedText())
        string += static_cast<sf::Uint32>(c);
    sf::Clipboard::setString(string);
}

} // namespace

bool loadProperty(const std::string& key, const std::string& value, TextEditor& editor, bool& readOnly, bool& ok,
                  std::string& error) {
    if (key == "maximumcharacters") {
        float number = 0;
        ok = FormValues::readNumber(value, number, error);
        // Negatives are rejected before the cast because they have no size_t meaning; a good value
        // such as 12.7 is truncated by the cast to a limit of 12.
        if (ok && number < 0) {
            error = "maximum characters cannot be negative";
            ok = false;
        }
        if (ok)
            editor.setMaximumCharacters(static_cast<std::size_t>(number));
        // Returns true even when ok is false, so the caller can tell a bad value for a known key
        // from an unknown key.
        return true;
    }
    if (key == "readonly") {
        bool flag = false;
        ok = FormValues::readBool(value, flag, error);
        if (ok)
            readOnly = flag;
        return true;
    }
    return false;
}

KeyOutcome applyKey(TextEditor& editor, const sf::Event::KeyEvent& key, bool readOnly, PasteFilter paste) {
    KeyOutcome outcome;
    // Starts as handled and only the final else clears it, so Ctrl+C with no selection still
    // counts as handled.
    outcome.handled = true;
    // The caret is read before any branch moves it; Left at position 0 stays at 0 instead of
    // wrapping the unsigned index.
    std::size_t caret = editor.getCaret();
    if (key.control && key.code == sf::Keyboard::A) {
        editor.selectAll();
        outcome.touched = true;
    } else if (key.control && key.code == sf::Keyboard::C) {
        if (editor.hasSelection())
            copySelection(editor);
    } else if (key.control && key.code == sf::Keyboard::X) {
        if (editor.hasSelection()) {
            copySelection(editor);
            // In a read-only editor Ctrl+X only copies, leaving touched and changed false.
            if (!readOnly) {
                outcome.touched = true;
                outcome.changed = editor.eraseSelection();
            }
        }
    } else if (key.control && key.code == sf::Keyboard::V) {
        if (!readOnly) {
            outcome.touched = true;
            // insert first erases any selection, so pasting an empty clipboard over a selection
            // still reports changed.
            outcome.changed = editor.insert(paste(sf::Clipboard::getString()));
        }
    } else if (key.code == sf::Keyboard::Left) {
        // A selection collapses to its near end before the caret steps.
        if (editor.hasSelection() && !key.shift)
            editor.moveCaret(editor.selectionStart(), false);
        else
            editor.moveCaret(caret > 0 ? caret - 1 : 0, key.shift);
        outcome.touched = true;
    } else if (key.code == sf::Keyboard::Right) {
        // Right at the end of the text passes caret + 1, which moveCaret clamps back to the text
        // length.
        if (editor.hasSelection() && !key.shift)
            editor.moveCaret(editor.selectionEnd(), false);
        else
            editor.moveCaret(caret + 1, key.shift);
        outcome.touched = true;
    } else if (key.code == sf::Keyboard::BackSpace) {
        if (!readOnly) {
            outcome.touched = true;
            outcome.changed = editor.backspace();
        }
    } else if (key.code == sf::Keyboard::Delete) {
        if (!readOnly) {
            outcome.touched = true;
            outcome.changed = editor.deleteForward();
        }
    } else {
        outcome.handled = false;
    }
    return outcome;
}

} // namespace TextEditing

} // namespace gui
