/*
 * Turns a Petri world into a JSON report and prints that report as text tables. worldReport counts
 * cells and area per state and membrane units per ordered pair of states, and can add one record
 * per cell. writeReportTable reads back the same keys, so the two must agree on names. The world
 * is taken by non-const reference because its membranes are rebuilt before they are read.
 */
#include "tools/zvr/WorldReport.h"

#include "world/Petri.h"

#include <iomanip>
#include <map>
#include <string>
#include <vector>

nlohmann::ordered_json worldReport(Petri& world, bool withCells)
{
    const std::vector<std::string>& names = world.rules().stateNames;
    // A state with no name is shown as its number: state 7 with five names gives "7".
    const auto nameOf = [&names](int state) {
        return state >= 0 && static_cast<std::size_t>(state) < names.size() ? names[static_cast<std::size_t>(state)]
                                                                          : std::to_string(state);
    };

    nlohmann::ordered_json report;
    report["iteration"] = world.iteration();
    report["cells"] = world.cells().size();

    nlohmann::ordered_json states = nlohmann::ordered_json::object();
    // Listing states with zero counts fixes the row order to the rules' order, since ordered_json
    // keeps insertion order. States added later follow at the end.
    for (std::size_t s = 1; s < names.size(); ++s)
        states[names[s]] = {{"cells", 0}, {"area", 0}};
    for (const auto& cell : world.cells()) {
        auto& entry = states[nameOf(cell->state())];
        // A state without a row above (the medium's, or one the rules do not
        // have) gets one when a cell is in it, so that no cell goes uncounted.
        if (!entry.is_object())
            entry = {{"cells", 0}, {"area", 0}};
        // value() reads the current count, which starts at zero.
        entry["cells"] = entry.value("cells", 0) + 1;
        entry["area"] = entry.value("area", 0) + static_cast<int>(cell->area());
    }
    report["states"] = states;

    // Rebuilt first so the membrane counts match the current cells.
    world.rebuildMembranes();
    std::map<std::string, int> units;
    for (const auto& cell : world.cells()) {
        const std::string own = nameOf(cell->state());
        for (const MembraneEntry& entry : cell->membranes().entries)
            units[own + "|" + nameOf(entry.other->state())] += entry.count;
    }
    nlohmann::ordered_json membranes = nlohmann::ordered_json::object();
    for (const auto& [pair, count] : units)
        membranes[pair] = count;
    report["membranes"] = membranes;

    if (withCells) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& cell : world.cells()) {
            nlohmann::ordered_json variables = nlohmann::ordered_json::object();
            const std::vector<std::string>& variableNames = world.rules().variableNames;
            // The loop stops at the shorter of the two lists, so a value without a name is left
            // out.
            for (std::size_t i = 0; i < variableNames.size() && i < cell->variables().size(); ++i)
                variables[variableNames[i]] = cell->variables()[i];
            list.push_back({{"id", cell->id()},
                            {"state", nameOf(cell->state())},
                            {"area", static_cast<int>(cell->area())},
                            {"x", cell->centroid().x},
                            {"y", cell->centroid().y},
                            {"parent", cell->parentId()},
                            {"birth", cell->birthIteration()},
                            {"variables", variables}});
        }
        report["cellList"] = list;
    }
    return report;
}

// Columns have fixed widths, so a state name over 28 characters or a pair over 44 pushes the
// numbers to the right.
void writeReportTable(std::ostream& out, const nlohmann::ordered_json& report)
{
    out << "iteration " << report["iteration"].get<int>() << ": " << report["cells"].get<int>() << " cells\n";
    out << "  " << std::left << std::setw(28) << "state" << std::right << std::setw(8) << "cells" << std::setw(10)
        << "area" << "\n";
    for (const auto& [name, entry] : report["states"].items())
        out << "  " << std::left << std::setw(28) << name << std::right << std::setw(8) << entry["cells"].get<int>()
            << std::setw(10) << entry["area"].get<int>() << "\n";
    out << "  " << std::left << std::setw(44) << "membranes" << std::right << std::setw(10) << "units" << "\n";
    for (const auto& [pair, count] : report["membranes"].items())
        out << "  " << std::left << std::setw(44) << pair << std::right << std::setw(10) << count.get<int>() << "\n";
    // The cell table appears only for a report built with withCells.
    if (report.contains("cellList")) {
        out << "  " << std::right << std::setw(8) << "id" << "  " << std::left << std::setw(20) << "state"
            << std::right << std::setw(6) << "area" << std::setw(10) << "x" << std::setw(10) << "y" << std::setw(8)
            << "parent" << std::setw(8) << "birth" << "\n";
        for (const auto& cell : report["cellList"]) {
            // x and y are printed with two decimals, and defaultfloat restores normal notation for
            // the columns after them.
            out << "  " << std::right << std::setw(8) << cell["id"].get<int>() << "  " << std::left << std::setw(20)
                << cell["state"].get<std::string>() << std::right << std::setw(6) << cell["area"].get<int>()
                << std::setw(10) << std::fixed << std::setprecision(2) << cell["x"].get<double>() << std::setw(10)
                << cell["y"].get<double>() << std::defaultfloat << std::setw(8) << cell["parent"].get<int>()
                << std::setw(8) << cell["birth"].get<int>() << "\n";
        }
    }
}
