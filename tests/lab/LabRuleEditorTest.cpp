// The rule editor as a tool: colours as the compiler reads the text, the
// failing line marked, undo and redo, Ctrl+S and Ctrl+F.
#include "LabFileFixture.h"

#include "gui/Label.h"

using namespace labEvents;

namespace {

// The text holds one of each kind of word that the colours tell apart; count is declared by U_VAR
// and Grower by STATE, so the colouring knows both as names.
const std::string rules = "U_VAR count\nSTATE Grower // grows\nENTERING_STATE :: RGB(200,40,40); GOAL_AREA=60;\n"
                          "count[2,INF] :: MITOSIS{Grower};";
// The unknown command is on the third line, which is index 2 counting from 0.
const std::string badRules = "STATE Grower\nENTERING_STATE :: GOAL_AREA=60;\n:: NO_SUCH_COMMAND;\n:: DIE;";

// A key press with the Control and Shift flags set as given, the form the editor's shortcuts take.
sf::Event withKeys(sf::Keyboard::Key code, bool control, bool shift = false)
{
    sf::Event event = key(sf::Event::KeyPressed, code);
    event.key.control = control;
    event.key.shift = shift;
    return event;
}

// One typed character; the text box receives typing apart from key presses.
sf::Event typed(char32_t character)
{
    sf::Event event;
    event.type = sf::Event::TextEntered;
    event.text.unicode = character;
    return event;
}

} // namespace

class LabRuleEditorTest : public LabFileTest {
protected:
    void SetUp() override
    {
        LabFileTest::SetUp();
        // Every test starts on the rule editor page, index 1 of the bottom strip.
        openTab("bottom_tab", 1);
    }

    gui::TextBox& editor() { return *formOf(ui).get<gui::TextBox>("_ed_TextBox"); }

    void press(const std::string& button)
    {
        clickOn(button);
        // The extra frame lets a mode that the button asked for open its window.
        frame();
    }

    // The text box takes the keyboard as a click would give it.
    void focusEditor() { clickOn("_ed_TextBox"); }

    void type(const std::u32string& text)
    {
        std::vector<sf::Event> events;
        for (char32_t c : text)
            events.push_back(typed(c));
        // All the characters go in one frame, in order.
        frame(events);
    }

    // The colour of the span that starts at the first occurrence of word.
    sf::Color colorOf(const std::string& word, std::size_t from = 0)
    {
        // A span counts only if it starts and ends exactly on the word; a wider or narrower span,
        // or a word that is not found, gives Transparent.
        const std::size_t at = editor().getText().find(word, from);
        for (const gui::TextBox::ColorSpan& span : editor().getColorSpans())
            if (span.begin == at)
                return span.end == at + word.size() ? span.color : sf::Color::Transparent;
        return sf::Color::Transparent;
    }
};

TEST_F(LabRuleEditorTest, TheTextIsColouredAsTheCompilerReadsItAsItIsTyped)
{
    setEditorText(rules);
    const RuleEditorTheme& theme = ui.ruleEditorTheme();
    EXPECT_EQ(colorOf("U_VAR"), theme.declaration);
    EXPECT_EQ(colorOf("STATE"), theme.section);
    EXPECT_EQ(colorOf("// grows"), theme.comment);
    EXPECT_EQ(colorOf("ENTERING_STATE"), theme.condition);
    EXPECT_EQ(colorOf("RGB"), theme.command);
    EXPECT_EQ(colorOf("200"), theme.number);
    EXPECT_EQ(colorOf("GOAL_AREA"), theme.builtIn);
    EXPECT_EQ(colorOf("INF"), theme.builtIn);
    // "U_VAR " fills indexes 0 to 5, so a search from 6 finds count in its own declaration, which
    // is coloured as a declared name.
    EXPECT_EQ(colorOf("count", 6), theme.declaredName);
    // Searching from MITOSIS finds the use of Grower inside the braces.
    EXPECT_EQ(colorOf("Grower", rules.find("MITOSIS")), theme.declaredName);

    // Typed on: an unknown word stays plain, an open bracket shows at once.
    focusEditor();
    // Control+End puts the caret at the end of the text before typing.
    frame({withKeys(sf::Keyboard::End, true)});
    type(U"\n:: MITOSYS{");
    const std::string text = editor().getText();
    ASSERT_EQ(text, rules + "\n:: MITOSYS{");
    EXPECT_EQ(colorOf("MITOSYS"), sf::Color::Transparent) << "no colour for a word the compiler does not know";
    // The brace found after MITOSYS is the open one that has no closing brace.
    EXPECT_EQ(colorOf("{", text.find("MITOSYS")), theme.unmatchedBracket);
}

TEST_F(LabRuleEditorTest, TheFailingLineIsMarkedUntilTheTextChanges)
{
    setEditorText(badRules);
    press("compile_rules");
    EXPECT_EQ(editor().getMarkedLine(), 2);
    focusEditor();
    type(U"x");
    // Typing a single character already removes the mark.
    EXPECT_EQ(editor().getMarkedLine(), -1);
    setEditorText(rules);
    press("compile_rules");
    EXPECT_TRUE(lab->ruleDocument().compiled());
    EXPECT_EQ(editor().getMarkedLine(), -1);
}

TEST_F(LabRuleEditorTest, UndoAndRedoGoOverTypingAndCut)
{
    focusEditor();
    type(U"STATE A");
    EXPECT_EQ(lab->ruleDocument().text(), "STATE A");
    // Control+A and then Control+X cut the whole text in one frame.
    frame({withKeys(sf::Keyboard::A, true), withKeys(sf::Keyboard::X, true)});
    EXPECT_EQ(lab->ruleDocument().text(), "");
    frame({withKeys(sf::Keyboard::Z, true)});
    EXPECT_EQ(editor().getText(), "STATE A") << "the cut taken back";
    EXPECT_EQ(lab->ruleDocument().text(), "STATE A") << "the controller follows";
    frame({withKeys(sf::Keyboard::Z, true)});
    EXPECT_EQ(editor().getText(), "STATE ") << "a word typed is one step";
    // The history was "", "STATE", "STATE ", "STATE A": two undos reach the empty text, and the
    // third has nothing left to take back.
    frame({withKeys(sf::Keyboard::Z, true), withKeys(sf::Keyboard::Z, true), withKeys(sf::Keyboard::Z, true)});
    EXPECT_EQ(editor().getText(), "");
    EXPECT_FALSE(visible("_ed_unsaved")) << "back to the empty text of no file";
    frame({withKeys(sf::Keyboard::Y, true)});
    EXPECT_EQ(editor().getText(), "STATE");
    // Control+Shift+Z redoes like Control+Y, taking the text from "STATE" through "STATE " to
    // "STATE A".
    frame({withKeys(sf::Keyboard::Z, true, true), withKeys(sf::Keyboard::Z, true, true)});
    EXPECT_EQ(editor().getText(), "STATE A");
    EXPECT_EQ(lab->ruleDocument().text(), "STATE A");
}

TEST_F(LabRuleEditorTest, CtrlSSavesToTheFileOrAsksForANameFirst)
{
    focusEditor();
    type(U"STATE A");
    frame({withKeys(sf::Keyboard::S, true)});
    // The save dialog opens in the frame after the shortcut.
    frame();
    ASSERT_EQ(lab->mode(), LabMode::SaveRulesDialog) << "no file yet";
    saveAs("a.zvr");
    ASSERT_EQ(lab->mode(), LabMode::RuleEditor);
    EXPECT_EQ(fileText("a.zvr"), "STATE A");

    focusEditor();
    frame({withKeys(sf::Keyboard::End, true)});
    type(U"\nSTATE B");
    EXPECT_TRUE(visible("_ed_unsaved"));
    // With a file name known, Control+S writes at once and the mode stays.
    frame({withKeys(sf::Keyboard::S, true)});
    EXPECT_EQ(lab->mode(), LabMode::RuleEditor);
    EXPECT_EQ(fileText("a.zvr"), "STATE A\nSTATE B");
    EXPECT_FALSE(visible("_ed_unsaved"));
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("_ed_errorTextBox")->getText(), "Saved a.zvr.");
}

TEST_F(LabRuleEditorTest, CtrlFFindsTextAsItIsTypedAndEnterGoesToTheNext)
{
    setEditorText(rules);
    focusEditor();
    frame({withKeys(sf::Keyboard::F, true)});
    ASSERT_TRUE(ui.isFindBoxOpen());
    EXPECT_TRUE(ui.dishInputBlocked()) << "the box belongs to the editor window";
    // The typed text goes to the find box, not to the rules, and each character moves the
    // selection to the first match.
    type(U"Grow");
    const std::size_t first = rules.find("Grow");
    EXPECT_EQ(editor().getSelectionStart(), first);
    EXPECT_EQ(editor().getSelectedText(), "Grow");
    frame({key(sf::Event::KeyPressed, sf::Keyboard::Enter)});
    // The second match is the Grower inside the braces of MITOSIS.
    EXPECT_EQ(editor().getSelectionStart(), rules.find("Grow", first + 1));
    frame({key(sf::Event::KeyPressed, sf::Keyboard::Escape)});
    EXPECT_FALSE(ui.isFindBoxOpen());
    EXPECT_TRUE(editor().isFocused());
    EXPECT_EQ(lab->ruleDocument().text(), rules) << "finding changes nothing";
}
