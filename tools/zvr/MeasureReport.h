#pragma once

#include "world/MeasureSet.h"

#include <nlohmann/json.hpp>

#include <ostream>

// The `measures` object of a zvr report: every measure under its JSON name,
// null where the measure's denominator is zero.
nlohmann::ordered_json measuresJson(const MeasureSet& set);

// One short line of the main measures, for the plain reports.
void writeMeasureLine(std::ostream& out, const MeasureSet& set);
