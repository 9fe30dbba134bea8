/*
 * Checks how a Gui routes synthetic mouse, key and wheel events to widgets loaded from form text.
 * It covers which widget a point hits, which signals fire and in what order, and where the focus
 * goes. It also covers how sliders, knobs, tabs, combo boxes and child windows turn input into
 * values, selections, positions and sizes. The fixture loads each form through
 * loadWidgetsFromStream, attaching the parser's error to a failure. record() appends
 * "widget:signal" to a shared log, so tests compare whole signal sequences. Two parameterized
 * suites check slider rounding and knob angles, and two final tests build a Gui on a render
 * texture to check view mapping.
 */
#include "gui/SyntheticEvents.h"

#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/ChildWindow.h"
#include "gui/ComboBox.h"
#include "gui/Gui.h"
#include "gui/Knob.h"
#include "gui/Label.h"
#include "gui/Panel.h"
#include "gui/Picture.h"
#include "gui/RadioButton.h"
#include "gui/Slider.h"
#include "gui/Tabs.h"
#include "gui/TextBox.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A Gui with a form loaded and a log of the signals that fired.
class GuiWidgetEvents : public ::testing::Test {
protected:
    void loadForm(const std::string& form) {
        std::istringstream stream(form);
        std::string error;
        ASSERT_TRUE(gui.loadWidgetsFromStream(stream, error)) << error;
    }
    void record(const std::string& widget, const std::string& signal) {
        // widget and signal are captured by value, so the handler keeps its own copies after
        // record returns; the log is reached through this.
        gui.get(widget)->connect(signal, [this, widget, signal] { log.push_back(widget + ":" + signal); });
    }

    gui::Gui gui;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(GuiWidgetEvents, ButtonPressReleaseAndLeaving) {
    loadForm("Button.B { Position = (10, 10); Size = (60, 30); Text = Go; }");
    for (const char* signal : {"MousePressed", "MouseReleased", "MouseEntered", "MouseLeft", "Pressed"})
        record("B", signal);

    // The press first moves the mouse onto the button, so MouseEntered is logged before
    // MousePressed.
    EXPECT_TRUE(events::press(gui, 20, 20));
    EXPECT_TRUE(events::release(gui, 20, 20));
    EXPECT_EQ(log, (Log{"B:MouseEntered", "B:MousePressed", "B:MouseReleased", "B:Pressed"}));

    // Pressing, dragging off and releasing elsewhere: left, no release on the button.
    log.clear();
    events::press(gui, 20, 20);
    // Released off the button: the release is used by nothing, the mouse has left, and neither
    // MouseReleased nor Pressed fires.
    EXPECT_FALSE(events::release(gui, 200, 200));
    EXPECT_EQ(log, (Log{"B:MousePressed", "B:MouseLeft"}));
}

TEST_F(GuiWidgetEvents, HandleEventReportsWhetherAWidgetUsedIt) {
    loadForm("Button.B { Position = (10, 10); Size = (60, 30); }");
    EXPECT_TRUE(events::press(gui, 15, 15));
    events::release(gui, 15, 15);
    // A press on empty space is used by no widget, so handleEvent reports false.
    EXPECT_FALSE(events::press(gui, 500, 500));
    events::release(gui, 500, 500);
    // The click on empty space left the focus with the button, which uses the key.
    EXPECT_TRUE(events::key(gui, sf::Keyboard::Space));
    // With no widget focused, keys are not used.
    gui.unfocusAllWidgets();
    EXPECT_FALSE(events::key(gui, sf::Keyboard::Space));
}

TEST_F(GuiWidgetEvents, ClickOnNoWidgetLeavesTheFocusWhereItIs) {
    loadForm("TextBox.Pane { Position = (0, 0); Size = (200, 100); }\n"
             "ChildWindow.W { Position = (300, 0); Size = (200, 100);\n"
             "  EditBox.Inner { Position = (10, 10); Size = (100, 24); } }\n"
             "Button.Other { Position = (0, 200); Size = (60, 30); }");
    auto pane = gui.get<gui::TextBox>("Pane");
    struct Case {
        const char* focusedByClick;  // widget clicked first
        int x, y;                    // a point inside it
    };
    // Each case focuses a widget by clicking it: one at the top level and one inside a child
    // window.
    const Case cases[] = {{"Pane", 20, 20}, {"Inner", 320, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focusedByClick);
        events::click(gui, c.x, c.y);
        auto focused = gui.get(c.focusedByClick);
        ASSERT_TRUE(focused->isFocused());
        // Left and right clicks on empty space, then a plain move over it.
        events::click(gui, 700, 600);
        events::press(gui, 700, 600, sf::Mouse::Right);
        events::release(gui, 700, 600, sf::Mouse::Right);
        EXPECT_TRUE(focused->isFocused());
        EXPECT_EQ(gui.getFocusedLeaf(), focused);
        // focusedByClick is a const char*, so it is compared as a std::string to compare text
        // rather than pointers.
        if (c.focusedByClick == std::string("Inner")) {
            EXPECT_TRUE(gui.get("W")->isFocused()) << "the window around the focused box keeps it too";
        }
    }
    // Text typed after the empty click still reaches the pane.
    events::click(gui, 20, 20);
    events::click(gui, 700, 600);
    events::type(gui, U"ok");
    EXPECT_EQ(pane->getText(), "ok");
    // Another widget takes it.
    events::click(gui, 10, 210);
    EXPECT_FALSE(pane->isFocused());
    EXPECT_TRUE(gui.get("Other")->isFocused());
}

TEST_F(GuiWidgetEvents, ClickGivesFocusUnlessNotFocusable) {
    loadForm("Button.A { Position = (0, 0); Size = (50, 20); }\n"
             "CheckBox.C { Position = (0, 40); Size = (18, 18); }\n"
             "Label.L { Position = (0, 80); Size = (50, 20); Text = x; }");
    auto a = gui.get("A");
    auto c = gui.get<gui::CheckBox>("C");
    // The check box stays clickable but can never hold the focus.
    c->setFocusable(false);

    events::click(gui, 10, 10);
    EXPECT_TRUE(a->isFocused());
    EXPECT_EQ(gui.getFocusedLeaf(), a);

    // A check box that may not take the focus still toggles, and takes the focus from nobody.
    events::click(gui, 5, 45);
    EXPECT_TRUE(c->isChecked());
    EXPECT_FALSE(c->isFocused());
    EXPECT_FALSE(a->isFocused());
    // No widget holds the focus, so Space is used by nothing and the box stays checked.
    EXPECT_FALSE(events::key(gui, sf::Keyboard::Space));
    EXPECT_TRUE(c->isChecked());

    // Focus from code moves away from the previous widget.
    a->setFocused(true);
    gui.get("L")->setFocusable(true);
    // A label takes the focus once made focusable, and the button loses it.
    gui.get("L")->setFocused(true);
    EXPECT_FALSE(a->isFocused());
}

TEST_F(GuiWidgetEvents, FocusInsideAWindowMarksTheWindowFocusedToo) {
    loadForm("ChildWindow.W { Position = (100, 100); Size = (200, 100);\n"
             "  Button.Inner { Position = (10, 10); Size = (50, 20); } }\n"
             "Button.Outer { Position = (0, 0); Size = (50, 20); }");
    gui.get("Inner")->setFocused(true);
    // The window reports focus while a widget inside it holds the focus.
    EXPECT_TRUE(gui.get("W")->isFocused());
    gui.get("Outer")->setFocused(true);
    EXPECT_FALSE(gui.get("W")->isFocused());
    EXPECT_FALSE(gui.get("Inner")->isFocused());
    // Hiding the focused widget takes the focus away.
    gui.get("Outer")->setVisible(false);
    EXPECT_EQ(gui.getFocusedLeaf(), nullptr);
}

TEST_F(GuiWidgetEvents, DisabledWidgetsAndTheirChildrenTakeNoInput) {
    loadForm("Panel.P { Position = (0, 0); Size = (200, 200);\n"
             "  Button.B { Position = (10, 10); Size = (50, 20); } }");
    record("B", "MousePressed");
    gui.get("P")->setEnabled(false);
    // The click lands on the disabled panel: used up, but nothing fires.
    EXPECT_TRUE(events::press(gui, 20, 20));
    events::release(gui, 20, 20);
    // The press is used up by the disabled panel, yet the button inside it fires nothing and gets
    // no focus.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(gui.get("B")->isFocused());

    gui.get("P")->setEnabled(true);
    // Once the panel is enabled again, the same click reaches the button.
    events::click(gui, 20, 20);
    EXPECT_EQ(log, (Log{"B:MousePressed"}));
}

TEST_F(GuiWidgetEvents, HiddenAndMouseTransparentWidgetsLetClicksThrough) {
    loadForm("Button.Under { Position = (0, 0); Size = (100, 100); }\n"
             "Label.Over { Position = (0, 0); Size = (100, 100); Text = x; IgnoreMouseEvents = true; }\n"
             "Button.Hidden { Position = (0, 0); Size = (100, 100); Visible = false; }");
    record("Under", "MousePressed");
    events::click(gui, 50, 50);
    EXPECT_EQ(log, (Log{"Under:MousePressed"}));
}

TEST_F(GuiWidgetEvents, LaterSiblingIsOnTopAndChildrenAreClippedToTheirParent) {
    loadForm("Button.First { Position = (0, 0); Size = (100, 100); }\n"
             "Button.Second { Position = (50, 50); Size = (100, 100); }\n"
             "Panel.Small { Position = (300, 0); Size = (50, 50);\n"
             "  Button.Spill { Position = (0, 0); Size = (200, 200); } }");
    record("First", "MousePressed");
    record("Second", "MousePressed");
    record("Spill", "MousePressed");
    // (75, 75) is inside both buttons; the later sibling, Second, is on top and takes it.
    events::click(gui, 75, 75);
    // (25, 25) is inside First only.
    events::click(gui, 25, 25);
    events::click(gui, 400, 100);  // inside Spill's size but outside its parent
    // The click at (400, 100) logs nothing: Small spans 300 to 350 and 0 to 50, and Spill is
    // clipped to that.
    EXPECT_EQ(log, (Log{"Second:MousePressed", "First:MousePressed"}));
}

TEST_F(GuiWidgetEvents, RadioButtonsAreExclusiveWithinTheirParentOnly) {
    loadForm("Panel.P1 { Size = (300, 300);\n"
             "  RadioButton.A { Position = (0, 0); Text = A; }\n"
             "  RadioButton.B { Position = (0, 30); Text = B; }\n"
             "  CheckBox.C { Position = (0, 60); }\n"
             "}\n"
             "Panel.P2 { Position = (300, 0); Size = (300, 300);\n"
             "  RadioButton.D { Position = (0, 0); }\n"
             "}");
    auto a = gui.get<gui::RadioButton>("A");
    auto b = gui.get<gui::RadioButton>("B");
    auto c = gui.get<gui::CheckBox>("C");
    auto d = gui.get<gui::RadioButton>("D");
    // D and C start checked to show that a radio click in P1 unchecks neither a check box nor a
    // radio button in another panel.
    d->setChecked(true);
    c->setChecked(true);

    events::click(gui, 5, 5);
    EXPECT_TRUE(a->isChecked());
    events::click(gui, 5, 35);
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(b->isChecked());
    EXPECT_TRUE(c->isChecked());
    EXPECT_TRUE(d->isChecked());

    // Clicking a checked radio button leaves it checked; a check box toggles.
    events::click(gui, 5, 35);
    EXPECT_TRUE(b->isChecked());
    events::click(gui, 5, 65);
    EXPECT_FALSE(c->isChecked());

    // The text beside the box takes the click as well.
    events::click(gui, 28, 5);
    EXPECT_TRUE(a->isChecked());

    // From code: checking one unchecks its siblings; unchecking leaves none.
    b->setChecked(true);
    EXPECT_FALSE(a->isChecked());
    b->setChecked(false);
    // Unchecking B from code checks no other radio button.
    EXPECT_FALSE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
}

TEST_F(GuiWidgetEvents, SliderFollowsClicksDragsAndWheel) {
    loadForm("Slider.S { Position = (0, 0); Size = (100, 10); Minimum = -50; Maximum = 50; Step = 0.5;\n"
             "  Value = -20; }\n"
             "Slider.U { Position = (200, 0); Size = (16, 90); Minimum = 10; Maximum = 35; Value = 20; }\n"
             "Slider.I { Position = (300, 0); Size = (100, 10); Minimum = 0; Maximum = 10; Value = 5;\n"
             "  InvertedDirection = true; }\n"
             "Slider.N { Position = (0, 100); Size = (100, 10); Maximum = 10; Value = 5; ChangeValueOnScroll = false; }");
    auto slider = gui.get<gui::Slider>("S");
    int changes = 0;
    slider->connect("ValueChanged", [&changes] { ++changes; });

    // 75 of 100 pixels is fraction 0.75, so -50 + 0.75 * 100 = 25.
    events::press(gui, 75, 5);
    EXPECT_FLOAT_EQ(slider->getValue(), 25);
    // x = 10 is fraction 0.1, giving -40.
    events::move(gui, 10, 5);
    EXPECT_FLOAT_EQ(slider->getValue(), -40);
    // Dragging beyond the end keeps going until the release.
    events::move(gui, -40, 50);
    EXPECT_FLOAT_EQ(slider->getValue(), -50);
    events::release(gui, -40, 50);
    events::move(gui, 90, 5);
    EXPECT_FLOAT_EQ(slider->getValue(), -50);
    // Three values changed (25, -40, -50); the move after the release changed nothing.
    EXPECT_EQ(changes, 3);

    events::wheel(gui, 50, 5, 2);
    // A delta of 2 with step 0.5 moves -50 to -49.
    EXPECT_FLOAT_EQ(slider->getValue(), -49);

    // Upright: the minimum at the bottom.
    auto upright = gui.get<gui::Slider>("U");
    EXPECT_TRUE(upright->isVertical());
    // Near the top of an upright slider is the maximum, 35.
    events::click(gui, 208, 1);
    EXPECT_FLOAT_EQ(upright->getValue(), 35);
    events::wheel(gui, 208, 45, -3);
    // A delta of -3 lowers 35 to 32.
    EXPECT_FLOAT_EQ(upright->getValue(), 32);

    auto inverted = gui.get<gui::Slider>("I");
    events::click(gui, 310, 5);
    // x = 310 is fraction 0.1 of the inverted slider, so the value is 10 - 0.1 * 10 = 9.
    EXPECT_FLOAT_EQ(inverted->getValue(), 9);

    auto still = gui.get<gui::Slider>("N");
    events::wheel(gui, 50, 105, 1);
    // ChangeValueOnScroll = false leaves the value at 5 under the wheel.
    EXPECT_FLOAT_EQ(still->getValue(), 5);
}

// One case: a slider from minimum to maximum with a step, the value asked for, and the value
// expected after clamping and stepping.
struct SliderValueCase {
    float minimum, maximum, step, wanted, expected;
};

// Google Test prints each parameter with this function in failure messages, instead of as raw
// bytes.
void PrintTo(const SliderValueCase& c, std::ostream* out) {
    *out << c.wanted << " in " << c.minimum << ".." << c.maximum << " step " << c.step;
}

class GuiSliderValues : public ::testing::TestWithParam<SliderValueCase> {};

TEST_P(GuiSliderValues, ClampsAndRoundsToTheStep) {
    const SliderValueCase& c = GetParam();
    auto slider = gui::Slider::create(c.minimum, c.maximum);
    slider->setStep(c.step);
    slider->setValue(c.wanted);
    EXPECT_FLOAT_EQ(slider->getValue(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GuiSliderValues,
                         ::testing::Values(SliderValueCase{1, 35, 0.25f, 10.1f, 10},
                                           SliderValueCase{1, 35, 0.25f, 10.2f, 10.25f},
                                           SliderValueCase{-50, 50, 0.5f, -20.3f, -20.5f},
                                           SliderValueCase{10, 500, 1, 9000, 500},
                                           SliderValueCase{10, 500, 1, -3, 10},
                                           SliderValueCase{5, 50, 1, 7.49f, 7}));

// One knob case: start and end rotation in degrees, turning direction, the click point and the
// expected value over 0 to 360.
struct KnobCase {
    float startRotation, endRotation;
    bool clockwise;
    int x, y;  // click point on a 40 x 40 knob
    float expected;
};

void PrintTo(const KnobCase& c, std::ostream* out) {
    *out << "from " << c.startRotation << " to " << c.endRotation << (c.clockwise ? " clockwise" : "") << " at ("
         << c.x << ", " << c.y << ")";
}

class GuiKnobAngles : public ::testing::TestWithParam<KnobCase> {};

TEST_P(GuiKnobAngles, ValueFollowsTheAngleOfTheClick) {
    const KnobCase& c = GetParam();
    gui::Gui gui;
    auto knob = gui::Knob::create();
    knob->setSize(40, 40);
    knob->setMinimum(0);
    knob->setMaximum(360);
    knob->setStartRotation(c.startRotation);
    knob->setEndRotation(c.endRotation);
    knob->setClockwiseTurning(c.clockwise);
    gui.add(knob, "K");
    events::click(gui, c.x, c.y);
    // Half a degree of tolerance covers rounding in the pixel-to-angle conversion.
    EXPECT_NEAR(knob->getValue(), c.expected, 0.5f);
}

// The centre of a 40 x 40 knob is (20, 20), so (20, 2) points up, (38, 20) right, (20, 38) down
// and (2, 20) left.
INSTANTIATE_TEST_SUITE_P(
    Cases, GuiKnobAngles,
    ::testing::Values(
        // The field editor's knob: zero pointing up, growing clockwise.
        KnobCase{90, 90, true, 20, 2, 0}, KnobCase{90, 90, true, 38, 20, 90}, KnobCase{90, 90, true, 20, 38, 180},
        KnobCase{90, 90, true, 2, 20, 270},
        // Counter-clockwise from the right.
        KnobCase{0, 0, false, 20, 2, 90}, KnobCase{0, 0, false, 2, 20, 180},
        // A half turn from left (180) clockwise to right (0): a point below snaps to the nearer end.
        KnobCase{180, 0, true, 20, 2, 180}, KnobCase{180, 0, true, 4, 30, 0}, KnobCase{180, 0, true, 36, 30, 360}));

TEST_F(GuiWidgetEvents, KnobDragEmitsValueChanged) {
    loadForm("Knob.K { Position = (0, 0); Size = (40, 40); Minimum = 0; Maximum = 360; StartRotation = 90;\n"
             "  EndRotation = 90; ClockwiseTurning = true; }");
    auto knob = gui.get<gui::Knob>("K");
    int changes = 0;
    knob->connect("ValueChanged", [&changes] { ++changes; });
    // Pressing at the right gives 90 and moving to the bottom gives 180, so two ValueChanged
    // signals fire.
    events::press(gui, 38, 20);
    events::move(gui, 20, 38);
    events::release(gui, 20, 38);
    EXPECT_NEAR(knob->getValue(), 180, 0.5f);
    EXPECT_EQ(changes, 2);
    // With start 90 and clockwise turning, value 180 puts the pointer at 90 - 180 = -90, reported
    // as 270.
    EXPECT_NEAR(knob->getRotation(), 270, 0.5f);
}

TEST_F(GuiWidgetEvents, TabsSelectByClickAndDeselect) {
    loadForm("Tabs.T { Position = (4, 0); Size = (292, 30); Tabs = [\"Blue/Yellow\", Monitor, Manipulate];\n"
             "  AutoSize = 0; }");
    auto tabs = gui.get<gui::Tabs>("T");
    EXPECT_EQ(tabs->getSelectedIndex(), -1);
    EXPECT_EQ(tabs->getSelected(), "");
    record("T", "TabSelected");
    // Three tabs share 292 pixels, about 97 each, so 4 + 97 + 5 = 106 lies in the second tab.
    events::click(gui, 4 + 292 / 3 + 5, 15);
    EXPECT_EQ(tabs->getSelectedIndex(), 1);
    events::click(gui, 4 + 292 / 3 + 6, 15);  // the same tab again: no new signal
    EXPECT_EQ(log, (Log{"T:TabSelected"}));
    events::click(gui, 290, 15);
    EXPECT_EQ(tabs->getSelected(), "Manipulate");
    tabs->deselect();
    EXPECT_EQ(tabs->getSelectedIndex(), -1);
    // Index 7 does not exist, so select fails and nothing is selected.
    EXPECT_FALSE(tabs->select(7));
    EXPECT_EQ(tabs->getSelectedIndex(), -1);
}

TEST_F(GuiWidgetEvents, ComboBoxListSelectionScrollAndClosing) {
    loadForm("ComboBox.C { Position = (63, 44); Size = (160, 28); Items = [Alpha, Beta, Gamma]; }\n"
             "Button.Below { Position = (63, 80); Size = (160, 100); }");
    auto combo = gui.get<gui::ComboBox>("C");
    record("C", "ItemSelected");
    record("Below", "MousePressed");

    events::click(gui, 100, 50);
    ASSERT_TRUE(combo->isListOpen());
    sf::FloatRect list = combo->listRect();
    // The list rectangle is relative to the combo box and starts at its bottom, 28 below its top.
    EXPECT_FLOAT_EQ(list.top, 28);
    // The list lies over the button below: a click on an item does not reach it.
    float itemHeight = list.height / 3;
    // 1.5 item heights into the list is the middle of the second item, "Beta".
    events::click(gui, 100, static_cast<int>(44 + list.top + itemHeight * 1.5f));
    EXPECT_EQ(combo->getSelectedItem(), "Beta");
    EXPECT_EQ(combo->getSelectedItemIndex(), 1);
    EXPECT_FALSE(combo->isListOpen());
    EXPECT_EQ(log, (Log{"C:ItemSelected"}));

    // With the list closed, a wheel delta of -1 selects the next item and stops at the last.
    events::wheel(gui, 100, 50, -1);
    EXPECT_EQ(combo->getSelectedItem(), "Gamma");
    events::wheel(gui, 100, 50, -1);
    EXPECT_EQ(combo->getSelectedItem(), "Gamma");
    // A delta of 2 moves back only one item, from Gamma to Beta.
    events::wheel(gui, 100, 50, 2);
    EXPECT_EQ(combo->getSelectedItem(), "Beta");

    // A click elsewhere closes the list and still reaches what it hits.
    events::click(gui, 100, 50);
    ASSERT_TRUE(combo->isListOpen());
    events::click(gui, 500, 500);
    EXPECT_FALSE(combo->isListOpen());

    combo->removeAllItems();
    EXPECT_EQ(combo->getSelectedItemIndex(), -1);
    EXPECT_EQ(combo->getSelectedItem(), "");
    EXPECT_TRUE(combo->addItem("Default_Blue"));
    EXPECT_TRUE(combo->setSelectedItem("Default_Blue"));
    // Asking for an item that is not in the list fails and leaves nothing selected.
    EXPECT_FALSE(combo->setSelectedItem("MEDIUM"));
    EXPECT_EQ(combo->getSelectedItemIndex(), -1);
}

TEST_F(GuiWidgetEvents, ComboBoxMaximumItems) {
    auto combo = gui::ComboBox::create();
    combo->setMaximumItems(2);
    EXPECT_TRUE(combo->addItem("a"));
    EXPECT_TRUE(combo->addItem("b"));
    EXPECT_FALSE(combo->addItem("c"));
    // A maximum of zero lifts the limit.
    combo->setMaximumItems(0);
    EXPECT_TRUE(combo->addItem("c"));
    EXPECT_EQ(combo->getItemCount(), 3u);
}

TEST_F(GuiWidgetEvents, ChildWindowCloseButtonLeavesTheDecisionToTheHandler) {
    loadForm("ChildWindow.W { Position = (100, 100); Size = (200, 100); TitleButtons = Close;\n"
             "  Renderer { titlebarheight = 20; borders = 1; distancetoside = 5; } }");
    auto window = gui.get<gui::ChildWindow>("W");
    sf::Vector2f full = window->getFullSize();
    // 200 + 2 borders by 100 + 20 title bar + 2 borders.
    EXPECT_EQ(full, sf::Vector2f(202, 122));
    int closed = 0;
    window->connect("Closed", [&closed] { ++closed; });
    // The close button sits at the right end of the title bar.
    int x = static_cast<int>(100 + full.x - 1 - 5 - 4);
    events::click(gui, x, 111);
    EXPECT_EQ(closed, 1);
    // Closed fires, but the window stays visible unless a handler hides it.
    EXPECT_TRUE(window->isVisible());
    // Pressing it and releasing elsewhere does not close.
    events::press(gui, x, 111);
    events::release(gui, 150, 111);
    EXPECT_EQ(closed, 1);
}

TEST_F(GuiWidgetEvents, ChildWindowDragsByTitleBarAndStaysInItsParent) {
    gui.setView(sf::View(sf::FloatRect(0, 0, 1000, 850)));
    loadForm("ChildWindow.W { Position = (100, 100); Size = (200, 100); KeepInParent = true; TitleButtons = None;\n"
             "  Renderer { titlebarheight = 20; borders = 1; } }\n"
             "Button.Front { Position = (0, 0); Size = (50, 50); }");
    auto window = gui.get<gui::ChildWindow>("W");
    // (150, 110) is on the title bar, which runs from y = 101 to 121.
    events::press(gui, 150, 110);
    // The window came to the front.
    EXPECT_EQ(gui.getWidgets().back(), window);
    events::move(gui, 180, 140);
    // The mouse moved by (30, 30), and the window moved with it.
    EXPECT_EQ(window->getPosition(), sf::Vector2f(130, 130));
    events::move(gui, 2000, -500);
    events::release(gui, 2000, -500);
    // Right edge of the client area at the parent's right edge; title bar at the top.
    EXPECT_EQ(window->getPosition(), sf::Vector2f(1000 - 200, 0));
    // Down to the bottom: only the title bar (with the top border) must stay inside.
    window->setPosition(-50, 2000);
    // Only 20 of title bar plus 1 of border stay inside at the bottom, and x = -50 is pulled to
    // the left edge.
    EXPECT_EQ(window->getPosition(), sf::Vector2f(0, 850 - 21));
}

TEST_F(GuiWidgetEvents, WindowKeptInParentStaysAtItsPlaceWhenItFits) {
    // The editor's case: a client area as wide as the room right of a 300 pixel
    // column and as high as the whole parent.
    gui.setView(sf::View(sf::FloatRect(0, 0, 1000, 850)));
    loadForm("ChildWindow.W { Position = (0, 0); Size = (700, 850); KeepInParent = true; TitleButtons = None;\n"
             "  Renderer { titlebarheight = 25; borders = 1; } }");
    auto window = gui.get<gui::ChildWindow>("W");
    struct Case {
        sf::Vector2f size;
        sf::Vector2f asked;
        sf::Vector2f placed;
    };
    const Case cases[] = {
        {{700, 850}, {300, 0}, {300, 0}},          // fits exactly: stays
        {{700, 850}, {420, 77}, {300, 77}},        // too far right; the client may reach below
        {{700, 850}, {-5, -9}, {0, 0}},            // never past the left or top edge
        {{700, 850}, {100, 900}, {100, 850 - 26}}, // the title bar stays visible
        {{780, 735}, {300, 0}, {220, 0}},          // wider than the room right of x = 300
        {{1100, 100}, {50, 10}, {0, 10}},          // wider than the parent: left edge inside
    };
    for (const Case& c : cases) {
        // The trace names the width and asked position of a failing case.
        SCOPED_TRACE(::testing::Message() << c.size.x << " wide at " << c.asked.x << ", " << c.asked.y);
        window->setSize(c.size);
        window->setPosition(c.asked);
        EXPECT_EQ(window->getPosition(), c.placed);
    }
}

TEST_F(GuiWidgetEvents, ResizableChildWindowResizesByItsBorder) {
    loadForm("ChildWindow.W { Position = (100, 100); Size = (200, 100); Resizable = true;\n"
             "  Renderer { titlebarheight = 20; borders = 1; } }\n"
             "ChildWindow.Fixed { Position = (500, 100); Size = (200, 100);\n"
             "  Renderer { titlebarheight = 20; borders = 1; } }");
    auto window = gui.get<gui::ChildWindow>("W");
    // Right border: from x = 301 to 351.
    events::press(gui, 301, 160);
    events::move(gui, 351, 160);
    events::release(gui, 351, 160);
    EXPECT_EQ(window->getSize(), sf::Vector2f(250, 100));
    // Bottom border down by 30.
    events::press(gui, 200, 221);
    events::move(gui, 200, 251);
    events::release(gui, 200, 251);
    EXPECT_EQ(window->getSize(), sf::Vector2f(250, 130));
    // Left border out by 20: wider, and the right edge stays.
    events::press(gui, 100, 160);
    events::move(gui, 80, 160);
    events::release(gui, 80, 160);
    EXPECT_EQ(window->getSize(), sf::Vector2f(270, 130));
    EXPECT_EQ(window->getPosition(), sf::Vector2f(80, 100));

    auto fixed = gui.get<gui::ChildWindow>("Fixed");
    events::press(gui, 701, 160);
    events::move(gui, 751, 160);
    events::release(gui, 751, 160);
    // A window that is not Resizable ignores the same drag on its border.
    EXPECT_EQ(fixed->getSize(), sf::Vector2f(200, 100));
}

TEST_F(GuiWidgetEvents, HoverSignalsFollowTheMouseThroughContainers) {
    loadForm("Panel.P { Position = (0, 0); Size = (200, 200);\n"
             "  Button.B { Position = (10, 10); Size = (50, 20); } }");
    for (const char* widget : {"P", "B"}) {
        record(widget, "MouseEntered");
        record(widget, "MouseLeft");
    }
    events::move(gui, 100, 100);
    events::move(gui, 20, 20);
    events::move(gui, 100, 100);
    events::move(gui, 500, 500);
    // Entering the button logs no MouseLeft for the panel around it; the panel is left only when
    // the mouse leaves it.
    EXPECT_EQ(log, (Log{"P:MouseEntered", "B:MouseEntered", "B:MouseLeft", "P:MouseLeft"}));
}

TEST_F(GuiWidgetEvents, PushedButtonTextAndKeyboard) {
    loadForm("Button.B { Position = (0, 0); Size = (50, 20); }");
    record("B", "Pressed");
    gui.get("B")->setFocused(true);
    // A focused button fires Pressed on Space.
    EXPECT_TRUE(events::key(gui, sf::Keyboard::Space));
    EXPECT_EQ(log, (Log{"B:Pressed"}));
}

TEST_F(GuiWidgetEvents, SignalsConnectWithoutCaseAndDisconnect) {
    loadForm("Button.B { Position = (0, 0); Size = (50, 20); }");
    auto button = gui.get("B");
    int count = 0;
    // Signal names match regardless of case, and connect returns an id for disconnecting.
    unsigned id = button->connect("mousepressed", [&count] { ++count; });
    std::string name;
    // A handler taking a Widget& receives the widget that fired.
    button->connect("MousePressed", [&name](gui::Widget& widget) { name = widget.getWidgetName(); });
    events::click(gui, 5, 5);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(name, "B");
    EXPECT_TRUE(button->disconnect(id));
    events::click(gui, 5, 5);
    EXPECT_EQ(count, 1);
}

TEST_F(GuiWidgetEvents, ComboBoxListOpensUpwardWhenAsked) {
    loadForm("ComboBox.C { Position = (10, 300); Size = (160, 28); Items = [a, b, c, d]; ItemsToDisplay = 2;\n"
             "  ExpandDirection = Up; }");
    auto combo = gui.get<gui::ComboBox>("C");
    events::click(gui, 50, 310);
    ASSERT_TRUE(combo->isListOpen());
    sf::FloatRect list = combo->listRect();
    // The list opens upward and ends exactly at the combo box's top.
    EXPECT_LT(list.top, 0);
    EXPECT_FLOAT_EQ(list.top + list.height, 0);
    // Only two items show; the wheel over the list scrolls it.
    float row = list.height / 2;
    // Scrolling down by 5 over a two-row list of four items stops at the last two, c and d.
    events::wheel(gui, 50, static_cast<int>(300 + list.top + row / 2), -5);
    events::click(gui, 50, static_cast<int>(300 + list.top + row * 1.5f));
    EXPECT_EQ(combo->getSelectedItem(), "d");
}

TEST(GuiView, ResizedEventMakesTheViewFollowTheWindow) {
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(400, 300));
    gui::Gui gui(target);
    // The button lies outside the first 400 x 300 target and is reachable only after the resize.
    auto button = gui::Button::create("x");
    button->setPosition(700, 500);
    button->setSize(40, 40);
    gui.add(button, "B");
    int presses = 0;
    button->connect("MousePressed", [&presses] { ++presses; });

    // The target grows; widgets keep their pixel size and place.
    ASSERT_TRUE(target.create(800, 600));
    sf::Event resized;
    resized.type = sf::Event::Resized;
    resized.size.width = 800;
    resized.size.height = 600;
    // A resize is used by no widget, yet the view, its centre and the root container follow the
    // 800 x 600 size, and pixels map one to one.
    EXPECT_FALSE(gui.handleEvent(resized));
    EXPECT_EQ(gui.getView().getSize(), sf::Vector2f(800, 600));
    EXPECT_EQ(gui.getView().getCenter(), sf::Vector2f(400, 300));
    EXPECT_EQ(gui.getContainer().getSize(), sf::Vector2f(800, 600));
    EXPECT_EQ(gui.mapPixel(710, 510), sf::Vector2f(710, 510));
    events::click(gui, 710, 510);
    EXPECT_EQ(presses, 1);
}

TEST(GuiView, EventsAreMappedThroughTheView) {
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(200, 200));
    gui::Gui gui(target);
    // The view shows 400 x 400 units on 200 x 200 pixels.
    gui.setView(sf::View(sf::FloatRect(0, 0, 400, 400)));
    auto button = gui::Button::create("x");
    button->setPosition(100, 100);
    button->setSize(20, 20);
    gui.add(button, "B");
    int presses = 0;
    button->connect("MousePressed", [&presses] { ++presses; });
    events::click(gui, 55, 55);   // (110, 110) in the view
    events::click(gui, 110, 110); // (220, 220): outside the button
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(gui.mapPixel(55, 55), sf::Vector2f(110, 110));
}
