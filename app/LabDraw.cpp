// Composition of one frame: the dish view with grid and dish (or the
// field), the control column, the widgets and the brush cursor.
#include "app/Lab.h"

#include "app/WindowHost.h"
#include "ui/ControlColumn.h"
#include "ui/UserInterface.h"
#include "world/DishPalette.h"

namespace {
const sf::Color backgroundColour(DishPalette::background.r, DishPalette::background.g, DishPalette::background.b);
const sf::Color brushFill(255, 128, 128, 50);
const sf::Color brushOutline(0, 0, 255);
constexpr float brushOutlineThickness = 2.0f;
constexpr float defaultBrushRadius = 10.0f;
constexpr std::size_t circlePoints = 30;
const sf::Color columnFill(96, 96, 96, 255);
const sf::Color columnOutline(128, 128, 128, 255);
// Negative: the outline lies inside the rectangle.
constexpr float columnOutlineThickness = -4.0f;
constexpr float columnWidth = static_cast<float>(ControlColumn::width);
} // namespace

void Lab::draw()
{
    sf::RenderWindow& window = m_host.window();
    window.clear(backgroundColour);

    const sf::Vector2i pointer = m_host.pointerPosition();
    m_brush.setRadius(defaultBrushRadius);
    m_brush.setPointCount(circlePoints);
    m_brush.setFillColor(brushFill);
    m_brush.setOutlineColor(brushOutline);
    m_brush.setOutlineThickness(brushOutlineThickness);
    m_brush.setOrigin(m_brush.getRadius() * 0.5f, m_brush.getRadius() * 0.5f);
    m_brush.setPosition(static_cast<float>(pointer.x), static_cast<float>(pointer.y));

    window.setView(m_host.dishView());
    fillDishFrame();
    m_renderer.drawGrid(window, m_world.width(), m_world.height(), m_frame);
    switch (m_modes.current()) {
    case LabMode::CellSorter:
    case LabMode::Manipulate:
    case LabMode::Monitor:
        m_renderer.drawDish(window, m_world, m_field, m_frame);
        break;
    case LabMode::FieldEditor:
        m_renderer.drawFieldEditor(window, m_field, m_frame);
        // The cursor shows the paint brush at its size.
        m_brush.setRadius(m_controlValues[BrushSizeValue]);
        break;
    default:
        break;
    }

    window.setView(m_host.screenView());
    m_controlColumn.setSize(sf::Vector2f(columnWidth, m_windowHeight));
    m_controlColumn.setPosition(0.0f, 0.0f);
    m_controlColumn.setFillColor(columnFill);
    m_controlColumn.setOutlineColor(columnOutline);
    m_controlColumn.setOutlineThickness(columnOutlineThickness);
    window.draw(m_controlColumn);
    // Under the widgets, so that dialogs and panes cover the chart.
    drawPlot();

    m_ui.draw(m_host.screenView());

    drawCursor();
}

void Lab::fillDishFrame()
{
    m_frame.left = m_layout.left;
    m_frame.top = m_layout.top;
    m_frame.cellSize = cellSize();
    m_frame.fancyGraphics = state(FancyGraphics);
    m_frame.drawField = state(DrawField);
    m_frame.drawGradients = state(DrawGradients);
    m_frame.drawOrientations = state(DrawOrientations);
    m_frame.drawVectors = state(DrawVectors);
    m_frame.manipulating = m_modes.current() == LabMode::Manipulate;
    m_frameSelection.clear();
    m_framePreview.clear();
    if (m_frame.manipulating) {
        for (Cell* cell : selectedCells())
            m_frameSelection.push_back(cell);
        // Preview sites belong to selected cells: look their cells up among
        // the living selection rather than in the whole world per site.
        for (const ManipulatePage::PreviewSite& entry : m_manipulate.preview())
            for (const Cell* cell : m_frameSelection)
                if (cell->id() == entry.cell.id()) {
                    m_framePreview.push_back({cell, entry.x, entry.y});
                    break;
                }
    }
    m_frame.selectedCells = &m_frameSelection;
    m_frame.movePreview = &m_framePreview;
    m_frame.moveBlocked = m_manipulate.blocked();
    m_frame.monitored = monitoredCell();
}

void Lab::drawCursor()
{
    sf::RenderWindow& window = m_host.window();
    m_brush.setOrigin(m_brush.getRadius() * 0.5f, m_brush.getRadius() * 0.5f);
    const bool overDish = static_cast<float>(m_host.pointerPosition().x) > columnWidth && !m_ui.anyWindowOpen();
    // The system cursor is switched only when that changes: every switch is
    // a request to the display server.
    if (overDish != m_cursorHidden) {
        window.setMouseCursorVisible(!overDish);
        m_cursorHidden = overDish;
    }
    if (overDish)
        window.draw(m_brush);
}
