#pragma once

#include <string>
#include <vector>

// One word as a POSIX shell reads it back unchanged: words of plain
// characters as they are, all others in single quotes with each ' written
// as '\''. A word holding a line break still reads back, but would split a
// one-command-per-line job list, so callers refuse such words first.
std::string shellQuoted(const std::string& word);

// The words quoted and joined by spaces: one command line.
std::string shellCommand(const std::vector<std::string>& words);
