#pragma once

#include "lattice/CellVariables.h"
#include "rules/CompiledNode.h"

#include <ostream>

class Cell;
class RuleSet;
class RuleWorld;

// One evaluation of a cell's rules: the conditions, the commands and the
// trace lines of the monitored cell.
class RuleInterpreter {
public:
    RuleInterpreter(const RuleSet& ruleSet, Cell& cell, RuleWorld& world, std::ostream& trace,
                    bool tracing);

    void run();

private:
    bool condition(const CompiledNode& node);
    // Tests x against the node's bounds in its bracket form.
    bool compare(const CompiledNode& node, float x);
    // Runs one command; true when it ends the evaluation of the cell.
    bool command(const CompiledNode& node);
    void assign(const CompiledNode& node);
    void assignVector(const CompiledNode& node);
    void assignScalar(const CompiledNode& node);
    void setVector(const CompiledNode& node);
    void mitosis(const CompiledNode& node);

    float parameter(const CompiledNode& node, int slot) const;
    bool given(const CompiledNode& node, int slot) const;
    float& variable(int index);
    VectorValue& vectorAt(int index);
    const std::string& variableName(int index) const;
    const std::string& vectorName(int index) const;
    const std::string& gradientName(int index) const;
    const std::string& stateName(int index) const;
    void clampColour();

    const RuleSet& ruleSet;
    Cell& cell;
    RuleWorld& world;
    std::ostream& trace;
    bool tracing;
    float spareVariable = 0.0f;
    VectorValue spareVector;
};
