/*
 * Formats a compile result for display as a listing of rule lines.
 */
#include "rules/CompileListing.h"

std::string compileListing(const std::vector<std::string>& ruleLines, int errorLine,
                           const std::string& errorText)
{
    if (errorText.empty())
        return "Compiled Succesfully";
    std::string listing;
    if (errorLine >= 0) {
        const auto last = static_cast<std::size_t>(errorLine);
        for (std::size_t i = 0; i <= last && i < ruleLines.size(); ++i) {
            listing += i == last ? "ERROR   :   " : "COMPILED:   ";
            listing += ruleLines[i];
            listing += "\n";
        }
    }
    listing += "****    :   ";
    listing += errorText;
    listing += "\n";
    return listing;
}
