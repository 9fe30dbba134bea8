#pragma once

#include <string>

// Reads a rule file the way the program loads one: its lines joined with
// "\n", trailing line breaks removed. False, with the text untouched, when
// the file cannot be read (also for a directory).
bool readTextFile(const std::string& fileName, std::string& text);
