/*
 * Tests UserInterface before and after it is attached to a window. Input fed through frames turns
 * into three bit sets: pressedBits holds one-frame edges, heldBits what is down now, and stateBits
 * latched or copied states. readControls copies those sets and the slider values out. Other tests
 * cover the Iterate button's Step, Momentary and Toggle modes, the two tab strips that exclude
 * each other, and the editor layout at several window sizes. The rest cover keyboard focus, the
 * three dialogs, and the file list the load dialog shows. Almost all checks read widgets by name
 * through formOf(ui) or the interface's public fields.
 */
#include "UiFixture.h"
#include "ui/WidgetNames.h"

#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/ChildWindow.h"
#include "gui/ComboBox.h"
#include "gui/EditBox.h"
#include "gui/Knob.h"
#include "gui/Label.h"
#include "gui/RadioButton.h"
#include "gui/Slider.h"
#include "gui/Tabs.h"
#include "gui/TextBox.h"
#include "ui/ControlColumn.h"
#include "ui/SyntaxGuide.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace frameEvents;

namespace {

// A missing label gives "<missing name>" instead of a null dereference, so the failed comparison
// names the widget.
std::string labelText(UserInterface& ui, const std::string& name) {
    auto label = formOf(ui).get<gui::Label>(name);
    return label ? label->getText() : "<missing " + name + ">";
}

// Builds a set from a list, so a test can compare a whole bit set at once and catch any extra bit.
ControlBits bitsOf(std::initializer_list<ControlBit> bits) {
    ControlBits set;
    for (ControlBit bit : bits)
        set.set(bit);
    return set;
}

// The rule editor and the panes under the dish start right of the control column.
constexpr float column = static_cast<float>(ControlColumn::width);

// Mask that lets tests compare only the five tab bits of stateBits.
const ControlBits tabBits = bitsOf({TabBlueYellow, TabMonitor, TabFieldEditor, TabManipulate, TabRuleEditor});

} // namespace

// With no window the guide text and form description already exist, but no widget or render target
// does. Attaching is what creates them.
TEST(UserInterfaceConstruction, HoldsTheFormAndGuideBeforeAnyWindow) {
    UserInterface ui;
    std::string guide;
    buildSyntaxGuide(guide);
    EXPECT_EQ(ui.syntaxGuideText, guide);
    EXPECT_EQ(ui.formStream.str().rfind("Renderer.RadioButton {", 0), 0u);
    EXPECT_TRUE(formOf(ui).getWidgets().empty());
    EXPECT_EQ(formOf(ui).getTarget(), nullptr);
    EXPECT_TRUE(ui.pressedBits.none() && ui.heldBits.none() && ui.stateBits.none());
    EXPECT_EQ(ui.wheelDelta, 0);
    EXPECT_FALSE(ui.resizedThisFrame);
}

// After attaching, only the tab strips show. Step mode and field value 0 are chosen, and the guide
// box already holds the guide text. Each listed checkbox must report not focusable.
TEST_F(AttachedInterface, AttachingHidesPagesAndDialogsAndPreparesTheControls) {
    for (const char* name : {"_sd_ChildWindow", "_ld_ChildWindow", "_ed_ChildWindow", "_wts_ChildWindow",
                             "_ed_syntaxTextBox", "cellSorter_Panel", "cellRules_Panel", "_iteratePanel",
                             "Field_Panel", "manipulate_panel", "Editor_Panel", "_debug_textbox", "rule_viewer"})
        EXPECT_FALSE(formOf(ui).get(name)->isVisible()) << name;
    EXPECT_TRUE(formOf(ui).get("top_tab")->isVisible());
    EXPECT_TRUE(formOf(ui).get("bottom_tab")->isVisible());

    EXPECT_TRUE(formOf(ui).get<gui::RadioButton>("_field_rb_0")->isChecked());
    EXPECT_TRUE(formOf(ui).get<gui::RadioButton>("_it_step_RadioButton")->isChecked());
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("_ed_syntaxTextBox")->getText(), ui.syntaxGuideText);

    for (const char* name : {"IT_fancy_checkbox", "_it_drawGradient", "_it_useField", "_it_drawField",
                             "_it_drawOrientations", "cr_manualPlacement_Checkbox", "_cr_debugcheckbox",
                             "_ft_Adjust_Checkbox", "draw_vector_checkbox"})
        EXPECT_FALSE(formOf(ui).get(name)->isFocusable()) << name;
}

TEST_F(AttachedInterface, SliderLabelsShowFormattedValuesFromTheStart) {
    struct Case {
        const char* label;
        const char* text;
    };
    // Flux and Speed show two decimals after a prefix, the adhesion sliders one decimal, and the
    // sizes whole numbers. For example, setting Speed to 12 gives "Speed: 12.00".
    const Case atStart[] = {
        {"_it_flux_Label", "Flux: 10.00"},        {"_it_speed_Label", "Speed: 1.00"},
        {"cs_BlueSelf_SliderLabel", "-20.0"},     {"cs_BlueMedium_SliderLabel", "3.0"},
        {"cs_BlueBlue_SliderLabel", "-6.0"},      {"cs_BlueYellow_SliderLabel", "4.0"},
        {"cs_YellowYellow_SliderLabel", "-6.0"},  {"cs_YellowSelf_SliderLabel", "-20.0"},
        {"cs_YellowMedium_SliderLabel", "3.0"},   {"cs_BlueSize_SliderLabel", "64"},
        {"cs_YellowSize_SliderLabel", "64"},
    };
    for (const Case& c : atStart)
        EXPECT_EQ(labelText(ui, c.label), c.text) << c.label;

    formOf(ui).get<gui::Slider>("_it_flux_Slider")->setValue(12.25f);
    formOf(ui).get<gui::Slider>("cs_BlueYellow_Slider")->setValue(-7.5f);
    formOf(ui).get<gui::Slider>("cs_yellowSize_slider")->setValue(123);
    formOf(ui).get<gui::Slider>("_it_speed_Slider")->setValue(12);
    EXPECT_EQ(labelText(ui, "_it_flux_Label"), "Flux: 12.25");
    EXPECT_EQ(labelText(ui, "cs_BlueYellow_SliderLabel"), "-7.5");
    EXPECT_EQ(labelText(ui, "cs_YellowSize_SliderLabel"), "123");
    EXPECT_EQ(labelText(ui, "_it_speed_Label"), "Speed: 12.00");
}

TEST_F(AttachedInterface, FrameWritesTheKnobLabelAndGridButton) {
    frame();
    EXPECT_EQ(labelText(ui, "knob_value_label"), "0  Degrees");
    EXPECT_EQ(formOf(ui).get<gui::Button>("cs_clear_Button")->getText(), "Place 20 by 20 grid.");

    formOf(ui).get<gui::Knob>("field_knob")->setValue(123.8f);
    formOf(ui).get<gui::Slider>("cs_colSlider")->setValue(35);
    formOf(ui).get<gui::Slider>("cs_rowSlider")->setValue(11);
    frame();
    EXPECT_EQ(labelText(ui, "knob_value_label"), "123  Degrees");
    EXPECT_EQ(formOf(ui).get<gui::Button>("cs_clear_Button")->getText(), "Place 35 by 11 grid.");
}

// A press and release in one frame leave a press edge but no held state, and they flip the latched
// state.
TEST_F(AttachedInterface, PushButtonPressedAndReleasedInOneFrame) {
    ui.showIteratePanel(true);
    frame(clickOn("_it_clear"));
    EXPECT_TRUE(ui.pressedBits.test(Clear));
    EXPECT_FALSE(ui.heldBits.test(Clear));
    EXPECT_TRUE(ui.stateBits.test(Clear));

    // The edge lasts a single frame, while the latch stays until the next press.
    frame();
    EXPECT_FALSE(ui.pressedBits.test(Clear));
    EXPECT_TRUE(ui.stateBits.test(Clear)) << "the latched state persists";

    frame(clickOn("_it_clear"));
    EXPECT_TRUE(ui.pressedBits.test(Clear));
    EXPECT_FALSE(ui.stateBits.test(Clear)) << "every press flips the latch";
}

// Holding the button keeps heldBits set across frames but gives only one press edge. Moving off
// clears the held bit, and releasing elsewhere does not flip the latch a second time.
TEST_F(AttachedInterface, PushButtonHeldDraggedOffAndReleasedElsewhere) {
    ui.showIteratePanel(true);
    sf::Vector2i on = inside("_it_clear");
    frame({moved(on.x, on.y), pressed(on.x, on.y)});
    EXPECT_TRUE(ui.pressedBits.test(Clear));
    EXPECT_TRUE(ui.heldBits.test(Clear));

    frame();
    EXPECT_FALSE(ui.pressedBits.test(Clear)) << "one pressed frame per press";
    EXPECT_TRUE(ui.heldBits.test(Clear));

    // (700, 500) is over the dish, away from any widget.
    frame({moved(700, 500)});
    EXPECT_FALSE(ui.heldBits.test(Clear)) << "leaving the button counts as a release";

    frame({moved(on.x, on.y)});
    frame({released(on.x, on.y)});
    EXPECT_FALSE(ui.pressedBits.test(Clear));
    EXPECT_FALSE(ui.heldBits.test(Clear));
    EXPECT_TRUE(ui.stateBits.test(Clear));

    // No move is sent: the mouse is still over the button from the earlier move.
    frame({pressed(on.x, on.y)});
    EXPECT_TRUE(ui.pressedBits.test(Clear)) << "a new press is a new edge";
}

// Each case hides all five panels and shows only the owner of the button, so the click can reach
// only that button. Exact equality with a one-bit set proves no other bit fires.
TEST_F(AttachedInterface, EveryPushButtonSetsItsOwnBit) {
    struct Case {
        const char* name;
        ControlBit bit;
        void (UserInterface::*show)(bool);
    };
    const Case cases[] = {
        {"_it_clear", Clear, &UserInterface::showIteratePanel},
        {"_it_iterateButton", Iterate, &UserInterface::showIteratePanel},
        {"cs_clear_Button", PlaceNewGrid, &UserInterface::showCellSorterPanel},
        {"manip_kill", KillSelected, &UserInterface::showManipulatePanel},
        {"field_save", SaveField, &UserInterface::showFieldPanel},
        {"field_load", LoadField, &UserInterface::showFieldPanel},
        {"field_clear", ClearField, &UserInterface::showFieldPanel},
        {"load_rules", LoadRules, &UserInterface::showRuleEditor},
        {"compile_rules", CompileRules, &UserInterface::showRuleEditor},
        {"save_rules", SaveRules, &UserInterface::showRuleEditor},
        {"syntax_guide_button", SyntaxGuide, &UserInterface::showRuleEditor},
        {"_it_saveDish", SaveDish, &UserInterface::showIteratePanel},
        {"_it_loadDish", LoadDish, &UserInterface::showIteratePanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.showIteratePanel(false);
        ui.showCellSorterPanel(false);
        ui.showManipulatePanel(false);
        ui.showFieldPanel(false);
        ui.showRuleEditor(false);
        (ui.*c.show)(true);
        // The editor window lies over the dish, not over the control column.
        frame(clickOn(c.name));
        EXPECT_EQ(ui.pressedBits, bitsOf({c.bit}));
    }

    // The editor is hidden and one frame run before the dialogs open, so clicks reach only the
    // dialog buttons.
    ui.showRuleEditor(false);
    frame();
    ui.setDialogKind(DialogKind::Rules);
    ui.openLoadDialog(window, DialogKind::Rules);
    frame(clickOn("_ld_loadButton"));
    EXPECT_EQ(ui.pressedBits, bitsOf({LoadDialogLoad}));
    ui.closeLoadDialog();

    ui.openSaveDialog(window, "rules.zvr");
    frame(clickOn("_sd_saveButton"));
    EXPECT_EQ(ui.pressedBits, bitsOf({SaveDialogSave}));
    ui.closeSaveDialog();

    // Every click frame replaces the previous edges, so each comparison shows exactly one prompt
    // bit.
    ui.openUnsavedPrompt(window);
    frame(clickOn("_wts_save_button"));
    EXPECT_EQ(ui.pressedBits, bitsOf({PromptSave}));
    frame(clickOn("_wts_discard"));
    EXPECT_EQ(ui.pressedBits, bitsOf({PromptDiscard}));
    frame(clickOn("_wts_cancel"));
    EXPECT_EQ(ui.pressedBits, bitsOf({PromptCancel}));
}

// Codes are SFML key values: Space is 57 and Enter is 58. A repeated KeyPressed with no
// KeyReleased between is auto-repeat and gives no new edge.
TEST_F(AttachedInterface, HeldKeyWithAutoRepeatIsPressedOnce) {
    frame({keyDown(sf::Keyboard::Space)});
    EXPECT_TRUE(ui.keyWasPressed(57));
    EXPECT_TRUE(ui.keyIsHeld(57));

    frame({keyDown(sf::Keyboard::Space), keyDown(sf::Keyboard::Space)});
    EXPECT_FALSE(ui.keyWasPressed(57));
    EXPECT_TRUE(ui.keyIsHeld(57));

    frame({keyUp(sf::Keyboard::Space)});
    EXPECT_FALSE(ui.keyIsHeld(57));
    frame({keyDown(sf::Keyboard::Space)});
    EXPECT_TRUE(ui.keyWasPressed(57));

    // Down and up within one frame still leaves the edge for that frame.
    frame({keyDown(sf::Keyboard::Enter), keyUp(sf::Keyboard::Enter)});
    EXPECT_TRUE(ui.keyWasPressed(58));
    EXPECT_FALSE(ui.keyIsHeld(58));
}

// Unknown (-1) and 101 are out of range and are dropped. Pause (100) and A (0) are recorded, so
// scanning every code from -1 to keyCount finds exactly two edges. That also shows out-of-range
// queries answer false.
TEST_F(AttachedInterface, KeyCodesOutsideTheTablesChangeNothing) {
    frame({keyDown(sf::Keyboard::Unknown), keyDown(101), keyDown(sf::Keyboard::Pause), keyDown(sf::Keyboard::A)});
    EXPECT_TRUE(ui.keyWasPressed(100));
    EXPECT_TRUE(ui.keyWasPressed(0));
    int pressedCount = 0;
    for (int code = -1; code <= UserInterface::keyCount; ++code)
        pressedCount += ui.keyWasPressed(code) ? 1 : 0;
    EXPECT_EQ(pressedCount, 2);
}

// The text box still receives the typed space, yet the key edge is recorded as well.
TEST_F(AttachedInterface, KeysAreRecordedWhileATextBoxHasTheFocus) {
    ui.showRuleEditor(true);
    ui.layoutEditor(window);
    frame();
    frame(clickOn("_ed_TextBox"));
    frame({keyDown(sf::Keyboard::Space), typed(U' ')});
    EXPECT_TRUE(ui.keyWasPressed(57));
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("_ed_TextBox")->getText(), " ");
}

// Draw Field and Draw Orient. appear only one frame after Use Field is checked. Unchecking Use
// Field clears both their bits and their check marks, so they do not come back checked.
TEST_F(AttachedInterface, UseFieldShowsAndClearsTheFieldOverlays) {
    ui.showIteratePanel(true);
    frame();
    EXPECT_FALSE(formOf(ui).get("_it_drawField")->isVisible());
    EXPECT_FALSE(formOf(ui).get("_it_drawOrientations")->isVisible());

    frame(clickOn("_it_useField"));
    frame();
    EXPECT_TRUE(ui.stateBits.test(UseField));
    EXPECT_TRUE(formOf(ui).get("_it_drawField")->isVisible());
    EXPECT_TRUE(formOf(ui).get("_it_drawOrientations")->isVisible());

    frame(clickOn("_it_drawField"));
    frame(clickOn("_it_drawOrientations"));
    frame();
    EXPECT_TRUE(ui.stateBits.test(DrawField));
    EXPECT_TRUE(ui.stateBits.test(DrawOrientations));

    formOf(ui).get<gui::CheckBox>("_it_useField")->setChecked(false);
    frame();
    EXPECT_FALSE(ui.stateBits.test(UseField));
    EXPECT_FALSE(ui.stateBits.test(DrawField));
    EXPECT_FALSE(ui.stateBits.test(DrawOrientations));
    EXPECT_FALSE(formOf(ui).get("_it_drawField")->isVisible());
    EXPECT_FALSE(formOf(ui).get<gui::CheckBox>("_it_drawField")->isChecked());
    EXPECT_FALSE(formOf(ui).get<gui::CheckBox>("_it_drawOrientations")->isChecked());
}

// Each toggle is set and then cleared with a frame after each step, because stateBits copies check
// states only during a frame.
TEST_F(AttachedInterface, CheckStatesAreCopiedIntoTheirBits) {
    struct Case {
        const char* name;
        ControlBit bit;
    };
    const Case cases[] = {
        {"manipu_rb_select", SelectCells},         {"manipu_rb_deselect", DeselectCells},
        {"manipu_rb_move", MoveCells},             {"IT_fancy_checkbox", FancyGraphics},
        {"cr_manualPlacement_Checkbox", ManualPlacement}, {"_it_drawGradient", DrawGradients},
        {"_ft_Adjust_Checkbox", AdjustPresumedLocation},  {"_cr_debugcheckbox", DebugMonitoredCell},
        {"draw_vector_checkbox", DrawVectors},     {"_it_useField", UseField},
        {"_it_record", Record},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto toggle = formOf(ui).get<gui::RadioButton>(c.name);
        toggle->setChecked(true);
        frame();
        EXPECT_TRUE(ui.stateBits.test(c.bit));
        toggle->setChecked(false);
        frame();
        EXPECT_FALSE(ui.stateBits.test(c.bit));
    }
    // Radio buttons of one panel exclude each other, and so do their bits.
    formOf(ui).get<gui::RadioButton>("manipu_rb_select")->setChecked(true);
    formOf(ui).get<gui::RadioButton>("manipu_rb_move")->setChecked(true);
    frame();
    EXPECT_FALSE(ui.stateBits.test(SelectCells));
    EXPECT_TRUE(ui.stateBits.test(MoveCells));
}

// Each row changes the strips, runs one frame, and checks both the tab bits and which tab stays
// selected. Selecting on one strip deselects the other. When both change in the same frame, the
// top strip keeps its selection.
TEST_F(AttachedInterface, TabSelectionKeepsOneStripSelected) {
    auto top = formOf(ui).get<gui::Tabs>("top_tab");
    auto bottom = formOf(ui).get<gui::Tabs>("bottom_tab");
    struct Step {
        const char* what;
        int selectTop;     // -2: leave, -1: deselect, else index
        int selectBottom;  // the same
        ControlBits expected;
        int topAfter;
        int bottomAfter;
    };
    const Step steps[] = {
        {"nothing selected", -2, -2, ControlBits(), -1, -1},
        {"both selected at once: top wins", 1, 0, bitsOf({TabMonitor}), 1, -1},
        {"another top tab", 2, -2, bitsOf({TabManipulate}), 2, -1},
        {"a bottom tab while a top tab is selected", -2, 1, bitsOf({TabRuleEditor}), -1, 1},
        {"another bottom tab", -2, 0, bitsOf({TabFieldEditor}), -1, 0},
        {"back to the top strip", 0, -2, bitsOf({TabBlueYellow}), 0, -1},
        {"top strip deselected", -1, -2, ControlBits(), -1, -1},
        {"bottom tab from nothing", -2, 1, bitsOf({TabRuleEditor}), -1, 1},
        {"bottom strip deselected", -2, -1, ControlBits(), -1, -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.selectTop == -1)
            top->deselect();
        else if (step.selectTop >= 0)
            top->select(static_cast<std::size_t>(step.selectTop));
        if (step.selectBottom == -1)
            bottom->deselect();
        else if (step.selectBottom >= 0)
            bottom->select(static_cast<std::size_t>(step.selectBottom));
        frame();
        EXPECT_EQ(ui.stateBits & tabBits, step.expected);
        EXPECT_EQ(top->getSelectedIndex(), step.topAfter);
        EXPECT_EQ(bottom->getSelectedIndex(), step.bottomAfter);
    }
}

// After the click frame, one more frame runs before the bits are checked.
TEST_F(AttachedInterface, ClickingATabSetsItsBitInTheSameFrameAsTheLabSees) {
    sf::Vector2i monitor = inside("top_tab", 292.f * 1.5f / 3.f, 15);
    frame({moved(monitor.x, monitor.y), pressed(monitor.x, monitor.y), released(monitor.x, monitor.y)});
    // The tab is read before the events of the frame: the bit follows one frame later.
    frame();
    EXPECT_EQ(ui.stateBits & tabBits, bitsOf({TabMonitor}));
    sf::Vector2i ruleEditor = inside("bottom_tab", 292.f * 1.5f / 2.f, 15);
    frame({moved(ruleEditor.x, ruleEditor.y), pressed(ruleEditor.x, ruleEditor.y),
           released(ruleEditor.x, ruleEditor.y)});
    frame();
    EXPECT_EQ(ui.stateBits & tabBits, bitsOf({TabRuleEditor}));
    EXPECT_EQ(formOf(ui).get<gui::Tabs>("top_tab")->getSelectedIndex(), -1);
}

// In Step mode the press makes isIterating true only in that frame. The latch stays off and the
// label keeps its grey (190, 190, 190).
TEST_F(AttachedInterface, StepModeIteratesOncePerPressAndNeverShowsGreen) {
    ui.showIteratePanel(true);
    auto look = formOf(ui).get("_it_iterateButton")->getSharedRenderer();
    sf::Vector2i at = inside("_it_iterateButton");

    frame({moved(at.x, at.y), pressed(at.x, at.y)});
    EXPECT_TRUE(ui.isIterating());
    EXPECT_FALSE(ui.stateBits.test(Iterate)) << "Step mode does not latch";
    frame();
    EXPECT_FALSE(ui.isIterating()) << "still held, but only one step per press";
    EXPECT_EQ(formOf(ui).get("_it_iterateButton")->getSharedRenderer()->getTextColor(), sf::Color(190, 190, 190));
    frame({released(at.x, at.y)});
    EXPECT_FALSE(ui.isIterating());
    (void)look;
}

// Momentary mode iterates for as long as the button is held. Its label turns green (30, 255, 20)
// for both normal and hover, and one frame after release it goes back to grey 190 and hover 250.
TEST_F(AttachedInterface, MomentaryModeIteratesWhileHeld) {
    ui.showIteratePanel(true);
    formOf(ui).get<gui::RadioButton>("_it_momentary_RadioButton")->setChecked(true);
    sf::Vector2i at = inside("_it_iterateButton");

    frame({moved(at.x, at.y), pressed(at.x, at.y)});
    EXPECT_TRUE(ui.isIterating());
    frame();
    EXPECT_TRUE(ui.isIterating());
    auto look = formOf(ui).get("_it_iterateButton")->getSharedRenderer();
    EXPECT_EQ(look->getColor("textcolor", sf::Color::Black), sf::Color(30, 255, 20));
    EXPECT_EQ(look->getColor("textcolorhover", sf::Color::Black), sf::Color(30, 255, 20));
    frame({released(at.x, at.y)});
    EXPECT_FALSE(ui.isIterating());
    frame();
    look = formOf(ui).get("_it_iterateButton")->getSharedRenderer();
    EXPECT_EQ(look->getColor("textcolor", sf::Color::Black), sf::Color(190, 190, 190));
    EXPECT_EQ(look->getColor("textcolorhover", sf::Color::Black), sf::Color(250, 250, 250));
    // Other buttons keep their own look.
    EXPECT_EQ(formOf(ui).get("_it_clear")->getSharedRenderer()->getColor("textcolor", sf::Color::Black),
              sf::Color(190, 190, 190));
}

// The three clicks in Step mode check that switching to Toggle starts from off. After that, each
// press switches iteration on or off.
TEST_F(AttachedInterface, ToggleModeSwitchesOnAndOffWithEachPress) {
    ui.showIteratePanel(true);
    // Presses in Step mode leave no latched state behind.
    frame(clickOn("_it_iterateButton"));
    frame(clickOn("_it_iterateButton"));
    frame(clickOn("_it_iterateButton"));
    frame();
    formOf(ui).get<gui::RadioButton>("_it_toggle_RadioButton")->setChecked(true);
    frame();
    EXPECT_FALSE(ui.isIterating()) << "Toggle mode starts off";

    frame(clickOn("_it_iterateButton"));
    EXPECT_TRUE(ui.isIterating());
    frame();
    EXPECT_TRUE(ui.isIterating());
    EXPECT_EQ(formOf(ui).get("_it_iterateButton")->getSharedRenderer()->getTextColor(), sf::Color(30, 255, 20));
    frame(clickOn("_it_iterateButton"));
    EXPECT_FALSE(ui.isIterating());
}

// With no mode chosen, the press edge is still recorded, but nothing iterates.
TEST_F(AttachedInterface, NoIterateModeCheckedMeansNoIteration) {
    formOf(ui).get<gui::RadioButton>("_it_step_RadioButton")->setChecked(false);
    ui.showIteratePanel(true);
    frame(clickOn("_it_iterateButton"));
    EXPECT_TRUE(ui.pressedBits.test(Iterate));
    EXPECT_FALSE(ui.isIterating());
}

// The sentinel -7 shows that readControls writes only slots 50 to 64. The fifteen defaults are
// listed in slot order.
TEST_F(AttachedInterface, ReadControlsCopiesBitsAndFillsSlotsFiftyToSixtyFour) {
    ControlValues values;
    values.fill(-7.f);
    ControlBits pressed, held, state;
    ui.readControls(pressed, held, state, values);
    const float defaults[] = {10, 1, -20, -6, 3, 64, -20, -6, 3, 64, 4, 5, 0, 20, 20};
    for (std::size_t slot = 0; slot < controlBitCount; ++slot) {
        if (slot >= 50 && slot <= 64)
            EXPECT_FLOAT_EQ(values[slot], defaults[slot - 50]) << "slot " << slot;
        else
            EXPECT_FLOAT_EQ(values[slot], -7.f) << "slot " << slot << " must stay untouched";
    }

    struct Change {
        const char* slider;
        float value;
        std::size_t slot;
    };
    const Change changes[] = {
        {"_it_flux_Slider", 2.75f, FluxValue},          {"_it_speed_Slider", 7, SpeedValue},
        {"cs_YellowSelf_Slider", -1.5f, YellowSelfValue}, {"cs_YellowYellow_Slider", 8, YellowYellowValue},
        {"cs_YellowMedium_Slider", -9, YellowMediumValue}, {"cs_yellowSize_slider", 250, YellowSizeValue},
        {"cs_BlueSelf_Slider", 11.5f, BlueSelfValue},   {"cs_BlueBlue_Slider", 12, BlueBlueValue},
        {"cs_BlueMedium_Slider", -13, BlueMediumValue}, {"cs_blueSize_slider", 320, BlueSizeValue},
        {"cs_BlueYellow_Slider", 14.5f, BlueYellowValue}, {"field_brushsize", 33, BrushSizeValue},
        {"cs_rowSlider", 12, GridRowsValue},            {"cs_colSlider", 34, GridColumnsValue},
    };
    for (const Change& change : changes)
        formOf(ui).get<gui::Slider>(change.slider)->setValue(change.value);
    // 271.9 yields 271, the knob's integer value.
    formOf(ui).get<gui::Knob>("field_knob")->setValue(271.9f);
    // Bits are set straight on ui to show that readControls copies the three sets as they are,
    // without a frame.
    ui.pressedBits.set(Clear);
    ui.heldBits.set(LeftMouse);
    ui.stateBits.set(SyntaxGuide);
    ui.readControls(pressed, held, state, values);
    for (const Change& change : changes)
        EXPECT_FLOAT_EQ(values[change.slot], change.value) << change.slider;
    EXPECT_FLOAT_EQ(values[KnobAngleValue], 271.f) << "the knob's integer value";
    EXPECT_EQ(pressed, ui.pressedBits);
    EXPECT_EQ(held, ui.heldBits);
    EXPECT_EQ(state, ui.stateBits);
}

// The form text states each Blue/Yellow slider's starting value on its own;
// it must be the table's default, which zvr run and a new dish start from.
TEST_F(AttachedInterface, BlueYellowSlidersStartAtTheirTableDefaults) {
    // The settings table gives each slider its widget, default and slot. The widget's value and
    // the slot read back must both equal that default.
    ControlValues values;
    values.fill(-7.f);
    ControlBits pressed, held, state;
    ui.readControls(pressed, held, state, values);
    for (const CellSorterSettings::Slider& slider : CellSorterSettings::sliders) {
        EXPECT_FLOAT_EQ(formOf(ui).get<gui::Slider>(slider.widget)->getValue(), slider.defaultValue) << slider.name;
        EXPECT_FLOAT_EQ(values[slider.controlSlot], slider.defaultValue) << slider.name;
    }
}

// The mouse is polled through the fixture's flags. A held left button gives an edge only in its
// first frame, and mouse bits never latch.
TEST_F(AttachedInterface, MouseButtonsArePolledIntoBitsZeroAndOne) {
    leftDown = true;
    frame();
    EXPECT_TRUE(ui.pressedBits.test(LeftMouse));
    EXPECT_TRUE(ui.heldBits.test(LeftMouse));
    frame();
    EXPECT_FALSE(ui.pressedBits.test(LeftMouse));
    EXPECT_TRUE(ui.heldBits.test(LeftMouse));
    leftDown = false;
    rightDown = true;
    frame();
    EXPECT_FALSE(ui.heldBits.test(LeftMouse));
    EXPECT_TRUE(ui.pressedBits.test(RightMouse));
    EXPECT_TRUE(ui.heldBits.test(RightMouse));
    EXPECT_FALSE(ui.stateBits.test(LeftMouse) || ui.stateBits.test(RightMouse));
}

// Deltas are cut toward zero: 2.7 gives 2, -1.5 gives -1 and 0.5 gives 0. Only the frame's last
// wheel event counts, so 3 followed by -1.5 gives -1 rather than a sum.
TEST_F(AttachedInterface, WheelDeltaIsTruncatedAndLastsOneFrame) {
    frame({wheel(2.7f)});
    EXPECT_EQ(ui.wheelDelta, 2);
    frame();
    EXPECT_EQ(ui.wheelDelta, 0);
    frame({wheel(3.f), wheel(-1.5f)});
    EXPECT_EQ(ui.wheelDelta, -1) << "the last event of the frame counts";
    frame({wheel(0.5f)});
    EXPECT_EQ(ui.wheelDelta, 0);
}

TEST_F(AttachedInterface, FramePinsTheEditorWindowBesideTheControlColumn) {
    // At the start size the laid-out editor fills the room right of the column
    // exactly; kept inside its parent, it must still sit at (column, 0).
    ui.layoutEditor(window);
    auto editor = formOf(ui).get("_ed_ChildWindow");
    // The editor is 1000 - 300 = 700 wide and the window's full 850 high.
    EXPECT_EQ(editor->getSize(), sf::Vector2f(700, 850));
    EXPECT_EQ(editor->getPosition(), sf::Vector2f(column, 0));
    editor->setPosition(420, 77);
    frame();
    EXPECT_EQ(editor->getPosition(), sf::Vector2f(column, 0));

    // The user drags the editor by its title bar: the next frame puts it back.
    ui.showRuleEditor(true);
    sf::Vector2i bar = inside("_ed_ChildWindow", 200, 10);
    frame({moved(bar.x, bar.y), pressed(bar.x, bar.y), moved(bar.x - 150, bar.y + 60),
           released(bar.x - 150, bar.y + 60)});
    frame();
    EXPECT_EQ(editor->getPosition(), sf::Vector2f(column, 0));
}

TEST_F(AttachedInterface, ClosingTheWindowAsksTheProgramOnceAndLeavesItOpen) {
    EXPECT_FALSE(ui.takeCloseRequest());
    sf::Event closed;
    closed.type = sf::Event::Closed;
    frame({closed});
    EXPECT_TRUE(window.isOpen()) << "the program may first have to keep unsaved text";
    EXPECT_TRUE(ui.takeCloseRequest());
    EXPECT_FALSE(ui.takeCloseRequest());
    frame();
    EXPECT_FALSE(ui.takeCloseRequest());
}

// At 1000 x 850 the text box is 645 high from y 20. The error box starts at y 685, and the debug
// pane at y 695 runs 155 high to the bottom at 850.
TEST_F(AttachedInterface, LayoutAtTheStartSize) {
    ui.layoutEditor(window);
    struct Case {
        const char* name;
        sf::Vector2f position;
        sf::Vector2f size;
    };
    EXPECT_EQ(formOf(ui).get("_ed_ChildWindow")->getSize(), sf::Vector2f(700, 850));
    EXPECT_EQ(formOf(ui).get("_ed_ChildWindow")->getPosition(), sf::Vector2f(column, 0));
    const Case withoutGuide[] = {
        {"_ed_TextBox", {10, 20}, {680, 645}},
        {"_ed_errorTextBox", {10, 685}, {680, 115}}, {"_debug_textbox", {column, 695}, {700, 155}},
        {"rule_viewer", {column, 475}, {700, 215}},     {"_ed_unsaved", {10, 0}, {680, 18}},
    };
    for (const Case& c : withoutGuide) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formOf(ui).get(c.name)->getPosition(), c.position);
        EXPECT_EQ(formOf(ui).get(c.name)->getSize(), c.size);
    }

    ui.showSyntaxGuide(true);
    ui.layoutEditor(window);
    // The guide takes 240 pixels plus a 20-pixel gap, so 645 - 260 = 385. It starts at 20 + 385 +
    // 20 = 425, and the error box does not move.
    EXPECT_EQ(formOf(ui).get("_ed_TextBox")->getSize(), sf::Vector2f(680, 385));
    EXPECT_EQ(formOf(ui).get("_ed_syntaxTextBox")->getSize(), sf::Vector2f(680, 240));
    EXPECT_EQ(formOf(ui).get("_ed_syntaxTextBox")->getPosition(), sf::Vector2f(10, 425));
    EXPECT_EQ(formOf(ui).get("_ed_errorTextBox")->getPosition(), sf::Vector2f(10, 685));
}

// The window is resized first, with the same wait as the tiny-window test. The layout happens
// inside the frame that carries the Resized event.
TEST_F(AttachedInterface, ResizeEventLaysTheEditorOutForTheNewSize) {
    window.setSize({1200, 900});
    for (int i = 0; i < 50 && window.getSize() != sf::Vector2u(1200, 900); ++i)
        sf::sleep(sf::milliseconds(10));
    ASSERT_EQ(window.getSize(), sf::Vector2u(1200, 900));
    ui.showSyntaxGuide(true);
    frame({resized(1200, 900)});
    EXPECT_TRUE(ui.resizedThisFrame);
    EXPECT_EQ(formOf(ui).get("_ed_ChildWindow")->getSize(), sf::Vector2f(900, 900));
    EXPECT_EQ(formOf(ui).get("_ed_ChildWindow")->getPosition(), sf::Vector2f(column, 0));
    // 900 - 90 - 115 - 240 - 20 = 435. The editor is 1200 - 300 = 900 wide, and the debug pane
    // keeps its 155 height, starting at 900 - 155 = 745.
    EXPECT_EQ(formOf(ui).get("_ed_TextBox")->getSize(), sf::Vector2f(880, 900 - 90 - 115 - 240 - 20));
    EXPECT_EQ(formOf(ui).get("_ed_syntaxTextBox")->getSize(), sf::Vector2f(880, 240));
    EXPECT_EQ(formOf(ui).get("_debug_textbox")->getPosition(), sf::Vector2f(column, 745));
    // Widgets keep their pixel size: a point maps to itself.
    EXPECT_EQ(formOf(ui).mapPixel(1100, 850), sf::Vector2f(1100, 850));
    frame();
    // resizedThisFrame is true only in the frame that carried the Resized event.
    EXPECT_FALSE(ui.resizedThisFrame);
}

// Only typing by the user gives a RuleTextChanged edge and shows the unsaved marker. Text loaded
// by the program does neither.
TEST_F(AttachedInterface, EditingTheRuleTextSetsItsBitAndShowsTheMarker) {
    ui.showRuleEditor(true);
    ui.showUnsavedMarker(false);
    ui.layoutEditor(window);
    frame();
    frame(clickOn("_ed_TextBox"));
    EXPECT_FALSE(ui.pressedBits.test(RuleTextChanged));
    EXPECT_TRUE(ui.dishInputBlocked()) << "the editor window holds the focus";
    frame({typed(U'D')});
    EXPECT_TRUE(ui.pressedBits.test(RuleTextChanged));
    EXPECT_TRUE(formOf(ui).get("_ed_unsaved")->isVisible());
    frame();
    EXPECT_FALSE(ui.pressedBits.test(RuleTextChanged));

    // Text set by the program is no edit.
    ui.showUnsavedMarker(false);
    ui.loadIntoEditor("RULES", "x.zvr");
    frame();
    EXPECT_FALSE(ui.pressedBits.test(RuleTextChanged));
    EXPECT_FALSE(formOf(ui).get("_ed_unsaved")->isVisible());
}

// Each show method is switched on and then off, and all of its widgets must follow.
TEST_F(AttachedInterface, PagesAndPanesShowAndHide) {
    struct Case {
        void (UserInterface::*show)(bool);
        std::vector<const char*> widgets;
    };
    const Case cases[] = {
        {&UserInterface::showCellSorterPanel, {"cellSorter_Panel"}},
        {&UserInterface::showMonitorPanel, {"cellRules_Panel"}},
        {&UserInterface::showIteratePanel, {"_iteratePanel"}},
        {&UserInterface::showFieldPanel, {"Field_Panel"}},
        {&UserInterface::showManipulatePanel, {"manipulate_panel"}},
        {&UserInterface::showRuleEditor, {"Editor_Panel", "_ed_ChildWindow"}},
        {&UserInterface::showTextPanes, {"_debug_textbox", "rule_viewer"}},
        {&UserInterface::showSyntaxGuide, {"_ed_syntaxTextBox"}},
        {&UserInterface::showUnsavedMarker, {"_ed_unsaved"}},
    };
    for (const Case& c : cases) {
        for (bool on : {true, false}) {
            (ui.*c.show)(on);
            for (const char* name : c.widgets)
                EXPECT_EQ(formOf(ui).get(name)->isVisible(), on) << name;
        }
    }
}

// loadIntoEditor also clears the error box and sets the file name label. The monitor text is
// replaced on each call, while the debug text is appended.
TEST_F(AttachedInterface, TextOperationsFillTheirWidgets) {
    formOf(ui).get<gui::TextBox>("_ed_errorTextBox")->setText("old error");
    ui.loadIntoEditor("CELL_STATES:\n", "mine.zvr");
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("_ed_TextBox")->getText(), "CELL_STATES:\n");
    EXPECT_EQ(labelText(ui, "_ed_filenameLabel"), "mine.zvr");
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("_ed_errorTextBox")->getText(), "");

    ui.setErrorText("line 3: bad");
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("_ed_errorTextBox")->getText(), "line 3: bad");
    ui.setEditorFileName("other.zvr");
    EXPECT_EQ(labelText(ui, "_ed_filenameLabel"), "other.zvr");

    ui.setMonitorText("cell 4");
    ui.setMonitorText("cell 5");
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("monitor_textbox")->getText(), "cell 5");
    ui.appendDebugText("a\n");
    ui.appendDebugText("b\n");
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("_debug_textbox")->getText(), "a\nb\n");
    ui.setRuleViewerText("r1\nr2\n");
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("rule_viewer")->getText(), "r1\nr2\n");

    ui.setFieldInCpu("dish.png [unsaved]");
    EXPECT_EQ(labelText(ui, "_it_Field_in_memory"), "Field in CPU: dish.png [unsaved]");
    ui.setRulesInCpu("DEFAULT");
    EXPECT_EQ(labelText(ui, "_it_rule_loaded_label"), "Rules in CPU: DEFAULT");
    ui.setPromptFileName("mine.zvr");
    EXPECT_EQ(labelText(ui, "_wts_filename"), "mine.zvr");
}

// Before any list is filled the name is empty. MEDIUM in the first place is dropped from the list,
// and filling it again chooses the first remaining state.
TEST_F(AttachedInterface, PlacementStatesSkipTheMedium) {
    EXPECT_EQ(ui.placementStateName(), "");
    ui.setPlacementStates({"MEDIUM", "Alpha", "Default_Blue", "Default_Yellow", "OBSTRUCTION"});
    auto list = formOf(ui).get<gui::ComboBox>("cr_ManualPlacementComboBox");
    EXPECT_EQ(list->getItems(), (std::vector<std::string>{"Alpha", "Default_Blue", "Default_Yellow", "OBSTRUCTION"}));
    list->setSelectedItemByIndex(2);
    EXPECT_EQ(ui.placementStateName(), "Default_Yellow");
    ui.setPlacementStates({"MEDIUM", "Beta"});
    EXPECT_EQ(list->getItems(), (std::vector<std::string>{"Beta"}));
    EXPECT_EQ(ui.placementStateName(), "Beta") << "the first state, whenever the list is filled";
}

// The value is the number of the checked field radio button, or -1 when none is checked. Each
// uncheck call clears only its own checkbox.
TEST_F(AttachedInterface, FieldValueAndUncheckOperations) {
    EXPECT_EQ(ui.selectedFieldValue(), 0);
    formOf(ui).get<gui::RadioButton>("_field_rb_3")->setChecked(true);
    EXPECT_EQ(ui.selectedFieldValue(), 3);
    formOf(ui).get<gui::RadioButton>("_field_rb_3")->setChecked(false);
    EXPECT_EQ(ui.selectedFieldValue(), -1);

    formOf(ui).get<gui::CheckBox>("cr_manualPlacement_Checkbox")->setChecked(true);
    formOf(ui).get<gui::CheckBox>("_cr_debugcheckbox")->setChecked(true);
    ui.uncheckManualPlacement();
    EXPECT_FALSE(formOf(ui).get<gui::CheckBox>("cr_manualPlacement_Checkbox")->isChecked());
    EXPECT_TRUE(formOf(ui).get<gui::CheckBox>("_cr_debugcheckbox")->isChecked());
    ui.uncheckDebugCell();
    EXPECT_FALSE(formOf(ui).get<gui::CheckBox>("_cr_debugcheckbox")->isChecked());
}

// Hovering takes no focus, but a click on a text pane does, and it blocks dish input. A click on
// empty dish or on a column widget gives the keyboard back.
TEST_F(AttachedInterface, ATextPaneTakesTheFocusWhenClickedAndAClickBesideGivesItBack) {
    ui.layoutEditor(window);
    ui.showTextPanes(true);
    frame();
    EXPECT_FALSE(ui.dishInputBlocked());
    sf::Vector2i over = inside("rule_viewer", 100, 100);
    frame({moved(over.x, over.y)});
    EXPECT_FALSE(formOf(ui).get("rule_viewer")->isFocused()) << "passing over takes nothing";
    EXPECT_FALSE(ui.dishInputBlocked());
    frame(clickOn("rule_viewer"));
    EXPECT_TRUE(formOf(ui).get("rule_viewer")->isFocused());
    EXPECT_TRUE(ui.dishInputBlocked());
    frame({moved(600, 100)});
    EXPECT_TRUE(ui.dishInputBlocked()) << "the focus stays until the user clicks elsewhere";
    frame(clickOn("_debug_textbox"));
    EXPECT_TRUE(formOf(ui).get("_debug_textbox")->isFocused());
    EXPECT_FALSE(formOf(ui).get("rule_viewer")->isFocused());
    EXPECT_TRUE(ui.dishInputBlocked());

    // A click on the dish (no widget) gives the keyboard back.
    frame({moved(600, 100), pressed(600, 100), released(600, 100)});
    EXPECT_FALSE(formOf(ui).get("_debug_textbox")->isFocused());
    EXPECT_FALSE(ui.dishInputBlocked());
    // So does a click on a widget of the control column.
    frame(clickOn("_debug_textbox"));
    frame(clickOn("top_tab"));
    EXPECT_FALSE(formOf(ui).get("_debug_textbox")->isFocused());
    EXPECT_FALSE(ui.dishInputBlocked());
}

// Before any kind is set, the hint has the form's own text. Cycling the kinds back and forth shows
// that each one replaces the titles and hint of the one before.
TEST_F(AttachedInterface, DialogKindSetsTitlesAndHint) {
    struct Case {
        DialogKind kind;
        const char* save;
        const char* load;
        const char* hint;
    };
    // Back and forth, so that each kind is seen replacing the other.
    const Case cases[] = {
        {DialogKind::FieldImage, "Save Field Image", "Load Field Image", "[Filename must end with .png]"},
        {DialogKind::Rules, "Save Rules", "Load Rules", "[Filename must end with .zvr]"},
        {DialogKind::Dish, "Save Dish", "Load Dish", "[Filename must end with .zvw]"},
        {DialogKind::FieldImage, "Save Field Image", "Load Field Image", "[Filename must end with .png]"},
    };
    EXPECT_EQ(labelText(ui, "_sd_extension_label"), "[Extension .ZVR will be automatically added to file name]");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        ui.setDialogKind(c.kind);
        EXPECT_EQ(formOf(ui).get<gui::ChildWindow>("_sd_ChildWindow")->getTitle(), c.save);
        EXPECT_EQ(formOf(ui).get<gui::ChildWindow>("_ld_ChildWindow")->getTitle(), c.load);
        EXPECT_EQ(labelText(ui, "_sd_extension_label"), c.hint);
    }
}

// The load dialog sits at 300 + (700 - 400) / 2 = 450 and is moved to the end of the widget list.
// While it is open the listed widgets are disabled. The file name typed before opening is kept.
TEST_F(AttachedInterface, DialogsOpenCentredBlockThePagesAndCloseAgain) {
    const char* const blocked[] = {"_ed_ChildWindow", "top_tab", "bottom_tab", "Editor_Panel", "Field_Panel"};
    EXPECT_TRUE(ui.noWindowOpen());
    EXPECT_FALSE(ui.anyWindowOpen());

    formOf(ui).get<gui::EditBox>("_ld_EditBox")->setText("kept.zvr");
    ui.showLoadError("");
    ui.openLoadDialog(window, DialogKind::Rules);
    EXPECT_TRUE(ui.isLoadDialogOpen());
    EXPECT_TRUE(ui.anyWindowOpen());
    EXPECT_FALSE(ui.noWindowOpen());
    EXPECT_EQ(formOf(ui).get("_ld_ChildWindow")->getPosition(), sf::Vector2f(450, 30));
    EXPECT_EQ(formOf(ui).getWidgets().back()->getWidgetName(), "_ld_ChildWindow");
    EXPECT_FALSE(formOf(ui).get("_ld_Label")->isVisible());
    EXPECT_FALSE(formOf(ui).get("_ld_Position_File_Error")->isVisible());
    EXPECT_EQ(ui.loadFileName(), "kept.zvr");
    for (const char* name : blocked)
        EXPECT_FALSE(formOf(ui).get(name)->isEnabled()) << name;
    ui.showLoadError("");
    EXPECT_TRUE(formOf(ui).get("_ld_Label")->isVisible());
    ui.closeLoadDialog();
    EXPECT_FALSE(ui.isLoadDialogOpen());
    // A closed dialog is left disabled as well as hidden.
    EXPECT_FALSE(formOf(ui).get("_ld_ChildWindow")->isEnabled());
    for (const char* name : blocked)
        EXPECT_TRUE(formOf(ui).get(name)->isEnabled()) << name;

    formOf(ui).get("_sd_saveError")->setVisible(true);
    ui.openSaveDialog(window, "proposed.zvr");
    EXPECT_TRUE(ui.isSaveDialogOpen());
    EXPECT_TRUE(formOf(ui).get("_sd_ChildWindow")->isEnabled());
    EXPECT_EQ(formOf(ui).get("_sd_ChildWindow")->getPosition(), sf::Vector2f(465, 30));
    EXPECT_EQ(ui.saveFileName(), "proposed.zvr");
    // Opening the save dialog hides an error left visible, and so does closing it.
    EXPECT_FALSE(formOf(ui).get("_sd_saveError")->isVisible());
    formOf(ui).get("_sd_saveError")->setVisible(true);
    ui.closeSaveDialog();
    EXPECT_FALSE(ui.isSaveDialogOpen());
    EXPECT_FALSE(formOf(ui).get("_sd_saveError")->isVisible());

    ui.setPromptFileName("mine.zvr");
    formOf(ui).get("_wts_filename")->setVisible(false);
    ui.openUnsavedPrompt(window);
    EXPECT_TRUE(formOf(ui).get("_wts_ChildWindow")->isVisible());
    EXPECT_TRUE(formOf(ui).get("_wts_filename")->isVisible());
    EXPECT_EQ(formOf(ui).get("_wts_ChildWindow")->getPosition(), sf::Vector2f(475, 30));
    for (const char* name : blocked)
        EXPECT_FALSE(formOf(ui).get(name)->isEnabled()) << name;
    ui.closeUnsavedPrompt();
    EXPECT_FALSE(formOf(ui).get("_wts_ChildWindow")->isVisible());
    EXPECT_TRUE(ui.noWindowOpen());
    for (const char* name : blocked)
        EXPECT_TRUE(formOf(ui).get(name)->isEnabled()) << name;
}


// A reason is shown framed as "*** reason ***". An empty reason keeps the label's default text,
// and reopening the dialog hides the label and restores that text.
TEST_F(AttachedInterface, TheDialogsErrorLabelsSayTheReasonUntilTheDialogOpensAgain) {
    const auto labelText = [this](const char* name) { return formOf(ui).get<gui::Label>(name)->getText(); };
    ui.openSaveDialog(window, "x.zvr");
    ui.showSaveError("x.zvr: Permission denied");
    EXPECT_TRUE(ui.saveErrorShown());
    EXPECT_EQ(labelText(widgetName::saveError), "*** x.zvr: Permission denied ***");
    ui.closeSaveDialog();
    ui.openSaveDialog(window, "x.zvr");
    EXPECT_FALSE(ui.saveErrorShown());
    ui.showSaveError("");
    EXPECT_EQ(labelText(widgetName::saveError), "*** Error Saving ***") << "no reason known: the form's own text";

    ui.openLoadDialog(window, DialogKind::Rules);
    ui.showLoadError("missing.zvr: No such file or directory");
    EXPECT_EQ(labelText(widgetName::loadError), "*** missing.zvr: No such file or directory ***");
    ui.closeLoadDialog();
    ui.openLoadDialog(window, DialogKind::Rules);
    EXPECT_FALSE(formOf(ui).get(widgetName::loadError)->isVisible());
    EXPECT_EQ(labelText(widgetName::loadError), "*** Error Opening File ***");
}

// The load dialog lists files from the working directory, so the test moves into a temporary
// folder holding one file of each kind and moves back afterward.
TEST_F(AttachedInterface, EachDialogKindListsItsOwnFiles) {
    char pattern[] = "/tmp/zorvane-ui-kinds-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    const std::string directory = pattern;
    const char* const files[] = {"rules.zvr", "field.png", "dish.zvw"};
    for (const char* name : files)
        std::ofstream(directory + "/" + name) << "x";
    char previous[4096];
    ASSERT_TRUE(getcwd(previous, sizeof previous));
    ASSERT_EQ(chdir(pattern), 0);

    const std::pair<DialogKind, const char*> cases[] = {
        {DialogKind::Dish, "dish.zvw\n"}, {DialogKind::Rules, "rules.zvr\n"}, {DialogKind::FieldImage, "field.png\n"}};
    for (const auto& [kind, listed] : cases) {
        SCOPED_TRACE(static_cast<int>(kind));
        ui.openLoadDialog(window, kind);
        EXPECT_EQ(formOf(ui).get<gui::TextBox>("_ld_TextBox")->getText(), listed);
        ui.closeLoadDialog();
    }

    EXPECT_EQ(chdir(previous), 0);
    for (const char* name : files)
        std::remove((directory + "/" + name).c_str());
    rmdir(pattern);
}

TEST_F(AttachedInterface, ControllerSetsSlidersUseFieldAndTheRecordingLine) {
    struct Case {
        ControlValueSlot slot;
        const char* slider;
        const char* label;
        float value;
        const char* shown;
    };
    const Case cases[] = {
        {FluxValue, "_it_flux_Slider", "_it_flux_Label", 12.25f, "Flux: 12.25"},
        {BlueSelfValue, "cs_BlueSelf_Slider", "cs_BlueSelf_SliderLabel", -7.5f, "-7.5"},
        {YellowMediumValue, "cs_YellowMedium_Slider", "cs_YellowMedium_SliderLabel", 11.f, "11.0"},
        {BlueSizeValue, "cs_blueSize_slider", "cs_BlueSize_SliderLabel", 120.f, "120"},
        {YellowSizeValue, "cs_yellowSize_slider", "cs_YellowSize_SliderLabel", 37.f, "37"},
        {BlueYellowValue, "cs_BlueYellow_Slider", "cs_BlueYellow_SliderLabel", 0.5f, "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        ui.setSliderValue(c.slot, c.value);
        EXPECT_FLOAT_EQ(formOf(ui).get<gui::Slider>(c.slider)->getValue(), c.value);
        EXPECT_EQ(labelText(ui, c.label), c.shown);
        ControlBits pressed, held, state;
        ControlValues values{};
        ui.readControls(pressed, held, state, values);
        EXPECT_FLOAT_EQ(values[c.slot], c.value);
    }
    // A slot no slider fills changes nothing.
    ui.setSliderValue(ControlValueSlot(0), 3.f);

    ui.setUseField(true);
    frame();
    EXPECT_TRUE(ui.stateBits.test(UseField));
    EXPECT_TRUE(formOf(ui).get("_it_drawField")->isVisible());
    ui.setUseField(false);
    frame();
    EXPECT_FALSE(ui.stateBits.test(UseField));

    formOf(ui).get<gui::CheckBox>("_it_record")->setChecked(true);
    frame();
    EXPECT_TRUE(ui.stateBits.test(Record));
    ui.uncheckRecord();
    frame();
    EXPECT_FALSE(ui.stateBits.test(Record));

    EXPECT_FALSE(formOf(ui).get("record_status_label")->isVisible());
    ui.setRecordingStatus("Recording to here.mp4");
    EXPECT_TRUE(formOf(ui).get("record_status_label")->isVisible());
    EXPECT_EQ(ui.recordingStatus(), "Recording to here.mp4");
    ui.setRecordingStatus("");
    EXPECT_FALSE(formOf(ui).get("record_status_label")->isVisible());
}

// After widening to 1300, the same centring gives 300 + (1000 - 400) / 2 = 600.
TEST_F(AttachedInterface, DialogOpenedAfterWideningIsCentredInTheNewWidth) {
    window.setSize({1300, 850});
    for (int i = 0; i < 50 && window.getSize().x != 1300; ++i)
        sf::sleep(sf::milliseconds(10));
    ASSERT_EQ(window.getSize().x, 1300u);
    ui.openLoadDialog(window, DialogKind::FieldImage);
    EXPECT_FLOAT_EQ(formOf(ui).get("_ld_ChildWindow")->getPosition().x, 600.f);
}

TEST_F(AttachedInterface, DialogSignalsCloseSelectAndHideTheError) {
    ui.openLoadDialog(window, DialogKind::Rules);
    auto list = formOf(ui).get<gui::TextBox>("_ld_TextBox");
    list->setText("first.zvr\nsecond.zvr\n");
    // Characters 10 to 15 of "first.zvr\nsecond.zvr\n" are "second". A selection within one line
    // gives the file name.
    list->setSelectedText(10, 16);
    EXPECT_EQ(ui.loadFileName(), "second");
    // The range 0 to 15 crosses the line break at 9, so the name chosen before is kept.
    list->setSelectedText(0, 15);
    EXPECT_EQ(ui.loadFileName(), "second") << "a selection across lines is ignored";

    // Closing through the window's own close handler marks the dialog closed and empties its list.
    formOf(ui).get<gui::ChildWindow>("_ld_ChildWindow")->close();
    EXPECT_FALSE(ui.isLoadDialogOpen());
    EXPECT_EQ(list->getText(), "");

    ui.openSaveDialog(window, "name.zvr");
    formOf(ui).get("_sd_saveError")->setVisible(true);
    // Typing in the save name box hides the error and adds the character, one longer than the
    // proposed name.
    frame(clickOn("_sd_editBox"));
    frame({typed(U'x')});
    EXPECT_FALSE(formOf(ui).get("_sd_saveError")->isVisible());
    EXPECT_EQ(ui.saveFileName().size(), std::string("name.zvr").size() + 1);
    formOf(ui).get<gui::ChildWindow>("_sd_ChildWindow")->close();
    EXPECT_FALSE(ui.isSaveDialogOpen());
}

// Opening in a folder with no match must not throw, and it must clear the list left over from
// before.
TEST_F(AttachedInterface, LoadDialogWithNoMatchingFileShowsAnEmptyList) {
    char pattern[] = "/tmp/zorvane-ui-empty-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    char previous[4096];
    ASSERT_TRUE(getcwd(previous, sizeof previous));
    ASSERT_EQ(chdir(pattern), 0);
    auto list = formOf(ui).get<gui::TextBox>("_ld_TextBox");
    list->setText("left.zvr\nover.zvr\n");
    EXPECT_NO_THROW(ui.openLoadDialog(window, DialogKind::Rules));
    EXPECT_TRUE(ui.isLoadDialogOpen());
    EXPECT_EQ(list->getText(), "");
    EXPECT_EQ(chdir(previous), 0);
    rmdir(pattern);
}

// The fixture's working directory holds icons.png, so the list is not empty. Reopening gives the
// same text instead of adding to it.
TEST_F(AttachedInterface, ReopeningTheLoadDialogReplacesTheList) {
    ui.openLoadDialog(window, DialogKind::FieldImage);
    std::string first = formOf(ui).get<gui::TextBox>("_ld_TextBox")->getText();
    EXPECT_NE(first.find("icons.png\n"), std::string::npos) << first;
    ui.closeLoadDialog();
    ui.openLoadDialog(window, DialogKind::FieldImage);
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("_ld_TextBox")->getText(), first);
}

// The match is case-sensitive and needs a name longer than the extension, so ".zvr", "b.ZVR" and
// "dzvr" are left out. Sorting ignores case, putting "B.zvr" between "a.zvr" and "e.zvr".
TEST(FileList, ListsTheFilesWithLongerNamesEndingInTheExactExtensionSortedByName) {
    char pattern[] = "/tmp/zorvane-ui-list-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    std::string directory = pattern;
    for (const char* name : {".zvr", "a.zvr", "b.ZVR", "c.zvr.txt", "dzvr", "e.zvr", "B.zvr"})
        std::ofstream(directory + "/" + name) << "x";
    ASSERT_EQ(mkdir((directory + "/folder.zvr").c_str(), 0700), 0);

    // A folder named like a rule file cannot be loaded: it is not listed.
    std::string list;
    std::string message;
    ASSERT_TRUE(UserInterface::buildFileList(directory, ".zvr", list, message)) << message;
    EXPECT_EQ(list, "a.zvr\nB.zvr\ne.zvr\n");

    // A missing folder returns false with "path: reason" in message.
    EXPECT_FALSE(UserInterface::buildFileList(directory + "/missing", ".zvr", list, message));
    EXPECT_EQ(message, directory + "/missing: No such file or directory");

    for (const char* name : {".zvr", "a.zvr", "b.ZVR", "c.zvr.txt", "dzvr", "e.zvr", "B.zvr"})
        std::remove((directory + "/" + name).c_str());
    rmdir((directory + "/folder.zvr").c_str());
    rmdir(directory.c_str());
}
