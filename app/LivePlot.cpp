/*
 * Draws the plot panel: a framed background split into two charts side by side, both plotted
 * against the iteration. The left chart always shows the sorting index and heterotypic share on a
 * fixed 0 to 1 scale. The right chart shows the series chosen by m_extra, which click cycles, and
 * scales its y axis to the data. Each chart is built by drawChart from a list of Line entries,
 * whose value functions read one number from each PlotSeries point or return nothing for a gap.
 */
#include "app/LivePlot.h"

#include "gui/DefaultFont.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iomanip>
#include <optional>
#include <sstream>
#include <vector>

namespace {

const sf::Color plotBackground(20, 20, 28, 235);
const sf::Color frameColour(150, 150, 150);
const sf::Color textColour(210, 210, 210);
// Cells per state take colours by state index modulo the six entries, so a seventh state reuses
// the first colour.
const sf::Color palette[] = {sf::Color(110, 160, 255), sf::Color(255, 220, 70), sf::Color(120, 230, 120),
                             sf::Color(240, 120, 230), sf::Color(255, 150, 80), sf::Color(120, 230, 230)};
const sf::Color sortingColour(120, 255, 140);
const sf::Color shareColour(255, 140, 90);
constexpr unsigned textSize = 13;
constexpr float margin = 8.0f;
// Room for the tick labels left of and under each chart.
constexpr float leftRoom = 44.0f;
constexpr float bottomRoom = 50.0f;
// Above each chart's frame, holding the axis title and the legend.
constexpr float topRoom = 22.0f;

// Values of magnitude 10 or more, and whole numbers, print rounded to an integer; others print
// with two significant digits, e.g. 12.7 gives "13" and 0.456 gives "0.46".
std::string tickText(double value) {
    std::ostringstream text;
    if (std::abs(value) >= 10.0 || value == std::floor(value))
        text << static_cast<long long>(std::llround(value));
    else
        text << std::setprecision(2) << value;
    return text.str();
}

void drawText(sf::RenderTarget& target, const std::string& string, sf::Vector2f at, sf::Color colour,
              bool alignRight = false) {
    sf::Text text(string, gui::DefaultFont::get(), textSize);
    text.setFillColor(colour);
    const sf::FloatRect bounds = text.getLocalBounds();
    // Right alignment subtracts both the width and the left bearing, so the text ends at at.x;
    // positions are rounded to whole pixels.
    text.setPosition(std::round(alignRight ? at.x - bounds.width - bounds.left : at.x), std::round(at.y));
    target.draw(text);
}

struct Line {
    std::string name;
    sf::Color colour;
    // An empty optional means the point has no value for this line, and the line breaks there.
    std::function<std::optional<double>(const PlotSeries::Point&)> value;
};

// One chart: frame, ticks, axis titles and the lines. yMax <= 0: from the data.
void drawChart(sf::RenderTarget& target, const PlotSeries& series, sf::FloatRect box, const std::vector<Line>& lines,
               double yMin, double yMax, const std::string& yTitle) {
    const auto& points = series.points();
    const sf::FloatRect inner(box.left + leftRoom, box.top + topRoom, box.width - leftRoom - margin,
                              box.height - topRoom - bottomRoom);
    // A chart whose plotting area would be 10 pixels or less across draws nothing.
    if (inner.width <= 10.0f || inner.height <= 10.0f)
        return;
    // An empty series or a single iteration still gets an x span of 1, so the division in the
    // point mapping never divides by zero.
    double xMin = points.empty() ? 0.0 : points.front().iteration;
    double xMax = points.empty() ? 1.0 : points.back().iteration;
    if (xMax <= xMin)
        xMax = xMin + 1.0;
    // Automatic scaling: yMax rises to the largest value over all lines and gets 5% headroom, e.g.
    // a maximum of 200 gives 210; if no value exceeds yMin, the span is 1.
    if (yMax <= yMin) {
        yMax = yMin;
        for (const Line& line : lines)
            for (const auto& point : points)
                if (const auto v = line.value(point))
                    yMax = std::max(yMax, *v);
        yMax = yMax <= yMin ? yMin + 1.0 : yMax * 1.05;
    }

    sf::RectangleShape frame(sf::Vector2f(inner.width, inner.height));
    frame.setPosition(inner.left, inner.top);
    frame.setFillColor(sf::Color::Transparent);
    frame.setOutlineColor(frameColour);
    frame.setOutlineThickness(1.0f);
    target.draw(frame);

    // Three ticks per axis, at the start, middle and end; the x labels at the middle and end are
    // shifted left by 10 and 20 pixels to sit under their ticks.
    for (int tick = 0; tick <= 2; ++tick) {
        const double y = yMin + (yMax - yMin) * tick / 2.0;
        const float py = inner.top + inner.height - static_cast<float>(tick) / 2.0f * inner.height;
        drawText(target, tickText(y), sf::Vector2f(inner.left - 4.0f, py - 8.0f), textColour, true);
        const double x = xMin + (xMax - xMin) * tick / 2.0;
        const float px = inner.left + static_cast<float>(tick) / 2.0f * inner.width;
        drawText(target, tickText(x), sf::Vector2f(px - (tick == 2 ? 20.0f : tick == 1 ? 10.0f : 0.0f),
                                                   inner.top + inner.height + 2.0f),
                 textColour);
    }
    drawText(target, "iteration", sf::Vector2f(inner.left + inner.width * 0.5f - 25.0f, inner.top + inner.height + 16.0f),
             textColour);
    drawText(target, yTitle, sf::Vector2f(inner.left, box.top + 3.0f), textColour);

    // The legend runs leftward from the right edge, so the lines are walked backwards to read in
    // their own order; each name takes its width plus 12 pixels.
    float legendX = inner.left + inner.width;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        sf::Text text(line->name, gui::DefaultFont::get(), textSize);
        legendX -= text.getLocalBounds().width + 12.0f;
        drawText(target, line->name, sf::Vector2f(legendX, inner.top + 3.0f), line->colour);
    }

    for (const Line& line : lines) {
        sf::VertexArray strip(sf::LineStrip);
        // A strip with a single vertex is discarded rather than drawn, so an isolated point
        // between gaps shows nothing.
        const auto flush = [&target, &strip] {
            if (strip.getVertexCount() > 1)
                target.draw(strip);
            strip.clear();
        };
        for (const auto& point : points) {
            const auto v = line.value(point);
            if (!v) {
                flush();
                continue;
            }
            const double fx = (point.iteration - xMin) / (xMax - xMin);
            // Values outside the y range are clamped onto the frame's edge.
            const double fy = std::clamp((*v - yMin) / (yMax - yMin), 0.0, 1.0);
            strip.append(sf::Vertex(sf::Vector2f(inner.left + static_cast<float>(fx) * inner.width,
                                                 inner.top + inner.height - static_cast<float>(fy) * inner.height),
                                    line.colour));
        }
        flush();
    }
}

// Shared by click and draw, so the clickable area is exactly the drawn right chart.
sf::FloatRect rightHalf(sf::FloatRect area) {
    return sf::FloatRect(area.left + area.width * 0.5f, area.top, area.width * 0.5f, area.height);
}

} // namespace

std::string LivePlot::extraTitle() const {
    switch (m_extra) {
    case Extra::Cells:
        return "cells per state (click: next series)";
    case Extra::CorrelationLength:
        return "correlation length xi_e [sites] (click: next)";
    case Extra::Msd:
        return "mean squared displacement [sites^2] (click: next)";
    }
    // Reached only by an m_extra outside the listed enumerators.
    return "";
}

bool LivePlot::click(sf::Vector2f point, sf::FloatRect area) {
    if (!rightHalf(area).contains(point))
        return false;
    // Cycles Cells, then CorrelationLength, then Msd, then back to Cells.
    m_extra = m_extra == Extra::Cells ? Extra::CorrelationLength
              : m_extra == Extra::CorrelationLength ? Extra::Msd
                                                    : Extra::Cells;
    return true;
}

void LivePlot::draw(sf::RenderTarget& target, const PlotSeries& series, sf::FloatRect area) const {
    sf::RectangleShape background(sf::Vector2f(area.width, area.height));
    background.setPosition(area.left, area.top);
    background.setFillColor(plotBackground);
    background.setOutlineColor(frameColour);
    background.setOutlineThickness(1.0f);
    target.draw(background);

    const sf::FloatRect left(area.left, area.top, area.width * 0.5f, area.height);
    drawChart(target, series, left,
              {{"sorting index", sortingColour, [](const PlotSeries::Point& p) { return p.sortingIndex; }},
               {"heterotypic share", shareColour, [](const PlotSeries::Point& p) { return p.heterotypicShare; }}},
              0.0, 1.0, "sorting index and heterotypic share [0-1]");

    std::vector<Line> extra;
    switch (m_extra) {
    case Extra::Cells:
        // Points with fewer cell counts than state names give no value for the missing states,
        // which leaves a gap in those lines.
        for (std::size_t i = 0; i < series.stateNames().size(); ++i)
            extra.push_back({series.stateNames()[i], palette[i % std::size(palette)],
                             [i](const PlotSeries::Point& p) -> std::optional<double> {
                                 return i < p.cells.size() ? std::optional<double>(p.cells[i]) : std::nullopt;
                             }});
        break;
    case Extra::CorrelationLength:
        extra.push_back({"xi_e", palette[2], [](const PlotSeries::Point& p) { return p.correlationLength; }});
        break;
    case Extra::Msd:
        extra.push_back({"MSD", palette[3], [](const PlotSeries::Point& p) { return p.msd; }});
        break;
    }
    // yMin and yMax both 0 select automatic scaling in drawChart.
    drawChart(target, series, rightHalf(area), extra, 0.0, 0.0, extraTitle());
    // Right-aligned against the panel's bottom-right corner, inside the margin.
    drawText(target, "Shift + Save Dish: Save Plot Data",
             sf::Vector2f(area.left + area.width - margin, area.top + area.height - 17.0f), textColour, true);
}
