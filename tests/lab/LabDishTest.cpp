/*
 * Drives the lab through its own widgets to check dish files, the rules and monitored cell they
 * carry, and screen recording. Whole dishes are compared through dishState, a text built from the
 * iteration, the site owners, the cell reports and the temperature, so equal texts stand for equal
 * dishes. LabDishTest adds helpers that click a button and run the frame in which its dialog
 * opens, set up a demo dish with changed controls, and save it under a name. LabRecordingTest adds
 * a frame that updates, draws, records and displays in the main loop's order. Each dialog is left
 * through saveAs or loadFrom, after which the tests check the lab's mode.
 */
#include "LabFileFixture.h"

#include "gui/CheckBox.h"
#include "gui/ChildWindow.h"
#include "gui/ComboBox.h"
#include "gui/Label.h"
#include "gui/RadioButton.h"
#include "gui/Slider.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

using namespace labEvents;

namespace {

// Rule text for a single state named Grower. It is typed into the editor as valid rules, and it is
// also written under a dish name to serve as a file that is not a dish.
const std::string growerRules = "STATE Grower\nENTERING_STATE :: RGB(200,40,40); GOAL_AREA=60;";

// Everything of a dish that a run shows: the iteration, the owner of every
// site, every cell's report and the temperature.
std::string dishState(Petri& world)
{
    // The owner ids are separated by spaces and each report takes its own line, so one changed
    // site owner or one changed cell report makes two of these texts differ.
    std::ostringstream out;
    out << "iteration " << world.iteration() << "\n";
    for (const Site* site : world.sites())
        out << site->owner->id() << ' ';
    out << "\n";
    for (const auto& cell : world.cells())
        out << cell->report() << "\n";
    out << "temperature " << world.temperature() << "\n";
    return out.str();
}

} // namespace

class LabDishTest : public LabFileTest {
protected:
    // A button of the iterate panel, then the frame in which the mode it
    // leads to opens its window.
    void press(const std::string& button)
    {
        clickOn(button);
        frame();
    }

    // Each press is a separate click on the iterate button, so the count is of clicks, not of
    // frames.
    void iterate(int presses)
    {
        for (int i = 0; i < presses; ++i)
            clickOn("_it_iterateButton");
    }

    // Each call looks the widget up by name in the form of ui and returns it by reference.
    gui::Slider& slider(const std::string& name) { return *formOf(ui).get<gui::Slider>(name); }
    gui::CheckBox& checkBox(const std::string& name) { return *formOf(ui).get<gui::CheckBox>(name); }
    std::string labelText(const std::string& name) { return formOf(ui).get<gui::Label>(name)->getText(); }

    // The Blue/Yellow demo with sliders away from their defaults, "Use
    // Field" on, a few iterations run and a cell monitored.
    void prepareDish()
    {
        placeDemoGrid();
        slider("_it_speed_Slider").setValue(3.0f);
        slider("_it_flux_Slider").setValue(14.5f);
        slider("cs_BlueSelf_Slider").setValue(-11.5f);
        slider("cs_yellowSize_slider").setValue(80.0f);
        checkBox("_it_useField").setChecked(true);
        // This frame runs before iterating, so the changed controls are in place when the first of
        // the four iterations runs.
        frame();
        iterate(4);
        // The fourth entry of the cell list is monitored; the round-trip test later expects the
        // restored monitored cell to have id 4.
        lab->monitor(*lab->world().cells()[3]);
    }

    void saveDishAs(const std::string& name)
    {
        press("_it_saveDish");
        ASSERT_EQ(lab->mode(), LabMode::SaveDishDialog);
        saveAs(name);
    }
};

TEST_F(LabDishTest, SavedDishComesBackWithItsControlsAndContinuesAsTheUninterruptedRun)
{
    prepareDish();
    press("_it_saveDish");
    ASSERT_EQ(lab->mode(), LabMode::SaveDishDialog);
    EXPECT_EQ(formOf(ui).get<gui::ChildWindow>("_sd_ChildWindow")->getTitle(), "Save Dish");
    EXPECT_EQ(labelText("_sd_extension_label"), "[Filename must end with .zvw]");
    EXPECT_EQ(ui.saveFileName(), "*.zvw");
    saveAs("run.zvw");
    ASSERT_EQ(lab->mode(), LabMode::CellSorter);
    EXPECT_FALSE(visible("_sd_ChildWindow"));
    EXPECT_EQ(lab->dishFileName(), "run.zvw");
    EXPECT_EQ(folderEntries(), std::set<std::string>{"run.zvw"});
    // The snapshot is taken right after the save, so it is exactly what the file must bring back.
    const std::string saved = dishState(lab->world());

    // The uninterrupted run, then changes of every kind the load must undo.
    iterate(5);
    // The reference continuation. A loaded dish can only reach it after the same five iterations
    // if the load restores everything the run depends on, the control values included.
    const std::string continued = dishState(lab->world());
    slider("_it_flux_Slider").setValue(20.0f);
    slider("cs_BlueSelf_Slider").setValue(5.0f);
    slider("cs_yellowSize_slider").setValue(64.0f);
    checkBox("_it_useField").setChecked(false);
    frame();
    clickOn("cs_clear_Button");
    iterate(2);
    // The pointer is placed on the first placed cell's site. With the toggle button chosen, a left
    // press in the next frame picks the cell up, and the assertion below confirms that a drag is
    // in progress before the load.
    pointer = pixelOfSite(lab->placementList().front().col, lab->placementList().front().row);
    formOf(ui).get<gui::RadioButton>("_it_toggle_RadioButton")->setChecked(true);
    clickOn("_it_iterateButton");
    leftDown = true;
    frame();
    ASSERT_NE(lab->draggedCell(), nullptr);
    leftDown = false;
    clickOn("_it_iterateButton");
    pointer = {0, 0};
    formOf(ui).get<gui::RadioButton>("_it_step_RadioButton")->setChecked(true);
    frame();
    // Proves that the changes really altered the dish; otherwise the comparison after the load
    // would pass without restoring anything.
    ASSERT_NE(dishState(lab->world()), saved);

    press("_it_loadDish");
    ASSERT_EQ(lab->mode(), LabMode::LoadDishDialog);
    EXPECT_EQ(formOf(ui).get<gui::ChildWindow>("_ld_ChildWindow")->getTitle(), "Load Dish");
    // The dialog lists every entry of the folder, one per line, and run.zvw is the only entry
    // here.
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("_ld_TextBox")->getText(), "run.zvw\n");
    loadFrom("run.zvw");
    ASSERT_EQ(lab->mode(), LabMode::CellSorter);
    EXPECT_FALSE(visible("_ld_ChildWindow"));
    EXPECT_EQ(dishState(lab->world()), saved);
    // A drag that was in progress at load time must not survive into the restored dish, neither in
    // the lab nor as a flag on any cell.
    EXPECT_EQ(lab->draggedCell(), nullptr);
    for (const auto& cell : lab->world().cells())
        EXPECT_FALSE(cell->dragged()) << cell->id();
    ASSERT_NE(lab->monitoredCell(), nullptr);
    EXPECT_EQ(lab->monitoredCell()->id(), 4);

    // The controls are read after a frame: 14.5 shows in the flux label as "Flux: 14.50", with two
    // decimals.
    frame();
    EXPECT_FLOAT_EQ(slider("_it_flux_Slider").getValue(), 14.5f);
    EXPECT_FLOAT_EQ(slider("cs_BlueSelf_Slider").getValue(), -11.5f);
    EXPECT_FLOAT_EQ(slider("cs_yellowSize_slider").getValue(), 80.0f);
    EXPECT_EQ(labelText("_it_flux_Label"), "Flux: 14.50");
    EXPECT_TRUE(checkBox("_it_useField").isChecked());
    EXPECT_TRUE(lab->worldSettings().useField);
    EXPECT_EQ(dishState(lab->world()), saved) << "a frame without iterating changes nothing";

    iterate(5);
    // Five iterations from the loaded dish give the same text as five iterations from the dish
    // just after saving.
    EXPECT_EQ(dishState(lab->world()), continued);
}

TEST_F(LabDishTest, LoadedDishBringsItsRulesIntoTheEditorAndItsCellToTheMonitor)
{
    openTab("bottom_tab", 1);
    setEditorText(growerRules);
    clickOn("save_rules");
    frame();
    saveAs("grower.zvr");
    clickOn("compile_rules");
    ASSERT_TRUE(lab->ruleDocument().compiled());
    openTab("top_tab", 1);
    // The Grower state is looked up by name in the compiled rules and placed with placeCellAt, so
    // the saved dish holds a cell of a state that the default rules lack.
    const int grower = lab->world().rules().stateIndex("Grower");
    lab->world().placeCellAt(grower, 30, 40, 40);
    pointer = pixelOfSite(40, 40);
    // A space press and release with the pointer on site (40, 40) puts that cell under the
    // monitor, as the assertion after it requires.
    frame({key(sf::Event::KeyPressed, spaceKey)});
    frame({key(sf::Event::KeyReleased, spaceKey)});
    ASSERT_NE(lab->monitoredCell(), nullptr);
    pointer = {0, 0};
    // One iteration, so that the report shows the cell's membranes.
    clickOn("_it_iterateButton");
    saveDishAs("grower.zvw");
    // Saving returns to the mode the dialog was opened from, here the monitor.
    ASSERT_EQ(lab->mode(), LabMode::Monitor);
    const std::string monitored = lab->monitoredCell()->report();

    // Other rules in the editor, saved, that fail to compile: the default
    // rules run and the dish is empty. Then the dish again.
    openTab("bottom_tab", 1);
    // Rules that fail to compile leave the default rules in the CPU, and the assertion on the
    // empty monitor text shows that the earlier cell is gone before the load.
    setEditorText("STATE Other\n:: NO_SUCH_COMMAND;");
    clickOn("save_rules");
    frame();
    saveAs("other.zvr");
    clickOn("compile_rules");
    ASSERT_EQ(labelText("_it_rule_loaded_label"), "Rules in CPU: DEFAULT");
    openTab("top_tab", 1);
    ASSERT_EQ(formOf(ui).get<gui::TextBox>("monitor_textbox")->getText(), "");
    press("_it_loadDish");
    ASSERT_EQ(lab->mode(), LabMode::LoadDishDialog);
    loadFrom("grower.zvw");
    // The load returns to the monitor mode saved with the dish.
    ASSERT_EQ(lab->mode(), LabMode::Monitor);

    // The dish carries its own rule text: the editor, the rule document and both labels take it,
    // and the document counts as saved.
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("_ed_TextBox")->getText(), growerRules);
    EXPECT_EQ(lab->ruleDocument().text(), growerRules);
    EXPECT_EQ(labelText("_ed_filenameLabel"), "grower.zvr");
    EXPECT_EQ(labelText("_it_rule_loaded_label"), "Rules in CPU: grower.zvr");
    EXPECT_TRUE(lab->ruleDocument().saved());
    EXPECT_FALSE(visible("_ed_unsaved"));
    // The dish's rules were never read from this folder's grower.zvr: a
    // compile must not write over it.
    EXPECT_EQ(lab->ruleDocument().fileName(), std::nullopt);
    // The restored monitor shows the same report as at save time, so the monitored cell and its
    // membranes came back with the dish.
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("monitor_textbox")->getText(), monitored);
    const std::vector<std::string>& states = formOf(ui).get<gui::ComboBox>("cr_ManualPlacementComboBox")->getItems();
    // Grower among the manual placement states shows that the dish's rules were compiled into the
    // CPU, not merely shown in the editor.
    EXPECT_NE(std::find(states.begin(), states.end(), "Grower"), states.end());
}

TEST_F(LabDishTest, DamagedOrMissingDishShowsTheErrorAndChangesNothing)
{
    prepareDish();
    saveDishAs("good.zvw");
    const std::string good = fileText("good.zvw");
    // More than 100 bytes, so both the middle byte that gets flipped and the half that is kept lie
    // well inside the file.
    ASSERT_GT(good.size(), 100u);
    std::string flipped = good;
    // Only bit 0x10 of the middle byte changes; the file keeps its length and differs from
    // good.zvw in a single byte.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x10);
    writeFile("flipped.zvw", flipped);
    writeFile("truncated.zvw", good.substr(0, good.size() / 2));
    writeFile("empty.zvw", "");
    writeFile("rules.zvw", growerRules);
    // Two more iterations after saving make the current dish differ from good.zvw, so a load that
    // applied even part of a bad file would show up in the comparison.
    iterate(2);
    const std::string before = dishState(lab->world());
    const std::string editor = formOf(ui).get<gui::TextBox>("_ed_TextBox")->getText();

    press("_it_loadDish");
    ASSERT_EQ(lab->mode(), LabMode::LoadDishDialog);
    // missing.zvw is never written, so it tests a name that has no file.
    for (const char* name : {"flipped.zvw", "truncated.zvw", "empty.zvw", "rules.zvw", "missing.zvw"}) {
        SCOPED_TRACE(name);
        // The error label is hidden before each attempt, so seeing it afterwards proves that this
        // attempt showed it.
        formOf(ui).get("_ld_Label")->setVisible(false);
        loadFrom(name);
        EXPECT_EQ(lab->mode(), LabMode::LoadDishDialog);
        EXPECT_TRUE(visible("_ld_Label"));
        EXPECT_FALSE(lab->dishError().empty());
        EXPECT_EQ(dishState(lab->world()), before);
        EXPECT_FLOAT_EQ(slider("_it_flux_Slider").getValue(), 14.5f);
        EXPECT_EQ(formOf(ui).get<gui::TextBox>("_ed_TextBox")->getText(), editor);
        // The dish's file name stays that of the last good save.
        EXPECT_EQ(lab->dishFileName(), "good.zvw");
    }
    // Closed with its title button: back to the page, the dish untouched.
    formOf(ui).get("_ld_ChildWindow")->setVisible(false);
    frame();
    EXPECT_EQ(lab->mode(), LabMode::CellSorter);
    EXPECT_EQ(dishState(lab->world()), before);
}

TEST_F(LabDishTest, RefusedDishNamesKeepTheSaveDialogOpenAndWriteNothing)
{
    placeDemoGrid();
    press("_it_saveDish");
    // Refused names: the bare pattern, an extension with no name, another extension, the right
    // extension in upper case, and a path into a folder that does not exist.
    for (const char* name : {"*.zvw", ".zvw", "dish.zvr", "dish.ZVW", "missing-folder/dish.zvw"}) {
        SCOPED_TRACE(name);
        saveAs(name);
        EXPECT_EQ(lab->mode(), LabMode::SaveDishDialog);
        EXPECT_TRUE(visible("_sd_saveError"));
        // A refused name must leave the folder empty, with no partial file.
        EXPECT_TRUE(folderEntries().empty());
        // A TextChanged signal is emitted on the name box between attempts, as typing would
        // produce, before the next name is tried.
        frame({}, [&] { formOf(ui).get("_sd_editBox")->emit("TextChanged"); });
    }
    // A valid name after the refusals still saves and closes the dialog.
    saveAs("dish.zvw");
    EXPECT_EQ(lab->mode(), LabMode::CellSorter);
    EXPECT_EQ(folderEntries(), std::set<std::string>{"dish.zvw"});
}

TEST_F(LabDishTest, LoadDishOverUnsavedRuleTextAsksFirst)
{
    openTab("bottom_tab", 1);
    setEditorText(growerRules);
    openTab("top_tab", 0);

    // Rule text typed but never saved makes Load Dish ask first; "*.zvr" in the prompt shows that
    // the text has no file name yet.
    press("_it_loadDish");
    ASSERT_EQ(lab->mode(), LabMode::SavePrompt);
    EXPECT_TRUE(visible("_wts_ChildWindow"));
    EXPECT_EQ(labelText("_wts_filename"), "*.zvr");
    clickOn("_wts_cancel");
    frame();
    EXPECT_EQ(lab->mode(), LabMode::CellSorter);
    EXPECT_FALSE(visible("_wts_ChildWindow"));
    // Cancel returns to the page and keeps the unsaved text.
    EXPECT_EQ(lab->ruleDocument().text(), growerRules);

    press("_it_loadDish");
    ASSERT_EQ(lab->mode(), LabMode::SavePrompt);
    clickOn("_wts_save_button");
    frame();
    ASSERT_EQ(lab->mode(), LabMode::SaveRulesDialog);
    // Saving through the prompt returns to the cell sorter, not to the load dialog, so a further
    // press is needed to load.
    saveAs("kept.zvr");
    EXPECT_EQ(lab->mode(), LabMode::CellSorter);
    EXPECT_EQ(fileText("kept.zvr"), growerRules);

    press("_it_loadDish");
    EXPECT_EQ(lab->mode(), LabMode::LoadDishDialog) << "the text is saved now";
}

// Recording needs the iterating frames drawn; the main loop's order is kept.
class LabRecordingTest : public LabDishTest {
protected:
    // The first of these frames after the record box is ticked starts the recording, and the frame
    // after it is unticked stops it, as the tests assert right after single calls.
    void drawnFrame()
    {
        frame();
        lab->draw();
        lab->recordFrame();
        host->window().display();
    }
};

TEST_F(LabRecordingTest, RecordTakesIteratingFramesOnlyAndSaysWhereTheMovieIs)
{
    placeDemoGrid();
    checkBox("_it_record").setChecked(true);
    drawnFrame();
    ASSERT_TRUE(lab->recording()) << ui.recordingStatus();
    const std::string path = lab->moviePath();
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::current_path());
    // The movie goes to the current folder under a fixed prefix with the .mp4 extension.
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("zorvane2d-", 0), 0u) << path;
    EXPECT_EQ(std::filesystem::path(path).extension(), ".mp4");
    const std::string where = "\nin " + std::filesystem::current_path().string();
    const std::string name = std::filesystem::path(path).filename().string();
    // The status line names the file, followed by the folder on a second line.
    EXPECT_EQ(ui.recordingStatus(), "Recording to " + name + where);
    EXPECT_TRUE(visible("record_status_label"));

    // Two frames at rest, then five iterating ones.
    drawnFrame();
    drawnFrame();
    formOf(ui).get<gui::RadioButton>("_it_toggle_RadioButton")->setChecked(true);
    // With the toggle button chosen, this click starts iterating. Its frame is drawn and recorded
    // by hand, and with the four frames after it this gives the five frames reported; the two
    // frames at rest add none.
    clickOn("_it_iterateButton");
    lab->draw();
    lab->recordFrame();
    for (int i = 0; i < 4; ++i)
        drawnFrame();
    checkBox("_it_record").setChecked(false);
    drawnFrame();
    EXPECT_FALSE(lab->recording());
    // The frame that stops the recording is not counted, so the movie holds exactly five frames.
    EXPECT_EQ(ui.recordingStatus(), "Movie saved: " + name + " (5 frames)" + where);
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    const sf::IntRect area = lab->recordedArea();
    EXPECT_EQ(area, sf::IntRect(350, 125, 600, 600));
}

TEST_F(LabRecordingTest, WithoutFfmpegTheBoxTurnsBackOffAndSaysWhy)
{
    // getenv may return null, so an empty string is kept in its place for the restore.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // An empty folder as the whole search path: no ffmpeg to find.
    setenv("PATH", folder.c_str(), 1);
    placeDemoGrid();
    checkBox("_it_record").setChecked(true);
    drawnFrame();
    // The search path is restored right after the frame that tried to start recording, so only
    // that frame ran without ffmpeg.
    setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(lab->recording());
    drawnFrame();
    // The record box is turned back off on the frame after the failure.
    EXPECT_FALSE(checkBox("_it_record").isChecked());
    EXPECT_EQ(ui.recordingStatus(), "Cannot record: Recording needs the ffmpeg program, which is not installed");
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(LabRecordingTest, StoppingWithoutAnIteratingFrameLeavesNoFile)
{
    placeDemoGrid();
    checkBox("_it_record").setChecked(true);
    drawnFrame();
    ASSERT_TRUE(lab->recording());
    drawnFrame();
    checkBox("_it_record").setChecked(false);
    drawnFrame();
    EXPECT_FALSE(lab->recording());
    // Only frames at rest were taken, so the stop reports that nothing was recorded and leaves no
    // movie file behind.
    EXPECT_NE(ui.recordingStatus().find("no frames were recorded"), std::string::npos) << ui.recordingStatus();
    EXPECT_TRUE(folderEntries().empty());
}
