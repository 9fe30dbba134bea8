// The iteration driver: the frame's steps of the dish with dragging and the
// debug log.
#include "app/Lab.h"

#include "ui/UserInterface.h"

#include <sstream>

void Lab::runIterations()
{
    if (m_world.cells().empty() || !m_ui.isIterating())
        return;
    dragCell();
    m_iteratedThisFrame = true;
    // Running and painting by hand exclude each other.
    m_ui.uncheckManualPlacement();

    const bool logging = state(DebugMonitoredCell);
    std::ostringstream iterationLog;
    for (int i = 0; m_speed > static_cast<float>(i); ++i) {
        // The world counts this iteration when it runs it.
        if (logging)
            iterationLog << "\n\nIteration No. " << m_world.iteration() + 1 << "\n";
        m_dish.step(iterationLog);
        // The log is not emptied between iterations: the pane receives the
        // frame's log so far after each one.
        if (m_modes.current() == LabMode::Monitor && monitoredCell() != nullptr && logging)
            m_ui.appendDebugText(iterationLog.str());
    }
}

void Lab::dragCell()
{
    Cell* dragged = m_draggedCell.resolve(m_world);
    if (held(LeftMouse)) {
        Site* site = m_settings.hoverSite;
        if (site != nullptr && site->owner->state() != 0 && dragged == nullptr) {
            m_draggedCell = CellHandle(*site->owner);
            site->owner->setDragged(true);
        }
        return;
    }
    if (dragged != nullptr)
        dragged->setDragged(false);
    m_draggedCell.reset();
}
