#pragma once

#include "app/PlotSeries.h"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>

#include <string>

// The chart of the "Plot" check box: iteration on x. The left half shows the
// sorting index and the heterotypic share (0 to 1); the right half one more
// series the user picks by clicking it: cells per state, the correlation
// length xi_e or the mean squared displacement.
class LivePlot {
public:
    enum class Extra { Cells, CorrelationLength, Msd };

    // Draws the series into `area` (screen pixels).
    void draw(sf::RenderTarget& target, const PlotSeries& series, sf::FloatRect area) const;
    // A click at `point` on the right half shows the next extra series;
    // true when the click was taken.
    bool click(sf::Vector2f point, sf::FloatRect area);

    Extra extra() const { return m_extra; }
    // The axis title of the extra series, with its unit.
    std::string extraTitle() const;

private:
    Extra m_extra = Extra::Cells;
};
