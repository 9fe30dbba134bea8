#include "rules/RuleFile.h"

#include <filesystem>
#include <fstream>

bool readTextFile(const std::string& fileName, std::string& text)
{
    std::error_code error;
    if (std::filesystem::is_directory(fileName, error))
        return false;
    std::ifstream file(fileName);
    if (!file)
        return false;
    std::string joined;
    std::string line;
    while (std::getline(file, line)) {
        joined += line;
        joined += "\n";
    }
    if (file.bad())
        return false;
    while (!joined.empty() && joined.back() == '\n')
        joined.pop_back();
    text = std::move(joined);
    return true;
}
