#pragma once

#include "rules/CompiledNode.h"

#include <string>
#include <vector>

class RuleSet;

// Matches a tokenized statement against a template table and resolves every
// name and number in it against the name tables of the rule set.
class StatementParser {
public:
    explicit StatementParser(const RuleSet& ruleSet);

    // On failure writes one message (starting with the statement's text) and
    // returns false.
    [[nodiscard]] bool parse(CompiledNode& node, const std::vector<CompiledNode>& templates,
               std::string& errorText) const;

    // Whether a literal slot names a field zone (a whole number 0 .. 5).
    static bool isFieldReference(float value);

private:
    bool resolve(CompiledNode& node, int slot, const std::string& entry) const;
    // The checks that depend on the matched statement; also settles what
    // the statement's texts still left open (operator, daughter side).
    [[nodiscard]] bool checkAfterMatching(CompiledNode& node, std::string& errorText) const;

    const RuleSet& ruleSet;
};
