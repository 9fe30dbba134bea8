/*
 * Runs table-driven checks on StatementTokenizer. tokenizeStatement cuts a CompiledNode's text
 * into eight slots, or it fails with "statement: message" for the first fault it meets.
 * tokenizePart splits a text at semicolons into nodes. Each case prints as its statement through
 * PrintTo, so a failing parameter is named by its text.
 */
#include "rules/StatementTokenizer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

struct SlotCase {
    const char* statement;
    // NOT, TAG, RIGHT, LEFT, CURLY, FIRST, SECOND, THIRD
    std::array<const char*, 8> slots;
};

// gtest finds this overload by argument-dependent lookup and uses it to name each parameter.
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.statement; }

class TokenizerSlots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(TokenizerSlots, CutsTheStatementIntoItsSlots)
{
    const SlotCase& c = GetParam();
    CompiledNode node;
    node.text = c.statement;
    std::string error;
    ASSERT_TRUE(StatementTokenizer::tokenizeStatement(node, error)) << error;
    EXPECT_EQ(error, "");
    // Every slot is compared, so each empty expectation is checked against "" as well.
    for (int slot = 0; slot < statementSlotCount; ++slot)
        EXPECT_EQ(node.slotText(slot), c.slots[static_cast<std::size_t>(slot)])
            << "slot " << slot << " of " << c.statement;
}

// Blanks are dropped, and a missing bracket side stays "". An assignment becomes MATH with "]" and
// "[", then target, operator and rest, as in "x-=y/=z" giving x, "-=", "y/=z". Text after a curly
// parameter with no bracket is dropped, as in "X{a}junk".
INSTANTIATE_TEST_SUITE_P(
    Statements, TokenizerSlots,
    ::testing::Values(
        SlotCase{"ENTERING_STATE", {"", "ENTERING_STATE", "", "", "", "", "", ""}},
        SlotCase{"!ADJ_CELLS{Default_Blue}[1,3]", {"!", "ADJ_CELLS", "]", "[", "Default_Blue", "1", "3", ""}},
        SlotCase{"GOAL_AREA=60", {"", "MATH", "]", "[", "", "GOAL_AREA", "=", "60"}},
        SlotCase{"GOAL_AREA = 60", {"", "MATH", "]", "[", "", "GOAL_AREA", "=", "60"}},
        SlotCase{"a=b+=c", {"", "MATH", "]", "[", "", "a=b", "+=", "c"}},
        SlotCase{"A==B", {"", "MATH", "]", "[", "", "A", "=", "=B"}},
        SlotCase{"x-=y/=z", {"", "MATH", "]", "[", "", "x", "-=", "y/=z"}},
        // Operators are searched in a fixed order, not by position.
        SlotCase{"a*=b-=c", {"", "MATH", "]", "[", "", "a*=b", "-=", "c"}},
        SlotCase{"FIELD[]", {"", "FIELD", "]", "[", "", "", "", ""}},
        SlotCase{"FIELD[0,1,]", {"", "FIELD", "]", "[", "", "0", "1", ""}},
        SlotCase{"FIELD(0]", {"", "FIELD", "]", "(", "", "0", "", ""}},
        SlotCase{"FIELD[0)", {"", "FIELD", ")", "[", "", "0", "", ""}},
        SlotCase{"RGB ( 1 , 2 , 3 )", {"", "RGB", ")", "(", "", "1", "2", "3"}},
        SlotCase{"MITOSIS{B}[v,30,CCW]", {"", "MITOSIS", "]", "[", "B", "v", "30", "CCW"}},
        SlotCase{"EMIT{g}", {"", "EMIT", "", "", "g", "", "", ""}},
        // A closing bracket before the opening one stays in the tag; the
        // parameters are everything after the opening bracket.
        SlotCase{"A]b[c,d", {"", "A]b", "]", "[", "", "c", "d", ""}},
        SlotCase{"!!END", {"!", "!END", "", "", "", "", "", ""}},
        SlotCase{"X{a}junk", {"", "X", "", "", "a", "", "", ""}}));

struct ErrorCase {
    const char* statement;
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.statement; }

class TokenizerErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(TokenizerErrors, ReportsTheFirstFaultInCheckOrder)
{
    const ErrorCase& c = GetParam();
    CompiledNode node;
    node.text = c.statement;
    std::string error;
    // EXPECT rather than ASSERT, so the message is still compared when the call wrongly succeeds.
    EXPECT_FALSE(StatementTokenizer::tokenizeStatement(node, error));
    EXPECT_EQ(error, c.message);
}

// The message's prefix is the statement with its blanks removed and a leading "!" dropped, as in
// "!X}a" giving "X}a"; an empty or "!"-only statement leaves an empty prefix.
INSTANTIATE_TEST_SUITE_P(
    Statements, TokenizerErrors,
    ::testing::Values(
        ErrorCase{"!", ": Defective token.\n"},
        ErrorCase{"", ": Defective token.\n"},
        ErrorCase{" \t ", ": Defective token.\n"},
        ErrorCase{"RGB(1,2,3", "RGB(1,2,3: Missing ']' or ')' in token.\n"},
        ErrorCase{"X{a}{b}", "X{a}{b}: Improper number of brackets/parenthesis.\n"},
        ErrorCase{"X[1][2]", "X[1][2]: Improper number of brackets/parenthesis.\n"},
        ErrorCase{"A[1]{b}", "A[1]{b}: Out of place brackets in token.\n"},
        ErrorCase{"X{a", "X{a: Extraneous '{' or '}' in token.\n"},
        ErrorCase{"!X}a", "X}a: Extraneous '{' or '}' in token.\n"},
        ErrorCase{"X}a{", "X}a{: Mismatched '{' in token.\n"},
        ErrorCase{"X{}", "X{}: Empty '{' parameter.\n"},
        ErrorCase{"X[1)(", "X[1)(: Extraneous '[' or '(' in token.\n"},
        ErrorCase{"X[1])", "X[1]): Extraneous ']' or ')' in token.\n"},
        ErrorCase{"X1]", "X1]: Missing '[' or '(' in token.\n"},
        ErrorCase{"X(1", "X(1: Missing ']' or ')' in token.\n"},
        ErrorCase{"FIELD[0,,1]", "FIELD[0,,1]: Missing Value or Variable inside brackets.\n"},
        ErrorCase{"FIELD[,]", "FIELD[,]: Missing Value or Variable inside brackets.\n"},
        ErrorCase{"FIELD[0,1,2,3]", "FIELD[0,1,2,3]: Too many commas inside brackets.\n"},
        ErrorCase{"ADJ_CELLS { A } [ 1 ,, 2 ]", "ADJ_CELLS{A}[1,,2]: Missing Value or Variable inside brackets.\n"},
        ErrorCase{"E{a[}]", "E{a[}]: Out of place brackets in token.\n"}));

TEST(TokenizerPart, SplitsStatementsAtSemicolons)
{
    std::vector<CompiledNode> nodes;
    std::string error;
    // A trailing semicolon adds no empty node.
    ASSERT_TRUE(StatementTokenizer::tokenizePart("RGB(131,196,242); GOAL_AREA=60;", nodes, error));
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].text, "RGB(131,196,242)");
    EXPECT_EQ(nodes[1].text, "GOAL_AREA=60");

    nodes.clear();
    ASSERT_TRUE(StatementTokenizer::tokenizePart("DIE ;  END", nodes, error));
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].text, "DIE "); // kept as cut, blanks and all
    EXPECT_EQ(nodes[1].text, "END");

    nodes.clear();
    // An empty part succeeds and yields no nodes.
    ASSERT_TRUE(StatementTokenizer::tokenizePart("", nodes, error));
    EXPECT_TRUE(nodes.empty());
}

TEST(TokenizerPart, EmptyStatementBetweenSemicolonsIsDefective)
{
    std::vector<CompiledNode> nodes;
    std::string error;
    // A blank statement between two semicolons fails with an empty prefix, unlike the nothing
    // after a final semicolon.
    EXPECT_FALSE(StatementTokenizer::tokenizePart("DIE; ;END", nodes, error));
    EXPECT_EQ(error, ": Defective token.\n");
}

} // namespace
