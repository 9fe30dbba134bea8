#pragma once

#include <ostream>

class Petri;

// zvr run --cells-csv: one CSV row per cell per report, for analysis in
// other programs. Columns:
//   iteration, index (the cell's label in --labels pictures: its place in
//   the cell list from 1), id, state, area, perimeter (membrane units, the
//   medium included), centroid_x, centroid_y (the mean of the site centres
//   on the torus, CellGeometry), x, y (the world's own centroid, as the
//   reports list it), parent, birth, then one column per declared variable
//   (U_VAR) under its name.
class CellTable {
public:
    // The header line, line feed included.
    static void writeHeader(std::ostream& out, const Petri& world);
    // A row per cell of the world as it stands.
    static void writeRows(std::ostream& out, const Petri& world);
};
