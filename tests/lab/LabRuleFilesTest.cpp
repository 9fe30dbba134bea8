/*
 * Exercises the rule files from the rule editor page. It covers saving through the save dialog,
 * compiling that first saves a named file, loading with a prompt for unsaved text, recovery files
 * written when the window closes, and the syntax guide. Each test works in folder, its working
 * directory, which writeFile, fileText and folderEntries read and write. saveAs and loadFrom fill
 * in and confirm the open dialog. While a FileSizeLimit lives, a long write fails, so a save can
 * be made to fail and then tried again once its scope ends. Mode checks after each step follow the
 * lab through RuleEditor, SaveRulesDialog, LoadRulesDialog and SavePrompt.
 */
#include "LabFileFixture.h"

#include "gui/Label.h"
#include "ui/WidgetNames.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <utility>
#include <vector>

namespace {

// goodRules compiles; badRules is the same text with a third line that holds an unknown command.
const std::string goodRules = "STATE Grower\nENTERING_STATE :: RGB(200,40,40); GOAL_AREA=60;";
const std::string badRules = "STATE Grower\nENTERING_STATE :: RGB(200,40,40); GOAL_AREA=60;\n:: NO_SUCH_COMMAND;";

} // namespace

class LabRuleFilesTest : public LabFileTest {
protected:
    void openRuleEditor() { openTab("bottom_tab", 1); }

    // A button of the rule editor page, then the frame in which the mode it
    // leads to opens its window.
    void press(const std::string& button)
    {
        clickOn(button);
        // The extra frame lets the mode chosen by the button open its window.
        frame();
    }
};

TEST_F(LabRuleFilesTest, ASaveThatCannotBeWrittenWholeLeavesTheOldFileAsItWas)
{
    // The existing file, whose text must survive the failed save.
    writeFile("rules.zvr", "old text");
    openRuleEditor();
    std::string text;
    // 400 lines of 55 to 58 bytes make more than 23,000 bytes, far past the 4096-byte limit below.
    for (int i = 0; i < 400; ++i)
        text += "// line " + std::to_string(i) + " of a rule text longer than the write may grow\n";
    text += "STATE Grower";
    setEditorText(text);
    press("save_rules");
    ASSERT_EQ(lab->mode(), LabMode::SaveRulesDialog);

    {
        // The limit covers only this save; the save after the block runs without it.
        const FileSizeLimit limit(4096);
        saveAs("rules.zvr");
    }
    EXPECT_EQ(fileText("rules.zvr"), "old text");
    // The failed write left no other file in the folder.
    EXPECT_EQ(folderEntries(), std::set<std::string>{"rules.zvr"}) << "no temporary left behind";
    // The dialog stays open with its error, and the document gets no file name.
    EXPECT_EQ(lab->mode(), LabMode::SaveRulesDialog);
    EXPECT_TRUE(visible("_sd_ChildWindow"));
    EXPECT_TRUE(visible("_sd_saveError"));
    EXPECT_FALSE(lab->ruleDocument().saved());
    EXPECT_EQ(lab->ruleDocument().fileName(), std::nullopt);

    saveAs("rules.zvr");
    // The file holds the text byte for byte, with no line break added at the end.
    EXPECT_EQ(fileText("rules.zvr"), text) << "written exactly, nothing added";
    EXPECT_EQ(lab->mode(), LabMode::RuleEditor);
    EXPECT_FALSE(visible("_sd_ChildWindow"));
    EXPECT_FALSE(visible("_ed_unsaved"));
    EXPECT_TRUE(lab->ruleDocument().saved());
    EXPECT_EQ(lab->ruleDocument().fileName(), "rules.zvr");
    // The file name label of the editor follows the document.
    EXPECT_EQ(formOf(ui).get<gui::Label>("_ed_filenameLabel")->getText(), "rules.zvr");
}

TEST_F(LabRuleFilesTest, ACompileWhoseSaveFailsSaysWhyBeforeTheListing)
{
    openRuleEditor();
    setEditorText(goodRules);
    press("save_rules");
    // The first save names the file, so later compiles save to it.
    saveAs("grower.zvr");
    ASSERT_EQ(lab->mode(), LabMode::RuleEditor);
    std::string text = goodRules;
    for (int i = 0; i < 400; ++i)
        text += "\n// line " + std::to_string(i) + " of a rule text longer than the write may grow";
    setEditorText(text);
    {
        const FileSizeLimit limit(4096);
        press("compile_rules");
    }
    // The save error leads the text and the compile's result follows on the next line; the compile
    // still succeeds though the save failed.
    EXPECT_EQ(errorText().rfind("Not saved: grower.zvr: ", 0), 0u) << errorText();
    EXPECT_NE(errorText().find("\nCompiled Succesfully"), std::string::npos) << errorText();
    EXPECT_EQ(fileText("grower.zvr"), goodRules) << "the old file as it was";
    EXPECT_TRUE(visible("_ed_unsaved"));
    EXPECT_FALSE(lab->ruleDocument().saved());
    EXPECT_TRUE(lab->ruleDocument().compiled());
}

TEST_F(LabRuleFilesTest, RefusedRuleFileNamesKeepTheDialogOpenAndWriteNothing)
{
    writeFile("plain", "a file where a folder is expected");
    // folder.zvr is a directory that stands where a file of that name would be written.
    std::filesystem::create_directory("folder.zvr");
    openRuleEditor();
    setEditorText(goodRules);
    press("save_rules");
    // The error label says why: the name's rule, or the file system's
    // refusal of that file.
    const std::string badName = "*** a rule file name must end in .zvr ***";
    // The first four names are refused by the name rule, which checks the suffix exactly, so
    // rules.ZVR fails as well. The last two pass that rule but the file system refuses them: one
    // is a path through a plain file, the other is the name of an existing folder.
    const std::pair<const char*, std::string> refusals[] = {
        {"*.zvr", badName},
        {".zvr", badName},
        {"rules.txt", badName},
        {"rules.ZVR", badName},
        {"plain/rules.zvr", "*** plain/rules.zvr: "},
        {"folder.zvr", "*** folder.zvr: "},
    };
    for (const auto& [name, said] : refusals) {
        saveAs(name);
        EXPECT_EQ(lab->mode(), LabMode::SaveRulesDialog) << name;
        EXPECT_TRUE(visible("_sd_saveError")) << name;
        const std::string label = formOf(ui).get<gui::Label>(widgetName::saveError)->getText();
        // Only the start of the label is checked, since the file system's reason follows the name.
        EXPECT_EQ(label.rfind(said, 0), 0u) << name << ": " << label;
        // Nothing is created or replaced, and folder.zvr is still a folder.
        EXPECT_EQ(folderEntries(), (std::set<std::string>{"plain", "folder.zvr"})) << name;
        EXPECT_TRUE(std::filesystem::is_directory("folder.zvr"));
        // Editing the name hides the message again.
        frame({}, [&] { formOf(ui).get("_sd_editBox")->emit("TextChanged"); });
        // The TextChanged signal, emitted here as typing in the box would emit it, hides the
        // error.
        EXPECT_FALSE(visible("_sd_saveError")) << name;
    }
    // Closed with its title button: back to the editor, nothing saved.
    formOf(ui).get("_sd_ChildWindow")->setVisible(false);
    // Hiding the window and running one frame act as the close button in its title bar.
    frame();
    EXPECT_EQ(lab->mode(), LabMode::RuleEditor);
    EXPECT_FALSE(lab->ruleDocument().saved());
    // The top tabs are enabled again once the dialog is gone.
    EXPECT_TRUE(formOf(ui).get("top_tab")->isEnabled());
}

TEST_F(LabRuleFilesTest, CompileSavesAChosenFileFirstAndListsUpToTheFailingLine)
{
    // A cell followed by the monitor is compiled away with the rest.
    openTab("top_tab", 1);
    // A blue cell of 16 sites at row and column 100; space with the pointer over it makes it the
    // monitored cell.
    lab->world().placeCellAt(lab->world().blueState(), 16, 100, 100);
    pointer = pixelOfSite(100, 100);
    frame({labEvents::key(sf::Event::KeyPressed, spaceKey)});
    frame({labEvents::key(sf::Event::KeyReleased, spaceKey)});
    auto monitorText = formOf(ui).get<gui::TextBox>("monitor_textbox");
    ASSERT_FALSE(monitorText->getText().empty());

    openRuleEditor();
    setEditorText(badRules);
    press("compile_rules");
    // Compiling clears the dish, and the monitor loses its cell.
    EXPECT_TRUE(lab->world().cells().empty());
    EXPECT_EQ(monitorText->getText(), "");
    // No file chosen: the failed save is replaced by the compile's listing.
    EXPECT_EQ(errorText().rfind("COMPILED:   STATE Grower\n"
                                "COMPILED:   ENTERING_STATE :: RGB(200,40,40); GOAL_AREA=60;\n"
                                "ERROR   :   :: NO_SUCH_COMMAND;\n"
                                "****    :   ",
                                0),
              0u)
        << errorText();
    // A failed compile leaves the default rules in force, and the label says so.
    EXPECT_FALSE(lab->ruleDocument().compiled());
    EXPECT_EQ(lab->world().rules().stateIndex("Grower"), -1) << "the default rules are in force";
    EXPECT_NE(lab->world().rules().stateIndex("Default_Blue"), -1);
    EXPECT_EQ(formOf(ui).get<gui::Label>("_it_rule_loaded_label")->getText(), "Rules in CPU: DEFAULT");

    press("save_rules");
    saveAs("grower.zvr");
    ASSERT_EQ(lab->mode(), LabMode::RuleEditor);
    setEditorText(goodRules);
    EXPECT_TRUE(visible("_ed_unsaved"));
    press("compile_rules");
    // With a file name chosen, the save comes first and its message leads the text.
    EXPECT_EQ(errorText(), "Saved grower.zvr.\nCompiled Succesfully") << "the save is told first";
    EXPECT_EQ(fileText("grower.zvr"), goodRules) << "saved before compiling";
    EXPECT_FALSE(visible("_ed_unsaved"));
    EXPECT_TRUE(lab->ruleDocument().compiled());
    EXPECT_NE(lab->world().rules().stateIndex("Grower"), -1);
    // The label names the file that the compiled rules came from.
    EXPECT_EQ(formOf(ui).get<gui::Label>("_it_rule_loaded_label")->getText(), "Rules in CPU: grower.zvr");
}

TEST_F(LabRuleFilesTest, LoadRulesWithUnsavedTextAsksFirstAndEachAnswerDoesItsPart)
{
    // Three trailing line breaks, which a load must drop.
    writeFile("kept.zvr", goodRules + "\n\n\n");
    openRuleEditor();

    struct Answer {
        const char* button;
        LabMode after;
    };
    // Cancel and Save both leave the text untouched; Discard is checked after these.
    const Answer answers[] = {
        {"_wts_cancel", LabMode::RuleEditor},
        {"_wts_save_button", LabMode::SaveRulesDialog},
    };
    for (const Answer& answer : answers) {
        setEditorText("STATE Unsaved");
        press("load_rules");
        ASSERT_EQ(lab->mode(), LabMode::SavePrompt) << answer.button;
        EXPECT_TRUE(visible("_wts_ChildWindow"));
        // While the prompt is up, the editor window and the bottom tabs are disabled.
        EXPECT_FALSE(formOf(ui).get("_ed_ChildWindow")->isEnabled()) << "blocked while the prompt is up";
        EXPECT_FALSE(formOf(ui).get("bottom_tab")->isEnabled());
        press(answer.button);
        EXPECT_EQ(lab->mode(), answer.after) << answer.button;
        EXPECT_FALSE(visible("_wts_ChildWindow"));
        EXPECT_EQ(lab->ruleDocument().text(), "STATE Unsaved") << answer.button;
    }
    // Save leads to the save dialog, which returns to the editor.
    saveAs("unsaved.zvr");
    EXPECT_EQ(lab->mode(), LabMode::RuleEditor);
    EXPECT_EQ(fileText("unsaved.zvr"), "STATE Unsaved");
    press("load_rules");
    // Text that was just saved opens the load dialog directly.
    EXPECT_EQ(lab->mode(), LabMode::LoadRulesDialog) << "saved text needs no prompt";
    // Hiding the window and running a frame close the dialog without loading.
    formOf(ui).get("_ld_ChildWindow")->setVisible(false);
    frame();
    ASSERT_EQ(lab->mode(), LabMode::RuleEditor);

    // Discard gives the text up, in the editor too, and goes on to the load.
    setEditorText("STATE Changed");
    press("load_rules");
    press("_wts_discard");
    ASSERT_EQ(lab->mode(), LabMode::LoadRulesDialog);
    // Discard clears the text and the file name before the dialog opens.
    EXPECT_EQ(lab->ruleDocument().text(), "");
    EXPECT_EQ(lab->ruleDocument().fileName(), std::nullopt);
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("_ed_TextBox")->getText(), "");
    const std::string list = formOf(ui).get<gui::TextBox>("_ld_TextBox")->getText();
    EXPECT_NE(list.find("kept.zvr\n"), std::string::npos) << list;

    // An empty file or a missing one is an error; the dialog stays.
    writeFile("empty.zvr", "\n\n");
    // A file holding only line breaks counts as empty; the message for a missing file holds its
    // name.
    const std::pair<const char*, const char*> loadRefusals[] = {
        {"empty.zvr", "*** empty.zvr holds no rules ***"},
        {"missing.zvr", "missing.zvr"},
    };
    for (const auto& [name, said] : loadRefusals) {
        loadFrom(name);
        EXPECT_EQ(lab->mode(), LabMode::LoadRulesDialog) << name;
        EXPECT_TRUE(visible("_ld_Label")) << name;
        const std::string label = formOf(ui).get<gui::Label>(widgetName::loadError)->getText();
        EXPECT_NE(label.find(said), std::string::npos) << name << ": " << label;
        // A refused load leaves the document without a file name.
        EXPECT_EQ(lab->ruleDocument().fileName(), std::nullopt);
    }
    loadFrom("kept.zvr");
    EXPECT_EQ(lab->mode(), LabMode::RuleEditor);
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("_ed_TextBox")->getText(), goodRules) << "trailing line breaks dropped";
    EXPECT_EQ(lab->ruleDocument().text(), goodRules);
    EXPECT_EQ(lab->ruleDocument().fileName(), "kept.zvr");
    EXPECT_TRUE(lab->ruleDocument().saved());
    // A load marks the text saved but not compiled.
    EXPECT_FALSE(lab->ruleDocument().compiled()) << "loading does not compile";
    EXPECT_FALSE(visible("_ed_unsaved"));
    EXPECT_TRUE(formOf(ui).get("bottom_tab")->isEnabled());
}

TEST_F(LabRuleFilesTest, ClosingWithUnsavedTextKeepsItInANewRecoveryFile)
{
    openRuleEditor();
    // With no text there is nothing to keep, and no file is made.
    EXPECT_EQ(lab->keepUnsavedRuleText(), std::nullopt) << "nothing typed, nothing kept";
    EXPECT_TRUE(folderEntries().empty());

    setEditorText(goodRules);
    testing::internal::CaptureStdout();
    const std::optional<std::string> kept = lab->keepUnsavedRuleText();
    // A second call, while the text is still unsaved, writes another file beside the first.
    const std::optional<std::string> keptAgain = lab->keepUnsavedRuleText();
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(kept && keptAgain);
    const std::string first = *kept;
    const std::string second = *keptAgain;
    EXPECT_NE(first, second) << "a second rescue never replaces the first";
    const std::regex pattern(R"(unsaved-rules-\d{8}-\d{6}-\d+(-\d+)?\.zvr\.recovered)");
    for (const std::string& path : {first, second}) {
        const std::string name = std::filesystem::path(path).filename().string();
        // The whole file name must match the pattern, and the file must sit in the test folder.
        EXPECT_TRUE(std::regex_match(name, pattern)) << name;
        EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(path).parent_path(), folder));
        EXPECT_EQ(fileText(path), goodRules);
        EXPECT_NE(printed.find(path), std::string::npos) << printed;
    }
    // Each kept file is reported on its own line of standard output, two lines in all.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2) << printed;

    // Once saved there is nothing to rescue.
    press("save_rules");
    saveAs("saved.zvr");
    ASSERT_EQ(lab->mode(), LabMode::RuleEditor);
    EXPECT_EQ(lab->keepUnsavedRuleText(), std::nullopt);
    // The folder now holds the two recovery files and saved.zvr.
    EXPECT_EQ(folderEntries().size(), 3u);
}

TEST_F(LabRuleFilesTest, AWorkingDirectoryThatRefusesTheRecoveryFileSendsItToTheStateFolderOrHomeOrKeepsTheWindowOpen)
{
    openRuleEditor();
    setEditorText(goodRules);
    std::filesystem::create_directories(folder.string() + "/state");
    std::filesystem::create_directories(folder.string() + "/home");
    // variable gives nullopt for an unset variable, so restore can unset what was not set before.
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr ? std::optional<std::string>() : std::optional<std::string>(value);
    };
    const std::optional<std::string> savedState = variable("XDG_STATE_HOME");
    const std::optional<std::string> savedHome = variable("HOME");
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    };

    // Each case sets XDG_STATE_HOME, or leaves it unset, and sets HOME under the test folder. It
    // also names where the recovery file must land: the state folder when it exists, otherwise
    // home, otherwise nowhere.
    const struct {
        const char* state; // nullptr: not set
        const char* home;
        const char* keptIn; // nullptr: nowhere
    } cases[] = {
        {"/state", "/home", "/state"},
        {nullptr, "/home", "/home"},
        {"/missing-state", "/home", "/home"},
        {"/missing-state", "/missing-home", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state ? c.state : "unset") + " " + c.home);
        if (c.state)
            ::setenv("XDG_STATE_HOME", (folder.string() + c.state).c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        ::setenv("HOME", (folder.string() + c.home).c_str(), 1);
        // A working directory that no longer exists refuses every new file,
        // also for root.
        std::filesystem::create_directory(folder.string() + "/gone");
        // Entering a folder and then removing it leaves a working directory in which no file can
        // be created.
        std::filesystem::current_path(folder.string() + "/gone");
        std::filesystem::remove(folder.string() + "/gone");

        testing::internal::CaptureStdout();
        const bool closes = lab->readyToClose();
        const std::string printed = testing::internal::GetCapturedStdout();
        // The working directory and the variables are restored before any check, so a failing
        // ASSERT, which returns at once, leaves neither of them changed for later tests.
        std::filesystem::current_path(folder);
        restore("XDG_STATE_HOME", savedState);
        restore("HOME", savedHome);

        // A single printed line tells why the working directory failed and also where the text
        // went, or that the window stays open.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_NE(printed.find("No such file or directory"), std::string::npos) << "why the working directory refused";
        if (c.keptIn != nullptr) {
            EXPECT_TRUE(closes);
            std::vector<std::filesystem::path> kept;
            for (const auto& entry : std::filesystem::directory_iterator(folder.string() + c.keptIn))
                kept.push_back(entry.path());
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(fileText(kept[0].string()), goodRules);
            EXPECT_NE(printed.find(kept[0].string()), std::string::npos) << "says where: " << printed;
            // The kept file is removed, so the next case finds one new file and the folder ends
            // with only state and home.
            std::filesystem::remove(kept[0]);
        } else {
            // readyToClose returns false when no place takes the file, and the message reaches
            // both standard output and the editor's error text.
            EXPECT_FALSE(closes) << "the text could be kept nowhere: the window stays open";
            EXPECT_NE(printed.find("the window stays open"), std::string::npos) << printed;
            EXPECT_NE(errorText().find("the window stays open"), std::string::npos) << errorText();
            EXPECT_EQ(formOf(ui).get<gui::TextBox>("_ed_TextBox")->getText(), goodRules) << "the text is still there";
        }
    }
    EXPECT_EQ(folderEntries(), (std::set<std::string>{"state", "home"}));
}

TEST_F(LabRuleFilesTest, EachPressOfSyntaxGuideShowsOrHidesTheGuideAndTheTextMakesRoom)
{
    openRuleEditor();
    const auto ruleText = formOf(ui).get("_ed_TextBox");
    // The height with the guide hidden, taken before the first press.
    const float fullHeight = ruleText->getSize().y;
    for (const bool shown : {true, false, true}) {
        clickOn("syntax_guide_button");
        EXPECT_EQ(visible("_ed_syntaxTextBox"), shown);
        // Showing the guide takes 260 from the height of the text box; hiding it gives that height
        // back.
        EXPECT_EQ(ruleText->getSize().y, shown ? fullHeight - 260.0f : fullHeight);
    }
    // The guide keeps its state over a visit to another page.
    openTab("bottom_tab", 0);
    // The loop ended with the guide shown, and it is still shown after the visit.
    openTab("bottom_tab", 1);
    EXPECT_TRUE(visible("_ed_syntaxTextBox"));
}
