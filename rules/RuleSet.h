#pragma once

#include "rules/CompiledNode.h"
#include "rules/GapJunctionTable.h"
#include "rules/StateRules.h"

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class Cell;
class RuleWorld;

// The rule language of the model: keeps the rule text as lines, compiles it
// into name tables, per-state rules and the adhesion and gap-junction
// tables, and runs one cell's rules per evaluate() call.
class RuleSet {
public:
    RuleSet();

    // Replaces ruleLines by the text split at line feeds (carriage returns
    // dropped; a final line feed adds no empty line).
    void loadText(const std::string& text);

    // Compiles ruleLines. True on success, with `message` and errorLine
    // untouched; a failure sets `message` to exactly one message and
    // errorLine to the 0-based line it concerns or -1. The caller sets
    // errorLine to -1 first.
    [[nodiscard]] bool compile(std::string& message, int& errorLine);

    // Convenience: loadText + compile (errorLine set to -1 first).
    [[nodiscard]] bool compileText(const std::string& text, std::string& message, int& errorLine);

    // Name lookups of the last compile; -1 when the name is not declared.
    int stateIndex(const std::string& name) const;
    int variableIndex(const std::string& name) const;
    int gradientIndex(const std::string& name) const;
    int vectorIndex(const std::string& name) const;

    // Runs the rules of the cell's current state once (only valid after a
    // successful compile). Writes trace lines when tracing is true.
    void evaluate(Cell& cell, RuleWorld& world, std::ostream& trace, bool tracing) const;

    // Text, as loaded (the built-in lines are appended during a compile and
    // removed again when it succeeds).
    std::vector<std::string> ruleLines;

    // Name tables filled by each compile.
    std::vector<std::string> stateNames;
    std::map<std::string, int> stateNameMap;
    std::vector<std::string> userVariableNames;
    std::vector<std::string> gradientNames;
    std::map<std::string, int> gradientMap;
    std::vector<std::string> vectorNames;
    std::map<std::string, int> vectorMap;
    std::vector<std::string> variableNames;
    std::map<std::string, int> variableMap;

    // Compiled rules, one entry per state index.
    std::vector<StateRules> stateRules;

    // adhesionMatrix[s][t]: energy between neighbouring sites of different
    // owners in states s and t; selfAdhesion[s]: between sites of one cell.
    std::vector<std::vector<float>> adhesionMatrix;
    std::vector<float> selfAdhesion;
    // gapJunctionTable[a][b][k]: coupling of variable k between states a and b.
    GapJunctionTable gapJunctionTable;

    // Section ranges (first, last line index); (-1, -1) when absent.
    std::pair<int, int> stateSection{-1, -1};
    std::pair<int, int> adhesionSection{-1, -1};
    std::pair<int, int> gapJunctionSection{-1, -1};
    bool hasAdhesions = false;
    bool hasGapJunctions = false;

    // Fixed vocabulary, built at construction.
    std::vector<CompiledNode> conditionTemplates;
    std::vector<CompiledNode> commandTemplates;
};
