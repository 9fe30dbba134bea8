#include "FormProgramCase.h"
#include "ProgramRun.h"
#include "ScreenPixels.h"
#include "VirtualDisplay.h"

#include "ui/ControlColumn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// The dish of the first window: 600 x 600 pixels at (350, 125), 1.875 per site.
const sf::IntRect dishArea(350, 125, 600, 600);
const sf::Vector2i dishCentre(650, 425);
// A place in the control column below every page, where the pointer
// draws no brush cursor.
const sf::Vector2i restingPlace(150, 840);

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

int brightness(sf::Color c) { return c.r + c.g + c.b; }

} // namespace

// The program on a virtual display of this test process, started afresh in
// a working directory of its own for every case (font, theme atlas and the
// case's screenshots, under the build folder).
class ProgramOnScreen : public FormProgramCase {
protected:

    void clickTab(const std::string& strip, int index)
    {
        const sf::Vector2i at = s_form->tabOf(strip, index);
        ASSERT_TRUE(clickAndWait(at, sf::IntRect(0, 70, ControlColumn::width, 760))) << strip << " " << index;
    }

    // The Blue/Yellow page with the 20 x 20 grid placed, not iterating.
    void placeDemoGrid()
    {
        clickTab("top_tab", 0);
        ASSERT_TRUE(clickAndWait(s_form->centreOf("cs_clear_Button"), dishArea));
    }

    void startToggledIteration()
    {
        clickWidget("_it_toggle_RadioButton");
        clickWidget("_it_iterateButton");
    }

    // Vertical grid lines on a pixel row of the dish that lies between two
    // horizontal lines (such a row crosses few line pixels).
    std::vector<float> verticalLines(const sf::Image& image)
    {
        std::vector<float> best;
        for (unsigned y = 130; y < 420; y += 7) {
            std::vector<float> lines = ScreenPixels::verticalLinesOnRow(image, y, 301, image.getSize().x);
            if (lines.size() >= 2 && lines.size() > best.size() && lines.size() < 200)
                best = lines;
        }
        return best;
    }
};

TEST_F(ProgramOnScreen, TheBlueYellowGridSortsOnScreen)
{
    // Pixels this far apart (about two sites) lie in different cells only
    // across a border: the share of blue-yellow pairs among them is the
    // share of the borders between a blue and a yellow cell.
    constexpr unsigned pairDistance = 4;
    ASSERT_NO_FATAL_FAILURE(placeDemoGrid());
    // Full speed, 12 iterations a frame: sorting shows within seconds even
    // when the machine is busy with other work.
    const sf::Vector2i fastest = s_form->pointIn("_it_speed_Slider", 0.99f, 0.5f);
    m_program->click(fastest.x, fastest.y);
    startToggledIteration();
    m_program->moveTo(restingPlace.x, restingPlace.y);
    m_program->pause(3.0);
    const sf::Image early = shot("1-after-3s");
    const int cells = ScreenPixels::countFillRegions(early, dishArea, 12);
    EXPECT_GE(cells, 320) << "about 400 cells should show";
    EXPECT_LE(cells, 460) << "about 400 cells should show";
    const double mixedEarly = ScreenPixels::mixedShare(early, dishArea, pairDistance);

    m_program->pause(12.0);
    const sf::Image later = shot("2-after-15s");
    const double mixedLater = ScreenPixels::mixedShare(later, dishArea, pairDistance);
    EXPECT_GT(ScreenPixels::changedShare(early, later, dishArea), 0.1) << "the picture changes while iterating";
    EXPECT_GE(ScreenPixels::countFillRegions(later, dishArea, 12), 320);
    // Same-coloured cells gather: fewer blue-yellow pairs.
    EXPECT_LT(mixedLater, mixedEarly * 0.85) << "after 3 s " << mixedEarly << ", after 15 s " << mixedLater;
    RecordProperty("cells_shown", cells);
    RecordProperty("mixed_share_after_3s", std::to_string(mixedEarly));
    RecordProperty("mixed_share_after_15s", std::to_string(mixedLater));
}

TEST_F(ProgramOnScreen, FancyGraphicsShadeTheCellBorders)
{
    ASSERT_NO_FATAL_FAILURE(placeDemoGrid());
    startToggledIteration();
    m_program->pause(2.0);
    clickWidget("_it_iterateButton"); // toggled off: the dish stands still
    // Zoomed in to the floor, a site is 37.5 pixels wide.
    m_program->moveTo(dishCentre.x, dishCentre.y);
    for (int i = 0; i < 25; ++i)
        m_program->click(dishCentre.x, dishCentre.y, 4);
    m_program->moveTo(restingPlace.x, restingPlace.y);
    const sf::Image plain = shot("1-plain-zoomed");
    clickWidget("IT_fancy_checkbox");
    m_program->moveTo(restingPlace.x, restingPlace.y);
    const sf::Image fancy = shot("2-fancy-zoomed");

    const sf::IntRect view(310, 10, 680, 830);
    const int plainColours = ScreenPixels::distinctColours(plain, view);
    const int fancyColours = ScreenPixels::distinctColours(fancy, view);
    EXPECT_LE(plainColours, 16) << "plain graphics: flat squares and lines";
    EXPECT_GT(fancyColours, 3 * plainColours) << "fancy graphics: shaded pieces";

    // One cell, entered from the medium along a pixel row: in fancy graphics
    // its border rises from a dark shade to the fill over about a third of
    // a site; in plain graphics it is a dark line and a flat outline square.
    bool checked = false;
    for (unsigned y = 60; y < 800 && !checked; y += 13) {
        for (unsigned x = 311; x + 40 < 1000; ++x) {
            const sf::Color outside = fancy.getPixel(x - 1, y);
            const sf::Color entry = fancy.getPixel(x, y);
            if (!ScreenPixels::isBackground(outside) || ScreenPixels::isBackground(entry) ||
                ScreenPixels::isGridLine(entry))
                continue;
            // A border met square on (not at a cut corner or along a side).
            const sf::Color inside = fancy.getPixel(x + 30, y);
            if (!(ScreenPixels::isBluish(inside) || ScreenPixels::isYellowish(inside)))
                continue;
            int rises = 0;
            int falls = 0;
            for (unsigned i = x; i < x + 12; ++i) {
                const int step = brightness(fancy.getPixel(i + 1, y)) - brightness(fancy.getPixel(i, y));
                rises += step > 0;
                falls += step < -6;
            }
            if (rises < 5)
                continue;
            checked = true;
            EXPECT_EQ(falls, 0) << "shade falls inside the border at (" << x << ", " << y << ")";
            EXPECT_LT(brightness(entry), brightness(inside) / 2) << "the border starts dark";
            // The same place in plain graphics: one flat colour right of the
            // dark side line.
            int plainRises = 0;
            for (unsigned i = x + 2; i < x + 12; ++i)
                plainRises += brightness(plain.getPixel(i + 1, y)) != brightness(plain.getPixel(i, y));
            EXPECT_LE(plainRises, 1) << "plain border at (" << x << ", " << y << ")";
            break;
        }
    }
    EXPECT_TRUE(checked) << "no cell border with a shaded rise found";
}

TEST_F(ProgramOnScreen, TheMonitorFollowsACellAndTheDebugPaneLogsOneIterationPerClick)
{
    ASSERT_NO_FATAL_FAILURE(placeDemoGrid());
    ASSERT_NO_FATAL_FAILURE(clickTab("top_tab", 1));
    const sf::Vector2i box = s_form->centreOf("monitor_textbox");
    m_program->moveTo(restingPlace.x, restingPlace.y);
    const sf::IntRect monitorArea(box.x - 100, box.y - 60, 200, 120);
    const sf::Image before = shot("1-monitor-page");

    // Site (160, 160) is the first site of a placed cell.
    m_program->moveTo(dishCentre.x, dishCentre.y);
    m_program->holdKey("space");
    m_program->moveTo(restingPlace.x, restingPlace.y);
    const sf::Image monitoring = shot("2-monitoring");
    EXPECT_GT(ScreenPixels::changedShare(before, monitoring, monitorArea), 0.03)
        << "the monitor box fills with the cell's report";

    clickWidget("_it_toggle_RadioButton");
    clickWidget("_cr_debugcheckbox");
    m_program->moveTo(restingPlace.x, restingPlace.y);
    const sf::Image debugging = shot("3-debugging");
    const sf::Vector2i step = s_form->centreOf("_it_step_RadioButton");
    const sf::Vector2i toggle = s_form->centreOf("_it_toggle_RadioButton");
    EXPECT_TRUE(ScreenPixels::isBluish(debugging.getPixel(static_cast<unsigned>(step.x), static_cast<unsigned>(step.y))))
        << "Step is chosen";
    EXPECT_FALSE(
        ScreenPixels::isBluish(debugging.getPixel(static_cast<unsigned>(toggle.x), static_cast<unsigned>(toggle.y))));
    // Both panes cover the bottom of the dish area, right of the column: the
    // debug pane the last 155 pixels, the rule viewer the 215 above it.
    for (const sf::IntRect pane : {sf::IntRect(310, 700, 680, 140), sf::IntRect(310, 485, 680, 200)})
        EXPECT_GT(ScreenPixels::changedShare(monitoring, debugging, pane), 0.5) << pane.top;

    const sf::Vector2i debugPane(650, 850 - 70);
    for (int click = 1; click <= 3; ++click) {
        clickWidget("_it_iterateButton");
        // A click in the pane gives it the keyboard focus; select all, copy.
        m_program->click(debugPane.x, debugPane.y);
        m_program->pressKeys("ctrl+a ctrl+c");
        const std::string log = m_program->clipboardText();
        EXPECT_EQ(occurrences(log, "Iteration No. "), static_cast<std::size_t>(click)) << log.substr(0, 400);
    }
    shot("4-after-three-steps");
}

TEST_F(ProgramOnScreen, WheelZoomStopsAtItsFloorRightDragPansAndAResizeResetsTheView)
{
    // Before any tab is chosen only the grid shows: lines every 5 sites.
    m_program->moveTo(dishCentre.x, dishCentre.y);
    const float unzoomed = ScreenPixels::meanSpacing(verticalLines(shot("1-unzoomed")));
    EXPECT_NEAR(unzoomed, 5 * 1.875f, 0.2f);

    m_program->click(dishCentre.x, dishCentre.y, 4);
    EXPECT_NEAR(ScreenPixels::meanSpacing(verticalLines(shot("2-one-step"))), 5 * 1.875f / 0.92f, 0.2f);

    for (int i = 0; i < 25; ++i)
        m_program->click(dishCentre.x, dishCentre.y, 4);
    const std::vector<float> atFloor = verticalLines(shot("3-floor"));
    EXPECT_NEAR(ScreenPixels::meanSpacing(atFloor), 5 * 1.875f / 0.05f, 1.0f);

    // Over the control column the wheel does nothing.
    for (int i = 0; i < 3; ++i)
        m_program->click(restingPlace.x, 400, 5);
    m_program->moveTo(dishCentre.x, dishCentre.y);
    const std::vector<float> afterColumnWheel = verticalLines(shot("4-column-wheel"));
    EXPECT_EQ(afterColumnWheel, atFloor);

    // A right drag moves the dish with the pointer.
    m_program->buttonDown(3);
    m_program->moveTo(dishCentre.x - 20, dishCentre.y);
    m_program->moveTo(dishCentre.x - 40, dishCentre.y);
    m_program->buttonUp(3);
    const std::vector<float> dragged = verticalLines(shot("5-dragged"));
    ASSERT_FALSE(dragged.empty());
    ASSERT_FALSE(atFloor.empty());
    EXPECT_NEAR(dragged.front() - atFloor.front() + (dragged.front() < atFloor.front() ? 0.0f : -187.5f), -40.0f,
                1.5f);

    // Zoomed out to 0.61, a single pointer jump that would carry the view
    // past its bound is not taken at all.
    for (int i = 0; i < 7; ++i)
        m_program->click(dishCentre.x, dishCentre.y, 5);
    const std::vector<float> beforeJump = verticalLines(shot("6-zoomed-out"));
    EXPECT_NEAR(ScreenPixels::meanSpacing(beforeJump), 5 * 1.875f / 0.61f, 0.3f);
    m_program->moveTo(950, dishCentre.y);
    m_program->buttonDown(3);
    m_program->moveTo(350, dishCentre.y);
    m_program->buttonUp(3);
    EXPECT_EQ(verticalLines(shot("7-refused-jump")), beforeJump);

    // Wider than this the window would reach past the screen's edge.
    m_program->resizeWindow(1060, 900);
    m_program->moveTo(restingPlace.x, restingPlace.y);
    const sf::Image resized = shot("8-resized");
    ASSERT_EQ(resized.getSize(), sf::Vector2u(1060, 900));
    const std::vector<float> lines = verticalLines(resized);
    ASSERT_FALSE(lines.empty());
    // Zoom and pan are gone, and the dish is laid out again: 660 x 660 at
    // (350, 120), lines 5 x 660 / 320 pixels apart from x = 350.
    EXPECT_NEAR(ScreenPixels::meanSpacing(lines), 5.0f * 660.0f / 320.0f, 0.2f);
    EXPECT_NEAR(lines.front(), 350.0f, 1.0f);
    EXPECT_NEAR(lines.back(), 1010.0f, 1.0f);
    const std::vector<float> rows = ScreenPixels::horizontalLinesOnColumn(resized, 356, 0, 900);
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows.front(), 120.0f, 1.0f);
    EXPECT_NEAR(rows.back(), 780.0f, 1.0f);
}

TEST_F(ProgramOnScreen, ClosingTheWindowEndsTheProgramWithStatusZero)
{
    ASSERT_NO_FATAL_FAILURE(placeDemoGrid());
    startToggledIteration();
    m_program->pause(1.0);
    ASSERT_TRUE(m_program->requestClose());
    EXPECT_EQ(m_program->waitForExit(10.0), 0);
}

TEST_F(ProgramOnScreen, WithoutItsFontTheProgramSaysSoAndRunsOn)
{
    const fs::path dir = m_dir / "without-font";
    fs::create_directories(dir);
    fs::copy_file(ZORVANE_ICONS_FILE, dir / "icons.png");
    // The fixture's program goes first, so that the only window on the
    // display is this one's.
    m_program->requestClose();
    ASSERT_EQ(m_program->waitForExit(10.0), 0);
    ProgramRun fontless(ZORVANE_PROGRAM, s_display->name(), dir.string());
    std::string problem;
    ASSERT_TRUE(fontless.start(problem)) << problem;
    EXPECT_EQ(fontless.output(), "Couldn't load font.\n");
    ASSERT_TRUE(fontless.requestClose());
    EXPECT_EQ(fontless.waitForExit(10.0), 0);
}

TEST(ProgramWithoutDisplay, SaysSoInOneLineAndExitsWithAFailure)
{
    const fs::path dir = fs::path(ZORVANE_E2E_OUTPUT_DIR) / "runs" / "without-display";
    fs::create_directories(dir);
    const fs::path out = dir / "stdout.txt";
    for (const char* environment : {"env -u DISPLAY", "env DISPLAY=:9999"}) {
        const std::string line =
            std::string("cd '") + dir.string() + "' && " + environment + " '" + ZORVANE_PROGRAM + "' > stdout.txt 2>&1";
        const int status = std::system(line.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << environment << ": ended by a signal";
        EXPECT_NE(WEXITSTATUS(status), 0) << environment;
        std::ifstream file(out);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_EQ(occurrences(text.str(), "\n"), 1u) << text.str();
        EXPECT_NE(text.str().find("xvfb-run"), std::string::npos) << text.str();
    }
}
