#pragma once

#include <nlohmann/json.hpp>

#include <ostream>

// Writes a JSON value as one line followed by a line feed, the form of
// every JSON report of zvr. Names come from rule files, which may be in any
// encoding: bytes that are not valid UTF-8 are written as U+FFFD instead of
// aborting the dump, so a report is never lost over one name. JSON has no
// NaN or infinities: they are written as the strings "NaN", "inf" and
// "-inf", so that they stay distinguishable.
void writeJsonLine(std::ostream& out, const nlohmann::json& value);
void writeJsonLine(std::ostream& out, const nlohmann::ordered_json& value);
