// The pages that work on the dish and with files, driven on screen as a
// user drives them: the rule editor with its dialogs and prompt, the field
// editor, hand placement and monitoring, and the manipulation tool.
#include "ProgramCase.h"
#include "ProgramRun.h"
#include "ScreenPixels.h"
#include "VirtualDisplay.h"

#include "gui/Gui.h"
#include "gui/Tabs.h"
#include "ui/ControlColumn.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The first window is 1000 x 850; its dish is 600 x 600 pixels at
// (350, 125), 1.875 pixels a site.
constexpr int windowWidth = 1000;
constexpr int windowHeight = 850;
const sf::IntRect dishArea(350, 125, 600, 600);
constexpr float sitePixels = 600.0f / 320.0f;
// In the control column below every page: no brush cursor over the dish.
const sf::Vector2i restingPlace(150, 840);
// Any point of the rule text box, which fills the editor's upper part.
const sf::Vector2i inRuleText(650, 300);

sf::Vector2i pixelOfSite(int col, int row)
{
    return {dishArea.left + static_cast<int>((static_cast<float>(col) + 0.5f) * sitePixels),
            dishArea.top + static_cast<int>((static_cast<float>(row) + 0.5f) * sitePixels)};
}

std::string fileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Pixels of `area` that show something drawn on the dish: neither the
// background nor a grid line.
int drawnPixels(const sf::Image& image, sf::IntRect area)
{
    int count = 0;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x) {
            const sf::Color c = image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
            if (!ScreenPixels::isBackground(c) && !ScreenPixels::isGridLine(c))
                ++count;
        }
    return count;
}

// The pixels of the sites around (col, row), two sites each way.
sf::IntRect aroundSite(int col, int row)
{
    const sf::Vector2i centre = pixelOfSite(col, row);
    return {centre.x - 4, centre.y - 4, 9, 9};
}

// The field's red as the field editor shows it under the grid lines.
bool reddish(sf::Color c) { return c.r > c.g + 60 && c.r > c.b + 60; }

int countWhere(const sf::Image& image, sf::IntRect area, bool (*matches)(sf::Color))
{
    int count = 0;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x)
            if (matches(image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y))))
                ++count;
    return count;
}

} // namespace

// The program on a virtual display of this test process, started afresh in
// a working directory of its own for every case. The widget positions come
// from the form, with the editor window and the dialogs placed where the
// program puts them in its first window.
class PagesOnScreen : public ProgramCase {
protected:
    static void SetUpTestSuite()
    {
        if (!startDisplay())
            return;
        s_form = std::make_unique<gui::Gui>();
        UserInterface ui;
        if (!s_form->loadWidgetsFromStream(ui.formStream, s_formProblem)) {
            s_form.reset();
            return;
        }
        placeAsTheProgramDoes(*s_form);
    }

    static void TearDownTestSuite()
    {
        s_form.reset();
        stopDisplay();
    }

    // The rule editor fills the window right of the control column; each
    // dialog is centred over that part, 30 pixels from the top.
    static void placeAsTheProgramDoes(gui::Gui& form)
    {
        const float column = static_cast<float>(ControlColumn::width);
        const float width = static_cast<float>(windowWidth) - column;
        const float height = static_cast<float>(windowHeight);
        form.get("_ed_ChildWindow")->setPosition(column, 0.0f);
        form.get("_ed_ChildWindow")->setSize(width, height);
        form.get("_ed_TextBox")->setPosition(10.0f, 20.0f);
        form.get("_ed_TextBox")->setSize(width - 20.0f, height - 205.0f);
        form.get("_ed_errorTextBox")->setPosition(10.0f, height - 165.0f);
        form.get("_ed_errorTextBox")->setSize(width - 20.0f, 115.0f);
        for (const char* dialog : {"_ld_ChildWindow", "_sd_ChildWindow", "_wts_ChildWindow"}) {
            const auto window = form.get(dialog);
            window->setPosition(column + (width - window->getSize().x) / 2.0f, 30.0f);
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_form) << s_formProblem;
        startProgram();
    }

    sf::IntRect areaOf(const std::string& name) const
    {
        const auto widget = s_form->get(name);
        EXPECT_TRUE(widget) << name;
        if (!widget)
            return {};
        const sf::Vector2f corner = widget->getAbsolutePosition();
        const sf::Vector2f size = widget->getSize();
        return {static_cast<int>(corner.x), static_cast<int>(corner.y), static_cast<int>(size.x),
                static_cast<int>(size.y)};
    }

    sf::Vector2i centreOf(const std::string& name) const
    {
        const sf::IntRect area = areaOf(name);
        return {area.left + area.width / 2, area.top + area.height / 2};
    }

    void clickWidget(const std::string& name)
    {
        const sf::Vector2i at = centreOf(name);
        m_program->click(at.x, at.y);
    }

    void clickTab(const std::string& strip, int index)
    {
        const auto tabs = s_form->get<gui::Tabs>(strip);
        ASSERT_TRUE(tabs) << strip;
        const sf::IntRect area = areaOf(strip);
        const float width = static_cast<float>(area.width) / static_cast<float>(tabs->getTabsCount());
        const sf::Vector2i at(area.left + static_cast<int>(width * (static_cast<float>(index) + 0.5f)),
                              area.top + area.height / 2);
        ASSERT_TRUE(clickAndWait(at, sf::IntRect(0, 70, ControlColumn::width, 760))) << strip << " " << index;
    }

    // A button that opens a dialog, waiting until the dialog shows.
    void openDialogWith(const std::string& button, const std::string& dialog)
    {
        ASSERT_TRUE(clickAndWait(centreOf(button), areaOf(dialog))) << button;
    }

    // Types text as key presses into whatever has the keyboard focus.
    void type(const std::string& text)
    {
        const std::string line = "DISPLAY=" + s_display->name() + " xdotool type --delay 20 -- '" + text + "'";
        ASSERT_EQ(std::system(line.c_str()), 0) << text;
        m_program->pause(0.25);
    }

    // Clicks into a text field, empties it and types `lines` (Return
    // between them).
    void replaceText(sf::Vector2i field, std::initializer_list<std::string> lines)
    {
        m_program->click(field.x, field.y);
        m_program->pressKeys("ctrl+a BackSpace");
        bool first = true;
        for (const std::string& line : lines) {
            if (!first)
                m_program->pressKeys("Return");
            first = false;
            type(line);
        }
    }

    // What a text box holds, read as a user would: select all, copy.
    std::string copyFrom(sf::Vector2i box)
    {
        m_program->click(box.x, box.y);
        m_program->pressKeys("ctrl+a ctrl+c");
        return m_program->clipboardText();
    }

    // copyFrom again (up to ten seconds) until the text is what `ready`
    // waits for: on a busy machine the program may not have acted on the
    // last click yet. The last text read is returned either way.
    std::string copyWhen(sf::Vector2i box, const std::function<bool(const std::string&)>& ready)
    {
        std::string text;
        for (int attempt = 0; attempt < 20; ++attempt) {
            text = copyFrom(box);
            if (ready(text))
                break;
            m_program->pause(0.25);
        }
        return text;
    }

    // A file's contents once they are `expected` (waiting up to ten
    // seconds), else what it holds then.
    std::string fileWhen(const fs::path& file, const std::string& expected)
    {
        std::string text;
        for (int attempt = 0; attempt < 100; ++attempt) {
            text = fileText(file);
            if (text == expected)
                break;
            m_program->pause(0.1);
        }
        return text;
    }

    bool waitForFile(const fs::path& file)
    {
        for (int attempt = 0; attempt < 100 && !fs::exists(file); ++attempt)
            m_program->pause(0.1);
        return fs::exists(file);
    }

    // A stroke of the left button through the given sites.
    void stroke(std::initializer_list<std::pair<int, int>> sites)
    {
        bool first = true;
        for (const auto& [col, row] : sites) {
            const sf::Vector2i at = pixelOfSite(col, row);
            m_program->moveTo(at.x, at.y);
            if (first)
                m_program->buttonDown(1);
            first = false;
        }
        m_program->buttonUp(1);
    }

    void rest() { m_program->moveTo(restingPlace.x, restingPlace.y); }

    static std::unique_ptr<gui::Gui> s_form;
    static std::string s_formProblem;
};

std::unique_ptr<gui::Gui> PagesOnScreen::s_form;
std::string PagesOnScreen::s_formProblem;

TEST_F(PagesOnScreen, RuleTextIsCompiledSavedGuardedByThePromptAndLoadedBack)
{
    const std::string header = "STATE Grower";
    const std::string entering = "ENTERING_STATE :: RGB(200,40,40); GOAL_AREA=60;";
    ASSERT_NO_FATAL_FAILURE(clickTab("bottom_tab", 1));
    const sf::Vector2i messages = centreOf("_ed_errorTextBox");

    replaceText(inRuleText, {header, entering, ":: NO_SUCH_COMMAND;"});
    clickWidget("compile_rules");
    const std::string listing =
        copyWhen(messages, [](const std::string& text) { return text.find("ERROR") != std::string::npos; });
    EXPECT_EQ(listing.rfind("COMPILED:   " + header + "\nCOMPILED:   " + entering +
                                "\nERROR   :   :: NO_SUCH_COMMAND;\n****    :   ",
                            0),
              0u)
        << listing;
    shot("1-error-listing");

    replaceText(inRuleText, {header, entering});
    const std::string good = header + "\n" + entering;
    clickWidget("compile_rules");
    EXPECT_EQ(copyWhen(messages, [](const std::string& text) { return text == "Compiled Succesfully"; }),
              "Compiled Succesfully");

    ASSERT_NO_FATAL_FAILURE(openDialogWith("save_rules", "_sd_ChildWindow"));
    replaceText(centreOf("_sd_editBox"), {"grower.zvr"});
    shot("2-save-dialog");
    clickWidget("_sd_saveButton");
    EXPECT_EQ(fileWhen(m_dir / "grower.zvr", good), good) << "the file holds exactly the text";

    // A change, then Load Rules: the prompt; Cancel leaves everything.
    m_program->click(inRuleText.x, inRuleText.y);
    m_program->pressKeys("ctrl+a Right Return");
    type("// changed");
    const std::string changed = good + "\n// changed";
    ASSERT_NO_FATAL_FAILURE(openDialogWith("load_rules", "_wts_ChildWindow"));
    shot("3-prompt");
    const sf::Image prompting = shot("3-prompt");
    clickWidget("_wts_cancel");
    const sf::Image cancelled = shot("4-cancelled");
    EXPECT_GT(ScreenPixels::changedShare(prompting, cancelled, areaOf("_wts_ChildWindow")), 0.2)
        << "the prompt is gone";
    EXPECT_EQ(fileText(m_dir / "grower.zvr"), good);

    // Save: through the save dialog, which proposes the file's name.
    ASSERT_NO_FATAL_FAILURE(openDialogWith("load_rules", "_wts_ChildWindow"));
    ASSERT_NO_FATAL_FAILURE(openDialogWith("_wts_save_button", "_sd_ChildWindow"));
    clickWidget("_sd_saveButton");
    EXPECT_EQ(fileWhen(m_dir / "grower.zvr", changed), changed);

    // Discard: the text is given up, the file stays as it was, and the load
    // the user asked for goes ahead at once.
    m_program->click(inRuleText.x, inRuleText.y);
    m_program->pressKeys("ctrl+a Right Return");
    type("// discarded");
    ASSERT_NO_FATAL_FAILURE(openDialogWith("load_rules", "_wts_ChildWindow"));
    ASSERT_NO_FATAL_FAILURE(openDialogWith("_wts_discard", "_ld_ChildWindow"));
    EXPECT_EQ(fileText(m_dir / "grower.zvr"), changed);
    shot("5-load-dialog");
    const std::string list = copyFrom(centreOf("_ld_TextBox"));
    EXPECT_NE(list.find("grower.zvr\n"), std::string::npos) << list;
    replaceText(centreOf("_ld_EditBox"), {"grower.zvr"});
    clickWidget("_ld_loadButton");
    EXPECT_EQ(copyWhen(inRuleText, [&](const std::string& text) { return text == changed; }), changed)
        << "the file is back in the editor";
    shot("6-loaded");
}

TEST_F(PagesOnScreen, APaintedFieldRoundTripsThroughItsFileAndAFailedSaveSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(clickTab("bottom_tab", 0));
    clickWidget("_field_rb_1");
    stroke({{60, 60}, {64, 62}, {68, 64}});
    clickWidget("_field_rb_3");
    stroke({{200, 150}, {204, 150}});
    clickWidget("_ft_Adjust_Checkbox");
    stroke({{100, 220}});
    clickWidget("_ft_Adjust_Checkbox");
    rest();
    const sf::Image painted = shot("1-painted");
    EXPECT_GT(countWhere(painted, dishArea, reddish), 50);
    EXPECT_GT(countWhere(painted, dishArea, ScreenPixels::isBluish), 50);

    ASSERT_NO_FATAL_FAILURE(openDialogWith("field_save", "_sd_ChildWindow"));
    replaceText(centreOf("_sd_editBox"), {"painted.png"});
    clickWidget("_sd_saveButton");
    sf::Image file;
    ASSERT_TRUE(waitForFile(m_dir / "painted.png"));
    ASSERT_TRUE(file.loadFromFile((m_dir / "painted.png").string()));
    // The brush of radius 5 centres its disc 2.5 sites past the pointed one.
    EXPECT_EQ(file.getPixel(63, 63), sf::Color::Red);
    EXPECT_EQ(file.getPixel(203, 153), sf::Color::Blue);
    EXPECT_EQ(file.getPixel(100, 220), sf::Color(1, 1, 1)) << "the default location's marker";

    clickWidget("field_clear");
    rest();
    EXPECT_EQ(countWhere(shot("2-cleared"), dishArea, reddish), 0);

    ASSERT_NO_FATAL_FAILURE(openDialogWith("field_load", "_ld_ChildWindow"));
    replaceText(centreOf("_ld_EditBox"), {"painted.png"});
    clickWidget("_ld_loadButton");
    rest();
    const sf::Image loaded = shot("3-loaded");
    EXPECT_LT(ScreenPixels::changedShare(painted, loaded, dishArea), 0.001);
    // Saved again, the field gives the same file: zones and location.
    ASSERT_NO_FATAL_FAILURE(openDialogWith("field_save", "_sd_ChildWindow"));
    replaceText(centreOf("_sd_editBox"), {"again.png"});
    clickWidget("_sd_saveButton");
    sf::Image again;
    ASSERT_TRUE(waitForFile(m_dir / "again.png"));
    ASSERT_TRUE(again.loadFromFile((m_dir / "again.png").string()));
    ASSERT_EQ(again.getSize(), file.getSize());
    EXPECT_EQ(ScreenPixels::changedShare(file, again, sf::IntRect(0, 0, 320, 320)), 0.0);

    // A folder that cannot be written. Root writes through permissions, so
    // there the target's parent is a plain file instead.
    fs::create_directory(m_dir / "locked");
    fs::copy_file(m_dir / "painted.png", m_dir / "locked" / "old.png");
    fs::permissions(m_dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    std::string target = "locked/old.png";
    if (::access((m_dir / "locked").c_str(), W_OK) == 0) {
        std::cout << "[ NOTE     ] running as root, which writes into read-only folders: the failed save "
                     "goes to a path under a plain file instead\n";
        std::ofstream(m_dir / "plain") << "a file where a folder is expected";
        target = "plain/old.png";
    }
    const std::string oldBytes = fileText(m_dir / "locked" / "old.png");
    ASSERT_NO_FATAL_FAILURE(openDialogWith("field_save", "_sd_ChildWindow"));
    replaceText(centreOf("_sd_editBox"), {target});
    rest();
    const sf::Image beforeSave = shot("4-before-failed-save");
    clickWidget("_sd_saveButton");
    rest();
    const sf::Image failed = shot("5-failed-save");
    // Only the focus frame of the name and the message change: the dialog
    // is still there.
    EXPECT_LT(ScreenPixels::changedShare(beforeSave, failed, areaOf("_sd_ChildWindow")), 0.3) << "the dialog stays";
    EXPECT_GT(ScreenPixels::changedShare(beforeSave, failed, areaOf("_sd_saveError")), 0.0) << "the error shows";
    EXPECT_EQ(fileText(m_dir / "locked" / "old.png"), oldBytes);
    EXPECT_FALSE(fs::exists(m_dir / "plain" / "old.png"));
    fs::permissions(m_dir / "locked", fs::perms::owner_all);
}

TEST_F(PagesOnScreen, CellsPaintedByHandAreMonitoredWithSpace)
{
    ASSERT_NO_FATAL_FAILURE(clickTab("top_tab", 1));
    clickWidget("cr_manualPlacement_Checkbox");
    // The state list: open it, take its first entry.
    const sf::IntRect states = areaOf("cr_ManualPlacementComboBox");
    m_program->click(states.left + states.width / 2, states.top + states.height / 2);
    m_program->click(states.left + states.width / 2, states.top + states.height + 6);

    stroke({{100, 100}, {104, 100}, {104, 104}, {100, 104}, {102, 102}});
    m_program->holdKey("Return");
    stroke({{150, 150}, {154, 150}, {154, 154}, {150, 154}, {152, 152}});
    rest();
    const sf::IntRect monitorArea = areaOf("monitor_textbox");
    const sf::Image two = shot("1-two-cells");
    EXPECT_GT(drawnPixels(two, aroundSite(102, 102)), 40);
    EXPECT_GT(drawnPixels(two, aroundSite(152, 152)), 40);
    EXPECT_EQ(drawnPixels(two, aroundSite(127, 127)), 0) << "two cells, not one stroke across";

    const sf::Vector2i overCell = pixelOfSite(102, 102);
    m_program->moveTo(overCell.x, overCell.y);
    m_program->holdKey("space");
    rest();
    const sf::Image monitoring = shot("2-monitoring");
    EXPECT_GT(ScreenPixels::changedShare(two, monitoring, monitorArea), 0.01) << "the report fills the monitor";
    const std::string report = copyFrom(centreOf("monitor_textbox"));
    EXPECT_NE(report.find("Cell No."), std::string::npos) << report;
    // The box keeps the keyboard focus (and shows it) until a click elsewhere.
    m_program->click(restingPlace.x, restingPlace.y);

    m_program->holdKey("space");
    rest();
    const sf::Image stopped = shot("3-stopped");
    EXPECT_LT(ScreenPixels::changedShare(two, stopped, monitorArea), 0.001) << "the monitor is empty again";
}

TEST_F(PagesOnScreen, SelectedCellsMoveAcrossTheEdgeAreBlockedByOthersAndAreKilled)
{
    ASSERT_NO_FATAL_FAILURE(clickTab("top_tab", 0));
    ASSERT_TRUE(clickAndWait(centreOf("cs_clear_Button"), dishArea));
    ASSERT_NO_FATAL_FAILURE(clickTab("top_tab", 2));
    rest();
    const sf::Image grid = shot("0-grid");
    clickWidget("manipu_rb_select");
    // Two cells of the grid's first column (placed from sites (80, 152)
    // and (80, 160)).
    // The dish reads the button once a frame: a press is held a while.
    for (const int row : {152, 160})
        stroke({{80, row}});
    rest();
    const sf::Image selected = shot("1-selected");
    for (const int row : {152, 160}) {
        // Selected cells are drawn hollow.
        EXPECT_GT(ScreenPixels::changedShare(grid, selected, aroundSite(80, row)), 0.3) << row;
        EXPECT_EQ(drawnPixels(selected, aroundSite(290, row)), 0) << row;
    }
    EXPECT_EQ(ScreenPixels::changedShare(grid, selected, aroundSite(80, 168)), 0.0) << "the next one is not";

    // 110 sites to the left: over the left edge, in from the right.
    clickWidget("manipu_rb_move");
    stroke({{300, 250}, {190, 250}});
    rest();
    const sf::Image moved = shot("2-moved");
    for (const int row : {152, 160}) {
        EXPECT_LT(drawnPixels(moved, aroundSite(80, row)), 10) << row;
        EXPECT_GT(drawnPixels(moved, aroundSite(290, row)), 40) << row;
    }

    // Onto the grid: blocked, nothing moves.
    stroke({{300, 250}, {100, 250}});
    rest();
    const sf::Image blocked = shot("3-blocked");
    EXPECT_LT(ScreenPixels::changedShare(moved, blocked, dishArea), 0.001);

    clickWidget("manip_kill");
    rest();
    const sf::Image killed = shot("4-killed");
    for (const int row : {152, 160})
        EXPECT_EQ(drawnPixels(killed, aroundSite(290, row)), 0) << row;
    EXPECT_GT(drawnPixels(killed, aroundSite(88, 152)), 40) << "the others stay";
}

TEST_F(PagesOnScreen, RuleTextNeverSavedIsKeptInARecoveryFileWhenTheWindowCloses)
{
    ASSERT_NO_FATAL_FAILURE(clickTab("bottom_tab", 1));
    replaceText(inRuleText, {"STATE Kept", "// typed and never saved"});
    ASSERT_TRUE(m_program->requestClose());
    EXPECT_EQ(m_program->waitForExit(10.0), 0);

    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(m_dir))
        if (entry.path().filename().string().rfind("unsaved-rules-", 0) == 0)
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].extension(), ".recovered");
    EXPECT_EQ(fileText(kept[0]), "STATE Kept\n// typed and never saved");
    const std::string output = m_program->output();
    EXPECT_NE(output.find(kept[0].filename().string()), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

TEST_F(PagesOnScreen, SigtermSigintAndSighupKeepTheTypedRuleTextInARecoveryFileAndEndTheProgram)
{
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    for (const int signal : signals) {
        SCOPED_TRACE(::strsignal(signal));
        if (signal != signals[0]) {
            ASSERT_NO_FATAL_FAILURE(startProgram());
        }
        ASSERT_NO_FATAL_FAILURE(clickTab("bottom_tab", 1));
        const std::string typed = "// typed before signal " + std::to_string(signal);
        replaceText(inRuleText, {"STATE Kept", typed});
        ASSERT_TRUE(m_program->sendSignal(signal));
        EXPECT_EQ(m_program->waitForExit(10.0), -1) << "not an ordinary exit";
        EXPECT_EQ(m_program->endingSignal(), signal) << "ends by the signal it was sent";

        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(m_dir))
            if (entry.path().filename().string().rfind("unsaved-rules-", 0) == 0)
                kept.push_back(entry.path());
        ASSERT_EQ(kept.size(), 1u) << m_program->output() << m_program->errors();
        const std::regex pattern(R"(unsaved-rules-\d{8}-\d{6}-\d+\.zvr\.recovered)");
        EXPECT_TRUE(std::regex_match(kept[0].filename().string(), pattern)) << kept[0];
        EXPECT_EQ(fileText(kept[0]), "STATE Kept\n" + typed);
        const std::string output = m_program->output();
        EXPECT_NE(output.find(kept[0].filename().string()), std::string::npos) << output;
    }
}

TEST_F(PagesOnScreen, ADishSavedInTheWindowComesBackOnScreen)
{
    ASSERT_NO_FATAL_FAILURE(clickTab("top_tab", 0));
    ASSERT_TRUE(clickAndWait(centreOf("cs_clear_Button"), dishArea));
    clickWidget("_it_toggle_RadioButton");
    clickWidget("_it_iterateButton");
    m_program->pause(2.0);
    clickWidget("_it_iterateButton");
    m_program->moveTo(restingPlace.x, restingPlace.y);
    m_program->pause(0.3);
    const sf::Image saved = shot("1-saved");

    ASSERT_NO_FATAL_FAILURE(openDialogWith("_it_saveDish", "_sd_ChildWindow"));
    shot("2-save-dialog");
    replaceText(centreOf("_sd_editBox"), {"demo.zvw"});
    clickWidget("_sd_saveButton");
    for (int attempt = 0; attempt < 100 && !fs::exists(m_dir / "demo.zvw"); ++attempt)
        m_program->pause(0.1);
    ASSERT_TRUE(fs::exists(m_dir / "demo.zvw"));

    clickWidget("_it_iterateButton");
    m_program->pause(2.0);
    clickWidget("_it_iterateButton");
    m_program->moveTo(restingPlace.x, restingPlace.y);
    m_program->pause(0.3);
    const sf::Image later = shot("3-later");
    ASSERT_GT(ScreenPixels::changedShare(saved, later, dishArea), 0.02) << "the dish moved on";

    ASSERT_NO_FATAL_FAILURE(openDialogWith("_it_loadDish", "_ld_ChildWindow"));
    EXPECT_EQ(copyFrom(centreOf("_ld_TextBox")), "demo.zvw\n");
    shot("4-load-dialog");
    replaceText(centreOf("_ld_EditBox"), {"demo.zvw"});
    clickWidget("_ld_loadButton");
    m_program->moveTo(restingPlace.x, restingPlace.y);
    sf::Image loaded;
    for (int attempt = 0; attempt < 50; ++attempt) {
        loaded = shot("5-loaded");
        if (ScreenPixels::changedShare(saved, loaded, dishArea) == 0.0)
            break;
        m_program->pause(0.2);
    }
    EXPECT_EQ(ScreenPixels::changedShare(saved, loaded, dishArea), 0.0) << "the saved dish, pixel for pixel";
    EXPECT_EQ(ScreenPixels::changedShare(saved, loaded, areaOf("_ld_ChildWindow")), 0.0) << "the dialog closed";
}

TEST_F(PagesOnScreen, AnFfmpegThatStopsReadingEndsTheRecordingAndTheWindowGoesOn)
{
    // The program of SetUp makes way for one that finds, first on its PATH,
    // a stand-in ffmpeg that never reads a byte.
    ASSERT_TRUE(m_program->requestClose());
    ASSERT_EQ(m_program->waitForExit(10.0), 0);
    const fs::path bin = fs::path(ZORVANE_E2E_OUTPUT_DIR) / "hung-ffmpeg";
    fs::create_directories(bin);
    std::ofstream(bin / "ffmpeg") << "#!/bin/sh\nexec /bin/sleep 600\n";
    fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    const std::string savedPath = path != nullptr ? path : "";
    ::setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
    startProgram();
    ::setenv("PATH", savedPath.c_str(), 1);
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_NO_FATAL_FAILURE(clickTab("top_tab", 0));
    ASSERT_TRUE(clickAndWait(centreOf("cs_clear_Button"), dishArea));
    ASSERT_TRUE(clickAndWait(centreOf("_it_record"), areaOf("record_status_label"))) << m_program->output();
    clickWidget("_it_toggle_RadioButton");
    clickWidget("_it_iterateButton");
    m_program->moveTo(restingPlace.x, restingPlace.y);
    // The frames fill the pipe and the queue at once; the recorder's limit
    // (seconds) then ends the recording instead of the frame loop.
    std::string output;
    for (int attempt = 0; attempt < 300; ++attempt) {
        output = m_program->output();
        if (output.find("Recording failed") != std::string::npos)
            break;
        m_program->pause(0.1);
    }
    EXPECT_NE(output.find("ffmpeg stopped reading frames"), std::string::npos) << output;

    // The window goes on: the dish still iterates on screen, and a close
    // ends the program at once.
    const sf::Image before = shot("1-after-the-recording");
    m_program->pause(1.0);
    const sf::Image later = shot("2-still-iterating");
    EXPECT_GT(ScreenPixels::changedShare(before, later, dishArea), 0.0);
    ASSERT_TRUE(m_program->requestClose());
    EXPECT_EQ(m_program->waitForExit(10.0), 0);
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name.rfind(".", 0), 0u) << "left behind: " << name;
        EXPECT_EQ(name.find(".mp4"), std::string::npos) << "no movie: " << name;
    }
}

TEST_F(PagesOnScreen, RecordingTheSortingDemoMakesAPlayableMovie)
{
    if (std::system("command -v ffprobe > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "ffprobe (ffmpeg) is not installed";
    ASSERT_NO_FATAL_FAILURE(clickTab("top_tab", 0));
    ASSERT_TRUE(clickAndWait(centreOf("cs_clear_Button"), dishArea));
    const sf::IntRect speed = areaOf("_it_speed_Slider");
    m_program->click(speed.left + speed.width - 2, speed.top + speed.height / 2);
    ASSERT_TRUE(clickAndWait(centreOf("_it_record"), areaOf("record_status_label"))) << m_program->output();
    clickWidget("_it_toggle_RadioButton");
    clickWidget("_it_iterateButton");
    m_program->moveTo(restingPlace.x, restingPlace.y);
    m_program->pause(3.0);
    shot("1-recording");
    clickWidget("_it_record");
    std::string output;
    for (int attempt = 0; attempt < 100; ++attempt) {
        output = m_program->output();
        if (output.find("Movie saved: ") != std::string::npos)
            break;
        m_program->pause(0.1);
    }
    shot("2-recorded");
    const std::size_t saved = output.find("Movie saved: ");
    ASSERT_NE(saved, std::string::npos) << output;
    const std::size_t nameEnd = output.find(" (", saved);
    const std::string movie = output.substr(saved + 13, nameEnd - saved - 13);
    const int frames = std::atoi(output.c_str() + nameEnd + 2);
    EXPECT_EQ(fs::path(movie).parent_path(), m_dir) << movie;
    EXPECT_EQ(fs::path(movie).filename().string().rfind("zorvane2d-", 0), 0u) << movie;
    EXPECT_GT(frames, 10) << output;

    // What a player reads: the stream's size and every frame decoded.
    const std::string probe = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                              "stream=codec_name,width,height,nb_read_frames -of csv=p=0 '" + movie + "'";
    std::string probed;
    if (FILE* pipe = popen(probe.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            probed += buffer;
        pclose(pipe);
    }
    EXPECT_EQ(probed, "h264,600,600," + std::to_string(frames) + "\n") << probe;

    // Its middle frame shows the dish: the 400 cells, blue and yellow, in
    // about the middle third of each side.
    const fs::path still = m_dir / "3-movie-frame.png";
    const std::string extract = "ffmpeg -v error -y -i '" + movie + "' -vf 'select=eq(n\\," +
                                std::to_string(frames / 2) + ")' -frames:v 1 '" + still.string() + "'";
    ASSERT_EQ(std::system(extract.c_str()), 0) << extract;
    sf::Image frame;
    ASSERT_TRUE(frame.loadFromFile(still.string()));
    ASSERT_EQ(frame.getSize(), sf::Vector2u(600, 600));
    const int cellPixels = countWhere(frame, sf::IntRect(0, 0, 600, 600), [](sf::Color c) {
        return ScreenPixels::isBluish(c) || ScreenPixels::isYellowish(c);
    });
    EXPECT_GT(cellPixels, 600 * 600 / 6);
}

TEST_F(PagesOnScreen, AnOrdinaryClickOnADialogButtonOverTheDishPaintsNothingThere)
{
    sf::Image white;
    white.create(320, 320, sf::Color::White);
    ASSERT_TRUE(white.saveToFile((m_dir / "white.png").string()));
    ASSERT_NO_FATAL_FAILURE(clickTab("bottom_tab", 0));
    clickWidget("_field_rb_1");
    ASSERT_NO_FATAL_FAILURE(openDialogWith("field_load", "_ld_ChildWindow"));
    replaceText(centreOf("_ld_EditBox"), {"white.png"});
    // A click as a hand makes it: the button stays down for a few frames
    // while the dialog closes under the pointer.
    const sf::Vector2i button = centreOf("_ld_loadButton");
    ASSERT_TRUE(dishArea.contains(button)) << "the button lies over the dish";
    m_program->moveTo(button.x, button.y);
    m_program->buttonDown(1);
    m_program->pause(0.4);
    m_program->buttonUp(1);
    rest();
    const sf::Image loaded = shot("1-loaded");
    EXPECT_EQ(countWhere(loaded, dishArea, reddish), 0) << "no dab of the red brush";

    // A press that begins on the dish paints as before.
    stroke({{60, 60}});
    rest();
    EXPECT_GT(countWhere(shot("2-painted"), dishArea, reddish), 0);
}

TEST_F(PagesOnScreen, TextPanesTakeTheKeyboardOnlyWhenClickedAndAClickOnTheColumnGivesItBack)
{
    ASSERT_NO_FATAL_FAILURE(clickTab("top_tab", 0));
    clickWidget("cs_clear_Button");
    ASSERT_NO_FATAL_FAILURE(clickTab("top_tab", 1));
    // The demo grid's first cell grows from site (80, 80).
    const sf::Vector2i overCell = pixelOfSite(82, 82);
    m_program->moveTo(overCell.x, overCell.y);
    m_program->holdKey("space");
    clickWidget("_cr_debugcheckbox");
    rest();
    // The rule viewer lies 475 to 690 pixels down, right of the column.
    const sf::Vector2i inViewer(650, 575);
    shot("1-panes");

    // The wheel zooms the dish; measured on the top of the dish, above the
    // panes.
    const sf::IntRect dishTop(350, 125, 600, 300);
    const sf::Vector2i wheelAt = pixelOfSite(160, 60);
    const auto zoomShows = [&](const std::string& name) {
        rest();
        const sf::Image before = shot(name + "-before");
        m_program->click(wheelAt.x, wheelAt.y, 4);
        rest();
        const sf::Image after = shot(name + "-after");
        return ScreenPixels::changedShare(before, after, dishTop) > 0.05;
    };

    // Passing over a pane takes nothing.
    m_program->moveTo(inViewer.x, inViewer.y);
    m_program->pause(0.3);
    EXPECT_TRUE(zoomShows("2-passed-over")) << "the dish still takes the wheel";

    // A click on the pane takes the keyboard; one on the bare column gives
    // it back.
    m_program->click(inViewer.x, inViewer.y);
    EXPECT_FALSE(zoomShows("3-pane-clicked")) << "the pane holds the keyboard";
    m_program->click(restingPlace.x, restingPlace.y);
    EXPECT_TRUE(zoomShows("4-column-clicked"));
}
