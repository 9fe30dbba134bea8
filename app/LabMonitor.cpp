// The monitor page's work on the dish: cells painted by hand, the cell
// followed by the monitor, and the debug panes of that cell.
#include "app/Lab.h"

#include "ui/UserInterface.h"

#include <string>

namespace {
constexpr int spaceKey = 57;
constexpr int enterKey = 58;
} // namespace

void Lab::placeCellsByHand()
{
    if (!state(ManualPlacement)) {
        m_watched.placing.reset();
        return;
    }
    if (held(LeftMouse)) {
        Site* site = m_settings.hoverSite;
        const std::string name = m_ui.placementStateName();
        if (site == nullptr || name.empty())
            return;
        const int stateIndex = m_world.rules().stateIndex(name);
        if (stateIndex < 0)
            return;
        Cell* placing = m_world.paintCell(site, stateIndex, placingCell());
        m_watched.placing = placing != nullptr ? CellHandle(*placing) : CellHandle();
        return;
    }
    // Enter after the stroke (not during it) closes the hand-painted cell,
    // so the next stroke starts another one.
    if (m_ui.keyWasPressed(enterKey))
        m_watched.placing.reset();
}

void Lab::toggleMonitoring()
{
    if (!m_ui.keyWasPressed(spaceKey))
        return;
    if (Cell* monitored = monitoredCell()) {
        monitored->setMonitored(false);
        m_watched.monitored.reset();
        m_ui.setMonitorText("");
        return;
    }
    // A monitored cell that has left the world lets go of its handle too.
    m_watched.monitored.reset();
    Site* site = siteUnderMouse();
    if (site == nullptr || site->owner == &m_world.medium())
        return;
    monitor(*site->owner);
}

void Lab::monitor(Cell& cell)
{
    m_watched.monitored = CellHandle(cell);
    cell.setMonitored(true);
}

void Lab::updateDebugPanes()
{
    if (monitoredCell() != nullptr && state(DebugMonitoredCell)) {
        m_ui.showTextPanes(true);
        if (m_settings.debugStarted)
            return;
        std::string listing;
        for (const std::string& line : m_world.rules().ruleLines)
            listing += line + "\n";
        m_ui.setRuleViewerText(listing);
        // Step mode, so that every press of Iterate logs exactly one
        // iteration; this frame runs at most one as well.
        m_ui.selectStepMode();
        m_speed = 1.0f;
        m_settings.debugStarted = true;
        return;
    }
    m_settings.debugStarted = false;
    if (m_ui.textPanesShown()) {
        m_ui.setDebugText("");
        m_ui.setRuleViewerText("");
        m_ui.uncheckDebugCell();
        m_ui.showTextPanes(false);
    }
}
