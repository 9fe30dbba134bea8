#pragma once

#include "world/MeasureSet.h"

#include <optional>
#include <string>
#include <vector>

// The figures the live plot shows, one point per measured iteration, from
// the start of a series (a new dish) on.
class PlotSeries {
public:
    struct Point {
        int iteration = 0;
        // By cell state, in the order of stateNames().
        std::vector<int> cells;
        std::optional<double> sortingIndex;
        std::optional<double> heterotypicShare;
        std::optional<double> correlationLength;
        std::optional<double> msd;
    };

    // Starts a new series.
    void clear();
    // Adds the point of a report. The cell states are taken from the first
    // point of the series.
    void add(const MeasureSet& set);

    const std::vector<Point>& points() const { return m_points; }
    // The cell states (no medium, no OBSTRUCTION) of the series.
    const std::vector<std::string>& stateNames() const { return m_names; }

    // The series as CSV: iteration, cells per state, sorting_index,
    // heterotypic_share, xi_e, msd; null figures as empty cells.
    std::string csvText() const;

    // Writes csvText() whole or not at all into a new file in `directory`
    // named "zorvane2d-YYYYMMDD-HHMMSS.csv", as the movie files are named,
    // with "-2", "-3", ... when that name is taken (NewFile).
    // Returns the path written, or "" with `message` saying why not.
    std::string save(const std::string& directory, std::string& message) const;

private:
    std::vector<Point> m_points;
    std::vector<std::string> m_names;
    std::vector<int> m_states;
};
