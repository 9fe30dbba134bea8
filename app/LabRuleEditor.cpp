// The rule editor page's actions (load, save, syntax guide, compile) and
// the prompt about unsaved rule text that Load Rules may raise first.
#include "app/Lab.h"

#include "app/WindowHost.h"
#include "gui/TextBox.h"
#include "rules/CompileListing.h"
#include "ui/UserInterface.h"

#include <sstream>

void Lab::ruleEditorStep()
{
    if (pressed(RuleTextChanged)) {
        m_ruleText = editorText();
        m_ruleTextSaved = false;
    }
    if (pressed(LoadRules)) {
        m_modeEntered = true;
        m_returnMode = LabMode::RuleEditor;
        if (m_ruleText.empty() || m_ruleTextSaved) {
            m_mode = LabMode::LoadRulesDialog;
        } else {
            m_mode = LabMode::SavePrompt;
            m_ui.setPromptFileName(m_ruleFileName);
        }
    } else if (pressed(SaveRules)) {
        m_modeEntered = true;
        m_returnMode = LabMode::RuleEditor;
        m_mode = LabMode::SaveRulesDialog;
    } else if (pressed(SyntaxGuide)) {
        // Follows the button's toggle bit, so every press flips the guide.
        m_ui.showSyntaxGuide(state(SyntaxGuide));
        m_ui.layoutEditor(m_host.window());
    } else if (pressed(CompileRules)) {
        compileEditorRules();
    }
}

void Lab::compileEditorRules()
{
    m_saveTarget = 0;
    m_ui.setDialogKind(DialogKind::Rules);
    // Compiling saves the text first when a file is chosen; with none (or
    // when the save fails) the compile goes ahead and its result replaces
    // the message.
    if (saveFile(m_ruleFileName)) {
        m_ruleTextSaved = true;
        m_ui.showUnsavedMarker(false);
        m_ui.setEditorFileName(m_ruleFileName);
    } else {
        m_ui.setErrorText("** Error Saving File");
    }

    m_world.setRuleText(m_ruleText);
    // Compiling empties the dish: a monitored cell's report would speak of
    // a cell that is gone.
    if (m_world.monitoredCell() != nullptr)
        m_ui.setMonitorText("");
    std::ostringstream errors;
    int errorLine = -1;
    m_world.compileRules(errors, errorLine);
    // The listing quotes the lines just compiled, so it is taken before a
    // failure puts the default rules in their place.
    m_ui.setErrorText(compileListing(m_world.rules().ruleLines, errorLine, errors.str()));
    if (errors.str().empty()) {
        m_ui.setPlacementStates(m_world.rules().stateNames);
        m_rulesCompiled = true;
        showRulesInCpu(m_ruleFileName);
        return;
    }
    m_world.loadDefaultRules();
    showRulesInCpu("DEFAULT");
    m_ui.setPlacementStates(m_world.rules().stateNames);
}

void Lab::savePromptStep()
{
    if (pressed(PromptCancel)) {
        returnFromDialog();
        m_ui.closeUnsavedPrompt();
    } else if (pressed(PromptDiscard)) {
        returnFromDialog();
        // The text box keeps the text; only the copy that Load Rules looks
        // at is dropped, so the next Load Rules opens the dialog at once.
        m_ruleText.clear();
        m_ruleFileName = "*.zvr";
        m_ui.closeUnsavedPrompt();
    } else if (pressed(PromptSave)) {
        // The save dialog returns to the rule editor (returnMode stays).
        m_modeEntered = true;
        m_mode = LabMode::SaveRulesDialog;
        m_ui.closeUnsavedPrompt();
    }
}

std::string Lab::editorText() const
{
    const auto editor = m_ui.gui.get<gui::TextBox>("_ed_TextBox");
    return editor ? editor->getText() : std::string();
}
