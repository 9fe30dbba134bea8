#pragma once

#include <sstream>
#include <string>
#include <vector>

// The lines of a text, without their line ends.
inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> list;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        list.push_back(line);
    return list;
}

// The comma-separated fields of one table line, a trailing empty field
// included (the tables the tests read quote nothing).
inline std::vector<std::string> commaFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream stream(line);
    std::string field;
    while (std::getline(stream, field, ','))
        fields.push_back(field);
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}
