// The rule editor page's actions (load, save, syntax guide, compile) and
// the prompt about unsaved rule text that Load Rules may raise first.
#include "app/Lab.h"

#include "app/RuleTextColors.h"
#include "app/WindowHost.h"
#include "gui/TextBox.h"
#include "rules/CompileListing.h"
#include "ui/UserInterface.h"

#include <sstream>

void Lab::ruleEditorStep()
{
    if (pressed(RuleTextChanged)) {
        m_ruleText = editorText();
        // An edit that brings back the saved text (an undo, say) leaves
        // nothing unsaved; with no file, any text at all is unsaved.
        m_ruleTextSaved = m_ruleText == m_savedRuleText;
        m_ui.showUnsavedMarker(!m_ruleTextSaved);
        refreshRuleHighlights();
    }
    if (pressed(SaveRulesKeys)) {
        saveRulesByKeys();
    } else if (pressed(LoadRules)) {
        loadOrAskFirst(LabMode::LoadRulesDialog);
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
    std::string saved;
    if (saveFile(m_ruleFileName)) {
        markRuleTextSaved();
        m_ui.setEditorFileName(m_ruleFileName);
        // The file on disk just changed: the message says so before the
        // compile result.
        saved = "Saved " + m_ruleFileName + ".\n";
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
    m_ui.setErrorText(saved + compileListing(m_world.rules().ruleLines, errorLine, errors.str()));
    // The failing line stays marked in the editor until the text changes.
    m_ui.markRuleLine(errors.str().empty() ? -1 : errorLine);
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
        // The user gave the text up: the editor empties with it, so that it
        // never shows text that Compile and Save would not see, and the load
        // that raised the prompt goes ahead (returnMode stays the page).
        m_ruleText.clear();
        m_ruleFileName = "*.zvr";
        m_ui.loadIntoEditor("", "");
        refreshRuleHighlights();
        markRuleTextSaved();
        m_ui.closeUnsavedPrompt();
        m_modeEntered = true;
        m_mode = m_promptFor;
    } else if (pressed(PromptSave)) {
        // The save dialog returns to the rule editor (returnMode stays).
        m_modeEntered = true;
        m_mode = LabMode::SaveRulesDialog;
        m_ui.closeUnsavedPrompt();
    }
}

void Lab::loadOrAskFirst(LabMode loadDialog)
{
    m_modeEntered = true;
    m_returnMode = m_mode;
    if (m_ruleText.empty() || m_ruleTextSaved) {
        m_mode = loadDialog;
        return;
    }
    m_promptFor = loadDialog;
    m_mode = LabMode::SavePrompt;
    m_ui.setPromptFileName(m_ruleFileName);
}

void Lab::saveRulesByKeys()
{
    m_saveTarget = 0;
    if (saveFile(m_ruleFileName)) {
        markRuleTextSaved();
        m_ui.setEditorFileName(m_ruleFileName);
        m_ui.setErrorText("Saved " + m_ruleFileName + ".");
        return;
    }
    m_modeEntered = true;
    m_returnMode = LabMode::RuleEditor;
    m_mode = LabMode::SaveRulesDialog;
}

void Lab::refreshRuleHighlights()
{
    m_ui.showRuleHighlights(RuleTextColors::of(m_highlighter, editorText(), m_ui.ruleEditorTheme()));
}

void Lab::markRuleTextSaved()
{
    m_savedRuleText = m_ruleText;
    m_ruleTextSaved = true;
    m_ui.showUnsavedMarker(false);
}

std::string Lab::editorText() const
{
    const auto editor = m_ui.gui.get<gui::TextBox>("_ed_TextBox");
    return editor ? editor->getText() : std::string();
}
