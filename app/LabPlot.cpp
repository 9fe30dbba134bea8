// The live plot: measures of the dish every few iterations, drawn as a chart
// under the dish while "Plot" is on, and saved as CSV on Shift + Save Dish.

#include "app/Lab.h"

#include "app/WindowHost.h"
#include "ui/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>

namespace {

// Measuring may take at most this part of the time between two points.
constexpr double measureShare = 0.25;
constexpr int minimumInterval = 5;
constexpr int maximumInterval = 1000;

} // namespace

void Lab::followPlot() {
    const bool wanted = state(Plot);
    if (wanted != m_plotShown) {
        m_plotShown = wanted;
        layoutDish();
    }
    // Clear, Place New Grid, Compile and Load Dish all empty the dish first.
    if (m_world.clearCount() != m_plotDish || !m_measurer) {
        m_plotDish = m_world.clearCount();
        m_plotSeries.clear();
        m_measurer = std::make_unique<DishMeasurer>(m_world.width(), m_world.height(), DishMeasurer::Options{});
        m_plotInterval = minimumInterval;
    }
    if (!m_plotShown)
        return;

    const sf::Vector2i pointer = m_host.pointerPosition();
    if (pressed(LeftMouse) && !m_ui.anyWindowOpen())
        m_livePlot.click(sf::Vector2f(static_cast<float>(pointer.x), static_cast<float>(pointer.y)), plotArea());

    if (m_world.cells().empty())
        return;
    const bool first = m_plotSeries.points().empty();
    const int since = m_world.iteration() - m_plotLastIteration;
    if (!first && (since < m_plotInterval || !m_iteratedThisFrame))
        return;

    const auto start = std::chrono::steady_clock::now();
    m_plotSeries.add(m_measurer->measure(m_world));
    const auto end = std::chrono::steady_clock::now();
    // The time since the last point holds the iterations and everything else
    // of those frames; measuring next after enough iterations keeps its cost
    // a small share of it, so the iteration speed never drops by half.
    if (!first && since > 0) {
        const double measuring = std::chrono::duration<double>(end - start).count();
        const double perIteration = std::chrono::duration<double>(start - m_plotLastTime).count() / since;
        if (perIteration > 0.0) {
            const double needed = measuring / (measureShare * perIteration);
            m_plotInterval = std::clamp(static_cast<int>(std::ceil(needed)), minimumInterval, maximumInterval);
        }
    }
    m_plotLastIteration = m_world.iteration();
    m_plotLastTime = end;
}

void Lab::savePlotData() {
    std::string message;
    const std::string path = m_plotSeries.save(".", message);
    if (path.empty()) {
        m_ui.setRecordingStatus("Cannot save the plot data: " + message);
        std::cout << "ZORVANE2d: cannot save the plot data: " << message << std::endl;
        return;
    }
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored).lexically_normal();
    m_plotDataPath = absolute.string();
    m_ui.setRecordingStatus("Plot data saved to " + absolute.filename().string() + "\nin " +
                            absolute.parent_path().string());
    std::cout << "ZORVANE2d: plot data saved to " << m_plotDataPath << std::endl;
}

void Lab::drawPlot() {
    if (!m_plotShown)
        return;
    m_livePlot.draw(m_host.window(), m_plotSeries, plotArea());
}
