#include "app/Lab.h"

#include "app/WindowHost.h"
#include "ui/UserInterface.h"
#include "world/CellSorterSettings.h"

#include <algorithm>

namespace {
// The world is always this many sites wide; its height follows the aspect.
constexpr float latticeColumns = static_cast<float>(Petri::worldWidth);
constexpr float initialTemperature = 1.0f;
} // namespace

Lab::Lab(WindowHost& host, UserInterface& ui)
    : m_host(host), m_field(Petri::worldWidth),
      m_world(static_cast<int>(m_aspectY * latticeColumns / m_aspectX), m_field), m_ui(ui)
{
    layoutDish();
    m_world.setTemperature(initialTemperature);
    m_world.setLab(&m_settings);
    m_world.loadDefaultRules();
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
    const LabMode modeBefore = m_mode;
    runModeStep();
    followPlot();
    followRecordBox();
    dropDepartedCells();
    forgetDepartedMonitor();
    // Start never clears modeEntered: it has no page to show.
    m_frameChanged = m_iteratedThisFrame || m_mode != modeBefore || (m_modeEntered && m_mode != LabMode::Start);
    m_prevHoverSite = m_settings.hoverSite;
}

CellSorterSettings Lab::sliderSettings() const
{
    CellSorterSettings sliders;
    sliders.flux = m_controlValues[FluxValue];
    sliders.blueSize = m_controlValues[BlueSizeValue];
    sliders.yellowSize = m_controlValues[YellowSizeValue];
    sliders.blueSelf = m_controlValues[BlueSelfValue];
    sliders.yellowSelf = m_controlValues[YellowSelfValue];
    sliders.blueBlue = m_controlValues[BlueBlueValue];
    sliders.yellowYellow = m_controlValues[YellowYellowValue];
    sliders.blueYellow = m_controlValues[BlueYellowValue];
    sliders.blueMedium = m_controlValues[BlueMediumValue];
    sliders.yellowMedium = m_controlValues[YellowMediumValue];
    return sliders;
}

void Lab::applySettings()
{
    // The Blue/Yellow sliders win over whatever the compiled rules say about
    // the two built-in states, every frame.
    sliderSettings().applyTo(m_world, m_settings);
    m_speed = m_controlValues[SpeedValue];
    m_settings.useField = state(UseField);
}

namespace {

// Height of the live plot's strip: a quarter of the window, within bounds.
float plotStripHeight(float windowHeight)
{
    return std::clamp(windowHeight * 0.28f, 180.0f, 320.0f);
}

} // namespace

sf::FloatRect Lab::plotArea() const
{
    if (!m_plotShown)
        return {};
    const float height = plotStripHeight(m_windowHeight);
    const float width = static_cast<float>(m_host.window().getSize().x) - m_panelWidth - 20.0f;
    return sf::FloatRect(m_panelWidth + 10.0f, m_windowHeight - height, width, height - 10.0f);
}

void Lab::layoutDish()
{
    const sf::Vector2u size = m_host.window().getSize();
    const float windowWidth = static_cast<float>(size.x);
    const float windowHeight = static_cast<float>(size.y);
    m_dishMargin = 50.0f;
    m_panelWidth = 300.0f;
    m_windowHeight = windowHeight;
    const float availableWidth = windowWidth - m_panelWidth;
    // The live plot takes a strip under the dish.
    const float availableHeight = windowHeight - (m_plotShown ? plotStripHeight(windowHeight) : 0.0f);
    if (m_aspectX / m_aspectY >= availableWidth / availableHeight) {
        m_dishWidth = availableWidth - 2.0f * m_dishMargin;
        m_dishHeight = m_dishWidth * m_aspectY / m_aspectX;
    } else {
        m_dishHeight = availableHeight - 2.0f * m_dishMargin;
        m_dishWidth = m_dishHeight * m_aspectX / m_aspectY;
    }
    m_dishLeft = (availableWidth - m_dishWidth) * 0.5f + m_panelWidth;
    m_dishTop = (availableHeight - m_dishHeight) * 0.5f;
    m_ui.layoutEditor(m_host.window());
}

float Lab::cellSize() const { return m_dishWidth / static_cast<float>(m_world.width()); }

Site* Lab::siteUnderMouse()
{
    if (m_ui.dishInputBlocked())
        return nullptr;
    const sf::Vector2i pointer = m_host.pointerPosition();
    if (static_cast<float>(pointer.x) < m_panelWidth)
        return nullptr;
    sf::RenderWindow& window = m_host.window();
    window.setView(m_host.dishView());
    const sf::Vector2f p = m_host.dishCoordinates(pointer);
    const float s = cellSize();
    const float x = (p.x - m_dishLeft) / s;
    const float y = (p.y - m_dishTop) / s;
    m_world.setMouseLattice(Vec2(x, y));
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
    m_ui.setMonitorText(m_world.monitoredCell()->report());
    m_monitorShowsCell = true;
}

void Lab::forgetDepartedMonitor()
{
    if (!m_monitorShowsCell || m_world.monitoredCell() != nullptr)
        return;
    m_ui.setMonitorText("");
    m_monitorShowsCell = false;
}

Cell* Lab::draggedCell() const { return m_draggedCell.resolve(m_world); }

std::vector<Cell*> Lab::selectedCells() const { return resolveCells(m_world, m_selectedCells); }

void Lab::dropDepartedCells()
{
    // Every use resolves the handles through the world anyway; dropping the
    // departed ones keeps the stored lists to living cells between frames.
    if (!m_draggedCell.empty() && m_draggedCell.resolve(m_world) == nullptr)
        m_draggedCell.reset();
    ::forgetDepartedCells(m_world, m_selectedCells);
    if (m_movePreview.empty())
        return;
    // The preview moves the selection as a whole: once one of its cells has
    // gone it no longer stands for the selection and is dropped, to be built
    // again from what is left.
    std::vector<CellHandle> previewCells;
    for (const PreviewSite& entry : m_movePreview)
        previewCells.push_back(entry.cell);
    std::sort(previewCells.begin(), previewCells.end(),
              [](const CellHandle& a, const CellHandle& b) { return a.id() < b.id(); });
    previewCells.erase(std::unique(previewCells.begin(), previewCells.end()), previewCells.end());
    if (resolveCells(m_world, previewCells).size() != previewCells.size()) {
        m_movePreview.clear();
        m_moveDragging = false;
    }
}
