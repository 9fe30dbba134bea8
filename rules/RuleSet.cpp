/*
 * Connects the rule text to its compiler and interpreter. loadText splits the text into ruleLines,
 * compile hands the whole set to a RuleCompiler, and evaluate builds a fresh RuleInterpreter over
 * the compiled tables for each cell run. The name lookups read the maps that a compile fills.
 */
#include "rules/RuleSet.h"

#include "rules/RuleCompiler.h"
#include "rules/RuleInterpreter.h"
#include "rules/RuleVocabulary.h"

#include <sstream>

RuleSet::RuleSet()
    : conditionTemplates(makeConditionTemplates()), commandTemplates(makeCommandTemplates())
{
}

void RuleSet::loadText(const std::string& text)
{
    ruleLines.clear();
    std::string line;
    for (char c : text) {
        // A carriage return is dropped wherever it stands, not only before a line feed.
        if (c == '\r')
            continue;
        if (c == '\n') {
            ruleLines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    // Text without a final line feed keeps its last line. Empty text yields no lines, while
    // "a\n\nb" yields three, the middle one empty.
    if (!line.empty())
        ruleLines.push_back(line);
}

bool RuleSet::compile(std::string& message, int& errorLine)
{
    RuleCompiler compiler(*this);
    return compiler.run(message, errorLine);
}

bool RuleSet::compileText(const std::string& text, std::string& message, int& errorLine)
{
    loadText(text);
    errorLine = -1;
    return compile(message, errorLine);
}

namespace {

int find(const std::map<std::string, int>& map, const std::string& name)
{
    const auto found = map.find(name);
    return found == map.end() ? -1 : found->second;
}

} // namespace

int RuleSet::stateIndex(const std::string& name) const { return find(stateNameMap, name); }
int RuleSet::variableIndex(const std::string& name) const { return find(variableMap, name); }
int RuleSet::gradientIndex(const std::string& name) const { return find(gradientMap, name); }
int RuleSet::vectorIndex(const std::string& name) const { return find(vectorMap, name); }

void RuleSet::evaluate(Cell& cell, RuleWorld& world, std::ostream& trace, bool tracing) const
{
    RuleInterpreter interpreter(*this, cell, world, trace, tracing);
    interpreter.run();
}
