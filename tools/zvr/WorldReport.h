#pragma once

#include <nlohmann/json.hpp>

#include <ostream>

class Petri;

// The figures `zvr run` reports about the dish: the iteration, the number
// of cells, cells and area per state, and the membrane units between states
// from a fresh membrane rebuild; optionally every cell. The members keep
// the order in which they are written.
nlohmann::ordered_json worldReport(Petri& world, bool withCells);

// The same figures as a readable table.
void writeReportTable(std::ostream& out, const nlohmann::ordered_json& report);
