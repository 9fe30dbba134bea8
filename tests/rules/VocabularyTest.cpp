/*
 * Checks the vocabulary a default-built RuleSet starts with. The condition and command templates
 * must come in table order, each with its own distinct kind, and every command must accept a
 * leading "!". The fixed name tables must agree with fixedVariableNames at the positions they map
 * to.
 */
#include "lattice/CellVariables.h"
#include "rules/RuleSet.h"
#include "rules/RuleVocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

std::vector<std::string> tagsOf(const std::vector<CompiledNode>& templates)
{
    // The first alternative in each template's TAG slot serves as its name; front() needs that
    // slot to be non-empty.
    std::vector<std::string> tags;
    for (const CompiledNode& node : templates)
        tags.push_back(node.slots[TAG].front());
    return tags;
}

TEST(Vocabulary, TemplatesInTableOrder)
{
    const RuleSet rules;
    EXPECT_EQ(tagsOf(rules.conditionTemplates),
              (std::vector<std::string>{"FIELD", "FIELD_EDGES", "POISSON", "ENTERING_STATE", "ADJ_CELLS",
                                        "ADJ_MEMBRANES", "ADJ_MEMBRANES_PERCENT", "UDGV"}));
    // The last condition accepts several tag spellings, and all of them are checked in order.
    EXPECT_EQ(rules.conditionTemplates.back().slots[TAG],
              (std::vector<std::string>{"UDGV", "UDV", "RAM_VARIABLES", "ROM_VARIABLES", "ACTUAL_VALUE"}));
    EXPECT_EQ(tagsOf(rules.commandTemplates),
              (std::vector<std::string>{"EMIT", "MIGRATE", "SET_VEC", "ADJUST_PP_SCALE", "MOD_PP_LOCATION", "RGB",
                                        "SET_RAND", "CHANGE_STATE", "MITOSIS", "FIELD_ACTIVE", "END", "DIE",
                                        "MATH"}));
    // Each template carries its own kind, which its statements take over.
    std::vector<StatementKind> kinds;
    // Kinds are gathered across both tables, so no condition may share a kind with a command
    // either.
    for (const auto* table : {&rules.conditionTemplates, &rules.commandTemplates})
        for (const CompiledNode& node : *table) {
            EXPECT_NE(node.kind, StatementKind::None) << node.slots[TAG].front();
            EXPECT_EQ(std::count(kinds.begin(), kinds.end(), node.kind), 0) << node.slots[TAG].front();
            kinds.push_back(node.kind);
        }
    // Every command accepts a leading "!".
    for (const CompiledNode& node : rules.commandTemplates)
        EXPECT_EQ(node.slots[NOT_SIGNIFIER], (std::vector<std::string>{"", "!"})) << node.slots[TAG].front();
}

TEST(Vocabulary, NamesAndCharacters)
{
    EXPECT_STREQ(reservedNames.front(), "CS_BLUE_default");
    EXPECT_STREQ(reservedNames[21], "INF");
    EXPECT_STREQ(reservedNames.back(), "MIGRATE");
    EXPECT_STREQ(forbiddenCharacters[22], "\\");
    // Internal variables fill the first entries of fixedVariableNames, in the same order.
    for (std::size_t i = 0; i < internalVariables.size(); ++i)
        EXPECT_STREQ(internalVariables[i], fixedVariableNames[i]);
    EXPECT_STREQ(romVariables[0], fixedVariableNames[ACTUAL_AREA]);
    for (std::size_t i = 0; i < ramVariables.size(); ++i)
        EXPECT_STREQ(ramVariables[i], fixedVariableNames[RED + i]);
}

} // namespace
