/*
 * Collects one point per measured report and turns the series into CSV text or a new file. add()
 * fixes the list of states when a series has no points yet, and every later point and the CSV
 * header follow that list. A report with other states only takes effect after clear(). save()
 * builds the text through csvText() and hands it to NewFile.
 */
#include "app/PlotSeries.h"

#include "platform/NewFile.h"

#include <charconv>
#include <ctime>
#include <filesystem>

namespace {

// An empty optional becomes an empty field. std::to_chars gives the shortest text that reads back
// as the same double, so 0.5 is written "0.5".
std::string decimal(const std::optional<double>& value) {
    if (!value)
        return "";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, *value);
    return std::string(buffer, result.ptr);
}

} // namespace

void PlotSeries::clear() {
    m_points.clear();
    m_names.clear();
    m_states.clear();
}

void PlotSeries::add(const MeasureSet& set) {
    // State 0 and the obstruction state are skipped: for four names with obstruction 2, the states
    // are 1 and 3.
    if (m_points.empty()) {
        m_names.clear();
        m_states.clear();
        for (int state = 1; state < static_cast<int>(set.stateNames.size()); ++state) {
            if (state == set.obstructionState)
                continue;
            m_states.push_back(state);
            m_names.push_back(set.nameOf(state));
        }
    }
    Point point;
    point.iteration = set.iteration;
    // A state the report has no count for is written as 0, so each point has one count per name.
    for (const int state : m_states)
        point.cells.push_back(static_cast<std::size_t>(state) < set.cellsPerState.size()
                                  ? set.cellsPerState[static_cast<std::size_t>(state)]
                                  : 0);
    point.sortingIndex = set.sortingIndex;
    point.heterotypicShare = set.heterotypicShare;
    point.correlationLength = set.correlation.xiE;
    point.msd = set.msd.all;
    m_points.push_back(std::move(point));
}

std::string PlotSeries::csvText() const {
    std::string text = "iteration";
    for (const std::string& name : m_names) {
        // Names come from rule files; quote any that would split the row.
        const bool quote = name.find_first_of(",\"\n\r") != std::string::npos;
        std::string field = name;
        if (quote) {
            field.clear();
            for (const char c : name)
                field += c == '"' ? std::string("\"\"") : std::string(1, c);
            field = "\"" + field + "\"";
        }
        text += ",cells:" + field;
    }
    text += ",sorting_index,heterotypic_share,xi_e,msd\n";
    for (const Point& point : m_points) {
        text += std::to_string(point.iteration);
        for (const int count : point.cells)
            text += "," + std::to_string(count);
        // Missing figures leave empty fields between commas, so every row has as many fields as
        // the header.
        text += "," + decimal(point.sortingIndex) + "," + decimal(point.heterotypicShare) + "," +
                decimal(point.correlationLength) + "," + decimal(point.msd) + "\n";
    }
    return text;
}

std::string PlotSeries::save(const std::string& directory, std::string& message) const {
    const std::time_t now = std::time(nullptr);
    std::string path;
    std::string reason;
    if (!NewFile::write(directory, "zorvane2d", "", "csv", now, csvText(), path, reason)) {
        // The name in the message is built from the same time as the write.
        message = "Could not write " + (std::filesystem::path(directory) / NewFile::name("zorvane2d", "", "csv", now)).string() +
                  ": " + reason;
        return "";
    }
    return path;
}
