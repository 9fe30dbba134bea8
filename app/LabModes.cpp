// The controller's page modes: entry, switching by tab, and the step of
// each page.
#include "app/Lab.h"

#include "app/WindowHost.h"
#include "ui/UserInterface.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The tab bits in the order they are tested, each with the page it opens.
// The order decides which page wins when several bits are set at once.
constexpr std::array<std::pair<ControlBit, LabMode>, 5> pageTabs{{
    {TabBlueYellow, LabMode::CellSorter},
    {TabMonitor, LabMode::Monitor},
    {TabManipulate, LabMode::Manipulate},
    {TabFieldEditor, LabMode::FieldEditor},
    {TabRuleEditor, LabMode::RuleEditor},
}};

bool isPage(LabMode mode)
{
    return mode == LabMode::CellSorter || mode == LabMode::Monitor || mode == LabMode::Manipulate ||
           mode == LabMode::FieldEditor || mode == LabMode::RuleEditor;
}

} // namespace

void Lab::runModeStep()
{
    if (m_modes.current() == LabMode::Start) {
        switchPage();
        return;
    }
    if (m_modes.entryPending()) {
        enterMode();
        m_modes.markEntered();
    }
    // The prompt and the dialogs keep their mode until they end, whatever
    // the tabs say (the tab strips are disabled while they are open).
    if (isPage(m_modes.current()) && switchPage())
        return;
    switch (m_modes.current()) {
    case LabMode::CellSorter:
        cellSorterStep();
        break;
    case LabMode::Monitor:
        monitorStep();
        break;
    case LabMode::FieldEditor:
        fieldEditorStep();
        break;
    case LabMode::Manipulate:
        manipulateStep();
        break;
    case LabMode::RuleEditor:
        ruleEditorStep();
        break;
    case LabMode::SavePrompt:
        savePromptStep();
        break;
    case LabMode::SaveRulesDialog:
    case LabMode::SaveFieldDialog:
    case LabMode::SaveDishDialog:
        saveDialogStep();
        break;
    case LabMode::LoadRulesDialog:
    case LabMode::LoadFieldDialog:
    case LabMode::LoadDishDialog:
        loadDialogStep();
        break;
    case LabMode::Start:
        break;
    }
}

void Lab::enterMode()
{
    // One page shown, the others hidden, in the column order iterate panel,
    // Blue/Yellow, monitor, field, manipulation, rule editor.
    const auto showPanels = [this](bool iterate, bool cellSorter, bool monitor, bool field, bool manipulate,
                                   bool ruleEditor) {
        m_ui.showIteratePanel(iterate);
        m_ui.showCellSorterPanel(cellSorter);
        m_ui.showMonitorPanel(monitor);
        m_ui.showFieldPanel(field);
        m_ui.showManipulatePanel(manipulate);
        m_ui.showRuleEditor(ruleEditor);
    };
    switch (m_modes.current()) {
    case LabMode::CellSorter:
        showPanels(true, true, false, false, false, false);
        m_ui.uncheckManualPlacement();
        m_ui.showTextPanes(false);
        break;
    case LabMode::Monitor:
        showPanels(true, false, true, false, false, false);
        break;
    case LabMode::RuleEditor:
        showPanels(false, false, false, false, false, true);
        break;
    case LabMode::FieldEditor:
        showPanels(false, false, false, true, false, false);
        m_ui.showTextPanes(false);
        break;
    case LabMode::Manipulate:
        showPanels(false, false, false, false, true, false);
        m_ui.showTextPanes(false);
        m_manipulate.enter();
        break;
    case LabMode::SavePrompt:
        m_ui.openUnsavedPrompt(m_host.window());
        break;
    case LabMode::SaveRulesDialog:
    case LabMode::SaveFieldDialog:
    case LabMode::SaveDishDialog:
    case LabMode::LoadRulesDialog:
    case LabMode::LoadFieldDialog:
    case LabMode::LoadDishDialog:
        openDialogOfMode();
        break;
    case LabMode::Start:
        break;
    }
}

bool Lab::switchPage()
{
    for (const auto& [bit, page] : pageTabs) {
        if (page == m_modes.current() || !state(bit))
            continue;
        leaveMode();
        m_modes.open(page);
        return true;
    }
    return false;
}

void Lab::leaveMode()
{
    if (m_modes.current() == LabMode::Monitor)
        m_ui.showTextPanes(false);
    if (m_modes.current() == LabMode::Manipulate)
        m_manipulate.clear();
}

void Lab::cellSorterStep()
{
    if (pressed(Clear)) {
        m_world.clearWorld();
        return;
    }
    if (dishButtons())
        return;
    if (pressed(PlaceNewGrid)) {
        const int rows = static_cast<int>(m_controlValues[GridRowsValue]);
        const int cols = static_cast<int>(m_controlValues[GridColumnsValue]);
        std::vector<GridPlacement> placed = placeNewGrid(m_world, rows, cols);
        // A grid too large for the lattice leaves the dish empty and the
        // last placement on record.
        if (!placed.empty())
            m_placementList = std::move(placed);
    }
    runIterations();
}

void Lab::monitorStep()
{
    if (pressed(Clear)) {
        m_ui.setMonitorText("");
        m_world.clearWorld();
        return;
    }
    if (dishButtons())
        return;
    placeCellsByHand();
    toggleMonitoring();
    updateDebugPanes();
    if (monitoredCell() == nullptr)
        m_ui.uncheckDebugCell();
    runIterations();
    if (monitoredCell() != nullptr)
        showMonitorReport();
}

void Lab::manipulateStep()
{
    ManipulatePage::Input input;
    input.selectTool = state(SelectCells);
    input.deselectTool = state(DeselectCells);
    input.moveTool = state(MoveCells);
    input.killPressed = pressed(KillSelected);
    input.leftHeld = held(LeftMouse);
    input.hover = m_settings.hoverSite;
    input.previousHover = m_prevHoverSite;
    // Killing the monitored cell empties the monitor with it.
    Cell* monitored = monitoredCell();
    if (input.killPressed && monitored != nullptr) {
        const std::vector<Cell*> selected = m_manipulate.selectedCells(m_world);
        if (std::find(selected.begin(), selected.end(), monitored) != selected.end())
            m_ui.setMonitorText("");
    }
    m_manipulate.step(m_world, input);
}

void Lab::returnFromDialog() { m_modes.goBack(); }
