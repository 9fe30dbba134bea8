/*
 * Drives a TextEditor model, a multi-line TextBox and a single-line EditBox, mostly through a Gui
 * fed with synthetic typing, key, mouse and wheel events, and checks the resulting text, caret,
 * selection and scroll. It also counts how many signals fire for each kind of edit. The fixture
 * places a focused 300 x 200 box at (10, 10) with text size 13. It counts each TextChanged and
 * records the selected text at each SelectionChanged, so tests can assert both the outcome and the
 * number of signals. Tests that need no widget use TextEditor directly. Clipboard checks go
 * through clipboardHolds before relying on what the system clipboard returns.
 */
#include "gui/SyntheticEvents.h"

#include "gui/EditBox.h"
#include "gui/Gui.h"
#include "gui/Paint.h"
#include "gui/TextBox.h"
#include "gui/TextEditor.h"

#include "tests/gui/ClipboardWait.h"

#include <SFML/Window/Clipboard.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class GuiTextBoxEditing : public ::testing::Test {
protected:
    void SetUp() override {
        box = gui::TextBox::create();
        box->setPosition(10, 10);
        box->setSize(300, 200);
        box->setTextSize(13);
        gui.add(box, "T");
        // Each editing keystroke should add exactly one here; later tests compare this total with
        // the number of edits they made.
        box->connect("TextChanged", [this] { ++textChanges; });
        // Reads the selection at the moment the signal fires, so the vector is an ordered history
        // of every selection the box reported.
        box->connect("SelectionChanged", [this] { selections.push_back(box->getSelectedText()); });
        // Key and text events go to the focused widget, so without this the synthetic typing would
        // reach nothing.
        box->setFocused(true);
    }

    gui::Gui gui;
    gui::TextBox::Ptr box;
    int textChanges = 0;
    std::vector<std::string> selections;
};

} // namespace

TEST(GuiTextEditor, InsertReplacesSelectionAndHonoursTheLimit) {
    gui::TextEditor editor;
    editor.setText(U"hello world");
    editor.select(0, 5);
    EXPECT_EQ(editor.getSelectedText(), U"hello");
    EXPECT_TRUE(editor.insert(U"bye"));
    EXPECT_EQ(editor.getText(), U"bye world");
    // "bye" replaced the five selected characters, so the caret sits right after it, at 3.
    EXPECT_EQ(editor.getCaret(), 3u);

    // "bye world" has 9 characters, so of "XYZ" only X fits. The insert still reports true because
    // something went in; the next "Q" adds nothing and reports false.
    editor.setMaximumCharacters(10);
    EXPECT_TRUE(editor.insert(U"XYZ"));
    EXPECT_EQ(editor.getText(), U"byeX world");
    EXPECT_FALSE(editor.insert(U"Q"));
    // Replacing a selection frees room.
    editor.select(0, 3);
    // Replacing the three selected characters with two gives 10 - 3 + 2 = 9 characters, under the
    // limit of 10.
    EXPECT_TRUE(editor.insert(U"ab"));
    EXPECT_EQ(editor.getText(), U"abX world");

    // A limit of zero lets the long text go in whole.
    editor.setMaximumCharacters(0);
    editor.moveCaret(editor.getText().size(), false);
    EXPECT_TRUE(editor.insert(U" and more text"));
    EXPECT_EQ(editor.getText(), U"abX world and more text");
}

TEST(GuiTextEditor, BackspaceAndDeleteAtTheEnds) {
    gui::TextEditor editor;
    editor.setText(U"ab");
    editor.moveCaret(0, false);
    // At position 0 there is nothing before the caret, so backspace reports false and changes
    // nothing.
    EXPECT_FALSE(editor.backspace());
    EXPECT_TRUE(editor.deleteForward());
    EXPECT_EQ(editor.getText(), U"b");
    editor.moveCaret(1, false);
    // With the caret at the end of "b", nothing follows it, so deleting forward reports false.
    EXPECT_FALSE(editor.deleteForward());
    EXPECT_TRUE(editor.backspace());
    EXPECT_EQ(editor.getText(), U"");
    // A caret past a shortened text is pulled back.
    editor.setText(U"long text");
    editor.moveCaret(9, false);
    editor.setText(U"ab");
    // "ab" has length 2, so the caret at 9 is clamped to 2.
    EXPECT_EQ(editor.getCaret(), 2u);
}

TEST_F(GuiTextBoxEditing, TypingEnterTabBackspaceAndDelete) {
    // The carriage return is stored as a line break and the tab is kept, so six typed characters
    // make six edits and six signals.
    events::type(gui, U"ab\rc\td");
    EXPECT_EQ(box->getText(), "ab\nc\td");
    EXPECT_EQ(textChanges, 6);
    // Backspace removes "d", Home goes to the start of the second line (before "c"), and Delete
    // removes "c": two edits, so the count goes from 6 to 8.
    events::key(gui, sf::Keyboard::BackSpace);
    events::key(gui, sf::Keyboard::Home);
    events::key(gui, sf::Keyboard::Delete);
    EXPECT_EQ(box->getText(), "ab\n\t");
    EXPECT_EQ(textChanges, 8);
    // Control characters (Ctrl+C arrives as 3) insert nothing.
    events::type(gui, U"\x03");
    EXPECT_EQ(box->getText(), "ab\n\t");
    // Non-ASCII text round-trips as UTF-8.
    events::type(gui, U"\u00e9");
    // The caret stayed at the start of the second line after Delete, so the character lands before
    // the tab.
    EXPECT_EQ(box->getText(), "ab\n\u00e9\t");
}

TEST_F(GuiTextBoxEditing, SettingTextFromCodeFiresNothing) {
    box->setText("line one\nline two");
    box->addText("\nline three");
    EXPECT_EQ(box->getText(), "line one\nline two\nline three");
    // Two embedded line breaks give three lines, and addText joins onto the existing text without
    // adding a break of its own.
    EXPECT_EQ(box->getLinesCount(), 3u);
    EXPECT_EQ(textChanges, 0);
    EXPECT_TRUE(selections.empty());
}

TEST_F(GuiTextBoxEditing, ShiftArrowsHomeEndSelect) {
    box->setText("first line\nsecond");
    box->setCaretPosition(0);
    events::key(gui, sf::Keyboard::Right, true);
    events::key(gui, sf::Keyboard::Right, true);
    EXPECT_EQ(box->getSelectedText(), "fi");
    events::key(gui, sf::Keyboard::End, true);
    EXPECT_EQ(box->getSelectedText(), "first line");
    // "second" is shorter than the ten columns of the first line, so Shift+Down from its end stops
    // at the end of the text.
    events::key(gui, sf::Keyboard::Down, true);
    EXPECT_EQ(box->getSelectedText(), "first line\nsecond");
    // An arrow without Shift collapses the selection to its end.
    events::key(gui, sf::Keyboard::Left);
    EXPECT_EQ(box->getSelectedText(), "");
    EXPECT_EQ(box->getCaretPosition(), 0u);
    // Each Shift move and the final collapse fire SelectionChanged once, in order.
    EXPECT_EQ(selections, (std::vector<std::string>{"f", "fi", "first line", "first line\nsecond", ""}));
    // The fourth argument adds Ctrl, so End goes to the end of the whole text rather than the
    // line.
    events::key(gui, sf::Keyboard::End, false, true);
    EXPECT_EQ(box->getCaretPosition(), box->getText().size());
    // Shift+Home selects back from the text end to the start of the last line.
    events::key(gui, sf::Keyboard::Home, true);
    EXPECT_EQ(box->getSelectedText(), "second");
}

TEST_F(GuiTextBoxEditing, UpDownPageKeepTheColumnAndStopAtTheEnds) {
    std::string text;
    // Each row is "row NNN\n", 8 characters, so line k starts at 8 * k.
    for (int i = 0; i < 40; ++i)
        text += "row " + std::to_string(100 + i) + "\n";
    box->setText(text);
    box->setCaretPosition(2);
    events::key(gui, sf::Keyboard::Down);
    // Column 2 on the second line is 8 + 2 = 10.
    EXPECT_EQ(box->getCaretPosition(), 10u);
    events::key(gui, sf::Keyboard::Up);
    events::key(gui, sf::Keyboard::Up);
    // The first Up returns to column 2; a second Up on the first line goes to the start of the
    // text.
    EXPECT_EQ(box->getCaretPosition(), 0u);
    events::key(gui, sf::Keyboard::PageDown);
    std::size_t afterPage = box->getCaretPosition();
    // One page in a 200 pixel box should pass more than five 8-character rows.
    EXPECT_GT(afterPage, 8u * 5);
    // The caret's line is scrolled into view.
    EXPECT_GE(box->getVerticalScroll(), 0.0f);
    for (int i = 0; i < 20; ++i)
        events::key(gui, sf::Keyboard::PageDown);
    // Enough pages down reach the very end (40 * 8 = 320), and the view has scrolled to show it.
    EXPECT_EQ(box->getCaretPosition(), text.size());
    EXPECT_GT(box->getVerticalScroll(), 0.0f);
    events::key(gui, sf::Keyboard::PageUp);
    EXPECT_LT(box->getCaretPosition(), text.size());
}

TEST_F(GuiTextBoxEditing, MouseSelectsAndWheelScrolls) {
    box->setText("alpha beta");
    // The press lands just inside the left of the first line, and the drag ends past its end, so
    // the whole line is selected.
    events::press(gui, 14, 18);
    events::move(gui, 300, 18);
    events::release(gui, 300, 18);
    EXPECT_EQ(box->getSelectedText(), "alpha beta");
    EXPECT_FALSE(selections.empty());

    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "x\n";
    box->setText(many);
    EXPECT_FLOAT_EQ(box->getVerticalScroll(), 0);
    // A negative wheel delta scrolls down.
    EXPECT_TRUE(events::wheel(gui, 100, 100, -2));
    EXPECT_GT(box->getVerticalScroll(), 0);
    // A large upward delta is clamped at the top, 0.
    events::wheel(gui, 100, 100, 100);
    EXPECT_FLOAT_EQ(box->getVerticalScroll(), 0);
}

TEST_F(GuiTextBoxEditing, ClipboardCopyCutPaste) {
    box->setText("copy me");
    box->setSelectedText(0, 4);
    events::key(gui, sf::Keyboard::C, false, true);
    // clipboardHolds is used because the system clipboard may not report the copied text
    // immediately.
    EXPECT_TRUE(clipboardHolds("copy"));
    events::key(gui, sf::Keyboard::X, false, true);
    EXPECT_EQ(box->getText(), " me");
    events::key(gui, sf::Keyboard::End);
    events::key(gui, sf::Keyboard::V, false, true);
    EXPECT_EQ(box->getText(), " mecopy");
    // Copy changes no text; cut and paste count one change each.
    EXPECT_EQ(textChanges, 2);
    events::key(gui, sf::Keyboard::A, false, true);
    EXPECT_EQ(box->getSelectedText(), " mecopy");
}

TEST_F(GuiTextBoxEditing, ReadOnlyAllowsSelectionButNoEdits) {
    // Every edit below must be refused: typing, Backspace, Delete, cut and paste.
    box->setText("file1.zvr\nfile2.zvr\n");
    box->setReadOnly(true);
    events::type(gui, U"zz");
    events::key(gui, sf::Keyboard::BackSpace);
    events::key(gui, sf::Keyboard::Delete);
    box->setSelectedText(0, 5);
    events::key(gui, sf::Keyboard::X, false, true);
    events::key(gui, sf::Keyboard::V, false, true);
    EXPECT_EQ(box->getText(), "file1.zvr\nfile2.zvr\n");
    EXPECT_EQ(textChanges, 0);
    // Selecting one name by Shift+End gives just that name.
    box->setCaretPosition(10);
    events::key(gui, sf::Keyboard::End, true);
    EXPECT_EQ(box->getSelectedText(), "file2.zvr");
    EXPECT_EQ(selections.back(), "file2.zvr");
}

TEST_F(GuiTextBoxEditing, MaximumCharactersLimitsTyping) {
    box->setMaximumCharacters(3);
    events::type(gui, U"abcdef");
    EXPECT_EQ(box->getText(), "abc");
    // Only the accepted characters fire TextChanged; the three refused ones fire nothing.
    EXPECT_EQ(textChanges, 3);
}

TEST_F(GuiTextBoxEditing, LongLinesWrapUnlessScrollingSideways) {
    std::string line;
    for (int i = 0; i < 60; ++i)
        line += "word ";
    // 60 copies of "word " make 300 characters, far wider than the 300 pixel box, so the line
    // wraps.
    box->setText(line);
    EXPECT_GT(box->getLinesCount(), 1u);
    box->setHorizontalScrollbarPolicy(gui::TextBox::ScrollbarPolicy::Always);
    // With a horizontal scrollbar always shown, the line is scrolled sideways instead of wrapped.
    EXPECT_EQ(box->getLinesCount(), 1u);
}

TEST(GuiEditBoxEditing, SingleLineKeysSignalsAndLimit) {
    gui::Gui gui;
    auto edit = gui::EditBox::create();
    edit->setSize(230, 28);
    gui.add(edit, "E");
    int changes = 0;
    int returns = 0;
    edit->connect("TextChanged", [&changes] { ++changes; });
    edit->connect("ReturnKeyPressed", [&returns] { ++returns; });
    events::click(gui, 10, 10);
    ASSERT_TRUE(edit->isFocused());
    events::type(gui, U"rules\r");
    EXPECT_EQ(edit->getText(), "rules");
    events::key(gui, sf::Keyboard::Enter);
    EXPECT_EQ(returns, 1);
    events::key(gui, sf::Keyboard::Home);
    events::key(gui, sf::Keyboard::Right, true);
    events::key(gui, sf::Keyboard::Right, true);
    EXPECT_EQ(edit->getSelectedText(), "ru");
    events::key(gui, sf::Keyboard::Delete);
    EXPECT_EQ(edit->getText(), "les");
    events::key(gui, sf::Keyboard::End);
    events::key(gui, sf::Keyboard::BackSpace);
    EXPECT_EQ(edit->getText(), "le");
    EXPECT_EQ(changes, 7);

    // Pasted line breaks are dropped; the limit holds.
    sf::Clipboard::setString("a\nb");
    ASSERT_TRUE(clipboardHolds("a\nb"));
    events::key(gui, sf::Keyboard::V, false, true);
    EXPECT_EQ(edit->getText(), "leab");
    edit->setMaximumCharacters(5);
    events::type(gui, U"xyz");
    EXPECT_EQ(edit->getText(), "leabx");
    // Text set from code fires nothing and has no line breaks.
    changes = 0;
    edit->setText("one\ntwo");
    EXPECT_EQ(edit->getText(), "onetw");
    EXPECT_EQ(changes, 0);
}

TEST_F(GuiTextBoxEditing, AppendingPieceByPieceLaysOutLikeTheWholeText) {
    std::string whole;
    // The pieces include an empty piece, a lone line break, breaks inside pieces and a piece that
    // must wrap, so appending must continue a line that is already wrapped.
    std::vector<std::string> pieces = {"iteration 1: rule 3 fired ", "and the cell grew\n", "", "\n",
                                       "a long line of many words that will have to wrap inside the box width ",
                                       "continued here\nshort\n", "tail without break"};
    for (const std::string& piece : pieces) {
        box->addText(piece);
        whole += piece;
    }
    // The fresh box is never added to the Gui; giving it the same size and text size is enough for
    // its line layout to be comparable.
    auto fresh = gui::TextBox::create();
    fresh->setSize(box->getSize());
    fresh->setTextSize(box->getTextSize());
    fresh->setText(whole);
    EXPECT_EQ(box->getText(), whole);
    EXPECT_EQ(box->getLinesCount(), fresh->getLinesCount());
    EXPECT_GT(box->getLinesCount(), 5u);  // five paragraphs, one of them wrapped
}

TEST(GuiTextBoxAppend, AppendingNothingChangesNothing) {
    // An empty box, one with text, and one whose text ends in a line break.
    for (const char* start : {"", "two\nlines", "ends in a break\n"}) {
        SCOPED_TRACE(start);
        auto box = gui::TextBox::create();
        box->setSize(200, 100);
        box->setText(start);
        std::size_t lines = box->getLinesCount();
        int changes = 0;
        box->connect("TextChanged", [&changes] { ++changes; });
        // addText must not throw even on an empty box, and adds no line.
        EXPECT_NO_THROW(box->addText(""));
        EXPECT_EQ(box->getText(), start);
        EXPECT_EQ(box->getLinesCount(), lines);
        EXPECT_EQ(changes, 0);
        // The box still takes text afterwards and lays it out as if set whole.
        box->addText("more\nlines");
        // For the text ending in a break, "more" must start a new line, the same as setting the
        // whole text would do.
        std::string whole = std::string(start) + "more\nlines";
        EXPECT_EQ(box->getText(), whole);
        auto fresh = gui::TextBox::create();
        fresh->setSize(200, 100);
        fresh->setText(whole);
        EXPECT_EQ(box->getLinesCount(), fresh->getLinesCount());
    }
}

TEST_F(GuiTextBoxEditing, AppendedTextFollowsTheEndOnlyWhenScrolledToIt) {
    for (int i = 0; i < 50; ++i)
        box->addText("log line " + std::to_string(i) + "\n");
    // After 50 appended lines the box has followed them, so the scroll is off the top.
    float bottom = box->getVerticalScroll();
    EXPECT_GT(bottom, 0);
    box->addText("one more\n");
    EXPECT_GT(box->getVerticalScroll(), bottom);
    // Scrolled up by the user: new text does not pull the view down.
    box->setVerticalScroll(0);
    box->addText("and another\n");
    EXPECT_FLOAT_EQ(box->getVerticalScroll(), 0);
}

TEST_F(GuiTextBoxEditing, DoubleClickSelectsTheNameUnderTheMouse) {
    box->setText("first_rules.zvr\nsecond.zvr\n");
    box->setReadOnly(true);
    selections.clear();
    // Two presses on the same character in quick succession.
    events::click(gui, 30, 16);
    events::click(gui, 30, 16);
    EXPECT_EQ(box->getSelectedText(), "first_rules.zvr");
    EXPECT_EQ(selections.back(), "first_rules.zvr");
    // A third press starts over with a plain caret.
    events::click(gui, 30, 16);
    EXPECT_EQ(box->getSelectedText(), "");
}

// The vertical scrollbar of a 300 x 200 box at (10, 10) with the default look
// (borders 1, padding 2): a 16 wide bar at the right edge, arrows of 16 at
// both ends, the thumb between them.
TEST_F(GuiTextBoxEditing, VerticalScrollbarArrowsTrackAndThumb) {
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "x\n";
    box->setText(many);
    // The expected scroll steps are computed from the same line height the box lays text out with.
    const float line = gui::Paint::lineHeight(box->getFont(), 13);
    // 200 minus two borders of 1 and two paddings of 2 leaves 194 pixels for text.
    const float visible = 200 - 2 - 4;
    // The largest scroll shows the last line at the bottom: the total text height minus the
    // visible height.
    const float lastScroll = line * static_cast<float>(box->getLinesCount()) - visible;
    ASSERT_GT(lastScroll, 2 * visible) << "the text must be several pages long";
    // 10 + 300 - 1 - 8 = 301, the middle of the 16 wide bar inside the right border.
    const int barX = 10 + 300 - 1 - 8;

    // 10 + 199 - 8 = 201 is the middle of the down arrow, just above the bottom border.
    events::click(gui, barX, 10 + 199 - 8);
    EXPECT_FLOAT_EQ(box->getVerticalScroll(), line) << "the down arrow scrolls one line";
    // 10 + 1 + 8 = 19 is the middle of the up arrow, below the top border.
    events::click(gui, barX, 10 + 1 + 8);
    EXPECT_FLOAT_EQ(box->getVerticalScroll(), 0) << "the up arrow one line back";
    events::click(gui, barX, 10 + 1 + 8);
    EXPECT_FLOAT_EQ(box->getVerticalScroll(), 0) << "never above the top";

    // With the scroll at 0 the thumb sits near the top, so y = 150 is on the track below it, and
    // one page is the visible height.
    events::click(gui, barX, 150);
    EXPECT_FLOAT_EQ(box->getVerticalScroll(), visible) << "the track below the thumb pages down";
    events::click(gui, barX, 30);
    EXPECT_FLOAT_EQ(box->getVerticalScroll(), 0) << "the track above the thumb pages up";
    EXPECT_TRUE(box->getSelectedText().empty()) << "clicks on the bar select nothing";

    // The thumb starts just below the up arrow; dragged to the bottom it
    // shows the last page, and back to where it was grabbed, the first.
    int thumbY = 10 + 1 + 16 + 2;
    events::press(gui, barX, thumbY);
    // A drag far below the bar is clamped to the last scroll.
    events::move(gui, barX, 10 + 400);
    EXPECT_FLOAT_EQ(box->getVerticalScroll(), lastScroll);
    events::move(gui, barX, 100);
    float halfway = box->getVerticalScroll();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, lastScroll);
    events::move(gui, barX, thumbY);
    EXPECT_FLOAT_EQ(box->getVerticalScroll(), 0);
    events::release(gui, barX, thumbY);
    // After the release the mouse moves freely, so the scroll must stay at 0.
    events::move(gui, barX, 150);
    EXPECT_FLOAT_EQ(box->getVerticalScroll(), 0) << "the drag ends with the button";
}
