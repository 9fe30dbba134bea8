/*
 * Tests gui::Gui::loadWidgetsFromStream, which reads a text form of `Type.Name { Property = value;
 * }` blocks into widgets. Each success test loads one form, then looks widgets up by name with
 * gui.get, plain or typed, and checks nesting, properties, shared and inline renderers,
 * sub-renderers and textures. The parameterised suite feeds malformed forms and requires failure
 * with an error that starts with "line N:", contains a reason fragment, equals getLastError, and
 * leaves no widgets. The forms are C++ literals, so the loader sees the escapes that remain after
 * the compiler's own unescaping.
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

#include <gtest/gtest.h>
#include <sstream>

namespace {

// Wraps the form text in a stream; `error` is filled only when loading fails.
bool load(gui::Gui& gui, const std::string& form, std::string& error) {
    std::istringstream stream(form);
    return gui.loadWidgetsFromStream(stream, error);
}

// A texture file path that the texture tests splice into forms as a quoted string.
const std::string atlas = ZORVANE_ATLAS_FILE;

} // namespace

TEST(GuiFormLoader, NestedWidgetsKeepFileOrderAndParents) {
    gui::Gui gui;
    std::string error;
    ASSERT_TRUE(load(gui,
                     "Panel.Outer { Position = (4, 60); Size = (292, 220);\n"
                     "  Button.First { Position = (10, 70); Size = (60, 30); Text = Go; }\n"
                     "  Panel.Inner { Size = (50, 50);\n"
                     "    Label.\"Deep Name\" { Text = \"Two\\nLines\"; }\n"
                     "  }\n"
                     "}\n"
                     "Tabs.Strip { Tabs = [\"Blue/Yellow\", Monitor, Manipulate]; Selected = 1; }\n",
                     error))
        << error;
    // Only Outer and Strip are top level; the nested Button and Inner panel belong to Outer, yet
    // gui.get below still finds them by name.
    ASSERT_EQ(gui.getWidgets().size(), 2u);
    EXPECT_EQ(gui.getWidgets()[0]->getWidgetName(), "Outer");
    EXPECT_EQ(gui.getWidgets()[1]->getWidgetName(), "Strip");

    auto outer = gui.get<gui::Panel>("Outer");
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->getPosition(), sf::Vector2f(4, 60));
    ASSERT_EQ(outer->getWidgets().size(), 2u);
    EXPECT_EQ(outer->getWidgets()[0]->getWidgetName(), "First");

    auto button = gui.get<gui::Button>("First");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->getText(), "Go");
    // The nested button's parent is the Outer panel itself.
    EXPECT_EQ(button->getParent(), outer.get());

    // A quoted name may contain a space.
    auto label = gui.get<gui::Label>("Deep Name");
    ASSERT_TRUE(label);
    // The loader receives a backslash followed by n and turns it into a real newline.
    EXPECT_EQ(label->getText(), "Two\nLines");

    auto tabs = gui.get<gui::Tabs>("Strip");
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->getTabsCount(), 3u);
    EXPECT_EQ(tabs->getText(0), "Blue/Yellow");
    EXPECT_EQ(tabs->getSelectedIndex(), 1);
    // Selected is zero-based, so 1 picks the second tab.
    EXPECT_EQ(tabs->getSelected(), "Monitor");
}

TEST(GuiFormLoader, LookupIsNullSafeForUnknownNamesAndWrongTypes) {
    gui::Gui gui;
    std::string error;
    ASSERT_TRUE(load(gui, "Button.Go { Text = Go; }", error)) << error;
    // Unknown names and wrong types give nullptr rather than throwing.
    EXPECT_EQ(gui.get("Nobody"), nullptr);
    EXPECT_EQ(gui.get<gui::Slider>("Go"), nullptr);
    EXPECT_NE(gui.get<gui::Button>("Go"), nullptr);
    // Names are case-sensitive.
    EXPECT_EQ(gui.get("go"), nullptr);
}

TEST(GuiFormLoader, SharedRenderersAreSharedAndInlineOnesAreOwn) {
    gui::Gui gui;
    std::string error;
    // `Renderer.1` defines a named renderer, and `&1` makes both buttons use that same object.
    ASSERT_TRUE(load(gui,
                     "Renderer.1 { textcolor = rgb(190, 190, 190); textcolorhover = #FAFAFA; }\n"
                     "Button.A { renderer = &1; }\n"
                     "Button.B { renderer = &1; }\n"
                     "Label.C { Renderer { TextColor = #A8FF82; padding = (1, 2, 3, 4); } }\n",
                     error))
        << error;
    auto a = gui.get<gui::Button>("A");
    auto b = gui.get<gui::Button>("B");
    auto c = gui.get<gui::Label>("C");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->getSharedRenderer(), b->getSharedRenderer());
    // Property names match whatever their case: the label's form writes TextColor and is read as
    // textcolor. #FAFAFA reads back as (250, 250, 250).
    EXPECT_EQ(a->getSharedRenderer()->getColor("textcolorhover", sf::Color::Black), sf::Color(250, 250, 250));
    EXPECT_EQ(c->getSharedRenderer()->getColor("textcolor", sf::Color::Black), sf::Color(168, 255, 130));
    // The first padding value is the left side and the fourth the bottom.
    gui::Outline padding = c->getSharedRenderer()->getOutline("padding", gui::Outline());
    EXPECT_EQ(padding.left, 1);
    EXPECT_EQ(padding.bottom, 4);

    // Changing one widget's look leaves the others sharing the renderer alone.
    a->getRenderer()->setTextColor(sf::Color(30, 255, 20));
    EXPECT_EQ(a->getSharedRenderer()->getTextColor(), sf::Color(30, 255, 20));
    // B keeps the text colour it got from Renderer.1.
    EXPECT_EQ(b->getSharedRenderer()->getTextColor(), sf::Color(190, 190, 190));
}

// A sub-renderer can be a nested block, an assignment of a block ending in ';', or a reference to
// a named renderer.
TEST(GuiFormLoader, SubRenderersInAllThreeForms) {
    gui::Gui gui;
    std::string error;
    ASSERT_TRUE(load(gui,
                     "Renderer.bar { trackcolor = Red; }\n"
                     "ChildWindow.W { Renderer { titlebarheight = 30; closebutton { backgroundcolor = Blue; }\n"
                     "  MaximizeButton = { backgroundcolor = Green; };\n"
                     "  Scrollbar = &bar; } }\n",
                     error))
        << error;
    auto window = gui.get<gui::ChildWindow>("W");
    ASSERT_TRUE(window);
    auto look = window->getSharedRenderer();
    ASSERT_TRUE(look->getSubRenderer("closebutton"));
    EXPECT_EQ(look->getSubRenderer("closebutton")->getColor("backgroundcolor", sf::Color::Black), sf::Color::Blue);
    // Sub-renderer names are looked up in lower case, though the form wrote MaximizeButton and
    // Scrollbar.
    ASSERT_TRUE(look->getSubRenderer("maximizebutton"));
    EXPECT_EQ(look->getSubRenderer("maximizebutton")->getColor("backgroundcolor", sf::Color::Black),
              sf::Color::Green);
    ASSERT_TRUE(look->getSubRenderer("scrollbar"));
    EXPECT_EQ(look->getSubRenderer("scrollbar")->getColor("trackcolor", sf::Color::Black), sf::Color::Red);
    // A renderer property also reaches the widget's own getter.
    EXPECT_EQ(window->getTitleBarHeight(), 30);
}

TEST(GuiFormLoader, EveryValueSyntaxOfTheForm) {
    gui::Gui gui;
    std::string error;
    ASSERT_TRUE(load(gui,
                     "// a comment line\n"
                     "/* a block\n comment */\n"
                     "Slider.S { Position = (20, 168); Size = (220, 10); Value = 10; Minimum = 1; Maximum = 35;\n"
                     "  Step = 0.25; ChangeValueOnScroll = true; InvertedDirection = false; }\n"
                     "Label.L { Size = (107.2, 18); Text = \"Speed\"; TextSize = 10; AutoSize = 0;\n"
                     "  HorizontalAlignment = Center; IgnoreMouseEvents = true; Visible = false; }\n"
                     "TextBox.T { MaximumCharacters = 0; HorizontalScrollbarPolicy = Always; ReadOnly = true;\n"
                     "  Text = \"a\\tb \\\"q\\\" c\\\\d\"; }\n"
                     "ComboBox.C { Items = [One, \"Two words\"]; ItemsToDisplay = 0; MaximumItems = 0;\n"
                     "  ExpandDirection = Down; ChangeItemOnScroll = true; }\n"
                     "Knob.K { Minimum = 0; Maximum = 360; Value = 45; StartRotation = 90; EndRotation = 90;\n"
                     "  ClockwiseTurning = true; }\n"
                     "ChildWindow.W { Title = \"Rule Editor\"; TitleAlignment = Center; TitleButtons = Close | Minimize;\n"
                     "  Resizable = true; KeepInParent = true; }\n"
                     "CheckBox.X { Text = \"   Adjust\"; Checked = true; Enabled = false; }\n",
                     error))
        << error;
    auto slider = gui.get<gui::Slider>("S");
    ASSERT_TRUE(slider);
    // The value is applied after its range, whatever order the form uses.
    EXPECT_FLOAT_EQ(slider->getValue(), 10);
    EXPECT_FLOAT_EQ(slider->getMinimum(), 1);
    EXPECT_FLOAT_EQ(slider->getStep(), 0.25f);

    auto label = gui.get<gui::Label>("L");
    ASSERT_TRUE(label);
    // Fractional sizes are kept as written.
    EXPECT_FLOAT_EQ(label->getSize().x, 107.2f);
    EXPECT_EQ(label->getTextSize(), 10u);
    EXPECT_EQ(label->getHorizontalAlignment(), gui::Label::HorizontalAlignment::Center);
    EXPECT_TRUE(label->isIgnoringMouseEvents());
    EXPECT_FALSE(label->isVisible());

    auto text = gui.get<gui::TextBox>("T");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getText(), "a\tb \"q\" c\\d");
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->getHorizontalScrollbarPolicy(), gui::TextBox::ScrollbarPolicy::Always);

    auto combo = gui.get<gui::ComboBox>("C");
    ASSERT_TRUE(combo);
    ASSERT_EQ(combo->getItemCount(), 2u);
    EXPECT_EQ(combo->getItems()[1], "Two words");
    // Without a Selected property no item is selected, shown as -1.
    EXPECT_EQ(combo->getSelectedItemIndex(), -1);

    auto knob = gui.get<gui::Knob>("K");
    ASSERT_TRUE(knob);
    EXPECT_FLOAT_EQ(knob->getValue(), 45);
    EXPECT_TRUE(knob->getClockwiseTurning());

    auto window = gui.get<gui::ChildWindow>("W");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getTitle(), "Rule Editor");
    EXPECT_EQ(window->getTitleAlignment(), gui::ChildWindow::TitleAlignment::Center);
    // `Close | Minimize` is read as the bitwise or of the two button flags.
    EXPECT_EQ(window->getTitleButtons(), gui::ChildWindow::Close | gui::ChildWindow::Minimize);
    EXPECT_TRUE(window->isResizable());
    EXPECT_TRUE(window->isKeptInParent());

    auto check = gui.get<gui::CheckBox>("X");
    ASSERT_TRUE(check);
    // Quoted text keeps its leading spaces.
    EXPECT_EQ(check->getText(), "   Adjust");
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(check->isEnabled());
}

// Part(left, top, width, height) cuts a rectangle out of the texture file, and Middle is given
// inside that part; `None` leaves the property without a texture.
TEST(GuiFormLoader, TexturesComeFromTheAtlasWithPartAndMiddle) {
    gui::Gui gui;
    std::string error;
    std::string form = "Picture.P { Size = (68, 34); Renderer { texture = \"" + atlas +
                       "\" Part(0, 209, 128, 64); transparenttexture = true; } }\n"
                       "Button.B { Renderer { texture = \"" + atlas +
                       "\" Part(0, 64, 45, 50) Middle(10, 0, 25, 50) Smooth; texturedisabled = None; } }\n";
    ASSERT_TRUE(load(gui, form, error)) << error;
    const gui::Texture* picture = gui.get("P")->getSharedRenderer()->getTexture("texture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPart(), sf::IntRect(0, 209, 128, 64));
    EXPECT_TRUE(gui.get("P")->getSharedRenderer()->getBool("transparenttexture", false));
    const gui::Texture* button = gui.get("B")->getSharedRenderer()->getTexture("texture");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getMiddle(), sf::IntRect(10, 0, 25, 50));
    EXPECT_EQ(gui.get("B")->getSharedRenderer()->getTexture("texturedisabled"), nullptr);
}

// A value runs until its ';', across line breaks, and a list may break after a comma.
TEST(GuiFormLoader, LongValuesMayContinueOnTheNextLine) {
    gui::Gui gui;
    std::string error;
    ASSERT_TRUE(load(gui,
                     "Button.B {\n"
                     "  Renderer {\n"
                     "    texture = \"" + atlas + "\"\n"
                     "              Part(0, 64, 45, 50)\n"
                     "              Middle(10, 0, 25, 50);\n"
                     "  }\n"
                     "  Text = Go;\n"
                     "}\n"
                     "Tabs.T { Tabs = [A,\n B]; }\n",
                     error))
        << error;
    const gui::Texture* texture = gui.get("B")->getSharedRenderer()->getTexture("texture");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getMiddle(), sf::IntRect(10, 0, 25, 50));
    EXPECT_EQ(gui.get<gui::Button>("B")->getText(), "Go");
    EXPECT_EQ(gui.get<gui::Tabs>("T")->getTabsCount(), 2u);
}

// Checking B unchecks its sibling radio button A, while the check box is unaffected.
TEST(GuiFormLoader, RadioButtonCheckedByTheFormUnchecksEarlierSiblings) {
    gui::Gui gui;
    std::string error;
    ASSERT_TRUE(load(gui,
                     "Panel.P { RadioButton.A { Checked = true; } RadioButton.B { Checked = true; }\n"
                     "          CheckBox.C { Checked = true; } }\n",
                     error))
        << error;
    EXPECT_FALSE(gui.get<gui::RadioButton>("A")->isChecked());
    EXPECT_TRUE(gui.get<gui::RadioButton>("B")->isChecked());
    EXPECT_TRUE(gui.get<gui::CheckBox>("C")->isChecked());
}

// One malformed form: the line number its error must name, and a fragment its error must contain.
struct MalformedForm {
    const char* form;
    int line;
    const char* reasonPart;
};

// Lets gtest name a failing case by its line and reason instead of dumping the struct's bytes.
void PrintTo(const MalformedForm& bad, std::ostream* out) { *out << "line " << bad.line << ", " << bad.reasonPart; }

class GuiFormLoaderErrors : public ::testing::TestWithParam<MalformedForm> {};

TEST_P(GuiFormLoaderErrors, NamesTheLineAndAddsNothing) {
    const MalformedForm& bad = GetParam();
    gui::Gui gui;
    std::string error;
    EXPECT_FALSE(load(gui, bad.form, error));
    // rfind from position 0 finds the prefix only at the start, so this checks that the error
    // begins with "line N:".
    EXPECT_EQ(error.rfind("line " + std::to_string(bad.line) + ":", 0), 0u) << error;
    EXPECT_NE(error.find(bad.reasonPart), std::string::npos) << error;
    EXPECT_EQ(gui.getLastError(), error);
    // Widgets parsed before the error must not remain.
    EXPECT_TRUE(gui.getWidgets().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuiFormLoaderErrors,
    ::testing::Values(
        MalformedForm{"Button.A {\n Text = Go\n Position = (1, 2);\n}", 2, "missing ';'"},
        MalformedForm{"Button.A {\n Text = Go;\n", 1, "missing '}'"},
        MalformedForm{"Button.A {\n Text = Go\n}", 2, "missing ';'"},
        MalformedForm{"Button.A {\n Text = Go\n Label.B { }\n}", 2, "missing ';'"},
        MalformedForm{"Button.A { }\n}\n", 2, "without an opening"},
        MalformedForm{"\n\nWidget.A { }", 3, "unknown widget type"},
        MalformedForm{"Button.A {\n Colour = 3;\n}", 2, "unknown property"},
        MalformedForm{"Slider.S {\n Value = ten;\n}", 2, "expected a number"},
        MalformedForm{"Button.A {\n Position = (10%, 4);\n}", 2, "layout expressions"},
        MalformedForm{"Button.A {\n Position = (1, 2, 3);\n}", 2, "two numbers"},
        MalformedForm{"Button.A {\n renderer = &7;\n}", 2, "no renderer named"},
        MalformedForm{"Label.A {\n Renderer {\n textcolor = rgb(300, 0, 0);\n }\n}", 3, "outside 0 to 255"},
        MalformedForm{"Label.A {\n Renderer { textcolor = Purple; }\n}", 2, "unknown colour"},
        MalformedForm{"Button.A {\n Text = \"open;\n}", 2, "quote"},
        MalformedForm{"Button.A {\n Button.B { }\n}", 2, "cannot hold"},
        MalformedForm{"Renderer.1 { }\nRenderer.1 { }", 2, "defined twice"},
        MalformedForm{"Button {\n}", 1, "Type.Name"},
        MalformedForm{"Picture.P {\n Renderer {\n texture = \"no-such-file.png\";\n }\n}", 3, "cannot load"},
        MalformedForm{"Label.L { Text = x; }\n/* never closed", 2, "comment"},
        MalformedForm{"Tabs.T {\n Tabs = [a, b];\n Selected = 5;\n}", 3, "no tab"}));
