#pragma once

#include <string>

// Appends the rule-language syntax guide shown beside the rule editor, one
// line break after each of its lines.
void buildSyntaxGuide(std::string& text);
