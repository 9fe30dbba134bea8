#pragma once

#include <string>
#include <vector>

// A field of a CSV line: as it is when plain, else in double quotes with
// each double quote doubled, so that state names with commas or quotes keep
// their columns.
std::string csvField(const std::string& text);

// The fields of one CSV line written by csvField (quoted fields included).
std::vector<std::string> csvFields(const std::string& line);
