/*
 * Builds the program's form text with buildForm, loads it into a fresh gui::Gui before each test,
 * and checks the loaded widget tree against the tables declared here. Each table row names a
 * widget, and the tests fetch it by name through the fixture's get or root.get. Some tests instead
 * walk the whole tree with visit, so every widget is checked, including those missing from a
 * table. The tests cover layout, slider ranges, picture atlas rectangles, label alignment, mouse
 * transparency, box options, window and tab settings, shared renderers, radio grouping and the
 * free room of the iterate panel.
 */
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/ChildWindow.h"
#include "gui/ComboBox.h"
#include "gui/EditBox.h"
#include "gui/Gui.h"
#include "gui/Knob.h"
#include "gui/Label.h"
#include "gui/Panel.h"
#include "gui/Picture.h"
#include "gui/RadioButton.h"
#include "gui/Slider.h"
#include "gui/Tabs.h"
#include "gui/TextBox.h"
#include "ui/FormText.h"

#include <functional>
#include <iterator>
#include <set>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// The pixel contract of the form: where every widget stands, how big it is,
// what it says and whether it shows at the start. The pages, the end-to-end
// tests and users' muscle memory rely on these places, so a change here is a
// change of the program's face, made on purpose. Parent "" is the GUI root;
// a text of nullptr and a text size of 0 are not checked. The names are
// written out rather than taken from ui/WidgetNames.h, so that a renamed
// constant cannot move a widget unnoticed.
struct ExpectedWidget {
    const char* type;
    const char* name;
    const char* parent;
    // Position is relative to the parent (see the point test below, which subtracts it from
    // panel-local points). All four numbers go through EXPECT_FLOAT_EQ, so fractional sizes such
    // as 107.2 or 32.5161 must match the loaded value to within a few float units, not just
    // roughly.
    float x, y, width, height;
    const char* text;
    unsigned textSize;
    bool visible;
};

// The row order does not matter, since each row is looked up by name. The row count is compared
// with the number of widgets visit finds, so a widget added to or removed from the form needs its
// row added or removed here too.
const ExpectedWidget expectedWidgets[] = {
    {"Panel", "_iteratePanel", "", 4, 60, 292, 220, nullptr, 0, true},
    {"Tabs", "top_tab", "", 4, 0, 292, 30, nullptr, 13, true},
    {"Panel", "cellSorter_Panel", "", 4, 280, 292, 560, nullptr, 0, false},
    {"Panel", "cellRules_Panel", "", 4, 280, 292, 480, nullptr, 0, true},
    {"ChildWindow", "_sd_ChildWindow", "", 380, 90, 370, 70, nullptr, 0, true},
    {"ChildWindow", "_ld_ChildWindow", "", 380, 280, 400, 280, nullptr, 0, true},
    {"ChildWindow", "_ed_ChildWindow", "", 348, 50, 780, 735, nullptr, 0, true},
    {"ChildWindow", "_wts_ChildWindow", "", 340, 230, 350, 120, nullptr, 0, false},
    {"Panel", "Field_Panel", "", 4, 60, 292, 500, nullptr, 0, false},
    {"Panel", "manipulate_panel", "", 4, 60, 292, 220, nullptr, 0, false},
    {"Tabs", "bottom_tab", "", 4, 30, 292, 30, nullptr, 13, true},
    {"Panel", "Editor_Panel", "", 4, 60, 292, 750, nullptr, 0, true},
    {"TextBox", "_debug_textbox", "", 434, 660, 608, 155, nullptr, 10, false},
    {"TextBox", "rule_viewer", "", 430, 420, 598, 215, nullptr, 10, false},
    {"Button", "_it_iterateButton", "_iteratePanel", 10, 70, 60, 30, "Iterate", 13, true},
    {"RadioButton", "_it_step_RadioButton", "_iteratePanel", 80, 55, 18, 18, "Step", 10, true},
    {"RadioButton", "_it_momentary_RadioButton", "_iteratePanel", 80, 75, 18, 18, "Momentary", 10, true},
    {"RadioButton", "_it_toggle_RadioButton", "_iteratePanel", 80, 95, 18, 18, "Toggle", 10, true},
    {"Slider", "_it_speed_Slider", "_iteratePanel", 20, 130, 110, 10, nullptr, 0, true},
    {"Label", "_it_speed_Label", "_iteratePanel", 20, 111, 107.2, 18, "Speed", 10, true},
    {"Slider", "_it_flux_Slider", "_iteratePanel", 20, 168, 220, 10, nullptr, 0, true},
    {"Label", "_it_flux_Label", "_iteratePanel", 20, 152, 147.2, 18, "Membrane Flux", 10, true},
    {"Label", "_it_rule_loaded_label", "_iteratePanel", 20, 185, 250, 18, "Rules in CPU:", 10, true},
    {"Button", "_it_clear", "_iteratePanel", 10, 10, 60, 30, "Clear", 13, true},
    {"CheckBox", "_it_drawGradient", "_iteratePanel", 180, 72, 18, 18, "Draw Gradients", 10, true},
    {"CheckBox", "_it_drawField", "_iteratePanel", 190, 120, 18, 18, "Draw Field", 10, true},
    {"CheckBox", "_it_drawOrientations", "_iteratePanel", 190, 144, 18, 18, "Draw Orient.", 10, true},
    {"Label", "_it_Field_in_memory", "_iteratePanel", 20, 205, 250, 18, "Field in CPU:  NONE", 10, true},
    {"CheckBox", "_it_useField", "_iteratePanel", 180, 96, 18, 18, "Use Field", 10, true},
    {"CheckBox", "IT_fancy_checkbox", "_iteratePanel", 180, 24, 18, 18, "Fancy Graphics", 10, true},
    {"Label", "Label1", "_iteratePanel", 100, 10, 177.2, 32.5161, "Label", 13, false},
    {"CheckBox", "draw_vector_checkbox", "_iteratePanel", 180, 48, 18, 18, "Draw Vectors", 10, true},
    {"Button", "_it_saveDish", "_iteratePanel", 80, 6, 92, 20, "Save Dish", 13, true},
    {"Button", "_it_loadDish", "_iteratePanel", 80, 30, 92, 20, "Load Dish", 13, true},
    {"CheckBox", "_it_record", "_iteratePanel", 180, 0, 18, 18, "Record", 10, true},
    {"CheckBox", "_it_plot", "_iteratePanel", 10, 46, 18, 18, "Plot", 10, true},
    {"Label", "record_status_label", "", 310, 6, 680, 38, "", 12, false},
    {"Picture", "cs_BlueSelfPic", "cellSorter_Panel", 30, 40, 68, 34, nullptr, 0, true},
    {"Picture", "cs_BlueBluePic", "cellSorter_Panel", 30, 130, 68, 34, nullptr, 0, true},
    {"Picture", "cs_BlueMediumPic", "cellSorter_Panel", 30, 220, 68, 34, nullptr, 0, true},
    {"Picture", "cs_YellowSelfPic", "cellSorter_Panel", 180, 40, 68, 34, nullptr, 0, true},
    {"Picture", "cs_YellowYellowfPic", "cellSorter_Panel", 180, 130, 68, 34, nullptr, 0, true},
    {"Picture", "cs_YellowMediumPic", "cellSorter_Panel", 180, 220, 68, 34, nullptr, 0, true},
    {"Picture", "cs_BlueYellowPic", "cellSorter_Panel", 110, 300, 68, 34, nullptr, 0, true},
    {"Slider", "cs_BlueSelf_Slider", "cellSorter_Panel", 10, 80, 120, 13, nullptr, 0, true},
    {"Slider", "cs_BlueMedium_Slider", "cellSorter_Panel", 10, 260, 120, 13, nullptr, 0, true},
    {"Slider", "cs_BlueBlue_Slider", "cellSorter_Panel", 10, 170, 120, 13, nullptr, 0, true},
    {"Slider", "cs_BlueYellow_Slider", "cellSorter_Panel", 80, 340, 120, 13, nullptr, 0, true},
    {"Slider", "cs_YellowYellow_Slider", "cellSorter_Panel", 150, 170, 120, 13, nullptr, 0, true},
    {"Slider", "cs_YellowSelf_Slider", "cellSorter_Panel", 150, 80, 120, 13, nullptr, 0, true},
    {"Slider", "cs_YellowMedium_Slider", "cellSorter_Panel", 150, 260, 120, 13, nullptr, 0, true},
    {"Label", "cs_BlueSelf_SliderLabel", "cellSorter_Panel", 90, 50, 38, 18, "", 12, true},
    {"Label", "cs_BlueMedium_SliderLabel", "cellSorter_Panel", 90, 230, 38, 18, "", 12, true},
    {"Label", "cs_BlueBlue_SliderLabel", "cellSorter_Panel", 90, 140, 38, 18, "", 12, true},
    {"Label", "cs_BlueYellow_SliderLabel", "cellSorter_Panel", 80, 310, 38, 18, "", 12, true},
    {"Label", "cs_YellowYellow_SliderLabel", "cellSorter_Panel", 150, 140, 38, 18, "", 12, true},
    {"Label", "cs_YellowMedium_SliderLabel", "cellSorter_Panel", 150, 230, 38, 18, "", 12, true},
    {"Label", "cs_BlueSelf_Label", "cellSorter_Panel", 10, 20, 107.2, 18, "Blue - Self", 13, true},
    {"Label", "cs_BlueMedium_Label", "cellSorter_Panel", 10, 200, 107.2, 18, "Blue - Medium", 13, true},
    {"Label", "cs_BlueBlue_Label", "cellSorter_Panel", 10, 110, 107.2, 18, "Blue - Blue", 13, true},
    {"Label", "cs_BlueYellow_Label", "cellSorter_Panel", 90, 280, 107.2, 18, "Blue - Yellow", 13, true},
    {"Label", "cs_YellowYellow_Label", "cellSorter_Panel", 160, 110, 107.2, 18, "Yellow - Yellow", 13, true},
    {"Label", "cs_YellowMedium_Label", "cellSorter_Panel", 160, 200, 107.2, 18, "Yellow - Medium", 13, true},
    {"Label", "cs_YellowSelf_Label", "cellSorter_Panel", 160, 20, 107.2, 18, "Yellow - Self", 13, true},
    {"Label", "cs_YellowSelf_SliderLabel", "cellSorter_Panel", 150, 50, 38, 18, "", 12, true},
    {"Picture", "cs_blueSizefPic", "cellSorter_Panel", 50, 360, 54, 54, nullptr, 0, true},
    {"Picture", "cs_yellowSizefPic", "cellSorter_Panel", 180, 360, 54, 54, nullptr, 0, true},
    {"Slider", "cs_blueSize_slider", "cellSorter_Panel", 10, 410, 120, 13, nullptr, 0, true},
    {"Slider", "cs_yellowSize_slider", "cellSorter_Panel", 150, 410, 120, 13, nullptr, 0, true},
    {"Label", "cs_BlueSize_SliderLabel", "cellSorter_Panel", 10, 380, 27.2, 18, "", 13, true},
    {"Label", "cs_YellowSize_SliderLabel", "cellSorter_Panel", 240, 380, 27.2, 18, "", 13, true},
    {"Slider", "cs_colSlider", "cellSorter_Panel", 50, 450, 16, 90, nullptr, 0, true},
    {"Slider", "cs_rowSlider", "cellSorter_Panel", 80, 530, 130, 16, nullptr, 0, true},
    {"Button", "cs_clear_Button", "cellSorter_Panel", 80, 450, 130, 67.6667, "Place New Grid", 13, true},
    {"Label", "cr_manualPlacement_label", "cellRules_Panel", 10, 10, 267.2, 18.7923, "Manual Placement", 14, true},
    {"Label", "cr_cell_stateLabel", "cellRules_Panel", 10, 30, 267.2, 18, "Cell State", 10, true},
    {"ComboBox", "cr_ManualPlacementComboBox", "cellRules_Panel", 63, 44, 160, 28, nullptr, 13, true},
    {"CheckBox", "cr_manualPlacement_Checkbox", "cellRules_Panel", 39, 48, 18, 18, "", 13, true},
    {"TextBox", "monitor_textbox", "cellRules_Panel", 7, 120, 278, 325, "", 9, true},
    {"Label", "cr_press_space_label", "cellRules_Panel", 10, 100, 267.2, 18, "[SPACE to monitor cell under cursor]", 10, true},
    {"CheckBox", "_cr_debugcheckbox", "cellRules_Panel", 10, 454, 18, 18, "Debug Monitored Cell", 13, true},
    {"Label", "Label2", "cellRules_Panel", 10, 74, 267.2, 18, "[ENTER starts new cell]\n", 10, true},
    {"EditBox", "_sd_editBox", "_sd_ChildWindow", 20, 20, 230, 28, nullptr, 13, true},
    {"Button", "_sd_saveButton", "_sd_ChildWindow", 270, 20, 77, 20, "Save", 13, true},
    {"Label", "_sd_saveError", "_sd_ChildWindow", 1.39999, 0, 367.2, 18, "*** Error Saving ***", 14, false},
    {"Label", "_sd_extension_label", "_sd_ChildWindow", 0, 50, 367.2, 18, "[Extension .ZVR will be automatically added to file name]", 11, true},
    {"Label", "_ld_Label", "_ld_ChildWindow", 30, 210, 337.2, 18, "*** Error Opening File ***", 13, true},
    {"TextBox", "_ld_TextBox", "_ld_ChildWindow", 30, 20, 338, 156.528, "", 13, true},
    {"EditBox", "_ld_EditBox", "_ld_ChildWindow", 30, 180, 220, 28, nullptr, 13, true},
    {"Button", "_ld_loadButton", "_ld_ChildWindow", 280, 180, 90, 22, "Load", 13, true},
    {"Label", "_ld_Position_File_Error", "_ld_ChildWindow", 10, 240, 367.2, 38, "Label", 13, true},
    {"TextBox", "_ed_TextBox", "_ed_ChildWindow", 10, 20, 758, 317.952, "", 18, true},
    {"TextBox", "_ed_errorTextBox", "_ed_ChildWindow", 10, 590, 758, 115, "", 13, true},
    {"Label", "_ed_filenameLabel", "_ed_ChildWindow", 10, 0, 447.2, 28, "", 14, true},
    {"Label", "_ed_unsaved", "_ed_ChildWindow", 310, 0, 77.2, 18, "[unsaved]", 13, true},
    {"TextBox", "_ed_syntaxTextBox", "_ed_ChildWindow", 10, 350, 758, 240, "", 18, true},
    {"Button", "_wts_save_button", "_wts_ChildWindow", 10, 80, 90, 22, "Save", 13, true},
    {"Button", "_wts_discard", "_wts_ChildWindow", 130, 80, 90, 20, "Discard", 13, true},
    {"Button", "_wts_cancel", "_wts_ChildWindow", 250, 80, 90, 22, "Cancel", 13, true},
    {"Label", "_wts_notification", "_wts_ChildWindow", 0, 40, 347.2, 32.1936, "File has been modified.\nDo you wish to save your changes?", 13, true},
    {"Label", "_wts_filename", "_wts_ChildWindow", 0, 10, 347.2, 28, "", 18, true},
    {"RadioButton", "_field_rb_0", "Field_Panel", 100, 130, 18, 18, "Field Value 0", 13, true},
    {"RadioButton", "_field_rb_1", "Field_Panel", 100, 180, 18, 18, "Field Value 1", 13, true},
    {"RadioButton", "_field_rb_2", "Field_Panel", 100, 230, 18, 18, "Field Value 2", 13, true},
    {"RadioButton", "_field_rb_3", "Field_Panel", 100, 280, 18, 18, "Field Value 3", 13, true},
    {"RadioButton", "_field_rb_4", "Field_Panel", 100, 330, 18, 18, "Field Value 4", 13, true},
    {"Picture", "_field_swatch_0", "Field_Panel", 30, 120, 44, 44, nullptr, 0, true},
    {"Picture", "_field_swatch_1", "Field_Panel", 30, 170, 44, 44, nullptr, 0, true},
    {"Picture", "_field_swatch_2", "Field_Panel", 30, 220, 44, 44, nullptr, 0, true},
    {"Picture", "_field_swatch_3", "Field_Panel", 30, 270, 44, 44, nullptr, 0, true},
    {"Picture", "_field_swatch_4", "Field_Panel", 30, 320, 44, 44, nullptr, 0, true},
    {"Slider", "field_brushsize", "Field_Panel", 30, 390, 230, 16, nullptr, 0, true},
    {"Label", "field_brushsize_label", "Field_Panel", 4, 370, 277.2, 18, "Brush Size", 13, true},
    {"Button", "field_save", "Field_Panel", 170, 20, 108, 30, "Save Field", 13, true},
    {"Button", "field_load", "Field_Panel", 10, 20, 108, 30, "Load Field", 13, true},
    {"Button", "field_clear", "Field_Panel", 170, 60, 108, 30, "Clear Field", 13, true},
    {"CheckBox", "_ft_Adjust_Checkbox", "Field_Panel", 30, 420, 18, 18, "   Adjust Default Presumed Location", 10, true},
    {"Knob", "field_knob", "Field_Panel", 20, 445, 40, 40, nullptr, 0, true},
    {"Label", "knob_label", "Field_Panel", 63, 460, 207.2, 18, "Adjust Default Presumed Orientation", 10, true},
    {"Label", "knob_value_label", "Field_Panel", 70, 470, 147.2, 18, "0", 13, true},
    {"RadioButton", "manipu_rb_select", "manipulate_panel", 90, 40, 28, 28, "Select", 12, true},
    {"RadioButton", "manipu_rb_deselect", "manipulate_panel", 90, 80, 28, 28, "Deselect", 12, true},
    {"RadioButton", "manipu_rb_move", "manipulate_panel", 90, 120, 28, 28, "Move Selected Cells", 12, true},
    {"Button", "manip_kill", "manipulate_panel", 70, 170, 138, 26, "Kill Selected Cells", 13, true},
    {"Button", "compile_rules", "Editor_Panel", 90, 60, 108, 30, "Compile Rules", 13, true},
    {"Button", "save_rules", "Editor_Panel", 170, 20, 108, 30, "Save Rules", 13, true},
    {"Button", "load_rules", "Editor_Panel", 10, 20, 108, 30, "Load Rules", 13, true},
    {"Button", "syntax_guide_button", "Editor_Panel", 90, 230, 108, 30, "Syntax Guide", 13, true},
};

// Every field is compared with EXPECT_FLOAT_EQ. A step of 0.25 (the flux slider, 1 to 35, default
// 10) is exactly representable, so the comparison is exact in practice.
struct ExpectedSlider {
    const char* name;
    float minimum, maximum, step, value;
};

// Only cs_colSlider is expected to be vertical; the test derives that from the name rather than
// from a field here. It matches its 16 x 90 size in expectedWidgets, against 130 x 16 for
// cs_rowSlider.
const ExpectedSlider expectedSliders[] = {
    {"_it_speed_Slider", 1, 12, 1, 1},
    {"_it_flux_Slider", 1, 35, 0.25, 10},
    {"cs_BlueSelf_Slider", -50, 50, 0.5, -20},
    {"cs_BlueMedium_Slider", -50, 50, 0.5, 3},
    {"cs_BlueBlue_Slider", -50, 50, 0.5, -6},
    {"cs_BlueYellow_Slider", -50, 50, 0.5, 4},
    {"cs_YellowYellow_Slider", -50, 50, 0.5, -6},
    {"cs_YellowSelf_Slider", -50, 50, 0.5, -20},
    {"cs_YellowMedium_Slider", -50, 50, 0.5, 3},
    {"cs_blueSize_slider", 10, 500, 1, 64},
    {"cs_yellowSize_slider", 10, 500, 1, 64},
    {"cs_colSlider", 10, 35, 1, 20},
    {"cs_rowSlider", 10, 35, 1, 20},
    {"field_brushsize", 5, 50, 1, 5},
};

// part is the texture rectangle as left, top, width, height. transparentTexture is the renderer's
// "transparenttexture" flag. ignoresMouse must agree with mouseTransparentWidgets, because the
// label test checks every widget against that list.
struct ExpectedPicture {
    const char* name;
    sf::IntRect part;
    bool transparentTexture;
    bool ignoresMouse;
};

// _field_swatch_0 and _field_swatch_1 are the only rows with ignoresMouse true, and they are the
// only pictures in mouseTransparentWidgets; changing one list without the other makes one of the
// two tests fail.
const ExpectedPicture expectedPictures[] = {
    {"cs_BlueSelfPic", {0, 209, 128, 64}, true, false},
    {"cs_BlueBluePic", {0, 273, 128, 64}, true, false},
    {"cs_BlueMediumPic", {0, 337, 128, 64}, true, false},
    {"cs_YellowSelfPic", {128, 209, 128, 64}, true, false},
    {"cs_YellowYellowfPic", {128, 273, 128, 64}, true, false},
    {"cs_YellowMediumPic", {128, 337, 128, 64}, false, false},
    {"cs_BlueYellowPic", {0, 401, 128, 64}, true, false},
    {"cs_blueSizefPic", {128, 401, 64, 64}, false, false},
    {"cs_yellowSizefPic", {192, 401, 64, 64}, false, false},
    {"_field_swatch_0", {256, 209, 64, 64}, true, true},
    {"_field_swatch_1", {256, 273, 64, 64}, false, true},
    {"_field_swatch_2", {256, 337, 64, 64}, false, false},
    {"_field_swatch_3", {256, 401, 64, 64}, false, false},
    {"_field_swatch_4", {320, 209, 64, 64}, false, false},
};

// Used as a set: a Label listed here must be centred, and every Label not listed must not be. A
// new centred label therefore needs an entry, and a new label of any alignment is still checked.
const char* const centredLabels[] = {
    "cs_BlueSelf_SliderLabel", "cs_BlueMedium_SliderLabel", "cs_BlueBlue_SliderLabel", "cs_BlueYellow_SliderLabel",
    "cs_YellowYellow_SliderLabel", "cs_YellowMedium_SliderLabel", "cs_BlueSelf_Label", "cs_BlueMedium_Label",
    "cs_BlueBlue_Label", "cs_BlueYellow_Label", "cs_YellowYellow_Label", "cs_YellowMedium_Label",
    "cs_YellowSelf_Label", "cs_YellowSelf_SliderLabel", "cs_BlueSize_SliderLabel", "cs_YellowSize_SliderLabel",
    "cr_manualPlacement_label", "cr_cell_stateLabel", "cr_press_space_label", "Label2", "_sd_saveError",
    "_sd_extension_label", "_ld_Label", "_ld_Position_File_Error", "_ed_unsaved", "_wts_notification",
    "_wts_filename", "field_brushsize_label", "knob_value_label"};

// Checked against every widget in the tree, of any kind. A widget must ignore mouse events exactly
// when its name is here, so a name missing from this list means that widget is expected to take
// the mouse.
const char* const mouseTransparentWidgets[] = {
    "_it_speed_Label", "_it_flux_Label", "record_status_label", "cr_cell_stateLabel", "_sd_saveError", "_ld_Label",
    "_ed_filenameLabel", "_field_swatch_0", "_field_swatch_1", "field_brushsize_label"};

// The casts are tried in the order written, and the first that matches supplies the text. A widget
// matching none gives "<no text>", which no row's expected text equals, so a row giving text for
// such a widget fails instead of passing silently.
std::string textOf(const gui::Widget& widget) {
    if (auto button = dynamic_cast<const gui::Button*>(&widget))
        return button->getText();
    if (auto label = dynamic_cast<const gui::Label*>(&widget))
        return label->getText();
    if (auto toggle = dynamic_cast<const gui::RadioButton*>(&widget))
        return toggle->getText();
    if (auto box = dynamic_cast<const gui::TextBox*>(&widget))
        return box->getText();
    if (auto edit = dynamic_cast<const gui::EditBox*>(&widget))
        return edit->getText();
    return "<no text>";
}

// Depth-first and pre-order: each child is passed to action before its own children. The container
// passed in is never passed to action itself, so visiting the root counts only its descendants,
// which is what expectedWidgets lists.
void visit(const gui::Container& container, const std::function<void(const gui::Widget&)>& action) {
    for (const auto& child : container.getWidgets()) {
        action(*child);
        // Only children that are containers (panels, child windows and the like) are descended
        // into; other widgets end the branch.
        if (auto inner = std::dynamic_pointer_cast<gui::Container>(child))
            visit(*inner, action);
    }
}

// The form as the program loads it, from a working directory holding icons.png.
class Form : public ::testing::Test {
protected:
    // Runs before every test, so each test sees a freshly loaded form and changes such as checking
    // radio buttons do not leak into the next test. A fatal failure here stops the test body from
    // running.
    void SetUp() override {
        std::stringstream text;
        buildForm(text);
        std::string error;
        // On failure the loader leaves its reason in error, which the assertion prints.
        loaded = root.loadWidgetsFromStream(text, error);
        ASSERT_TRUE(loaded) << error;
    }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void. Callers follow with ASSERT_TRUE on the result before using it, so the
    // widget's name is reported once here and the test still stops.
    template <typename T>
    std::shared_ptr<T> get(const std::string& name) {
        auto widget = root.get<T>(name);
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    // The tree under test; widgets are reached by name from here.
    gui::Gui root;
    // Set by SetUp from the loader's result.
    bool loaded = false;
};

} // namespace

TEST_F(Form, TopLevelWidgetsComeInDrawingOrder) {
    // The recording line comes early, so that every window and pane over
    // the dish covers it.
    const char* const order[] = {"_iteratePanel",    "record_status_label", "top_tab",         "cellSorter_Panel",
                                 "cellRules_Panel",  "_sd_ChildWindow",     "_ld_ChildWindow", "_ed_ChildWindow",
                                 "_wts_ChildWindow", "Field_Panel",         "manipulate_panel", "bottom_tab",
                                 "Editor_Panel",     "_debug_textbox",      "rule_viewer"};
    // Only the root's direct children are compared here; nested widgets come in the table test
    // below.
    const auto& widgets = root.getWidgets();
    // Asserting the count first keeps the index loop within order, and a size mismatch stops the
    // test before positions are compared.
    ASSERT_EQ(widgets.size(), std::size(order));
    for (std::size_t i = 0; i < widgets.size(); ++i)
        EXPECT_EQ(widgets[i]->getWidgetName(), order[i]) << "position " << i;
}

TEST_F(Form, EveryWidgetHasItsTypeParentPlaceTextAndVisibility) {
    std::size_t total = 0;
    // Counts every descendant of the root, so an extra widget anywhere in the tree, even one with
    // a unique name, fails the count.
    visit(root.getContainer(), [&total](const gui::Widget&) { ++total; });
    EXPECT_EQ(total, std::size(expectedWidgets)) << "widgets in the tree";

    for (const ExpectedWidget& expected : expectedWidgets) {
        SCOPED_TRACE(expected.name);
        // Looked up by name from the root, so the row's parent is checked separately below.
        gui::Widget::Ptr widget = root.get(expected.name);
        ASSERT_TRUE(widget);
        EXPECT_EQ(widget->getWidgetType(), expected.type);
        // Asserted before either branch dereferences the parent pointer.
        ASSERT_TRUE(widget->getParent());
        // The empty string marks a top-level widget, compared by pointer identity with the root
        // container, which has no name of its own to compare.
        if (*expected.parent == '\0')
            EXPECT_EQ(widget->getParent(), &root.getContainer());
        else
            EXPECT_EQ(widget->getParent()->getWidgetName(), expected.parent);
        EXPECT_FLOAT_EQ(widget->getPosition().x, expected.x);
        EXPECT_FLOAT_EQ(widget->getPosition().y, expected.y);
        EXPECT_FLOAT_EQ(widget->getSize().x, expected.width);
        EXPECT_FLOAT_EQ(widget->getSize().y, expected.height);
        // A nullptr text skips the check. Rows for sliders, pictures, panels and the combo box use
        // it, since textOf has no case for them.
        if (expected.text) {
            EXPECT_EQ(textOf(*widget), expected.text);
        }
        // A zero text size skips the check, as for pictures, sliders and panels.
        if (expected.textSize) {
            EXPECT_EQ(widget->getTextSize(), expected.textSize);
        }
        EXPECT_EQ(widget->isVisible(), expected.visible);
    }
}

TEST_F(Form, SlidersHaveTheirRangesStepsAndDefaults) {
    for (const ExpectedSlider& expected : expectedSliders) {
        SCOPED_TRACE(expected.name);
        // The fixture's get records a failure naming the slider; the assertion stops this
        // iteration's test at the first one missing.
        auto slider = get<gui::Slider>(expected.name);
        ASSERT_TRUE(slider);
        EXPECT_FLOAT_EQ(slider->getMinimum(), expected.minimum);
        EXPECT_FLOAT_EQ(slider->getMaximum(), expected.maximum);
        EXPECT_FLOAT_EQ(slider->getStep(), expected.step);
        EXPECT_FLOAT_EQ(slider->getValue(), expected.value);
        // These settings are required of every slider in the table, so none is listed per row.
        EXPECT_TRUE(slider->getChangeValueOnScroll());
        EXPECT_FALSE(slider->getInvertedDirection());
        // True only for cs_colSlider, so every other slider must be horizontal.
        EXPECT_EQ(slider->isVertical(), std::string(expected.name) == "cs_colSlider");
        ASSERT_TRUE(slider->getSharedRenderer());
        ASSERT_TRUE(slider->getSharedRenderer()->getTexture("texturethumb"));
        // All sliders are expected to draw their thumb from the same 30 x 30 rectangle of the
        // texture.
        EXPECT_EQ(slider->getSharedRenderer()->getTexture("texturethumb")->getPart(), sf::IntRect(243, 150, 30, 30));
    }
}

TEST_F(Form, PicturesShowTheirAtlasRectangles) {
    for (const ExpectedPicture& expected : expectedPictures) {
        SCOPED_TRACE(expected.name);
        auto picture = get<gui::Picture>(expected.name);
        ASSERT_TRUE(picture);
        auto look = picture->getSharedRenderer();
        ASSERT_TRUE(look);
        const gui::Texture* texture = look->getTexture("texture");
        // Both a texture entry and a set image are required before its part is read.
        ASSERT_TRUE(texture && texture->isSet());
        EXPECT_EQ(texture->getPart(), expected.part);
        // The default passed to getBool is the opposite of the expected value, so a missing
        // property can never pass. For cs_BlueSelfPic the expected value is true and the default
        // false, so an absent "transparenttexture" yields false and fails.
        EXPECT_EQ(look->getBool("transparenttexture", !expected.transparentTexture), expected.transparentTexture);
        EXPECT_EQ(picture->isIgnoringMouseEvents(), expected.ignoresMouse);
    }
}

TEST_F(Form, LabelsAlignAndPassTheMouseAsListed) {
    // Sets give one lookup per widget during the walk; a name listed twice would count once.
    std::set<std::string> centred(std::begin(centredLabels), std::end(centredLabels));
    std::set<std::string> transparent(std::begin(mouseTransparentWidgets), std::end(mouseTransparentWidgets));
    visit(root.getContainer(), [&](const gui::Widget& widget) {
        const std::string& name = widget.getWidgetName();
        SCOPED_TRACE(name);
        // Applies to every widget in the tree, not only labels: count is 1 exactly when the name
        // is listed.
        EXPECT_EQ(widget.isIgnoringMouseEvents(), transparent.count(name) == 1);
        if (auto label = dynamic_cast<const gui::Label*>(&widget)) {
            // Both sides are booleans, so a centred label missing from the list fails just like a
            // listed label that is not centred.
            EXPECT_EQ(label->getHorizontalAlignment() == gui::Label::HorizontalAlignment::Center,
                      centred.count(name) == 1);
            // No label in the form may auto-size.
            EXPECT_FALSE(label->getAutoSize());
        }
    });
}

TEST_F(Form, TextBoxesEditBoxesAndTheComboBoxHaveTheirOptions) {
    struct Box {
        const char* name;
        bool readOnly;
        gui::TextBox::ScrollbarPolicy horizontal;
    };
    // Only _ed_TextBox is editable with an always-shown horizontal scrollbar. monitor_textbox is
    // editable with none, and the rest are read-only with none.
    const Box boxes[] = {
        {"monitor_textbox", false, gui::TextBox::ScrollbarPolicy::Never},
        {"_ld_TextBox", true, gui::TextBox::ScrollbarPolicy::Never},
        {"_ed_TextBox", false, gui::TextBox::ScrollbarPolicy::Always},
        {"_ed_errorTextBox", true, gui::TextBox::ScrollbarPolicy::Never},
        {"_ed_syntaxTextBox", true, gui::TextBox::ScrollbarPolicy::Never},
        {"_debug_textbox", true, gui::TextBox::ScrollbarPolicy::Never},
        {"rule_viewer", true, gui::TextBox::ScrollbarPolicy::Never},
    };
    for (const Box& expected : boxes) {
        SCOPED_TRACE(expected.name);
        auto box = get<gui::TextBox>(expected.name);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->isReadOnly(), expected.readOnly);
        EXPECT_EQ(box->getHorizontalScrollbarPolicy(), expected.horizontal);
        // A maximum of 0 is expected for every box, and every box starts with empty text.
        EXPECT_EQ(box->getMaximumCharacters(), 0u);
        EXPECT_EQ(box->getText(), "");
    }

    auto combo = get<gui::ComboBox>("cr_ManualPlacementComboBox");
    ASSERT_TRUE(combo);
    EXPECT_TRUE(combo->getChangeItemOnScroll());
    EXPECT_EQ(combo->getExpandDirection(), gui::ComboBox::ExpandDirection::Down);
    // The combo box starts with no items and zeroes for both display and maximum item counts.
    EXPECT_EQ(combo->getItemsToDisplay(), 0u);
    EXPECT_EQ(combo->getMaximumItems(), 0u);
    EXPECT_EQ(combo->getItemCount(), 0u);
    ASSERT_TRUE(combo->getSharedRenderer());
    ASSERT_TRUE(combo->getSharedRenderer()->getSubRenderer("listbox"));
    // The default given is a default-constructed colour, so a missing "selectedbackgroundcolor" is
    // compared as that colour rather than the expected blue, and fails.
    EXPECT_EQ(combo->getSharedRenderer()->getSubRenderer("listbox")->getColor("selectedbackgroundcolor", sf::Color()),
              sf::Color(10, 110, 255));

    // Both edit boxes start empty and take their texture from the same 60 x 40 rectangle.
    for (const char* name : {"_sd_editBox", "_ld_EditBox"}) {
        auto edit = get<gui::EditBox>(name);
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->getText(), "");
        EXPECT_EQ(edit->getSharedRenderer()->getTexture("texture")->getPart(), sf::IntRect(0, 114, 60, 40));
    }
}

TEST_F(Form, WindowsTabsAndKnobHaveTheirSettings) {
    struct Window {
        const char* name;
        const char* title;
        unsigned buttons;
        bool resizable;
        bool keptInParent;
    };
    // Only the rule editor (_ed_ChildWindow) is resizable and kept in its parent. The prompt
    // window (_wts_ChildWindow) has an empty title, and only the save and load windows have a
    // close button.
    const Window windows[] = {
        {"_sd_ChildWindow", "Save Rules", gui::ChildWindow::Close, false, false},
        {"_ld_ChildWindow", "Load Rules", gui::ChildWindow::Close, false, false},
        {"_ed_ChildWindow", "Rule Editor", gui::ChildWindow::None, true, true},
        {"_wts_ChildWindow", "", gui::ChildWindow::None, false, false},
    };
    for (const Window& expected : windows) {
        SCOPED_TRACE(expected.name);
        auto window = get<gui::ChildWindow>(expected.name);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->getTitle(), expected.title);
        EXPECT_EQ(window->getTitleAlignment(), gui::ChildWindow::TitleAlignment::Center);
        EXPECT_EQ(window->getTitleButtons(), expected.buttons);
        EXPECT_EQ(window->isResizable(), expected.resizable);
        EXPECT_EQ(window->isKeptInParent(), expected.keptInParent);
        // Every window shares one title bar height and centred titles, so these are not per row.
        EXPECT_FLOAT_EQ(window->getTitleBarHeight(), 25.f);
    }

    auto top = get<gui::Tabs>("top_tab");
    auto bottom = get<gui::Tabs>("bottom_tab");
    ASSERT_TRUE(top && bottom);
    // Each count is asserted before the texts are read by index, so a missing tab stops the test
    // instead of reading past the end.
    ASSERT_EQ(top->getTabsCount(), 3u);
    EXPECT_EQ(top->getText(0), "Blue/Yellow");
    EXPECT_EQ(top->getText(1), "Monitor");
    EXPECT_EQ(top->getText(2), "Manipulate");
    ASSERT_EQ(bottom->getTabsCount(), 2u);
    EXPECT_EQ(bottom->getText(0), "Field Editor");
    EXPECT_EQ(bottom->getText(1), "Rule Editor");
    for (const auto& strip : {top, bottom}) {
        EXPECT_FALSE(strip->getAutoSize());
        // Both strips start with no tab selected.
        EXPECT_EQ(strip->getSelectedIndex(), -1);
    }

    auto knob = get<gui::Knob>("field_knob");
    ASSERT_TRUE(knob);
    EXPECT_FLOAT_EQ(knob->getMinimum(), 0.f);
    EXPECT_FLOAT_EQ(knob->getMaximum(), 360.f);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.f);
    EXPECT_TRUE(knob->getClockwiseTurning());
    // Start and end rotation are both expected to be 90, and the renderer's "imagerotation" is 90
    // as well.
    EXPECT_FLOAT_EQ(knob->getStartRotation(), 90.f);
    EXPECT_FLOAT_EQ(knob->getEndRotation(), 90.f);
    EXPECT_FLOAT_EQ(knob->getSharedRenderer()->getNumber("imagerotation", 0.f), 90.f);
    // The knob is expected to have no background texture.
    EXPECT_FALSE(knob->getSharedRenderer()->getTexture("texturebackground"));
}

TEST_F(Form, WidgetsShareTheRenderersOfTheirKind) {
    // Widgets of one kind without an inline renderer share one object.
    auto sharedOf = [this](const char* name) { return root.get(name)->getSharedRenderer(); };
    // A radio button in _iteratePanel and one in manipulate_panel share a renderer across panels.
    EXPECT_EQ(sharedOf("_it_step_RadioButton"), sharedOf("manipu_rb_move"));
    EXPECT_EQ(sharedOf("_it_useField"), sharedOf("_cr_debugcheckbox"));
    // Check boxes and radio buttons use different renderer objects, even though both kinds show a
    // checked texture.
    EXPECT_NE(sharedOf("_it_useField"), sharedOf("_it_step_RadioButton"));
    EXPECT_EQ(sharedOf("_it_clear"), sharedOf("syntax_guide_button"));
    // _it_saveDish and _it_loadDish share _it_clear's renderer, so the text colour checked for
    // _it_clear below is theirs and syntax_guide_button's too.
    EXPECT_EQ(sharedOf("_it_saveDish"), sharedOf("_it_clear"));
    EXPECT_EQ(sharedOf("_it_loadDish"), sharedOf("_it_clear"));
    EXPECT_EQ(sharedOf("_it_record"), sharedOf("_it_useField"));
    EXPECT_EQ(sharedOf("_it_plot"), sharedOf("_it_useField"));
    EXPECT_EQ(sharedOf("_iteratePanel"), sharedOf("Editor_Panel"));
    EXPECT_EQ(sharedOf("top_tab"), sharedOf("bottom_tab"));
    EXPECT_EQ(sharedOf("_sd_ChildWindow"), sharedOf("_ed_ChildWindow"));
    EXPECT_EQ(sharedOf("monitor_textbox"), sharedOf("_ed_TextBox"));
    // Through this sharing, the grey text checked for knob_label below is also
    // cs_BlueSelf_Label's.
    EXPECT_EQ(sharedOf("cs_BlueSelf_Label"), sharedOf("knob_label"));

    struct Colour {
        const char* name;
        sf::Color text;
    };
    const Colour colours[] = {
        {"_it_rule_loaded_label", sf::Color(0xA8, 0xFF, 0x82)}, {"_it_Field_in_memory", sf::Color(0xA8, 0xFF, 0x82)},
        {"Label1", sf::Color(0xFF, 0x8C, 0x8C)},                {"_ed_unsaved", sf::Color(0xFF, 0x8C, 0x8C)},
        {"_ed_errorTextBox", sf::Color(250, 130, 130)},         {"_ed_syntaxTextBox", sf::Color(0xFB, 0xFF, 0xBF)},
        {"_debug_textbox", sf::Color(190, 190, 190)},           {"rule_viewer", sf::Color(0xF7, 0xFF, 0xAB)},
        {"monitor_textbox", sf::Color(190, 255, 190)},          {"knob_label", sf::Color(190, 190, 190)},
        {"_it_clear", sf::Color(190, 190, 190)},                {"record_status_label", sf::Color(0xA8, 0xFF, 0x82)},
    };
    for (const Colour& expected : colours) {
        SCOPED_TRACE(expected.name);
        // Transparent is the default, so a renderer without "textcolor" fails for every row, since
        // none of the expected colours is transparent.
        EXPECT_EQ(sharedOf(expected.name)->getColor("textcolor", sf::Color::Transparent), expected.text);
    }
    EXPECT_EQ(sharedOf("_iteratePanel")->getColor("backgroundcolor", sf::Color::Transparent), sf::Color(80, 80, 80));
    // The two tab strips share one renderer (checked above), so these settings hold for both.
    EXPECT_EQ(sharedOf("top_tab")->getColor("selectedtextcolor", sf::Color::Transparent), sf::Color::White);
    EXPECT_EQ(sharedOf("top_tab")->getTexture("textureselectedtab")->getPart(), sf::IntRect(0, 32, 60, 32));
    EXPECT_EQ(sharedOf("_it_useField")->getTexture("texturechecked")->getPart(), sf::IntRect(124, 0, 32, 32));
    EXPECT_EQ(sharedOf("_it_step_RadioButton")->getTexture("texturechecked")->getPart(), sf::IntRect(124, 32, 32, 32));
    // The close button's look is a sub-renderer of the window renderer that _sd_ChildWindow shares
    // with _ed_ChildWindow.
    auto closeButton = sharedOf("_sd_ChildWindow")->getSubRenderer("closebutton");
    ASSERT_TRUE(closeButton);
    EXPECT_EQ(closeButton->getTexture("texturedown")->getPart(), sf::IntRect(78, 179, 15, 15));
    auto scrollbar = sharedOf("_ed_syntaxTextBox")->getSubRenderer("scrollbar");
    ASSERT_TRUE(scrollbar);
    // getMiddle, not getPart, is checked for the scrollbar's down arrow.
    EXPECT_EQ(scrollbar->getTexture("texturearrowdown")->getMiddle(), sf::IntRect(0, 1, 20, 19));
}

TEST_F(Form, RadioButtonsGroupByPanelAndStartUnchecked) {
    // Every radio button and check box in the tree must start unchecked; nothing is checked by the
    // form itself.
    visit(root.getContainer(), [](const gui::Widget& widget) {
        if (auto toggle = dynamic_cast<const gui::RadioButton*>(&widget)) {
            EXPECT_FALSE(toggle->isChecked()) << widget.getWidgetName();
        }
    });
    auto momentary = get<gui::RadioButton>("_it_momentary_RadioButton");
    auto toggle = get<gui::RadioButton>("_it_toggle_RadioButton");
    auto select = get<gui::RadioButton>("manipu_rb_select");
    auto field = get<gui::RadioButton>("_field_rb_3");
    ASSERT_TRUE(momentary && toggle && select && field);
    // The order matters: momentary is checked before toggle, in the same panel. Checking toggle
    // then unchecks momentary. If toggle came first, momentary would end checked and the grouping
    // would go untested.
    momentary->setChecked(true);
    select->setChecked(true);
    // select is in manipulate_panel and field in Field_Panel, so neither is unchecked by the later
    // check of toggle in _iteratePanel.
    field->setChecked(true);
    toggle->setChecked(true);
    EXPECT_FALSE(momentary->isChecked());
    EXPECT_TRUE(select->isChecked());
    EXPECT_TRUE(field->isChecked());
}

// The dish buttons and the record box were added to a full panel: every
// point where one of them takes the mouse (a check box's text included) lies
// inside the panel and belongs to no other widget that can show there.
TEST_F(Form, DishRecordAndPlotControlsTakeOnlyFreeRoomOfTheIteratePanel) {
    // Points below are in the panel's own coordinates, from 0 up to its size, 292 x 220 per the
    // table.
    auto panel = get<gui::Panel>("_iteratePanel");
    ASSERT_TRUE(panel);
    const std::set<std::string> added = {"_it_saveDish", "_it_loadDish", "_it_record", "_it_plot"};
    const sf::Vector2f size = panel->getSize();
    // Turns a panel-local point into the widget's own coordinates by subtracting its position
    // within the panel, which is what isMouseOn takes.
    const auto takes = [](const gui::Widget& widget, float x, float y) {
        return widget.isMouseOn(sf::Vector2f(x, y) - widget.getPosition());
    };
    int addedPoints = 0;
    for (const auto& mine : panel->getWidgets()) {
        if (added.count(mine->getWidgetName()) == 0)
            continue;
        SCOPED_TRACE(mine->getWidgetName());
        // Well beyond the panel on every side.
        for (float y = -40.f; y < size.y + 40.f; y += 1.f) {
            for (float x = -40.f; x < size.x + 80.f; x += 1.f) {
                if (!takes(*mine, x, y))
                    continue;
                ++addedPoints;
                // Stops at the first point outside the panel, rather than reporting every one of
                // possibly thousands.
                ASSERT_TRUE(x >= 0.f && y >= 0.f && x < size.x && y < size.y) << "outside the panel at " << x
                                                                               << ", " << y;
                // Every other widget of the panel is tested at the same point, including the other
                // added ones, so the four added controls must not overlap each other either.
                for (const auto& other : panel->getWidgets()) {
                    // Label1 is never shown.
                    if (other == mine || other->getWidgetName() == "Label1")
                        continue;
                    ASSERT_FALSE(takes(*other, x, y)) << "shares " << x << ", " << y << " with "
                                                      << other->getWidgetName();
                }
            }
        }
    }
    // Two buttons of 92 x 20 and two boxes with their text.
    EXPECT_GT(addedPoints, 2 * 92 * 20 + 2 * 18 * 18);
}
