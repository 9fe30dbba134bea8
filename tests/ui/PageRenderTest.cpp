/*
 * Renders the whole form into a real window in the states a user would see, saves each capture as
 * a PNG, and checks a handful of pixel colours. The PageRender fixture builds on
 * AttachedInterface. Its SetUp lays out the editor and fills the rule and placement labels. page()
 * switches the six panels in one call and always turns the text panes off. render() runs a frame,
 * draws, captures and saves. Each test picks a tab and a page, sets widgets directly, then reads
 * fixed pixel positions. Those positions only hold for the fixture's 1000 x 850 window.
 */
#include "UiFixture.h"

#include "gui/CheckBox.h"
#include "gui/ComboBox.h"
#include "gui/Knob.h"
#include "gui/RadioButton.h"
#include "gui/Tabs.h"
#include "gui/TextBox.h"
#include "ui/ControlColumn.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <functional>
#include <string>
#include <sys/stat.h>

// Draws every page state of the control column and every window over the dish
// into PNG files (pages/*.png beside the test) for a person to look at, and
// checks a few pixels that show the right page is on top.
namespace {

// render() clears to this colour before drawing. Any pixel that still equals it was covered by no
// widget, so equality with it proves a region is empty.
const sf::Color dishBackground(20, 24, 32);
// Fill colour of a shown panel or dialog body. The checks use exact equality, so changing the
// form's panel colour breaks every test that compares against it.
const sf::Color panelColor(80, 80, 80);
// The rule editor's text boxes, and what a dialog over them must hide.
const sf::Color editorBoxColor(34, 34, 34);
// A checked box or a chosen radio button is filled with blue (two shades).
bool isChecked(sf::Color pixel) { return pixel.b > 200 && pixel.r < 50; }

// Every test gets a freshly attached interface in the start state, with the rules label, placement
// list and editor layout already set.
class PageRender : public AttachedInterface {
protected:
    void SetUp() override {
        AttachedInterface::SetUp();
        // A fatal failure in the base SetUp means the window did not open or the form did not
        // attach, so ui cannot be used and the setup below is skipped.
        if (HasFatalFailure())
            return;
        // What the controller does at start.
        ui.layoutEditor(window);
        ui.setRulesInCpu("DEFAULT");
        ui.setPlacementStates({"MEDIUM", "Default_Blue", "Default_Yellow", "OBSTRUCTION"});
        // One frame lets the interface process these settings before a test changes anything.
        frame();
    }

    // Arguments follow the order of the six show calls. The text panes are forced off, so a test
    // that wants them must call showTextPanes(true) after page(), as the monitor test does.
    void page(bool iterate, bool sorter, bool monitor, bool field, bool manipulate, bool editor) {
        ui.showIteratePanel(iterate);
        ui.showCellSorterPanel(sorter);
        ui.showMonitorPanel(monitor);
        ui.showFieldPanel(field);
        ui.showManipulatePanel(manipulate);
        ui.showRuleEditor(editor);
        ui.showTextPanes(false);
    }

    // The order matters: first a frame so per-frame updates such as labels and colours are
    // applied, then clear, draw, and copy the window into a texture. The copy comes before
    // display(), because display() swaps buffers and the back buffer's content is then no longer
    // the drawn frame.
    sf::Image render(const std::string& name) {
        frame();
        window.clear(dishBackground);
        formOf(ui).draw();
        sf::Texture capture;
        capture.create(window.getSize().x, window.getSize().y);
        capture.update(window);
        window.display();
        sf::Image image = capture.copyToImage();
        std::string folder = std::string(ZORVANE_TEST_OUTPUT_DIR) + "/pages";
        // The result is ignored: if the folder already exists the call fails harmlessly. Any real
        // problem shows up in the saveToFile expectation below.
        mkdir(folder.c_str(), 0755);
        // A failed save is reported under the page's name, but the image is still returned, so the
        // pixel checks run anyway.
        EXPECT_TRUE(image.saveToFile(folder + "/" + name + ".png")) << name;
        return image;
    }

    // On the top strip, index 0 is the Blue/Yellow page, 1 the monitor and 2 the manipulate page,
    // as the tab-bit test in UserInterfaceTest shows.
    void selectTop(int index) { formOf(ui).get<gui::Tabs>("top_tab")->select(static_cast<std::size_t>(index)); }
    // On the bottom strip, index 0 is the field editor and 1 the rule editor.
    void selectBottom(int index) { formOf(ui).get<gui::Tabs>("bottom_tab")->select(static_cast<std::size_t>(index)); }
};

} // namespace

// No tab has been selected yet, so the column at x 150 and the dish at x 650 both keep the
// background at y 400. Only the tab strip at the top is drawn.
TEST_F(PageRender, StartShowsOnlyTheTabStrips) {
    sf::Image image = render("00_start");
    EXPECT_EQ(image.getPixel(150, 400), dishBackground) << "no page before a tab is chosen";
    EXPECT_EQ(image.getPixel(650, 400), dishBackground);
    EXPECT_NE(image.getPixel(50, 15), dishBackground) << "the top tab strip";
}

// The iterate panel fills the upper column (y 200) and the Blue/Yellow panel the lower (y 700).
// The rule editor is off, so the dish at x 650 stays empty.
TEST_F(PageRender, BlueYellowPage) {
    selectTop(0);
    page(true, true, false, false, false, false);
    sf::Image image = render("01_blue_yellow");
    EXPECT_EQ(image.getPixel(290, 200), panelColor) << "iterate panel";
    EXPECT_EQ(image.getPixel(290, 700), panelColor) << "Blue/Yellow panel";
    EXPECT_EQ(image.getPixel(650, 400), dishBackground);
}

TEST_F(PageRender, BlueYellowPageWithTheFieldOptionsAndToggleMode) {
    selectTop(0);
    page(true, true, false, false, false, false);
    formOf(ui).get<gui::CheckBox>("_it_useField")->setChecked(true);
    formOf(ui).get<gui::CheckBox>("IT_fancy_checkbox")->setChecked(true);
    formOf(ui).get<gui::RadioButton>("_it_toggle_RadioButton")->setChecked(true);
    // The Iterate latch is set directly, with Toggle chosen, so the next frame shows the button in
    // its iterating look without any click.
    ui.stateBits.set(Iterate);
    frame();
    sf::Image image = render("02_blue_yellow_field_toggle_on");
    // These coordinates depend on the iterate panel's layout in the form. isChecked looks only for
    // the blue fill, so the exact shade does not matter.
    EXPECT_TRUE(isChecked(image.getPixel(195, 97))) << "Fancy Graphics checked";
    EXPECT_TRUE(isChecked(image.getPixel(195, 165))) << "Use Field checked";
    EXPECT_FALSE(isChecked(image.getPixel(195, 117))) << "Draw Vectors left alone";
    // The mode radio buttons sit in a column at x 93. Toggle is at y 164 and Step at y 124.
    EXPECT_TRUE(isChecked(image.getPixel(93, 164))) << "Toggle chosen";
    EXPECT_FALSE(isChecked(image.getPixel(93, 124))) << "Step no longer chosen";
    // Draw Field and Draw Orient. show only while Use Field is checked.
    EXPECT_NE(image.getPixel(203, 189), panelColor) << "Draw Field box";
    EXPECT_NE(image.getPixel(203, 213), panelColor) << "Draw Orient. box";
    // While iterating, the Iterate button's label is green.
    bool greenLabel = false;
    // The whole 56 x 24 area around the label is scanned for any green-dominant pixel, because a
    // single fixed pixel could fall between the glyphs.
    for (unsigned y = 134; y < 158; ++y)
        for (unsigned x = 16; x < 72; ++x) {
            const sf::Color pixel = image.getPixel(x, y);
            greenLabel = greenLabel || (pixel.g > 150 && pixel.r < 100 && pixel.b < 100);
        }
    EXPECT_TRUE(greenLabel) << "Iterate label";
}

// The first capture has no panes. Then the panes are switched on and filled. The rule viewer spans
// y 475 to 690 and the debug pane y 695 to 850 (see LayoutAtTheStartSize), so y 550 and y 800 land
// inside them while y 300 above stays dish.
TEST_F(PageRender, MonitorPageWithTheTextPanes) {
    selectTop(1);
    page(true, false, true, false, false, false);
    formOf(ui).get<gui::CheckBox>("cr_manualPlacement_Checkbox")->setChecked(true);
    formOf(ui).get<gui::ComboBox>("cr_ManualPlacementComboBox")->setSelectedItemByIndex(0);
    ui.setMonitorText("CELL 12 (Default_Blue)\nACTUAL_AREA: 64\nGOAL_AREA: 64\n");
    sf::Image plain = render("03_monitor");
    EXPECT_EQ(plain.getPixel(290, 700), panelColor) << "monitor panel";

    formOf(ui).get<gui::CheckBox>("_cr_debugcheckbox")->setChecked(true);
    ui.showTextPanes(true);
    ui.setRuleViewerText("CELL_STATES:\nAlpha\n\nRULES:\n");
    // The twelve appended lines put text into the debug pane before the second capture.
    for (int i = 0; i < 12; ++i)
        ui.appendDebugText("iteration " + std::to_string(i) + ": POISSON[0.5] true\n");
    sf::Image panes = render("04_monitor_debugging");
    EXPECT_NE(panes.getPixel(650, 800), dishBackground) << "debug pane";
    EXPECT_NE(panes.getPixel(650, 550), dishBackground) << "rule viewer";
    EXPECT_EQ(panes.getPixel(650, 300), dishBackground);
}

// Only the manipulate panel is shown, so the column is grey at y 200 and still empty at y 400
// below it.
TEST_F(PageRender, ManipulatePage) {
    selectTop(2);
    page(false, false, false, false, true, false);
    formOf(ui).get<gui::RadioButton>("manipu_rb_move")->setChecked(true);
    sf::Image image = render("05_manipulate");
    EXPECT_EQ(image.getPixel(290, 200), panelColor);
    EXPECT_EQ(image.getPixel(150, 400), dishBackground);
}

// The knob angle and the field label are set so they show up in the capture. The panel reaches y
// 500 but not y 600.
TEST_F(PageRender, FieldEditorPage) {
    selectBottom(0);
    page(false, false, false, true, false, false);
    formOf(ui).get<gui::Knob>("field_knob")->setValue(45);
    ui.setFieldInCpu("*.png");
    sf::Image image = render("06_field_editor");
    EXPECT_EQ(image.getPixel(290, 500), panelColor);
    EXPECT_EQ(image.getPixel(150, 600), dishBackground);
}

// The rule editor window starts at x = ControlColumn::width, which is 300 at this window size. Its
// border is the first black column, with nothing drawn between it and the control column.
TEST_F(PageRender, RuleEditorWithAndWithoutTheGuide) {
    selectBottom(1);
    page(false, false, false, false, false, true);
    ui.loadIntoEditor("CELL_STATES:\nAlpha\nBeta\n\nRULES:\nAlpha:\nPOISSON[0.01] :: MITOSIS\n", "example.zvr");
    ui.showUnsavedMarker(true);
    ui.setErrorText("Succesfully compiled.");
    sf::Image plain = render("07_rule_editor");
    EXPECT_EQ(plain.getPixel(290, 400), panelColor) << "editor panel";
    EXPECT_NE(plain.getPixel(650, 400), dishBackground) << "editor window over the dish";
    // The editor's left border lies right beside the control column.
    const unsigned column = ControlColumn::width;
    EXPECT_EQ(plain.getPixel(column - 1, 400), dishBackground);
    EXPECT_EQ(plain.getPixel(column, 400), sf::Color::Black) << "editor border";
    EXPECT_NE(plain.getPixel(column + 1, 400), sf::Color::Black);

    // Without the guide, the rule text box is 645 pixels high (see LayoutAtTheStartSize), so the
    // row at y 440 still lies inside it.
    EXPECT_EQ(plain.getPixel(650, 440), editorBoxColor) << "rule text box reaches down";

    ui.showSyntaxGuide(true);
    // Box sizes are computed in layoutEditor, so it is called again so the boxes account for the
    // guide just shown. The text box shrinks to 385 high and the row at y 440 falls in the gap
    // above the guide.
    ui.layoutEditor(window);
    sf::Image guide = render("08_rule_editor_guide");
    // The rule text box ends above the guide, which has a scroll bar.
    EXPECT_EQ(guide.getPixel(650, 440), panelColor) << "gap between the rule text and the guide";
    EXPECT_EQ(guide.getPixel(650, 600), editorBoxColor) << "guide";
    // x 982 is close to the editor's right edge at x 1000, where the guide's scroll bar is drawn.
    EXPECT_NE(guide.getPixel(982, 478), editorBoxColor) << "guide's scroll bar";
}

// The three dialogs and the field-image save dialog are opened one after another. Each capture
// checks a pixel that the previous dialog covered, which proves that closing a dialog really
// removes it.
TEST_F(PageRender, DialogsOverTheRuleEditor) {
    selectBottom(1);
    page(false, false, false, false, false, true);
    ui.setDialogKind(DialogKind::Rules);
    ui.openLoadDialog(window, DialogKind::Rules);
    formOf(ui).get<gui::TextBox>("_ld_TextBox")->setText("cells.zvr\nsorting.zvr\n");
    // An empty reason shows the load error label with the form's own text, so the capture includes
    // it.
    ui.showLoadError("");
    // Each dialog hangs from the top of the editor, centred over it, with a
    // black border; the one closed before it leaves the editor's box showing.
    sf::Image load = render("09_load_dialog");
    // The editor spans x 300 to 1000, so its centre is 650. A load dialog 400 wide centred there
    // starts at 650 - 200 = 450.
    EXPECT_EQ(load.getPixel(450, 200), sf::Color::Black) << "load dialog's left border";
    EXPECT_EQ(load.getPixel(650, 300), panelColor) << "load dialog";
    EXPECT_EQ(load.getPixel(650, 400), editorBoxColor) << "below the load dialog";
    ui.closeLoadDialog();

    ui.openSaveDialog(window, "cells.zvr");
    // The save error label is made visible only so that it appears in the capture.
    formOf(ui).get("_sd_saveError")->setVisible(true);
    sf::Image save = render("10_save_dialog");
    EXPECT_EQ(save.getPixel(465, 80), sf::Color::Black) << "save dialog's left border";
    EXPECT_EQ(save.getPixel(836, 80), sf::Color::Black) << "save dialog's right border";
    EXPECT_EQ(save.getPixel(650, 120), panelColor) << "save dialog";
    // The point (650, 300) was inside the load dialog in the previous capture. Now it must show
    // the editor's text box again.
    EXPECT_EQ(save.getPixel(650, 300), editorBoxColor) << "the load dialog is gone";
    ui.closeSaveDialog();

    ui.setPromptFileName("cells.zvr");
    ui.openUnsavedPrompt(window);
    sf::Image prompt = render("11_unsaved_prompt");
    EXPECT_EQ(prompt.getPixel(475, 100), sf::Color::Black) << "prompt's left border";
    EXPECT_EQ(prompt.getPixel(650, 170), panelColor) << "prompt";
    // x 470 lies inside the closed save dialog's span (465 to 836) but left of the prompt's border
    // at 475.
    EXPECT_EQ(prompt.getPixel(470, 120), editorBoxColor) << "the save dialog is gone";
    ui.closeUnsavedPrompt();

    ui.setDialogKind(DialogKind::FieldImage);
    ui.openSaveDialog(window, "field.png");
    sf::Image field = render("12_save_field_dialog");
    EXPECT_EQ(field.getPixel(465, 80), sf::Color::Black) << "field dialog's left border";
    EXPECT_EQ(field.getPixel(650, 120), panelColor) << "field dialog";
    // y 170 was inside the prompt's body. The field dialog is shorter, so below it the editor box
    // shows.
    EXPECT_EQ(field.getPixel(650, 170), editorBoxColor) << "the prompt is gone";
}

TEST_F(PageRender, TinyWindowStillDrawsTheEditor) {
    // The window manager may apply a resize late, so the test polls for up to 50 x 10 ms. The
    // assertion stops the test if the size never arrives.
    window.setSize({400, 200});
    for (int i = 0; i < 50 && window.getSize() != sf::Vector2u(400, 200); ++i)
        sf::sleep(sf::milliseconds(10));
    ASSERT_EQ(window.getSize(), sf::Vector2u(400, 200));
    // The Resized event tells the interface about the new size. Without it the layout would still
    // use the old one.
    frame({frameEvents::resized(400, 200)});
    selectBottom(1);
    page(false, false, false, false, false, true);
    ui.showSyntaxGuide(true);
    ui.layoutEditor(window);
    ui.loadIntoEditor("CELL_STATES:\nAlpha\n", "tiny.zvr");
    // The rule text box would be -265 pixels high; the toolkit decides what that means.
    EXPECT_EQ(formOf(ui).get("_ed_ChildWindow")->getSize(), sf::Vector2f(100, 200));
    EXPECT_EQ(formOf(ui).get("_ed_syntaxTextBox")->getSize(), sf::Vector2f(80, 240));
    sf::Image image = render("13_tiny_window_editor");
    // The capture still has the window's real size, so drawing went ahead despite the oversized
    // boxes.
    EXPECT_EQ(image.getSize(), sf::Vector2u(400, 200));
}
