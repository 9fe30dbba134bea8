/*
 * Checks the text compileListing builds from rule lines, the failing line index and the compiler's
 * message. Each line before the failing one is marked COMPILED, the failing one ERROR, and the
 * message follows after the **** marker and a blank line.
 */
#include "rules/CompileListing.h"
#include "rules/RuleSet.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(CompileListing, SuccessShowsTheEditorMessage)
{
    EXPECT_EQ(compileListing({"STATE A"}, -1, ""), "Compiled Succesfully");
}

TEST(CompileListing, FailureListsTheLinesUpToTheFailingOne)
{
    RuleSet rules;
    rules.loadText("STATE A\n:: DIE\n:: FOO\n:: END");
    std::string error;
    int line = -1;
    EXPECT_FALSE(rules.compile(error, line));
    EXPECT_EQ(compileListing(rules.ruleLines, line, error),
              "COMPILED:   STATE A\n"
              "COMPILED:   :: DIE\n"
              "ERROR   :   :: FOO\n"
              "****    :   FOO: Syntax error with tag.\n"
              "\n");
}

// Only two lines are the user's, yet the failing index is 2: after a failed compile ruleLines
// still holds the appended built-in state lines, so the listing can show the built-in line that
// clashed.
TEST(CompileListing, ErrorInTheBuiltInLinesListsThemToo)
{
    RuleSet rules;
    rules.loadText("STATE A\nADHESIONS");
    std::string error;
    int line = -1;
    EXPECT_FALSE(rules.compile(error, line));
    EXPECT_EQ(compileListing(rules.ruleLines, line, error),
              "COMPILED:   STATE A\n"
              "COMPILED:   ADHESIONS\n"
              "ERROR   :   STATE Default_Blue\n"
              "****    :   There can be only one STATE section.\n"
              "\n");
}

// With no failing line (-1) but a message, no rule lines are listed, only the message and the
// closing blank line.
TEST(CompileListing, MessageWithoutLineHasNoListedLines)
{
    EXPECT_EQ(compileListing({"a", "b"}, -1, "No STATE section was found.\n"),
              "****    :   No STATE section was found.\n\n");
}

} // namespace
