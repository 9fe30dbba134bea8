#pragma once

#include <string>
#include <vector>

// What the rule editor's message box shows after a compile: on success
// "Compiled Succesfully"; on failure the lines up to the failing one, that
// one marked, and the message.
std::string compileListing(const std::vector<std::string>& ruleLines, int errorLine,
                           const std::string& errorText);
