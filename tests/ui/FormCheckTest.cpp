#include "UiFixture.h"

#include <regex>
#include <set>
#include <string>
#include <vector>

// attachWindow checks the form for every widget the interface works with
// before wiring anything, so a form that lacks one is an error that names it
// instead of a crash on first use.
namespace {

// A form text with one widget section's header replaced.
std::string withHeader(const std::string& form, const std::string& header, const std::string& replacement) {
    std::string changed = form;
    std::size_t at = changed.find(header + " {");
    EXPECT_NE(at, std::string::npos) << header;
    if (at != std::string::npos)
        changed.replace(at, header.size(), replacement);
    return changed;
}

// The headers ("Kind.Name") of every widget section of the form.
std::vector<std::string> widgetHeaders(const std::string& form) {
    std::vector<std::string> headers;
    std::regex section(R"(^ *([A-Za-z]+)\.([A-Za-z0-9_]+) \{$)");
    std::istringstream lines(form);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, match, section) && match[1] != "Renderer")
            headers.push_back(match[1].str() + "." + match[2].str());
    }
    return headers;
}

// Runs every operation once, as the controller might in a session.
void useEveryOperation(UserInterface& ui, sf::RenderWindow& window) {
    ui.processFrame(window, {frameEvents::moved(100, 100), frameEvents::pressed(100, 100),
                             frameEvents::released(100, 100), frameEvents::keyDown(sf::Keyboard::A),
                             frameEvents::wheel(1), frameEvents::resized(1000, 850)});
    ui.showCellSorterPanel(true);
    ui.showMonitorPanel(true);
    ui.showIteratePanel(true);
    ui.showFieldPanel(true);
    ui.showManipulatePanel(true);
    ui.showRuleEditor(true);
    ui.showTextPanes(true);
    ui.showSyntaxGuide(true);
    ui.showUnsavedMarker(true);
    ui.setRuleViewerText("viewer");
    ui.setEditorFileName("name");
    ui.loadIntoEditor("text", "name");
    ui.setErrorText("error");
    ui.layoutEditor(window);
    ui.setMonitorText("monitor");
    ui.appendDebugText("debug\n");
    ui.setDebugText("debug");
    ui.debugText();
    ui.textPanesShown();
    ui.selectStepMode();
    ui.editorText();
    ui.unsavedMarkerShown();
    ui.keyWasPressed(0);
    ui.keyIsHeld(0);
    ui.setFieldInCpu("field");
    ui.setRulesInCpu("rules");
    ui.setPlacementStates({"MEDIUM", "A"});
    ui.placementStateName();
    ui.uncheckManualPlacement();
    ui.uncheckDebugCell();
    ui.setSliderValue(FluxValue, 20.f);
    ui.setUseField(true);
    ui.uncheckRecord();
    ui.setRecordingStatus("recording");
    ui.recordingStatus();
    ui.selectedFieldValue();
    ui.dishInputBlocked();
    ui.setDialogKind(DialogKind::FieldImage);
    ui.openLoadDialog(window, DialogKind::FieldImage);
    ui.closeLoadDialog();
    ui.setDialogKind(DialogKind::Dish);
    ui.openLoadDialog(window, DialogKind::Dish);
    ui.showLoadError("");
    ui.showLoadError("a reason");
    ui.loadFileName();
    ui.closeLoadDialog();
    ui.openSaveDialog(window, "name.zvr");
    ui.saveFileName();
    ui.showSaveError("a reason");
    ui.saveErrorShown();
    ui.closeSaveDialog();
    ui.setPromptFileName("name.zvr");
    ui.openUnsavedPrompt(window);
    ui.closeUnsavedPrompt();
    ui.anyWindowOpen();
    ui.isSaveDialogOpen();
    ui.isLoadDialogOpen();
    ui.isIterating();
    ControlBits pressed, held, state;
    ControlValues values{};
    ui.readControls(pressed, held, state, values);
    formOf(ui).draw();
}

class FormCheck : public ::testing::Test {
protected:
    void SetUp() override {
        window.create(sf::VideoMode(1000, 850), "ZORVANE2d", sf::Style::Titlebar | sf::Style::Close);
        ASSERT_TRUE(window.isOpen());
    }

    sf::RenderWindow window;
};

} // namespace

TEST_F(FormCheck, AWidgetOfAnotherKindIsNamedWithBothKinds) {
    UserInterface ui;
    ui.formStream.str(withHeader(ui.formStream.str(), "CheckBox.draw_vector_checkbox",
                                 "RadioButton.draw_vector_checkbox"));
    EXPECT_FALSE(ui.attachWindow(window));
    EXPECT_EQ(ui.formError(), "the form's widget \"draw_vector_checkbox\" is a RadioButton, not a CheckBox");
}

// Every widget in turn is renamed away: either the interface needs it, and
// attaching fails with its name, or it does not, and every operation still
// runs on the attached form.
TEST_F(FormCheck, EachWidgetMissingIsAnErrorNamingItOrNotNeeded) {
    const std::string form = UserInterface().formStream.str();
    const std::vector<std::string> headers = widgetHeaders(form);
    ASSERT_GT(headers.size(), 100u) << "the form's widget sections were not found";

    std::set<std::string> needed;
    for (const std::string& header : headers) {
        std::string name = header.substr(header.find('.') + 1);
        SCOPED_TRACE(header);
        UserInterface ui;
        ui.mouseButtonDown = [](sf::Mouse::Button) { return false; };
        ui.formStream.str(withHeader(form, header, header + "_gone"));
        if (ui.attachWindow(window)) {
            useEveryOperation(ui, window);
            continue;
        }
        EXPECT_EQ(ui.formError(), "the form has no widget named \"" + name + "\"");
        needed.insert(name);
    }
    // A few the interface plainly works with, so that the sweep is known to
    // have reached the lookups.
    for (const char* name : {"_ed_ChildWindow", "_ld_TextBox", "cs_colSlider", "_field_rb_4", "_wts_cancel",
                             "draw_vector_checkbox", "manipu_rb_move", "cs_YellowSize_SliderLabel",
                             "_it_saveDish", "_it_loadDish", "_it_record", "record_status_label", "_it_plot"})
        EXPECT_EQ(needed.count(name), 1u) << name;
    EXPECT_EQ(needed.count("cs_BlueSelfPic"), 0u) << "a picture the interface never touches";
}
