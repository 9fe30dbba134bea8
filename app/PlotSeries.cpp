#include "app/PlotSeries.h"

#include "platform/AtomicFile.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace {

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
        text += "," + decimal(point.sortingIndex) + "," + decimal(point.heterotypicShare) + "," +
                decimal(point.correlationLength) + "," + decimal(point.msd) + "\n";
    }
    return text;
}

std::string PlotSeries::fileName(std::time_t when) {
    char stamp[32] = "";
    std::tm local{};
    if (::localtime_r(&when, &local) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("zorvane2d-") + stamp + ".csv";
}

std::string PlotSeries::save(const std::string& directory, std::string& message) const {
    const std::string name = fileName(std::time(nullptr));
    const std::string stem = name.substr(0, name.size() - 4);
    std::filesystem::path target = std::filesystem::path(directory) / name;
    std::error_code ignored;
    // Two saves within one second would share a name; the second must not
    // replace the first.
    for (int copy = 2; std::filesystem::exists(target, ignored) && copy < 1000; ++copy)
        target = std::filesystem::path(directory) / (stem + "-" + std::to_string(copy) + ".csv");
    const std::string text = csvText();
    AtomicFile file;
    std::string reason;
    if (!file.open(target.string(), reason) || !file.write(text.data(), text.size(), reason) ||
        !file.commit(reason)) {
        message = "Could not write " + target.string() + ": " + reason;
        return "";
    }
    return target.string();
}
