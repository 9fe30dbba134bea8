// The rule editor page's actions (load, save, syntax guide, compile) and
// the prompt about unsaved rule text that Load Rules may raise first.
#include "app/Lab.h"

#include "app/RuleTextColors.h"
#include "app/WindowHost.h"
#include "rules/CompileListing.h"
#include "ui/UserInterface.h"


void Lab::ruleEditorStep()
{
    if (pressed(RuleTextChanged)) {
        m_ruleDocument.edit(m_ui.editorText());
        m_ui.showUnsavedMarker(!m_ruleDocument.saved());
        refreshRuleHighlights();
    }
    if (pressed(SaveRulesKeys)) {
        saveRulesByKeys();
    } else if (pressed(LoadRules)) {
        loadOrAskFirst(LabMode::LoadRulesDialog);
    } else if (pressed(SaveRules)) {
        m_modes.open(LabMode::SaveRulesDialog);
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
    m_ui.setDialogKind(DialogKind::Rules);
    // Compiling saves the text first when a file is chosen; the message
    // says how that went before the compile result (with no file, only the
    // compile result shows).
    std::string saved;
    if (m_ruleDocument.fileName()) {
        std::string message;
        if (m_ruleDocument.save(*m_ruleDocument.fileName(), message)) {
            m_ui.showUnsavedMarker(false);
            m_ui.setEditorFileName(*m_ruleDocument.fileName());
            saved = "Saved " + *m_ruleDocument.fileName() + ".\n";
        } else {
            saved = "Not saved: " + message + ".\n";
        }
    }

    m_world.setRuleText(m_ruleDocument.text());
    // Compiling empties the dish: a monitored cell's report would speak of
    // a cell that is gone.
    if (monitoredCell() != nullptr)
        m_ui.setMonitorText("");
    std::string errors;
    int errorLine = -1;
    const bool compiled = m_world.compileRules(errors, errorLine);
    // The listing quotes the lines just compiled, so it is taken before a
    // failure puts the default rules in their place.
    m_ui.setErrorText(saved + compileListing(m_world.rules().ruleLines, compiled ? -1 : errorLine, errors));
    // The failing line stays marked in the editor until the text changes.
    m_ui.markRuleLine(compiled ? -1 : errorLine);
    if (compiled) {
        m_ui.setPlacementStates(m_world.rules().stateNames);
        m_ruleDocument.setCompiled(true);
        showRulesInCpu(m_ruleDocument.fileName());
        return;
    }
    // The world runs the default rules now, not the document's.
    m_ruleDocument.setCompiled(false);
    m_world.loadDefaultRules();
    showDefaultRulesInCpu();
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
        m_ruleDocument.discard();
        m_ui.loadIntoEditor("", "");
        refreshRuleHighlights();
        m_ui.showUnsavedMarker(false);
        m_ui.closeUnsavedPrompt();
        m_modes.goTo(m_promptFor);
    } else if (pressed(PromptSave)) {
        // The save dialog returns to the rule editor (returnMode stays).
        m_modes.goTo(LabMode::SaveRulesDialog);
        m_ui.closeUnsavedPrompt();
    }
}

void Lab::loadOrAskFirst(LabMode loadDialog)
{
    if (!m_ruleDocument.hasUnsavedText()) {
        m_modes.open(loadDialog);
        return;
    }
    m_promptFor = loadDialog;
    m_modes.open(LabMode::SavePrompt);
    m_ui.setPromptFileName(m_ruleDocument.shownName());
}

void Lab::saveRulesByKeys()
{
    // With no file, or one that cannot be written, the save dialog asks.
    std::string message;
    if (m_ruleDocument.fileName() && m_ruleDocument.save(*m_ruleDocument.fileName(), message)) {
        m_ui.showUnsavedMarker(false);
        m_ui.setEditorFileName(*m_ruleDocument.fileName());
        m_ui.setErrorText("Saved " + *m_ruleDocument.fileName() + ".");
        return;
    }
    m_modes.open(LabMode::SaveRulesDialog);
}

void Lab::refreshRuleHighlights()
{
    m_ui.showRuleHighlights(RuleTextColors::of(m_highlighter, m_ui.editorText(), m_ui.ruleEditorTheme()));
}
