/*
 * Writes the --cells-csv table: the header names the fixed columns and then each declared
 * variable, and each row joins a cell's fields from the world with the place CellGeometry computes
 * for the same cell index. Header and rows both follow the order of userVariableNames, so the
 * columns line up.
 */
#include "tools/zvr/CellTable.h"

#include "tools/zvr/CsvText.h"
#include "world/CellGeometry.h"
#include "world/Petri.h"

#include <array>
#include <charconv>
#include <string>

namespace {

// The shortest text that reads back as the same number.
template <typename Number>
std::string number(Number value)
{
    // 32 characters are room for any float or double that to_chars writes in shortest form, so the
    // returned pointer marks the end of the text.
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

} // namespace

void CellTable::writeHeader(std::ostream& out, const Petri& world)
{
    out << "iteration,index,id,state,area,perimeter,centroid_x,centroid_y,x,y,parent,birth";
    for (const std::string& name : world.rules().userVariableNames)
        out << ',' << csvField(name);
    out << '\n';
}

void CellTable::writeRows(std::ostream& out, const Petri& world)
{
    const RuleSet& rules = world.rules();
    std::vector<int> columns;
    for (const std::string& name : rules.userVariableNames)
        columns.push_back(rules.variableIndex(name));
    const CellGeometry geometry(world);
    const std::vector<CellPlace>& places = geometry.places();
    for (std::size_t i = 0; i < world.cells().size(); ++i) {
        const Cell& cell = *world.cells()[i];
        out << world.iteration() << ',' << i + 1 << ',' << cell.id() << ',' << csvField(world.stateNameOf(cell.state()))
            << ',' << static_cast<int>(cell.area()) << ',' << places[i].perimeter << ','
            << number(places[i].x) << ',' << number(places[i].y) << ',' << number(cell.centroid().x) << ','
            << number(cell.centroid().y) << ',' << cell.parentId() << ',' << cell.birthIteration();
        for (const int index : columns) {
            out << ',';
            if (index >= 0 && static_cast<std::size_t>(index) < cell.variables().size())
                out << number(cell.variables()[static_cast<std::size_t>(index)]);
        }
        out << '\n';
    }
}
