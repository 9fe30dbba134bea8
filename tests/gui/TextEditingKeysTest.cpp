/*
 * Drives TextEditing::applyKey through a table of key cases and checks TextEditing::loadProperty.
 * Each key case starts from the same editor, text abcdef with anchor 1 and caret 3, and a
 * clipboard holding p, a line break and q; it then compares the outcome's handled, touched and
 * changed flags, the text, the selection and the clipboard with its table row.
 */
#include "gui/TextEditing.h"

#include "tests/gui/ClipboardWait.h"

#include <SFML/Window/Clipboard.hpp>
#include <gtest/gtest.h>
#include <string>

namespace {

struct SharedKeyCase {
    const char* name;
    sf::Keyboard::Key code;
    bool control, shift, readOnly;
    // What applyKey reports and leaves behind, from "abcdef" with "bc" selected
    // (anchor 1, caret 3) and "-" on the clipboard.
    bool handled, touched, changed;
    std::u32string text;
    std::size_t anchor, caret;
    std::string clipboard;
};

// gtest prints a parameter through a PrintTo found beside its type, so failures name the case
// instead of dumping its bytes.
void PrintTo(const SharedKeyCase& c, std::ostream* out) { *out << c.name; }

// Drops line breaks, as a single line does.
std::u32string withoutBreaks(const sf::String& string) {
    std::u32string text;
    for (sf::Uint32 c : string) {
        if (c != '\n')
            text += static_cast<char32_t>(c);
    }
    return text;
}

class GuiTextEditingKeys : public ::testing::TestWithParam<SharedKeyCase> {};

// The widgets scroll and signal from these reports: a read-only edit key must
// report nothing touched, a copy nothing at all.
TEST_P(GuiTextEditingKeys, ReportWhatTheKeyDid) {
    const SharedKeyCase& c = GetParam();
    gui::TextEditor editor;
    editor.setText(U"abcdef");
    editor.select(1, 3);
    sf::Clipboard::setString("p\nq");
    // Stops the test if the clipboard does not report the string, since every clipboard
    // expectation below depends on it.
    ASSERT_TRUE(clipboardHolds("p\nq"));
    // Value-initialised so alt and system start false.
    sf::Event::KeyEvent key{};
    key.code = c.code;
    key.control = c.control;
    key.shift = c.shift;
    // readOnly comes from the row: with it set, cutting only copies and Delete and paste change
    // nothing, while select-all still moves the selection.
    gui::TextEditing::KeyOutcome outcome = gui::TextEditing::applyKey(editor, key, c.readOnly, withoutBreaks);
    EXPECT_EQ(outcome.handled, c.handled);
    EXPECT_EQ(outcome.touched, c.touched);
    EXPECT_EQ(outcome.changed, c.changed);
    EXPECT_TRUE(editor.getText() == c.text);
    EXPECT_EQ(editor.getAnchor(), c.anchor);
    EXPECT_EQ(editor.getCaret(), c.caret);
    EXPECT_TRUE(clipboardHolds(c.clipboard)) << sf::Clipboard::getString().toAnsiString();
}

// Worked rows: Left collapses the selection to its start, 1; Shift+Right moves the caret from 3 to
// 4 and keeps the anchor; Ctrl+X removes bc, leaving adef with the caret at 1 and bc on the
// clipboard; plain A and Home report not handled and change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, GuiTextEditingKeys,
    ::testing::Values(
        SharedKeyCase{"Left collapses to the start", sf::Keyboard::Left, false, false, false, true, true, false,
                      U"abcdef", 1, 1, "p\nq"},
        SharedKeyCase{"Shift+Right grows", sf::Keyboard::Right, false, true, false, true, true, false, U"abcdef", 1, 4,
                      "p\nq"},
        SharedKeyCase{"Ctrl+Shift+Left moves like Shift+Left", sf::Keyboard::Left, true, true, false, true, true, false,
                      U"abcdef", 1, 2, "p\nq"},
        SharedKeyCase{"Ctrl+A", sf::Keyboard::A, true, false, true, true, true, false, U"abcdef", 0, 6, "p\nq"},
        SharedKeyCase{"Ctrl+C", sf::Keyboard::C, true, false, false, true, false, false, U"abcdef", 1, 3, "bc"},
        SharedKeyCase{"Ctrl+X", sf::Keyboard::X, true, false, false, true, true, true, U"adef", 1, 1, "bc"},
        SharedKeyCase{"Ctrl+X read-only copies", sf::Keyboard::X, true, false, true, true, false, false, U"abcdef", 1,
                      3, "bc"},
        SharedKeyCase{"Ctrl+V filtered", sf::Keyboard::V, true, false, false, true, true, true, U"apqdef", 3, 3,
                      "p\nq"},
        SharedKeyCase{"Ctrl+V read-only", sf::Keyboard::V, true, false, true, true, false, false, U"abcdef", 1, 3,
                      "p\nq"},
        SharedKeyCase{"Backspace", sf::Keyboard::BackSpace, false, false, false, true, true, true, U"adef", 1, 1,
                      "p\nq"},
        SharedKeyCase{"Delete read-only", sf::Keyboard::Delete, false, false, true, true, false, false, U"abcdef", 1,
                      3, "p\nq"},
        SharedKeyCase{"plain A is text entry", sf::Keyboard::A, false, false, false, false, false, false, U"abcdef",
                      1, 3, "p\nq"},
        SharedKeyCase{"Home is the widget's own", sf::Keyboard::Home, false, false, false, false, false, false,
                      U"abcdef", 1, 3, "p\nq"}));

TEST(GuiTextEditingProperties, SharedPropertiesAndTheirErrors) {
    gui::TextEditor editor;
    bool readOnly = false;
    bool ok = false;
    std::string error;
    // loadProperty returns whether the key is one it handles; ok and error report whether the
    // value was accepted.
    EXPECT_TRUE(gui::TextEditing::loadProperty("maximumcharacters", "12", editor, readOnly, ok, error));
    EXPECT_TRUE(ok);
    EXPECT_EQ(editor.getMaximumCharacters(), 12u);
    // A rejected value keeps the old state: the limit stays 12 after -1, and readOnly stays true
    // after sometimes.
    EXPECT_TRUE(gui::TextEditing::loadProperty("maximumcharacters", "-1", editor, readOnly, ok, error));
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "maximum characters cannot be negative");
    EXPECT_EQ(editor.getMaximumCharacters(), 12u);
    EXPECT_TRUE(gui::TextEditing::loadProperty("readonly", "true", editor, readOnly, ok, error));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(readOnly);
    // Cleared so that the check after the next call proves that call wrote an error.
    error.clear();
    EXPECT_TRUE(gui::TextEditing::loadProperty("readonly", "sometimes", editor, readOnly, ok, error));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(readOnly);
    // Other keys are left to the widget.
    EXPECT_FALSE(gui::TextEditing::loadProperty("text", "\"x\"", editor, readOnly, ok, error));
}

} // namespace
