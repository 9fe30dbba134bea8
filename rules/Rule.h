#pragma once

#include "rules/CompiledNode.h"

#include <vector>

// One rule line: when every condition holds, the commands run in order.
struct Rule {
    std::vector<CompiledNode> conditions;
    std::vector<CompiledNode> commands;
};
