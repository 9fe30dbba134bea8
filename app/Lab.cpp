#include "app/Lab.h"

#include "app/WindowHost.h"
#include "ui/ControlColumn.h"
#include "ui/UserInterface.h"
#include "world/CellSorterSettings.h"

#include <algorithm>
#include <iostream>

namespace {
// The world is always this many sites wide; its height follows the aspect.
constexpr float latticeColumns = static_cast<float>(Petri::worldWidth);
constexpr float columnWidth = static_cast<float>(ControlColumn::width);
} // namespace

Lab::Lab(WindowHost& host, UserInterface& ui)
    : m_host(host),
      m_dish(Petri::worldWidth, static_cast<int>(m_aspectY * latticeColumns / m_aspectX), &std::cout), m_ui(ui)
{
    layoutDish();
    showDefaultRulesInCpu();
    m_ui.setPlacementStates(m_world.rules().stateNames);
    m_ui.processFrame(m_host.window());
}

Lab::~Lab() { finishRecording(); }

void Lab::update()
{
    m_ui.readControls(m_pressed, m_held, m_state, m_controlValues);
    applySettings();
    m_settings.hoverSite = siteUnderMouse();
    m_iteratedThisFrame = false;
    const LabMode modeBefore = m_modes.current();
    runModeStep();
    followPlot();
    followRecordBox();
    dropDepartedCells();
    forgetDepartedMonitor();
    // Start never clears modeEntered: it has no page to show.
    m_frameChanged = m_iteratedThisFrame || m_modes.current() != modeBefore ||
                     (m_modes.entryPending() && m_modes.current() != LabMode::Start);
    m_prevHoverSite = m_settings.hoverSite;
}

CellSorterSettings Lab::sliderSettings() const
{
    CellSorterSettings sliders;
    for (const CellSorterSettings::Slider& slider : CellSorterSettings::sliders)
        sliders.*slider.member = m_controlValues[slider.controlSlot];
    return sliders;
}

void Lab::applySettings()
{
    // The Blue/Yellow sliders win over whatever the compiled rules say about
    // the two built-in states: written in here for what the frame does
    // besides iterating (a save takes the adhesions and the temperature
    // from the world), and again by every step of the dish.
    m_dish.sliders() = sliderSettings();
    m_dish.sliders().applyTo(m_world, m_settings);
    m_speed = m_controlValues[SpeedValue];
    m_settings.useField = state(UseField);
}

sf::FloatRect Lab::plotArea() const
{
    if (!m_plotShown)
        return {};
    const float height = DishLayout::plotStripHeight(m_windowHeight);
    const float width = static_cast<float>(m_host.window().getSize().x) - columnWidth - 20.0f;
    return sf::FloatRect(columnWidth + 10.0f, m_windowHeight - height, width, height - 10.0f);
}

void Lab::layoutDish()
{
    const sf::Vector2u size = m_host.window().getSize();
    const float windowWidth = static_cast<float>(size.x);
    const float windowHeight = static_cast<float>(size.y);
    m_windowHeight = windowHeight;
    // The live plot takes a strip under the dish.
    const float strip = m_plotShown ? DishLayout::plotStripHeight(windowHeight) : 0.0f;
    m_layout = DishLayout::of(windowWidth, windowHeight, columnWidth, strip, m_aspectX, m_aspectY);
    m_ui.layoutEditor(m_host.window());
}

float Lab::cellSize() const { return m_layout.width / static_cast<float>(m_world.width()); }

Site* Lab::siteUnderMouse()
{
    if (m_ui.dishInputBlocked())
        return nullptr;
    const sf::Vector2i pointer = m_host.pointerPosition();
    if (static_cast<float>(pointer.x) < columnWidth)
        return nullptr;
    sf::RenderWindow& window = m_host.window();
    window.setView(m_host.dishView());
    const sf::Vector2f p = m_host.dishCoordinates(pointer);
    const float s = cellSize();
    const float x = (p.x - m_layout.left) / s;
    const float y = (p.y - m_layout.top) / s;
    // Compared as floats before truncating: a dish squeezed to nothing by a
    // tiny window gives no number here, and no site.
    if (!(x >= 0.0f && x < static_cast<float>(m_world.width()) && y >= 0.0f &&
          y < static_cast<float>(m_world.height())))
        return nullptr;
    const std::size_t index =
        static_cast<std::size_t>(static_cast<int>(y)) * static_cast<std::size_t>(m_world.width()) +
        static_cast<std::size_t>(static_cast<int>(x));
    return m_world.sites()[index];
}

void Lab::showMonitorReport()
{
    m_ui.setMonitorText(monitoredCell()->report());
    m_monitorShowsCell = true;
}

void Lab::forgetDepartedMonitor()
{
    if (!m_monitorShowsCell || monitoredCell() != nullptr)
        return;
    m_ui.setMonitorText("");
    m_monitorShowsCell = false;
}

Cell* Lab::draggedCell() const { return m_draggedCell.resolve(m_world); }

std::vector<Cell*> Lab::selectedCells() const { return m_manipulate.selectedCells(m_world); }

void Lab::dropDepartedCells()
{
    // Every use resolves the handles through the world anyway; dropping the
    // departed ones keeps the stored lists to living cells between frames.
    if (!m_draggedCell.empty() && m_draggedCell.resolve(m_world) == nullptr)
        m_draggedCell.reset();
    m_manipulate.forgetDepartedCells(m_world);
}
