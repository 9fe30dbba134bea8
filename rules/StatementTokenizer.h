#pragma once

#include "rules/CompiledNode.h"

#include <string>
#include <vector>

// Cuts one part of a rule line (conditions or commands) into statements and
// each statement into its eight slot texts, checking the brackets.
class StatementTokenizer {
public:
    // Appends one node per statement of the part. On the first faulty
    // statement writes its message to errorText and returns false.
    [[nodiscard]] static bool tokenizePart(const std::string& part, std::vector<CompiledNode>& nodes,
                             std::string& errorText);

    // Fills the slot texts of a node whose text is set.
    [[nodiscard]] static bool tokenizeStatement(CompiledNode& node, std::string& errorText);
};
