#pragma once

#include "rules/Rule.h"

#include <string>
#include <vector>

// The rules of one state, in text order. Index 0 (the medium) stays empty.
struct StateRules {
    std::string name;
    std::vector<Rule> rules;
};
