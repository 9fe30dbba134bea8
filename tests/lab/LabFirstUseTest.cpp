// What a first-time user trips over: text thrown away while still shown, a
// monitor speaking of a cell that is gone, clicks that go through a dialog,
// panes that keep the keyboard, an empty state list and the file lists.
#include "LabFileFixture.h"

#include "gui/CheckBox.h"
#include "gui/ComboBox.h"
#include "gui/Label.h"
#include "gui/Paint.h"
#include "gui/RadioButton.h"
#include "gui/Tabs.h"

#include <SFML/Graphics/Image.hpp>

#include <filesystem>
#include <functional>

using namespace labEvents;

namespace {

// A one-state rule text used as the contents of written rule files, as the text compiled in the
// editor and as the text the unsaved marker compares with.
const std::string growerRules = "STATE Grower\nENTERING_STATE :: RGB(200,40,40); GOAL_AREA=60;";

} // namespace

// Adds readers of widget text by name and mouse helpers that keep the polled button and the events
// in step over several frames.
class LabFirstUseTest : public LabFileTest {
protected:
    void press(const std::string& button)
    {
        // clickOn already runs one frame; the extra one gives the click's effects, such as a mode
        // change, a further pass of the main loop before the test checks them.
        clickOn(button);
        frame();
    }

    // Each reads the widget on the form, so it reports what the user sees and not the Lab's
    // document.
    std::string editorText() { return formOf(ui).get<gui::TextBox>("_ed_TextBox")->getText(); }
    std::string monitorText() { return formOf(ui).get<gui::TextBox>("monitor_textbox")->getText(); }
    std::string labelText(const std::string& name) { return formOf(ui).get<gui::Label>(name)->getText(); }

    // The demo grid on the Blue/Yellow page, then the monitor page with the
    // first placed cell followed.
    void monitorAPlacedCell()
    {
        placeDemoGrid();
        openTab("top_tab", 1);
        const GridPlacement& first = lab->placementList().front();
        // Pointer goes to the centre of that cell's site, so the space press that follows lands on
        // the cell.
        pointer = pixelOfSite(first.col, first.row);
        // Press and release come in separate frames, as from a keyboard.
        frame({key(sf::Event::KeyPressed, spaceKey)});
        frame({key(sf::Event::KeyReleased, spaceKey)});
        // Being a gtest assertion inside a helper, a failure here returns only from this helper,
        // so the test's own checks still run.
        ASSERT_NE(lab->monitoredCell(), nullptr);
        ASSERT_FALSE(monitorText().empty());
    }

    // Window pixel of the middle of line `line` of a text box's text.
    sf::Vector2i onLine(const std::string& box, int line)
    {
        auto widget = formOf(ui).get<gui::TextBox>(box);
        // The line height comes from the box's own font and text size, so the point tracks the
        // box's styling.
        const float height = gui::Paint::lineHeight(widget->getFont(), widget->getTextSize());
        return inside(box, 12.0f, 3.0f + height * (static_cast<float>(line) + 0.5f));
    }

    // Left button down at `at` (as the event and as the polled button),
    // then frames with the button still held.
    void holdDownAt(sf::Vector2i at, int heldFrames)
    {
        pointer = at;
        // Set before the frame so that code which polls the button and code which reads the press
        // event both see the button down.
        leftDown = true;
        frame({moved(at), mouseButton(sf::Event::MouseButtonPressed, at)});
        // With heldFrames 0 only the press frame runs, leaving the button held for whatever the
        // caller does next.
        for (int i = 0; i < heldFrames; ++i)
            frame();
    }

    void releaseAt(sf::Vector2i at)
    {
        // Cleared before the release frame so polling and the event agree that the button is up.
        leftDown = false;
        frame({mouseButton(sf::Event::MouseButtonReleased, at)});
    }
};

TEST_F(LabFirstUseTest, DiscardEmptiesTheEditorAndGoesOnWithTheLoadThatWasAskedFor)
{
    // Puts one rules file in the working folder, so the load dialogs have something to list.
    writeFile("kept.zvr", growerRules);
    struct Case {
        const char* strip;
        std::size_t tab;
        const char* loadButton;
        LabMode dialog;
        LabMode page;
    };
    // One load from each strip: the rules load on the second bottom page and the dish load on the
    // first top page, each with the dialog mode it opens and the page mode it falls back to.
    const Case cases[] = {
        {"bottom_tab", 1, "load_rules", LabMode::LoadRulesDialog, LabMode::RuleEditor},
        {"top_tab", 0, "_it_loadDish", LabMode::LoadDishDialog, LabMode::CellSorter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loadButton);
        openTab("bottom_tab", 1);
        // Text typed with no file behind it is unsaved, which is what makes the load press raise
        // the save prompt.
        setEditorText("STATE Typed");
        openTab(c.strip, c.tab);
        press(c.loadButton);
        ASSERT_EQ(lab->mode(), LabMode::SavePrompt);
        press("_wts_discard");
        // Discard must carry on straight into the dialog the load button asked for.
        EXPECT_EQ(lab->mode(), c.dialog) << "no second press of the load button needed";
        EXPECT_TRUE(visible("_ld_ChildWindow"));
        EXPECT_EQ(editorText(), "") << "the editor shows what Compile and Save would see";
        EXPECT_EQ(lab->ruleDocument().text(), "");
        EXPECT_FALSE(visible("_ed_unsaved"));
        // Hiding the dialog's window and running a frame is how the test closes it; the Lab must
        // then return to the page the load began from.
        formOf(ui).get("_ld_ChildWindow")->setVisible(false);
        frame();
        EXPECT_EQ(lab->mode(), c.page);
    }

    // What the editor shows is what Save writes, after a Discard as before.
    openTab("bottom_tab", 1);
    // Same sequence on the rules page, but closing the load dialog without loading and saving
    // instead.
    setEditorText("STATE Again");
    press("load_rules");
    press("_wts_discard");
    formOf(ui).get("_ld_ChildWindow")->setVisible(false);
    frame();
    press("save_rules");
    saveAs("after.zvr");
    // After a Discard the editor is empty, so the file written must be empty too.
    EXPECT_EQ(fileText("after.zvr"), editorText());
}

TEST_F(LabFirstUseTest, TheMonitorEmptiesWheneverItsCellIsGone)
{
    struct Case {
        const char* name;
        std::function<void()> removeTheCell;
    };
    // Each case takes the monitored cell away by a different route: clearing the dish, placing a
    // new grid, compiling new rules and loading a saved dish.
    const Case cases[] = {
        {"Clear on the Blue/Yellow page",
         [&] {
             openTab("top_tab", 0);
             clickOn("_it_clear");
         }},
        {"Place New Grid", [&] { placeDemoGrid(); }},
        {"Compile",
         [&] {
             openTab("bottom_tab", 1);
             setEditorText(growerRules);
             press("compile_rules");
         }},
        {"a dish loaded without a monitored cell",
         [&] {
             writeFile("empty.zvw", "");
             // Clearing first leaves no cells, so the dish saved here holds no monitored cell.
             lab->world().clearWorld();
             openTab("top_tab", 0);
             press("_it_saveDish");
             saveAs("empty.zvw");
             // The clear above already dropped the loop's monitored cell, so a new one is
             // monitored; the load that follows must be what takes it away.
             monitorAPlacedCell();
             openTab("top_tab", 0);
             press("_it_loadDish");
             // The rules compiled above were never saved to a file.
             ASSERT_EQ(lab->mode(), LabMode::SavePrompt);
             press("_wts_discard");
             loadFrom("empty.zvw");
             ASSERT_EQ(lab->mode(), LabMode::CellSorter);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly monitored cell on a newly placed grid.
        monitorAPlacedCell();
        c.removeTheCell();
        // One more frame lets the Lab's update refresh the monitor after the removal.
        frame();
        EXPECT_EQ(lab->monitoredCell(), nullptr);
        EXPECT_EQ(monitorText(), "");
    }
}

TEST_F(LabFirstUseTest, APressThatBeganOnADialogNeverPaintsTheDishUnderIt)
{
    sf::Image white;
    white.create(320, 320, sf::Color::White);
    // The picture is written into the test's own folder, which the load dialog reads from.
    ASSERT_TRUE(white.saveToFile("white.png"));
    openTab("bottom_tab", 0);
    formOf(ui).get<gui::RadioButton>("_field_rb_1")->setChecked(true);
    press("field_load");
    ASSERT_EQ(lab->mode(), LabMode::LoadFieldDialog);
    setEditBox("_ld_EditBox", "white.png");
    const sf::Vector2i button = inside("_ld_loadButton");
    pointer = button;
    ASSERT_NE(lab->siteUnderMouse(), nullptr) << "the button lies over the dish";

    // An ordinary click lasts a few frames: the dialog closes in the first.
    holdDownAt(button, 4);
    EXPECT_EQ(lab->mode(), LabMode::FieldEditor);
    // No dab reached the field, so the label lacks the unsaved mark.
    EXPECT_EQ(labelText("_it_Field_in_memory"), "Field in CPU: white.png") << "no dab made it unsaved";
    releaseAt(button);

    // A press that begins on the dish paints as before.
    holdDownAt(button, 1);
    releaseAt(button);
    EXPECT_EQ(labelText("_it_Field_in_memory"), "Field in CPU: white.png [unsaved]");
}

TEST_F(LabFirstUseTest, APressThatBeganOnAWidgetSelectsNoCellWhenDraggedOntoTheDish)
{
    placeDemoGrid();
    openTab("top_tab", 2);
    const GridPlacement& first = lab->placementList().front();
    const sf::Vector2i cell = pixelOfSite(first.col, first.row);
    clickOn("manipu_rb_select");
    ASSERT_TRUE(formOf(ui).get<gui::RadioButton>("manipu_rb_select")->isChecked());
    // The press starts on the radio button, with no held frames, so the drag that follows begins
    // off the dish.
    holdDownAt(inside("manipu_rb_select"), 0);
    pointer = cell;
    // The pointer reaches the cell while still held, is held for one more frame, then released
    // over the cell.
    frame({moved(cell)});
    frame();
    releaseAt(cell);
    EXPECT_TRUE(lab->selectedCells().empty());

    // A press that starts on the cell itself selects exactly that one cell.
    holdDownAt(cell, 1);
    releaseAt(cell);
    EXPECT_EQ(lab->selectedCells().size(), 1u);
}

TEST_F(LabFirstUseTest, TextPanesTakeTheFocusOnlyWhenClickedAndGiveItBackOnAClickBeside)
{
    monitorAPlacedCell();
    // The debug pane only shows with a monitored cell, which monitorAPlacedCell provides.
    formOf(ui).get<gui::CheckBox>("_cr_debugcheckbox")->setChecked(true);
    frame();
    ASSERT_TRUE(visible("_debug_textbox"));

    for (const char* pane : {"_debug_textbox", "rule_viewer"}) {
        SCOPED_TRACE(pane);
        // An offset of 40 pixels lies well inside each pane rather than on its edge.
        const sf::Vector2i over = inside(pane, 40.0f, 40.0f);
        pointer = over;
        frame({moved(over)});
        // Moving the pointer over a pane must not block the dish's input.
        EXPECT_FALSE(ui.dishInputBlocked()) << "passing over takes nothing";
        clickOn(pane);
        EXPECT_TRUE(ui.dishInputBlocked()) << "a click does";

        // The bare column below the pages gives the focus back.
        const sf::Vector2i bare(150, 840);
        // The click must have given the pane the keyboard focus before the test clicks away.
        ASSERT_EQ(formOf(ui).getFocusedLeaf(), formOf(ui).get(pane));
        frame({moved(bare), mouseButton(sf::Event::MouseButtonPressed, bare),
               mouseButton(sf::Event::MouseButtonReleased, bare)});
        EXPECT_FALSE(ui.dishInputBlocked());

        // So does a click on the dish, which then acts on it.
        clickOn(pane);
        ASSERT_TRUE(ui.dishInputBlocked());
        // A site on the dish, away from the panes, to click on.
        const sf::Vector2i dish = pixelOfSite(300, 20);
        pointer = dish;
        frame({moved(dish), mouseButton(sf::Event::MouseButtonPressed, dish),
               mouseButton(sf::Event::MouseButtonReleased, dish)});
        EXPECT_FALSE(ui.dishInputBlocked());
        // The same click that takes the focus back must also reach the dish, which then finds a
        // site under the pointer.
        EXPECT_NE(lab->siteUnderMouse(), nullptr);
    }
}

TEST_F(LabFirstUseTest, TheUnsavedMarkerShowsOnlyForTextThatDiffersFromTheFile)
{
    openTab("bottom_tab", 1);
    // With no file loaded, empty text counts as matching, so the marker is hidden.
    EXPECT_FALSE(visible("_ed_unsaved")) << "an empty editor at start";
    setEditorText("STATE A");
    EXPECT_TRUE(visible("_ed_unsaved")) << "text and no file";
    setEditorText("");
    // Clearing the text back to empty hides the marker again.
    EXPECT_FALSE(visible("_ed_unsaved"));

    writeFile("a.zvr", growerRules);
    press("load_rules");
    loadFrom("a.zvr");
    ASSERT_EQ(lab->mode(), LabMode::RuleEditor);
    EXPECT_FALSE(visible("_ed_unsaved"));
    // A single trailing blank is enough to differ from the file.
    setEditorText(growerRules + " ");
    EXPECT_TRUE(visible("_ed_unsaved"));
    EXPECT_FALSE(lab->ruleDocument().saved());
    // Restoring the file's exact text clears the marker, so the check compares contents and not
    // the history of edits.
    setEditorText(growerRules);
    EXPECT_FALSE(visible("_ed_unsaved")) << "the file's text again";
    EXPECT_TRUE(lab->ruleDocument().saved());
}

TEST_F(LabFirstUseTest, TheCellStateListSelectsItsFirstStateWheneverItIsFilled)
{
    // Before any compile the list holds the default states with the blue one selected.
    EXPECT_EQ(ui.placementStateName(), "Default_Blue") << "at start";
    openTab("bottom_tab", 1);
    setEditorText(growerRules);
    press("compile_rules");
    ASSERT_TRUE(lab->ruleDocument().compiled());
    // After compiling, the name used for placement is whatever the list shows as selected, and it
    // must not be empty.
    EXPECT_EQ(ui.placementStateName(), formOf(ui).get<gui::ComboBox>("cr_ManualPlacementComboBox")->getSelectedItem());
    EXPECT_FALSE(ui.placementStateName().empty());

    // Hand placement works without a pick from the list.
    openTab("top_tab", 1);
    formOf(ui).get<gui::CheckBox>("cr_manualPlacement_Checkbox")->setChecked(true);
    // One frame with the button held over an empty site paints a cell in the state chosen
    // automatically.
    leftDown = true;
    pointer = pixelOfSite(100, 100);
    frame();
    leftDown = false;
    frame();
    EXPECT_EQ(lab->world().cells().size(), 1u);
}

TEST_F(LabFirstUseTest, TheLoadListIsSortedHoldsOnlyFilesAndTakesTheClickedName)
{
    // Each file ends with a comment naming it, so the loaded text shows which file was read.
    for (const char* name : {"b.zvr", "my rules.zvr", "A.zvr", "c.zvr"})
        writeFile(name, growerRules + "\n// " + name);
    // A folder whose name ends in .zvr must not be listed.
    std::filesystem::create_directory(folder / "folder.zvr");
    openTab("bottom_tab", 1);
    press("load_rules");
    ASSERT_EQ(lab->mode(), LabMode::LoadRulesDialog);
    // Each listed name ends with a newline, including the last.
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("_ld_TextBox")->getText(), "A.zvr\nb.zvr\nc.zvr\nmy rules.zvr\n");

    // One click takes the whole name into the field, blanks and all.
    const sf::Vector2i third = onLine("_ld_TextBox", 3);
    frame({moved(third), mouseButton(sf::Event::MouseButtonPressed, third),
           mouseButton(sf::Event::MouseButtonReleased, third)});
    EXPECT_EQ(ui.loadFileName(), "my rules.zvr");
    // A single click only fills the field; the dialog stays open.
    EXPECT_EQ(lab->mode(), LabMode::LoadRulesDialog);

    // A double click loads at once.
    const sf::Vector2i second = onLine("_ld_TextBox", 1);
    frame({moved(second), mouseButton(sf::Event::MouseButtonPressed, second),
           mouseButton(sf::Event::MouseButtonReleased, second),
           mouseButton(sf::Event::MouseButtonPressed, second),
           mouseButton(sf::Event::MouseButtonReleased, second)});
    EXPECT_EQ(lab->mode(), LabMode::RuleEditor);
    EXPECT_EQ(lab->ruleDocument().fileName(), "b.zvr");
    // The editor holds the file's exact text, the trailing comment included.
    EXPECT_EQ(editorText(), growerRules + "\n// b.zvr");
}
