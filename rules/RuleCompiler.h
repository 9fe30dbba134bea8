#pragma once

#include <string>
#include <utility>
#include <vector>

class RuleSet;

// The compile driver: runs the declaration passes, the section and state
// block search, the statement parser and the table sections over the lines
// of a rule set, and stops at the first error.
class RuleCompiler {
public:
    explicit RuleCompiler(RuleSet& ruleSet);

    // Compiles ruleSet.ruleLines. False on failure, with the one error
    // message in `message` and the line in errorLine; both are left as they
    // were on success.
    [[nodiscard]] bool run(std::string& message, int& errorLine);

private:
    struct DeclarationMessages;

    bool fail(const std::string& message, int line);
    bool isUserVariable(const std::string& name) const;
    bool collectDeclarations(const DeclarationMessages& kind, std::vector<std::string>& names);
    bool checkFirstSection();
    bool findSection(const std::string& word, const std::string& otherA,
                     const std::string& otherB, const std::string& duplicateMessage,
                     std::pair<int, int>& range);
    void findStateBlocks();
    bool compileStateBlock(int blockNumber, int first, int last);
    bool compileRuleLine(const std::string& line, int lineIndex, int stateIndex);
    void setTableDefaults();
    bool compileAdhesionEntry(const std::string& line, int lineIndex);
    bool compileGapJunctionEntry(const std::string& line, int lineIndex);
    // The names between "<" and ">" and the text between "(" and ")" of a
    // section entry whose brackets have been counted; false with the order
    // message when they stand out of order.
    bool splitSectionEntry(const std::string& entry, int lineIndex, std::vector<std::string>& names,
                           std::string& valueText);
    // The value of a section entry; `kind` names the section in the messages.
    bool readEntryValue(const std::string& entry, const std::string& valueText, const std::string& kind,
                        int lineIndex, float& value);
    std::vector<std::string> namesDeclaredBy(const std::string& keyword) const;

    RuleSet& ruleSet;
    std::vector<std::string>& lines;
    std::vector<bool> skipped;
    std::vector<std::pair<int, int>> stateBlocks;
    std::string errorText;
    int errorLine = -1;
};
