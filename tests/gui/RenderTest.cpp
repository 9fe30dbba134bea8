/*
 * Renders widget forms, single textures and a text box into off-screen SFML render textures,
 * copies each result to an image and checks chosen pixels or the box around drawn ink. Each
 * drawing test follows the same order: create the target, build a gui::Gui on it, load or add
 * widgets, clear, draw, display and copy to an image. Input reaches widgets through the events
 * helpers, so hover, focus, typing and clicks arrive as window events would. Two pictures are
 * saved under outputDir for looking at, and the helpers stripes, drawTexture, inkBox and drawForm
 * keep the tests short.
 */
#include "gui/SyntheticEvents.h"

#include "gui/Button.h"
#include "gui/ComboBox.h"
#include "gui/Gui.h"
#include "gui/Paint.h"
#include "gui/Picture.h"
#include "gui/TextBox.h"
#include "gui/Texture.h"

#include <SFML/Graphics.hpp>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <sstream>

namespace {

// Atlas path from a macro; every texture in testForm names this one file.
const std::string atlas = ZORVANE_ATLAS_FILE;
// Directory for the saved pictures; the first test asserts that its save succeeds, so the
// directory has to exist and be writable.
const std::string outputDir = ZORVANE_TEST_OUTPUT_DIR;

// A form in the style of the program's own: the ten shared renderers on the
// theme atlas and a few widgets of every kind.
std::string testForm() {
    // The path wrapped in double quotes, as the form writes its strings, so spaces or separators
    // in the path stay part of one value.
    const std::string a = "\"" + atlas + "\"";
    // One scrollbar block, pasted into both Renderer.7 and Renderer.10 so labels and the text box
    // use the same track, thumb and arrow textures.
    std::string scrollbar = "scrollbar { texturetrack = " + a + " Part(123, 154, 20, 20); texturetrackhover = " + a +
                            " Part(123, 174, 20, 20); texturethumb = " + a + " Part(143, 154, 20, 20);"
                            " texturethumbhover = " + a + " Part(143, 174, 20, 20); texturearrowup = " + a +
                            " Part(163, 154, 20, 20) Middle(0, 0, 20, 19); texturearrowdown = " + a +
                            " Part(163, 174, 20, 20) Middle(0, 1, 20, 19); }";
    // Renderer.N blocks define shared renderers that widgets pick with renderer = &N, while an
    // inline Renderer { } block gives a single widget its own. Each texture names the atlas with a
    // Part rectangle of it, and a Middle rectangle where given decides which part stretches, as
    // MiddleRectangleDecidesHowATextureScales shows for gui::Texture. Widgets nested in a Panel or
    // ChildWindow are its children with positions relative to it: the 44 by 44 swatch at (200, 40)
    // inside the panel at (4, 290) has its middle at (4 + 200 + 22, 290 + 40 + 22).
    std::ostringstream form;
    form << "Renderer.1 { textcolor = rgb(190, 190, 190); textcolorhover = rgb(250, 250, 250);\n"
         << "  textureunchecked = " << a << " Part(92, 32, 32, 32); texturechecked = " << a << " Part(124, 32, 32, 32);\n"
         << "  textureuncheckedhover = " << a << " Part(156, 32, 32, 32); texturecheckedhover = " << a
         << " Part(188, 32, 32, 32);\n"
         << "  textureuncheckedfocused = " << a << " Part(220, 32, 32, 32); texturecheckedfocused = " << a
         << " Part(252, 32, 32, 32); }\n"
         << "Renderer.2 { texturethumb = " << a << " Part(243, 150, 30, 30); texturetrack = " << a
         << " Part(203, 150, 20, 45) Middle(0, 15, 20, 15);\n"
         << "  texturetrackhover = " << a << " Part(223, 150, 20, 45) Middle(0, 15, 20, 15); }\n"
         << "Renderer.3 { textcolor = rgb(190, 190, 190); textcolorhover = rgb(250, 250, 250);\n"
         << "  textureunchecked = " << a << " Part(92, 0, 32, 32); texturechecked = " << a << " Part(124, 0, 32, 32);\n"
         << "  textureuncheckedhover = " << a << " Part(156, 0, 32, 32); texturecheckedhover = " << a
         << " Part(188, 0, 32, 32); }\n"
         << "Renderer.4 { selectedtextcolor = White; textcolor = rgb(190, 190, 190); distancetoside = 8;\n"
         << "  texturetab = " << a << " Part(0, 0, 60, 32) Middle(16, 0, 28, 32); textureselectedtab = " << a
         << " Part(0, 32, 60, 32) Middle(16, 0, 28, 32); }\n"
         << "Renderer.5 { backgroundcolor = rgb(80, 80, 80); bordercolor = Black; borders = (1, 1, 1, 1);\n"
         << "  titlecolor = rgb(190, 190, 190); distancetoside = 5; paddingbetweenbuttons = 2;\n"
         << "  showtextontitlebuttons = false; texturebackground = None;\n"
         << "  texturetitlebar = " << a << " Part(48, 154, 75, 25) Middle(25, 0, 25, 25);\n"
         << "  closebutton { texture = " << a << " Part(48, 179, 15, 15); texturehover = " << a
         << " Part(63, 179, 15, 15); texturedown = " << a << " Part(78, 179, 15, 15); } }\n"
         << "Renderer.6 { caretcolor = rgb(110, 110, 255); defaulttextcolor = rgb(120, 120, 120); padding = (6, 4, 6, 4);\n"
         << "  selectedtextcolor = White; selectedtextbackgroundcolor = rgb(10, 110, 255); textcolor = rgb(190, 190, 190);\n"
         << "  texture = " << a << " Part(0, 114, 60, 40) Middle(15, 0, 30, 40); texturehover = " << a
         << " Part(60, 114, 60, 40) Middle(15, 0, 30, 40);\n"
         << "  texturefocused = " << a << " Part(120, 114, 60, 40) Middle(15, 0, 30, 40); }\n"
         << "Renderer.7 { textcolor = rgb(190, 190, 190); backgroundcolor = transparent; " << scrollbar << " }\n"
         << "Renderer.8 { textcolor = rgb(190, 190, 190); textcolorhover = rgb(250, 250, 250);\n"
         << "  texture = " << a << " Part(0, 64, 45, 50) Middle(10, 0, 25, 50); texturehover = " << a
         << " Part(45, 64, 45, 50) Middle(10, 0, 25, 50);\n"
         << "  texturedown = " << a << " Part(90, 64, 45, 50) Middle(10, 0, 25, 50); texturefocused = " << a
         << " Part(135, 64, 45, 50) Middle(10, 0, 25, 50); }\n"
         << "Renderer.9 { backgroundcolor = rgb(80, 80, 80); texturebackground = None; }\n"
         << "Renderer.10 { caretcolor = rgb(110, 110, 255); padding = (3, 3, 3, 3); selectedtextcolor = White;\n"
         << "  selectedtextbackgroundcolor = rgb(10, 110, 255); textcolor = rgb(190, 255, 190);\n"
         << "  texturebackground = " << a << " Part(0, 154, 48, 48) Middle(16, 16, 16, 16); " << scrollbar << " }\n"
         << "Tabs.top_tab { Position = (4, 0); Size = (292, 30); Tabs = [\"Blue/Yellow\", Monitor, Manipulate];\n"
         << "  TextSize = 13; AutoSize = 0; Selected = 0; renderer = &4; }\n"
         << "Panel._iteratePanel { Position = (4, 30); Size = (292, 250); renderer = &9;\n"
         << "  Button._it_iterateButton { Position = (10, 70); Size = (60, 30); Text = \"Iterate\"; TextSize = 13; renderer = &8; }\n"
         << "  Button._it_clear { Position = (10, 10); Size = (60, 30); Text = \"Clear\"; TextSize = 13; renderer = &8; }\n"
         << "  RadioButton._it_step { Position = (80, 55); Size = (18, 18); Text = \"Step\"; TextSize = 10; renderer = &1; Checked = true; }\n"
         << "  RadioButton._it_toggle { Position = (80, 75); Size = (18, 18); Text = \"Toggle\"; TextSize = 10; renderer = &1; }\n"
         << "  CheckBox.fancy { Position = (180, 24); Size = (18, 18); Text = \"Fancy Graphics\"; TextSize = 10; renderer = &3; Checked = true; }\n"
         << "  CheckBox.vectors() { Position = (180, 48); Size = (18, 18); Text = \"Draw Vectors\"; TextSize = 10; renderer = &3; }\n"
         << "  Label._it_speed_Label { Position = (20, 111); Size = (107.2, 18); Text = \"Speed: 1.00\"; TextSize = 10; renderer = &7; }\n"
         << "  Slider._it_speed_Slider { Position = (20, 130); Size = (110, 10); Minimum = 1; Maximum = 12; Step = 1; Value = 4; renderer = &2; }\n"
         << "  Slider._it_flux_Slider { Position = (20, 168); Size = (220, 10); Minimum = 1; Maximum = 35; Step = 0.25; Value = 10; renderer = &2; }\n"
         << "  Label.rules { Position = (20, 185); Size = (250, 18); Text = \"Rules in CPU: default\"; TextSize = 10;\n"
         << "    Renderer { textcolor = #A8FF82; } }\n"
         << "  Slider.upright { Position = (260, 20); Size = (16, 90); Minimum = 10; Maximum = 35; Value = 20; renderer = &2; }\n"
         << "}\n"
         << "Panel.cellSorter_Panel { Position = (4, 290); Size = (292, 540); renderer = &9;\n"
         << "  Label.title { Position = (10, 10); Size = (267.2, 18); Text = \"Blue - Self\"; TextSize = 13;\n"
         << "    HorizontalAlignment = Center; renderer = &7; }\n"
         << "  Picture.blueSelf { Position = (30, 40); Size = (68, 34); Renderer { texture = " << a
         << " Part(0, 209, 128, 64); transparenttexture = true; } }\n"
         << "  Picture.blueYellow { Position = (110, 40); Size = (68, 34); Renderer { texture = " << a
         << " Part(0, 401, 128, 64); } }\n"
         << "  Picture.swatch { Position = (200, 40); Size = (44, 44); Renderer { texture = " << a
         << " Part(320, 209, 64, 64); } }\n"
         << "  ComboBox.combo { Position = (63, 100); Size = (160, 28); TextSize = 13; Items = [Default_Blue, Default_Yellow];\n"
         << "    Renderer { padding = (3, 3, 3, 3); textcolor = rgb(190, 190, 190); texturearrow = " << a
         << " Part(60, 0, 32, 32); texturearrowhover = " << a << " Part(60, 32, 32, 32);\n"
         << "      texturebackground = " << a << " Part(0, 154, 48, 48) Middle(16, 16, 16, 16);\n"
         << "      listbox { backgroundcolorhover = rgb(100, 100, 100); selectedbackgroundcolor = rgb(10, 110, 255); } } }\n"
         << "  TextBox.monitor_textbox { Position = (7, 140); Size = (278, 200); TextSize = 9; renderer = &10;\n"
         << "    HorizontalScrollbarPolicy = Never; MaximumCharacters = 0; }\n"
         << "  Knob.field_knob { Position = (20, 360); Size = (40, 40); Minimum = 0; Maximum = 360; Value = 45;\n"
         << "    StartRotation = 90; EndRotation = 90; ClockwiseTurning = true;\n"
         << "    Renderer { backgroundcolor = rgb(60, 60, 60); thumbcolor = rgb(110, 170, 255); bordercolor = rgb(30, 30, 30);\n"
         << "      borders = 2; imagerotation = 90; } }\n"
         << "  Label.knob_value_label { Position = (70, 370); Size = (147.2, 18); Text = \"45  Degrees\"; TextSize = 13;\n"
         << "    HorizontalAlignment = Center; renderer = &7; }\n"
         << "}\n"
         << "ChildWindow._sd_ChildWindow { Position = (380, 90); Size = (370, 70); Title = \"Save Rules\";\n"
         << "  TitleAlignment = Center; TitleButtons = Close; renderer = &5;\n"
         << "  EditBox._sd_editBox { Position = (20, 20); Size = (230, 28); TextSize = 13; renderer = &6; }\n"
         << "  Button._sd_saveButton { Position = (270, 20); Size = (77, 20); Text = \"Save\"; TextSize = 13; renderer = &8; }\n"
         << "}\n"
         << "ChildWindow._wts_ChildWindow { Position = (380, 250); Size = (350, 120); TitleButtons = None; renderer = &5;\n"
         << "  Label._wts_notification { Position = (0, 40); Size = (347.2, 32.1936);\n"
         << "    Text = \"File has been modified.\\nDo you wish to save your changes?\"; TextSize = 13;\n"
         << "    HorizontalAlignment = Center; renderer = &7; }\n"
         << "}\n"
         << "Tabs.bottom_tab { Position = (380, 400); Size = (292, 30); Tabs = [\"Field Editor\", \"Rule Editor\"];\n"
         << "  TextSize = 13; AutoSize = 0; renderer = &4; }\n";
    return form.str();
}

// Shorthand so each check reads pixel(image, x, y); the point must lie inside the image.
sf::Color pixel(const sf::Image& image, unsigned x, unsigned y) { return image.getPixel(x, y); }

} // namespace

// Loads the whole themed form, puts several widgets into visible states, draws once, saves the
// picture and spot-checks a few colours.
TEST(GuiRender, TestFormDrawsWithTheAtlasAndIsWrittenToAPicture) {
    sf::RenderTexture target;
    // 1000 by 850 holds every widget: the widest reaches 380 + 370 = 750 across and the lower
    // panel 290 + 540 = 830 down.
    ASSERT_TRUE(target.create(1000, 850));
    gui::Gui gui(target);
    std::istringstream stream(testForm());
    std::string error;
    // On failure the loader fills error, which is printed with the failed assertion.
    ASSERT_TRUE(gui.loadWidgetsFromStream(stream, error)) << error;

    // Looked up by the name written after the dot in the form; the assertion stops the test before
    // the calls below use an empty result.
    auto monitor = gui.get<gui::TextBox>("monitor_textbox");
    ASSERT_TRUE(monitor);
    // Two header lines plus thirty lines of the form variable i = 3i, from 0 up to 87, for 32
    // lines in a box 200 pixels high at TextSize 9.
    std::string report = "Cell 12  state Default_Blue\nACTUAL_AREA 58   GOAL_AREA 60\n";
    for (int i = 0; i < 30; ++i)
        report += "variable " + std::to_string(i) + " = " + std::to_string(i * 3) + "\n";
    monitor->setText(report);
    // Selects from character 0 to 12 of the report, so the selection colours of Renderer.10 show
    // on the first line.
    monitor->setSelectedText(0, 12);
    gui.get<gui::ComboBox>("combo")->setSelectedItem("Default_Blue");
    // Focuses the edit box in the Save Rules window so the TextEntered events that type sends, one
    // per character, go into it.
    gui.get("_sd_editBox")->setFocused(true);
    events::type(gui, U"my_rules");
    events::move(gui, 50, 140);  // hover the Iterate button

    // A clear colour that no colour in the form uses, so a pixel still showing it was left
    // untouched, as the check at (900, 800) expects.
    target.clear(sf::Color(20, 20, 24));
    gui.draw();
    // The texture must be displayed before it is read back, or the copied image would not hold
    // this frame.
    target.display();
    // The checks below read absolute pixels: (150, 260) is (146, 230) inside _iteratePanel, which
    // starts at (4, 30), below all its children (the lowest, Label.rules, ends at 185 + 18 = 203),
    // so only the panel background shows there.
    sf::Image image = target.getTexture().copyToImage();
    std::string file = outputDir + "/gui-test-form.png";
    // Saved for inspection by eye; the pixel checks below run on the same image.
    ASSERT_TRUE(image.saveToFile(file)) << file;

    // The panels' plain background colour of the theme.
    EXPECT_EQ(pixel(image, 150, 260), sf::Color(80, 80, 80));
    // Outside every widget the clear colour stays.
    EXPECT_EQ(pixel(image, 900, 800), sf::Color(20, 20, 24));
    // The child window has a black border and its own background.
    EXPECT_EQ(pixel(image, 380, 100), sf::Color::Black);
    EXPECT_EQ(pixel(image, 385, 170), sf::Color(80, 80, 80));
    // The yellow swatch picture shows the atlas' zone colour.
    EXPECT_EQ(pixel(image, 4 + 200 + 22, 290 + 40 + 22), sf::Color(255, 255, 0));
}

// Draws a red panel, hides it and draws again: the same pixel must go from red to the clear
// colour.
TEST(GuiRender, HiddenWidgetsAreNotDrawn) {
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(200, 200));
    gui::Gui gui(target);
    // The panel covers 10 to 110 on both axes, so (50, 50) is well inside it.
    std::istringstream stream("Panel.P { Position = (10, 10); Size = (100, 100); Renderer { backgroundcolor = Red; } }");
    ASSERT_TRUE(gui.loadWidgetsFromStream(stream));
    target.clear(sf::Color::Black);
    gui.draw();
    target.display();
    EXPECT_EQ(target.getTexture().copyToImage().getPixel(50, 50), sf::Color::Red);
    gui.get("P")->setVisible(false);
    // Clearing again before the second draw is needed: without it the red left from the first
    // frame would remain whatever the Gui draws.
    target.clear(sf::Color::Black);
    gui.draw();
    target.display();
    EXPECT_EQ(target.getTexture().copyToImage().getPixel(50, 50), sf::Color::Black);
}

namespace {

// A 30 x 30 image: columns of red, green and blue, ten pixels each.
std::shared_ptr<sf::Image> stripes() {
    auto image = std::make_shared<sf::Image>();
    image->create(30, 30);
    for (unsigned y = 0; y < 30; ++y)
        for (unsigned x = 0; x < 30; ++x)
            image->setPixel(x, y, x < 10 ? sf::Color::Red : x < 20 ? sf::Color::Green : sf::Color::Blue);
    return image;
}

// Draws one gui::Texture into dest on a fresh black 120 by 120 target and returns the pixels; dest
// must fit inside 120 by 120 to be seen whole, and rotated is passed straight to Texture::draw.
sf::Image drawTexture(const gui::Texture& texture, sf::FloatRect dest, bool rotated = false) {
    sf::RenderTexture target;
    target.create(120, 120);
    target.clear(sf::Color::Black);
    texture.draw(target, sf::RenderStates::Default, dest, sf::Color::White, rotated);
    target.display();
    return target.getTexture().copyToImage();
}

} // namespace

TEST(GuiRender, MiddleRectangleDecidesHowATextureScales) {
    auto image = stripes();
    auto texture = std::make_shared<sf::Texture>();
    // The texture is built from the same image, and both go into every gui::Texture below.
    ASSERT_TRUE(texture->loadFromImage(*image));

    // Nine slices: the corners keep their ten pixels.
    sf::Image nine = drawTexture(gui::Texture(texture, image, {0, 0, 30, 30}, {10, 10, 10, 10}), {0, 0, 100, 100});
    // With a middle of (10, 10, 10, 10) the 10-pixel borders stay 10 wide and only the middle
    // stretches, to 100 - 20 = 80: red covers x 0 to 9, green 10 to 89, blue 90 to 99, so columns
    // 9 and 91 sit just either side of the joins.
    EXPECT_EQ(nine.getPixel(5, 50), sf::Color::Red);
    EXPECT_EQ(nine.getPixel(9, 50), sf::Color::Red);
    EXPECT_EQ(nine.getPixel(50, 50), sf::Color::Green);
    EXPECT_EQ(nine.getPixel(91, 50), sf::Color::Blue);

    // Three columns: the outer columns scale with the height (15 / 30).
    sf::Image three = drawTexture(gui::Texture(texture, image, {0, 0, 30, 30}, {10, 0, 10, 30}), {0, 0, 100, 15});
    // The middle (10, 0, 10, 30) spans the full height, so everything scales by 15 / 30 = 0.5
    // first: the side columns become 5 wide, red 0 to 4, green 5 to 94, blue 95 to 99.
    EXPECT_EQ(three.getPixel(4, 7), sf::Color::Red);
    EXPECT_EQ(three.getPixel(6, 7), sf::Color::Green);
    EXPECT_EQ(three.getPixel(94, 7), sf::Color::Green);
    EXPECT_EQ(three.getPixel(96, 7), sf::Color::Blue);

    // No middle: plainly stretched.
    sf::Image stretched = drawTexture(gui::Texture(texture, image, {0, 0, 30, 30}), {0, 0, 90, 30});
    // Each 10-pixel band is tripled to 30 across the 90-pixel width: red 0 to 29, green 30 to 59,
    // blue 60 to 89, checked one pixel either side of each join.
    EXPECT_EQ(stretched.getPixel(29, 15), sf::Color::Red);
    EXPECT_EQ(stretched.getPixel(31, 15), sf::Color::Green);
    EXPECT_EQ(stretched.getPixel(61, 15), sf::Color::Blue);

    // Turned a quarter clockwise: the image's left column ends up at the top.
    sf::Image turned = drawTexture(gui::Texture(texture, image, {0, 0, 30, 30}), {0, 0, 90, 30}, true);
    // After a clockwise quarter turn into the same 90 by 30 rectangle the three bands stack as
    // rows of 10, red on rows 0 to 9 and blue on rows 20 to 29, hence the checks at rows 3 and 27.
    EXPECT_EQ(turned.getPixel(45, 3), sf::Color::Red);
    EXPECT_EQ(turned.getPixel(45, 27), sf::Color::Blue);
}

TEST(GuiRender, TransparentPicturePixelsPassClicksThrough) {
    auto image = std::make_shared<sf::Image>();
    // A 20 by 10 image whose left half is transparent and whose right half is white.
    image->create(20, 10, sf::Color::Transparent);
    for (unsigned y = 0; y < 10; ++y)
        for (unsigned x = 10; x < 20; ++x)
            image->setPixel(x, y, sf::Color::White);
    auto texture = std::make_shared<sf::Texture>();
    ASSERT_TRUE(texture->loadFromImage(*image));

    // A Gui with no render target: only event handling is used here.
    gui::Gui gui;
    auto below = gui::Button::create();
    below->setSize(200, 100);
    // The button goes in first and the picture after it over the same 200 by 100 area; the first
    // click reaching the picture shows the later widget is hit first.
    gui.add(below, "Below");
    auto picture = gui::Picture::create(gui::Texture(texture, image, {0, 0, 20, 10}));
    // Stretched tenfold, so x 50 falls on image column 5 (transparent) and x 150 on column 15
    // (white).
    picture->setSize(200, 100);
    gui.add(picture, "Picture");
    int belowClicks = 0;
    int pictureClicks = 0;
    below->connect("MousePressed", [&belowClicks] { ++belowClicks; });
    picture->connect("MousePressed", [&pictureClicks] { ++pictureClicks; });

    events::click(gui, 50, 50);
    EXPECT_EQ(pictureClicks, 1);  // the flag is off: the whole picture takes clicks
    // With the flag on, the click at 50 falls on a transparent pixel and goes to the button, while
    // the one at 150 still hits the picture: one more click each, giving 1 and 2.
    picture->getRenderer()->setBool("transparenttexture", true);
    events::click(gui, 50, 50);
    events::click(gui, 150, 50);
    EXPECT_EQ(belowClicks, 1);
    EXPECT_EQ(pictureClicks, 2);
}

namespace {

// The box around every pixel that differs from the background.
sf::IntRect inkBox(const sf::Image& image, sf::Color background) {
    // Starts from an impossible box, left and top huge and right and bottom at -1, so the first
    // differing pixel sets all four.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    sf::Vector2u size = image.getSize();
    for (unsigned y = 0; y < size.y; ++y)
        for (unsigned x = 0; x < size.x; ++x)
            if (image.getPixel(x, y) != background) {
                left = std::min(left, static_cast<int>(x));
                right = std::max(right, static_cast<int>(x));
                top = std::min(top, static_cast<int>(y));
                bottom = std::max(bottom, static_cast<int>(y));
            }
    // No pixel differed: an empty rectangle with zero width and height.
    if (right < 0)
        return {};
    // Bounds are inclusive, so ink from x 3 to x 7 gives width 7 - 3 + 1 = 5.
    return {left, top, right - left + 1, bottom - top + 1};
}

// Loads a form into a fresh Gui on a width by height target cleared to black and returns the
// drawing, ready for inkBox with a black background.
sf::Image drawForm(const std::string& form, unsigned width, unsigned height) {
    sf::RenderTexture target;
    target.create(width, height);
    gui::Gui gui(target);
    std::istringstream stream(form);
    std::string error;
    // EXPECT rather than ASSERT because gtest's ASSERT macros return from the function and so only
    // compile in functions returning void.
    EXPECT_TRUE(gui.loadWidgetsFromStream(stream, error)) << error;
    target.clear(sf::Color::Black);
    gui.draw();
    target.display();
    return target.getTexture().copyToImage();
}

} // namespace

TEST(GuiRender, LabelAlignmentAndLineBreaks) {
    // Label.L fills the whole 300 by 60 target, so ink positions are measured against the full
    // image width.
    const std::string label = "Label.L { Position = (0, 0); Size = (300, 60); TextSize = 13; ";
    sf::IntRect left = inkBox(drawForm(label + "Text = \"Blue - Self\"; }", 300, 60), sf::Color::Black);
    sf::IntRect centred =
        inkBox(drawForm(label + "Text = \"Blue - Self\"; HorizontalAlignment = Center; }", 300, 60), sf::Color::Black);
    sf::IntRect right =
        inkBox(drawForm(label + "Text = \"Blue - Self\"; HorizontalAlignment = Right; }", 300, 60), sf::Color::Black);
    ASSERT_GT(left.width, 0);
    EXPECT_LT(left.left, 5);
    // Centred ink must have its middle within 3 pixels of 150, half the width.
    EXPECT_NEAR(centred.left + centred.width / 2.0, 150, 3);
    EXPECT_GT(right.left + right.width, 294);
    // The same text in every alignment, so alignment may only shift the ink, never change its
    // width.
    EXPECT_EQ(centred.width, left.width);

    sf::IntRect twoLines = inkBox(
        drawForm(label + "Text = \"File has been modified.\\nDo you wish to save your changes?\"; }", 300, 60),
        sf::Color::Black);
    // The escaped line break in the form text must start a second line, so the ink is more than
    // twice as tall as the single line's.
    EXPECT_GT(twoLines.height, 2 * left.height);
}

TEST(GuiRender, ChildrenAreClippedToTheirParent) {
    // Outer covers 10 to 59; Inner starts at 10 + 20 = 30 and would reach 130, and Away at 210
    // lies wholly outside Outer.
    sf::Image image = drawForm("Panel.Outer { Position = (10, 10); Size = (50, 50); Renderer { backgroundcolor = Red; }\n"
                               "  Panel.Inner { Position = (20, 20); Size = (100, 100); Renderer { backgroundcolor = Blue; } }\n"
                               "  Panel.Away { Position = (200, 200); Size = (10, 10); Renderer { backgroundcolor = Green; } }\n"
                               "}",
                               150, 150);
    // (20, 20) is inside Outer but before Inner's start at 30, so it shows Outer's red.
    EXPECT_EQ(image.getPixel(20, 20), sf::Color::Red);
    EXPECT_EQ(image.getPixel(40, 40), sf::Color::Blue);
    // (59, 59) is Outer's last pixel, still blue from Inner; (61, 61) would also be Inner but lies
    // outside Outer, so it stays black.
    EXPECT_EQ(image.getPixel(59, 59), sf::Color::Blue);
    EXPECT_EQ(image.getPixel(61, 61), sf::Color::Black);
    // (100, 100) lies well inside where Inner would reach if it were not clipped.
    EXPECT_EQ(image.getPixel(100, 100), sf::Color::Black);
}

TEST(GuiRender, ATextBoxColoursItsSpansNumbersItsLinesAndMarksOne) {
    sf::RenderTexture target;
    target.create(300, 100);
    gui::Gui gui(target);
    auto box = gui::TextBox::create();
    box->setSize(300, 100);
    box->setTextSize(16);
    box->getRenderer()->setColor("backgroundcolor", sf::Color::Black);
    box->getRenderer()->setColor("markedlinebackgroundcolor", sf::Color(0, 0, 90));
    box->getRenderer()->setColor("gutterbackgroundcolor", sf::Color(60, 0, 0));
    // Three lines of four characters: offsets 0 to 3, a break at 4, 5 to 8, a break at 9, then 10
    // to 13, 14 characters in all.
    box->setText("MMMM\nMMMM\nMMMM");
    box->setLineNumbers(true);
    // setMarkedLine(1), counted from zero, is the second row, where the marked-background checks
    // look.
    box->setMarkedLine(1);
    // The last span runs past the end, as spans may for a moment after an
    // edit: it is ignored (the text keeps its own colour) instead of
    // stalling the drawing.
    box->setColorSpans({{0, 4, sf::Color::Red}, {5, 9, sf::Color::Green}, {12, 40, sf::Color::Yellow}});
    gui.add(box, "box");
    target.clear(sf::Color::Black);
    gui.draw();
    target.display();
    const sf::Image image = target.getTexture().copyToImage();
    // Saved for inspection; unlike in the first test, the result is not checked.
    image.saveToFile(outputDir + "/text_box_spans.png");

    // Row height from the same font and size the box uses, so the bands checked below follow its
    // layout.
    const float row = gui::Paint::lineHeight(box->getFont(), 16);
    // Counts the pixels that match in rows top to bottom - 1, from column left to the right edge
    // at 299.
    const auto countIn = [&](int top, int bottom, int left, const std::function<bool(sf::Color)>& match) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < 300; ++x)
                count += match(image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y))) ? 1 : 0;
        return count;
    };
    // 3 + row truncated to whole pixels: with a row of 19.5, firstRow is 22 and secondRow 42.
    const int firstRow = static_cast<int>(3 + row);
    const int secondRow = static_cast<int>(3 + 2 * row);
    // Text colours are matched loosely because glyph edges blend with the background; the marked
    // and gutter colours are plain fills and compared exactly.
    const auto red = [](sf::Color c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    const auto green = [](sf::Color c) { return c.g > 200 && c.r < 60 && c.b < 60; };
    const auto marked = [](sf::Color c) { return c == sf::Color(0, 0, 90); };
    const auto gutter = [](sf::Color c) { return c == sf::Color(60, 0, 0); };
    // Counting from column 40 keeps the leftmost columns, where the gutter and its numbers are,
    // out of the text counts.
    EXPECT_GT(countIn(3, firstRow, 40, red), 10) << "the first line in red";
    EXPECT_EQ(countIn(3, firstRow, 40, green), 0);
    EXPECT_GT(countIn(firstRow, secondRow, 40, green), 10) << "the second line in green";
    // Two pixels are trimmed from each end of the second row and counting starts at column 60,
    // keeping row edges and the gutter out; the first row, trimmed the same way, must hold none of
    // the marked colour.
    EXPECT_GT(countIn(firstRow + 2, secondRow - 2, 60, marked), 100) << "the marked line's background";
    EXPECT_EQ(countIn(3, firstRow - 2, 60, marked), 0);
    // The gutter colour must fill many pixels over almost the full height from column 0.
    EXPECT_GT(countIn(3, 97, 0, gutter), 200) << "the gutter";
}
