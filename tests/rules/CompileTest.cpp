/*
 * Exercises RuleSet's compiler: loadText splits text into ruleLines, and compile or compileText
 * builds the state, variable, gradient and vector name tables, each state's compiled rules, the
 * adhesion matrix and the gap-junction table. Small helpers compile or fail the test, and fetch
 * the first condition or command of a state's first rule. A parameterized suite checks how each
 * statement's slots resolve to literals, field references, variables, G_VARs, V_VARs or states.
 * The remaining tests cover built-in states, section order, defaults, recompiling, the table type
 * itself, and very large or arbitrary input.
 */
#include "lattice/CellVariables.h"
#include "rules/RuleSet.h"
#include "rules/RuleVocabulary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Compiles text and fails the test with the message if it does not compile.
void compileOrFail(RuleSet& rules, const std::string& text)
{
    std::string error;
    int line = -1;
    // ASSERT_TRUE inside a void helper returns only from the helper. The message joins the
    // compiler's error with the line it reported.
    ASSERT_TRUE(rules.compileText(text, error, line)) << error << " at line " << line;
}

const CompiledNode& onlyCommand(const RuleSet& rules, const std::string& state)
{
    // at() makes a state without rules, or a rule without commands, throw instead of reading out
    // of bounds. An unknown state gives -1, which the size_t cast turns into a huge index that
    // at() also rejects.
    const auto& stateRules = rules.stateRules.at(static_cast<std::size_t>(rules.stateIndex(state)));
    return stateRules.rules.at(0).commands.at(0);
}

const CompiledNode& onlyCondition(const RuleSet& rules, const std::string& state)
{
    const auto& stateRules = rules.stateRules.at(static_cast<std::size_t>(rules.stateIndex(state)));
    return stateRules.rules.at(0).conditions.at(0);
}

TEST(LoadText, SplitsAtLineFeedsAndDropsCarriageReturns)
{
    RuleSet rules;
    rules.loadText("");
    EXPECT_TRUE(rules.ruleLines.empty());
    // Empty text gives no lines, and a trailing line feed adds no empty last line. An empty line
    // between two others is kept.
    rules.loadText("a\n");
    EXPECT_EQ(rules.ruleLines, (Names{"a"}));
    rules.loadText("a\n\nb");
    EXPECT_EQ(rules.ruleLines, (Names{"a", "", "b"}));
    // Every carriage return is dropped, not only one before a line feed, so "STATE\r A" becomes
    // "STATE A".
    rules.loadText("STATE\r A\r\nDIE\r\n");
    EXPECT_EQ(rules.ruleLines, (Names{"STATE A", "DIE"}));
    rules.loadText("x");
    EXPECT_EQ(rules.ruleLines, (Names{"x"})); // the previous lines are gone
}

TEST(Compile, EmptyTextGivesTheBuiltInStates)
{
    RuleSet rules;
    compileOrFail(rules, "");
    // Even empty text compiles. The compiler appends the built-in state lines and compiles them
    // after MEDIUM, which always takes index 0.
    EXPECT_EQ(rules.stateNames, (Names{"MEDIUM", "Default_Blue", "Default_Yellow", "OBSTRUCTION"}));
    EXPECT_EQ(rules.stateIndex("Default_Blue"), 1);
    EXPECT_EQ(rules.stateIndex("Default_Yellow"), 2);
    EXPECT_EQ(rules.stateIndex("OBSTRUCTION"), 3);
    EXPECT_EQ(rules.stateIndex("Nowhere"), -1);
    ASSERT_EQ(rules.stateRules.size(), 4u);
    // MEDIUM's entry in stateRules has an empty name and no rules, while each appended state has
    // exactly one rule.
    EXPECT_TRUE(rules.stateRules[0].rules.empty());
    EXPECT_EQ(rules.stateRules[0].name, "");
    for (std::size_t s = 1; s < 4; ++s) {
        EXPECT_EQ(rules.stateRules[s].name, rules.stateNames[s]);
        EXPECT_EQ(rules.stateRules[s].rules.size(), 1u);
    }
    EXPECT_EQ(rules.stateRules[1].rules[0].conditions.size(), 1u);
    EXPECT_EQ(rules.stateRules[1].rules[0].commands.size(), 2u);
    EXPECT_EQ(rules.stateRules[3].rules[0].conditions.size(), 0u);
    EXPECT_EQ(rules.stateRules[3].rules[0].commands.size(), 1u);
    // The first 20 variables are the fixed names in the order of fixedVariableNames, so the first
    // user variable gets index 20.
    ASSERT_EQ(rules.variableNames.size(), 20u);
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_EQ(rules.variableNames[i], fixedVariableNames[i]);
    EXPECT_TRUE(rules.ruleLines.empty()); // built-in lines removed again
    EXPECT_FALSE(rules.hasAdhesions);
    EXPECT_FALSE(rules.hasGapJunctions);
}

TEST(Compile, BuiltInStatesComeAfterTheUserStates)
{
    RuleSet rules;
    compileOrFail(rules, "STATE A\nSTATE B");
    // User states come right after MEDIUM in text order, and the built-in ones follow them. On
    // success ruleLines holds only the user's lines again.
    EXPECT_EQ(rules.stateNames, (Names{"MEDIUM", "A", "B", "Default_Blue", "Default_Yellow", "OBSTRUCTION"}));
    EXPECT_EQ(rules.ruleLines, (Names{"STATE A", "STATE B"}));
}

TEST(Compile, FailureKeepsTheBuiltInLinesAtTheEnd)
{
    RuleSet rules;
    std::string error;
    int line = -1;
    EXPECT_FALSE(rules.compileText("STATE A\n:: FOO", error, line));
    // On failure the appended lines stay: 2 user lines plus 6 built-in ones make 8. The built-in
    // block starts at index 2 and ends with its RGB line.
    ASSERT_EQ(rules.ruleLines.size(), 8u);
    EXPECT_EQ(rules.ruleLines[2], "STATE Default_Blue");
    EXPECT_EQ(rules.ruleLines[7], "RGB(227,226,255);");
}

TEST(Compile, RecompilingRebuildsEveryTable)
{
    RuleSet rules;
    compileOrFail(rules, "U_VAR u\nG_VAR g\nV_VAR v\nSTATE A\n:: DIE");
    // The second compile starts from scratch, so names declared only by the first text are gone
    // and their lookups return -1.
    compileOrFail(rules, "");
    EXPECT_TRUE(rules.userVariableNames.empty());
    EXPECT_TRUE(rules.gradientNames.empty());
    EXPECT_TRUE(rules.vectorNames.empty());
    EXPECT_EQ(rules.variableNames.size(), 20u);
    EXPECT_EQ(rules.stateNames.size(), 4u);
    EXPECT_EQ(rules.gradientIndex("g"), -1);
}

TEST(Compile, DeclarationsOnlyTextCompiles)
{
    RuleSet rules;
    // Remarks after //, blank or tab-only lines and extra spaces around a declaration are ignored.
    compileOrFail(rules, "// my rules\n\nU_VAR count\n  G_VAR   signal  // a gradient\nV_VAR dir\n\t\n");
    EXPECT_EQ(rules.userVariableNames, (Names{"count"}));
    EXPECT_EQ(rules.gradientNames, (Names{"signal"}));
    EXPECT_EQ(rules.vectorNames, (Names{"dir"}));
    // User variables are numbered after the 20 fixed ones, so count is 20. Gradients and vectors
    // have tables of their own, each starting at 0.
    EXPECT_EQ(rules.variableIndex("count"), 20);
    EXPECT_EQ(rules.variableIndex("GOAL_AREA"), 15);
    EXPECT_EQ(rules.gradientIndex("signal"), 0);
    EXPECT_EQ(rules.vectorIndex("dir"), 0);
    EXPECT_EQ(rules.variableNames.size(), 21u);
}

TEST(Compile, DeclarationKeywordNeedsNoBlankAndLowerCaseIsNotReserved)
{
    RuleSet rules;
    // The keyword is matched as a prefix, so U_VARcount declares count. Only upper-case MEDIUM is
    // the medium; "medium" becomes a new state at index 1.
    compileOrFail(rules, "U_VARcount\nSTATE medium\nSTATE Growing");
    EXPECT_EQ(rules.userVariableNames, (Names{"count"}));
    EXPECT_EQ(rules.stateIndex("medium"), 1);
    EXPECT_EQ(rules.stateIndex("Growing"), 2);
}

TEST(Compile, UnreservedInternalNameAsUserVariableTakesItsOwnIndex)
{
    RuleSet rules;
    // An internal name that is not reserved may be declared. It then takes the next user index,
    // 20, and a command writing it refers to that index.
    compileOrFail(rules, "U_VAR PP_SCALED_WIDTH\nSTATE A\n:: PP_SCALED_WIDTH=3");
    EXPECT_EQ(rules.variableIndex("PP_SCALED_WIDTH"), 20);
    const CompiledNode& node = onlyCommand(rules, "A");
    EXPECT_TRUE(node.isVariable[FIRST_PARAMETER]);
    EXPECT_EQ(node.indices[FIRST_PARAMETER], 20);
}

TEST(Compile, RuleLineForms)
{
    RuleSet rules;
    // This text yields four rules: a condition with a command, a bare DIE line read as a command,
    // a lone :: that makes an empty rule, and two ;-separated conditions with two commands and a
    // trailing remark. The remark-only line adds no rule, and a U_VAR after a state is still
    // accepted.
    compileOrFail(rules, "STATE A\n"
                         "ENTERING_STATE :: DIE\n"
                         "DIE\n"
                         "   // only a remark\n"
                         "::\n"
                         "ENTERING_STATE; !ENTERING_STATE; :: RGB(1,2,3); END; // trailing\n"
                         "U_VAR u\n");
    const auto& rulesOfA = rules.stateRules[1].rules;
    ASSERT_EQ(rulesOfA.size(), 4u);
    EXPECT_EQ(rulesOfA[0].conditions.size(), 1u);
    EXPECT_EQ(rulesOfA[0].commands.size(), 1u);
    EXPECT_EQ(rulesOfA[1].conditions.size(), 0u);
    EXPECT_EQ(rulesOfA[1].commands.size(), 1u);
    EXPECT_EQ(rulesOfA[2].conditions.size(), 0u);
    EXPECT_EQ(rulesOfA[2].commands.size(), 0u);
    ASSERT_EQ(rulesOfA[3].conditions.size(), 2u);
    EXPECT_FALSE(rulesOfA[3].conditions[0].negated);
    EXPECT_TRUE(rulesOfA[3].conditions[1].negated);
    ASSERT_EQ(rulesOfA[3].commands.size(), 2u);
    EXPECT_EQ(rulesOfA[3].commands[1].text, "END");
}

TEST(Compile, SectionsInEitherOrderBeforeTheStates)
{
    // ADHESIONS and GAP_JUNCTIONS may come in either order and may name states and a U_VAR
    // declared later. Both texts have four lines before STATE A, so stateSection starts at 4 in
    // each.
    for (const char* text : {"ADHESIONS\n<A,B>(1)\nGAP_JUNCTIONS\n<A,B,u>(2)\nSTATE A\nSTATE B\nU_VAR u",
                             "GAP_JUNCTIONS\n<A,B,u>(2)\nADHESIONS\n<A,B>(1)\nSTATE A\nSTATE B\nU_VAR u"}) {
        RuleSet rules;
        compileOrFail(rules, text);
        EXPECT_TRUE(rules.hasAdhesions);
        EXPECT_TRUE(rules.hasGapJunctions);
        EXPECT_EQ(rules.adhesionMatrix[1][2], 1.0f);
        // A, B and u resolve to 1, 2 and 20, so the entry sets coupling (1,2,20) to 2.
        EXPECT_EQ(rules.gapJunctionTable.coupling(1, 2, 20), 2.0f);
        EXPECT_EQ(rules.stateSection.first, 4);
    }
}

TEST(Compile, AdhesionsHeaderAloneIsNoError)
{
    RuleSet rules;
    compileOrFail(rules, "ADHESIONS\nSTATE A");
    EXPECT_TRUE(rules.hasAdhesions);
    // A header with no entries still marks the section as present, and its range is recorded as
    // {0,0}.
    EXPECT_EQ(rules.adhesionSection, (std::pair<int, int>{0, 0}));
}

TEST(AdhesionTables, DefaultsWithoutSection)
{
    RuleSet rules;
    // Without an ADHESIONS section the defaults apply: 4 between distinct states, -6.5 on the
    // diagonal, 2.4 for any pair with MEDIUM (MEDIUM with itself included), and -20 self adhesion
    // for every state. The gap table is sized to the states and variables but has no entries.
    compileOrFail(rules, "STATE A\nSTATE B");
    const auto a = static_cast<std::size_t>(rules.stateIndex("A"));
    const auto b = static_cast<std::size_t>(rules.stateIndex("B"));
    const std::size_t n = rules.stateNames.size();
    ASSERT_EQ(rules.adhesionMatrix.size(), n);
    EXPECT_EQ(rules.adhesionMatrix[a][b], 4.0f);
    EXPECT_EQ(rules.adhesionMatrix[a][a], -6.5f);
    EXPECT_EQ(rules.adhesionMatrix[a][0], 2.4f);
    EXPECT_EQ(rules.adhesionMatrix[0][a], 2.4f);
    EXPECT_EQ(rules.adhesionMatrix[0][0], 2.4f);
    ASSERT_EQ(rules.selfAdhesion.size(), n);
    for (float value : rules.selfAdhesion)
        EXPECT_EQ(value, -20.0f);
    ASSERT_EQ(rules.gapJunctionTable.size(), n);
    EXPECT_EQ(rules.gapJunctionTable.variableCount(), rules.variableNames.size());
    EXPECT_TRUE(rules.gapJunctionTable.empty());
}

TEST(AdhesionTables, EntriesAreAppliedBothWaysAndLaterOnesWin)
{
    RuleSet rules;
    // SELF in either position sets selfAdhesion, not the matrix, and MEDIUM sets row and column 0.
    // Spaces inside the brackets and text after the closing parenthesis are ignored. The later
    // <B,A>(7) overrides <A,B>(1.5) both ways.
    compileOrFail(rules, "ADHESIONS\n"
                         "<A,B>(1.5)\n"
                         "<A,SELF>(-10)\n"
                         "<SELF,B>(-11)\n"
                         "<A,MEDIUM>(3)\n"
                         "< B , A > ( 7 ) trailing text\n"
                         "// remark\n"
                         "STATE A\nSTATE B");
    const auto a = static_cast<std::size_t>(rules.stateIndex("A"));
    const auto b = static_cast<std::size_t>(rules.stateIndex("B"));
    EXPECT_EQ(rules.adhesionMatrix[a][b], 7.0f);
    EXPECT_EQ(rules.adhesionMatrix[b][a], 7.0f);
    EXPECT_EQ(rules.selfAdhesion[a], -10.0f);
    EXPECT_EQ(rules.selfAdhesion[b], -11.0f);
    EXPECT_EQ(rules.adhesionMatrix[a][0], 3.0f);
    EXPECT_EQ(rules.adhesionMatrix[0][a], 3.0f);
    // B's diagonal keeps its default -6.5 because the SELF entry wrote selfAdhesion instead.
    EXPECT_EQ(rules.adhesionMatrix[b][b], -6.5f);
}

TEST(GapJunctionTables, EntryCouplesTheVariableBothWays)
{
    RuleSet rules;
    // u is the second U_VAR, so its index is 21. The entry sets (A,B) and (B,A) at 21 only,
    // leaving w's index 20 and the diagonal at 0.
    compileOrFail(rules, "U_VAR w\nU_VAR u\nGAP_JUNCTIONS\n<A,B,u>(0.2)\nSTATE A\nSTATE B");
    const auto a = static_cast<std::size_t>(rules.stateIndex("A"));
    const auto b = static_cast<std::size_t>(rules.stateIndex("B"));
    EXPECT_EQ(rules.gapJunctionTable.coupling(a, b, 21), 0.2f);
    EXPECT_EQ(rules.gapJunctionTable.coupling(b, a, 21), 0.2f);
    EXPECT_EQ(rules.gapJunctionTable.coupling(a, b, 20), 0.0f);
    EXPECT_EQ(rules.gapJunctionTable.coupling(a, a, 21), 0.0f);
}

// One parameterized case: declarations placed before STATE A, the single rule line, whether the
// node checked is the rule's first condition or first command, and the expected kind, comparison
// code, negation and slot flags.
struct NodeCase {
    const char* declarations;
    const char* line; // a rule line of state A
    bool isCondition;
    StatementKind kind;
    // The cases use 0 for [a,b], 1 for [a,b), 2 for (a,b], 3 for (a,b), 4 for a single value or
    // empty square brackets, and -1 for a statement with no bracketed part.
    int comparison;
    bool negated;
    // Expected flags, one character per slot: 'L' literal, 'F' field reference,
    // 'V' variable, 'G' G_VAR, 'W' V_VAR, 'S' state, '.' none.
    const char* kinds;
};

// Lets gtest name a failing case by its rule line.
void PrintTo(const NodeCase& c, std::ostream* os) { *os << c.line; }

class CompiledNodes : public ::testing::TestWithParam<NodeCase> {};

TEST_P(CompiledNodes, ResolveEachSlotToItsKind)
{
    const NodeCase& c = GetParam();
    RuleSet rules;
    // The declarations come before STATE A, so every name they declare is known when the rule line
    // is compiled.
    compileOrFail(rules, std::string(c.declarations) + "\nSTATE A\n" + c.line);
    const CompiledNode& node = c.isCondition ? onlyCondition(rules, "A") : onlyCommand(rules, "A");
    EXPECT_EQ(node.kind, c.kind);
    EXPECT_EQ(static_cast<int>(node.comparison), c.comparison);
    EXPECT_EQ(node.negated, c.negated);
    for (std::size_t slot = 0; slot < 8; ++slot) {
        char kind = '.';
        // The flags are tested in this order, so a slot that is both a field reference and a
        // literal reads as 'F'. The check below requires every field reference to also be a
        // literal.
        if (node.isFieldRef[slot])
            kind = 'F';
        else if (node.isLiteral[slot])
            kind = 'L';
        else if (node.isVariable[slot])
            kind = 'V';
        else if (node.isGVar[slot])
            kind = 'G';
        else if (node.isVVar[slot])
            kind = 'W';
        else if (node.isStateName[slot])
            kind = 'S';
        EXPECT_EQ(kind, c.kinds[slot]) << "slot " << slot;
        if (kind == 'F') {
            EXPECT_TRUE(node.isLiteral[slot]) << "a field reference is a literal too";
        }
    }
}

//                                                       slots: N T R L C 1 2 3
INSTANTIATE_TEST_SUITE_P(
    Statements, CompiledNodes,
    ::testing::Values(
        NodeCase{"", "FIELD[0,2] :: END", true, StatementKind::Field, 0, false, ".....FF."},
        NodeCase{"", "FIELD[2] :: END", true, StatementKind::Field, 4, false, ".....F.."},
        NodeCase{"", "!FIELD(1,3) :: END", true, StatementKind::Field, 3, true, ".....FF."},
        NodeCase{"", "FIELD[1,3) :: END", true, StatementKind::Field, 1, false, ".....FF."},
        NodeCase{"", "FIELD(1,3] :: END", true, StatementKind::Field, 2, false, ".....FF."},
        NodeCase{"", "FIELD_EDGES{2}[1,3] :: END", true, StatementKind::FieldEdges, 0, false, "....FLL."},
        NodeCase{"", "ADJ_CELLS{MEDIUM}[1] :: END", true, StatementKind::AdjacentCells, 4, false, "....SL.."},
        NodeCase{"", "ADJ_CELLS[1,GOAL_AREA) :: END", true, StatementKind::AdjacentCells, 1, false, ".....LV."},
        NodeCase{"", "ADJ_MEMBRANES_PERCENT{MEDIUM}[50,100] :: END", true, StatementKind::AdjacentMembranesPercent, 0, false, "....SLL."},
        NodeCase{"U_VAR count", "count[2,5] :: END", true, StatementKind::VariableComparison, 0, false, ".V...LL."},
        NodeCase{"U_VAR count\nG_VAR g", "count[0,g] :: END", true, StatementKind::VariableComparison, 0, false, ".V...LG."},
        NodeCase{"G_VAR g", "g(0.5,ACTUAL_AREA] :: END", true, StatementKind::VariableComparison, 2, false, ".G...LV."},
        NodeCase{"", "3[1,INF] :: END", true, StatementKind::VariableComparison, 0, false, ".L...LL."},
        NodeCase{"", "POISSON[TYPICAL_AREA] :: END", true, StatementKind::Poisson, 4, false, ".....V.."},
        NodeCase{"", "ENTERING_STATE :: END", true, StatementKind::EnteringState, -1, false, "........"},
        NodeCase{"", "ADJ_MEMBRANES[1,INF] :: END", true, StatementKind::AdjacentMembranes, 0, false, ".....LL."},
        // A kind name written as the tag matches the comparison by its text and names no value.
        NodeCase{"", "UDGV[1] :: END", true, StatementKind::KindNameComparison, 4, false, ".....L.."},
        // A U_VAR named like a command is compared, not checked as that command.
        NodeCase{"U_VAR SET_VEC", "SET_VEC[7] :: END", true, StatementKind::VariableComparison, 4, false, ".V...L.."},
        NodeCase{"", "!END", false, StatementKind::End, -1, true, "........"},
        NodeCase{"", "DIE", false, StatementKind::Die, -1, false, "........"},
        NodeCase{"", "RGB(1,2,RED)", false, StatementKind::Rgb, 3, false, ".....LLV"},
        NodeCase{"V_VAR v\nU_VAR u", "v*=u", false, StatementKind::Assignment, 0, false, ".....W.V"},
        NodeCase{"V_VAR v\nV_VAR w", "v-=w", false, StatementKind::Assignment, 0, false, ".....W.W"},
        NodeCase{"V_VAR v", "v/=0", false, StatementKind::Assignment, 0, false, ".....W.L"},
        NodeCase{"", "GOAL_AREA=60", false, StatementKind::Assignment, 0, false, ".....V.L"},
        NodeCase{"", "RED+=ACTUAL_AREA", false, StatementKind::Assignment, 0, false, ".....V.V"},
        NodeCase{"V_VAR v", "SET_VEC{v}[3]", false, StatementKind::SetVector, 4, false, "....WF.."},
        NodeCase{"V_VAR v", "SET_VEC{v}[1,2]", false, StatementKind::SetVector, 0, false, "....WLL."},
        NodeCase{"V_VAR v\nU_VAR u", "SET_VEC{v}[u]", false, StatementKind::SetVector, 4, false, "....WV.."},
        NodeCase{"V_VAR v\nG_VAR g", "SET_VEC{v}[g]", false, StatementKind::SetVector, 4, false, "....WG.."},
        NodeCase{"V_VAR v", "SET_VEC{v}[MEDIUM]", false, StatementKind::SetVector, 4, false, "....WS.."},
        NodeCase{"V_VAR v", "MIGRATE[v,2,45]", false, StatementKind::Migrate, 0, false, ".....WLL"},
        NodeCase{"V_VAR v\nU_VAR u", "MIGRATE[v,u]", false, StatementKind::Migrate, 0, false, ".....WV."},
        NodeCase{"V_VAR v", "MOD_PP_LOCATION[v,2]", false, StatementKind::ModifyPresumedLocation, 0, false, ".....WL."},
        NodeCase{"G_VAR g", "EMIT{g}", false, StatementKind::Emit, -1, false, "....G..."},
        NodeCase{"", "MITOSIS", false, StatementKind::Mitosis, -1, false, "........"},
        NodeCase{"", "MITOSIS[]", false, StatementKind::Mitosis, 4, false, "........"},
        NodeCase{"V_VAR v\nSTATE B", "MITOSIS{B}[v,30,CCW]", false, StatementKind::Mitosis, 0, false, "....SWL."},
        NodeCase{"V_VAR v\nU_VAR u", "MITOSIS[v,u,CW]", false, StatementKind::Mitosis, 0, false, ".....WV."},
        NodeCase{"U_VAR u", "SET_RAND{u}(1,GOAL_AREA]", false, StatementKind::SetRandom, 2, false, "....VLV."},
        NodeCase{"", "CHANGE_STATE{MEDIUM}", false, StatementKind::ChangeState, -1, false, "....S..."},
        NodeCase{"", "FIELD_ACTIVE[1]", false, StatementKind::FieldActive, 4, false, ".....L.."},
        NodeCase{"", "ADJUST_PP_SCALE[0.5]", false, StatementKind::AdjustPresumedScale, 4, false, ".....L.."}));

TEST(CompiledNodes, LiteralValuesAndIndices)
{
    RuleSet rules;
    // V_VAR a is 0 and v is 1, while STATE A is 1 as the first user state. So the curly parameter
    // and the first parameter both hold 1, but from different tables.
    compileOrFail(rules, "V_VAR a\nV_VAR v\nSTATE A\nSTATE B\n:: MITOSIS{A}[v,-1.5e1,CCW]\n"
                         "STATE C\n3[1,INF] :: END");
    const CompiledNode& mitosis = onlyCommand(rules, "B");
    EXPECT_EQ(mitosis.indices[CURLY_BRACKET_PARAMETER], 1);
    EXPECT_EQ(mitosis.indices[FIRST_PARAMETER], 1);
    // -1.5e1 parses as -15, with index -1 because it names no table entry. CCW stays as slot text
    // and also sets the daughter side.
    EXPECT_EQ(mitosis.literalValues[SECOND_PARAMETER], -15.0f);
    EXPECT_EQ(mitosis.indices[SECOND_PARAMETER], -1);
    EXPECT_EQ(mitosis.slotText(THIRD_PARAMETER), "CCW");
    EXPECT_EQ(mitosis.daughterSide, DaughterSide::CounterClockwise);
    const CompiledNode& comparison = onlyCondition(rules, "C");
    EXPECT_EQ(comparison.literalValues[TAG], 3.0f);
    // INF is stored as the largest finite float, 3.4028235e38, not as infinity.
    EXPECT_EQ(comparison.literalValues[SECOND_PARAMETER], 3.4028235e38f);
}

TEST(CompiledNodes, OperatorsAndSidesAreSettledAtCompileTime)
{
    RuleSet rules;
    // Assignment operators and MITOSIS sides are resolved into enums while compiling. A MITOSIS
    // without a side, with or without other parameters, is Random, and a non-assignment command
    // has AssignmentOperator::None.
    compileOrFail(rules, "V_VAR v\nSTATE A\n:: RED=1; RED+=1; RED-=1; RED*=1; RED/=1; MITOSIS[v,0,CW]; "
                         "MITOSIS[v]; MITOSIS");
    const std::vector<CompiledNode>& commands = rules.stateRules[1].rules.at(0).commands;
    ASSERT_EQ(commands.size(), 8u);
    const AssignmentOperator operators[] = {AssignmentOperator::Set, AssignmentOperator::Add,
                                            AssignmentOperator::Subtract, AssignmentOperator::Multiply,
                                            AssignmentOperator::Divide};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(commands[i].assignment, operators[i]) << commands[i].text;
    EXPECT_EQ(commands[5].daughterSide, DaughterSide::Clockwise);
    EXPECT_EQ(commands[6].daughterSide, DaughterSide::Random);
    EXPECT_EQ(commands[7].daughterSide, DaughterSide::Random);
    EXPECT_EQ(commands[7].assignment, AssignmentOperator::None);
}

} // namespace

namespace {

TEST(CompileRobustness, ThousandsOfLinesAndVeryLongLines)
{
    // 5000 rule lines plus one line of 200000 DIE commands check that size alone neither fails the
    // compile nor drops rules, which gives 5001 rules.
    std::string text = "U_VAR n\nSTATE A\n";
    for (int i = 0; i < 5000; ++i)
        text += "n[" + std::to_string(i) + "] :: n+=1; RGB(1,2,3)\n";
    std::string longLine = "::";
    for (int i = 0; i < 200000; ++i)
        longLine += "DIE;";
    text += longLine + "\n";
    RuleSet rules;
    compileOrFail(rules, text);
    const auto& rulesOfA = rules.stateRules[1].rules;
    ASSERT_EQ(rulesOfA.size(), 5001u);
    EXPECT_EQ(rulesOfA.back().commands.size(), 200000u);

    std::string error;
    int line = -1;
    // A line of a million '(' fails at index 1 with the bracket message, which is preceded by the
    // offending text. A million ';' after :: give an empty token, so nothing precedes the colon.
    EXPECT_FALSE(rules.compileText("STATE A\n" + std::string(1000000, '('), error, line));
    EXPECT_EQ(line, 1);
    const std::string message = ": Improper number of brackets/parenthesis.\n";
    ASSERT_GT(error.size(), message.size());
    EXPECT_EQ(error.substr(error.size() - message.size()), message);
    EXPECT_EQ(error.substr(0, 3), "(((");
    EXPECT_FALSE(rules.compileText("STATE A\n::" + std::string(1000000, ';'), error, line));
    EXPECT_EQ(error, ": Defective token.\n");
}

TEST(CompileRobustness, ThousandsOfStates)
{
    // As many states as a text may declare.
    const int n = maxDeclaredStates;
    // Declares maxDeclaredStates states, s0 to s(n-1), each changing to the next, with the last
    // wrapping round to s0.
    const std::string last = "s" + std::to_string(n - 1);
    std::string text = "U_VAR u\nGAP_JUNCTIONS\n<s1," + last + ",u>(0.5)\nADHESIONS\n<s7,s8>(1)\n";
    for (int i = 0; i < n; ++i)
        text += "STATE s" + std::to_string(i) + "\n:: CHANGE_STATE{s" + std::to_string((i + 1) % n) + "}\n";
    RuleSet rules;
    compileOrFail(rules, text);
    const auto states = static_cast<std::size_t>(n);
    ASSERT_EQ(rules.stateNames.size(), states + 4);
    // s(i) is index i+1. The last state, at index n, therefore targets s0 at 1, s7 and s8 are 8
    // and 9, and the gap entry couples 2 with n at u's index 20.
    EXPECT_EQ(rules.stateRules[states].rules[0].commands[0].indices[CURLY_BRACKET_PARAMETER], 1);
    EXPECT_EQ(rules.adhesionMatrix[8][9], 1.0f);
    EXPECT_EQ(rules.gapJunctionTable.coupling(2, states, 20), 0.5f);
    EXPECT_EQ(rules.gapJunctionTable.coupling(states, 2, 20), 0.5f);
    // states - 1 is s(n-2), which has no entry.
    EXPECT_EQ(rules.gapJunctionTable.coupling(2, states - 1, 20), 0.0f);
}

TEST(GapJunctionTable, ReadsAsAFullTableOfZerosWithItsEntries)
{
    GapJunctionTable table;
    // A table for 3 states and 22 variables. Each set with a state or variable index out of range
    // is ignored.
    table.reset(3, 22);
    table.set(1, 2, 21, 0.25f);
    table.set(1, 2, 3, 0.5f);
    table.set(1, 2, 21, 0.75f); // a later entry wins
    table.set(5, 0, 0, 1.0f);   // outside the table: ignored
    table.set(0, 0, 22, 1.0f);  // likewise
    ASSERT_EQ(table.size(), 3u);
    for (std::size_t a = 0; a < 4; ++a)
        for (std::size_t b = 0; b < 4; ++b)
            for (std::size_t k = 0; k < 23; ++k) {
                // Only (1,2) has entries: 0.75 at 21, after overriding 0.25, and 0.5 at 3. Reads
                // beyond the 3 states or 22 variables return 0 like unset ones.
                const float expected = a == 1 && b == 2 ? (k == 21 ? 0.75f : k == 3 ? 0.5f : 0.0f) : 0.0f;
                EXPECT_EQ(table.coupling(a, b, k), expected) << a << " " << b << " " << k;
            }
    // The pair's entries by variable, and the whole table in order.
    ASSERT_EQ(table.couplings(1, 2).size(), 2u);
    // couplings lists a pair's entries by ascending variable. It is one-way, so (2,1) is empty,
    // and an out-of-range pair is empty too.
    EXPECT_EQ(table.couplings(1, 2)[0].variable, 3u);
    EXPECT_EQ(table.couplings(1, 2)[1].variable, 21u);
    EXPECT_TRUE(table.couplings(2, 1).empty());
    EXPECT_TRUE(table.couplings(7, 1).empty());
    table.set(0, 2, 5, 2.0f);
    // As expected here, entries lists pairs by state, so (0,2) comes before (1,2)'s two entries.
    const std::vector<GapJunctionTable::Entry> entries = table.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].a, 0u);
    EXPECT_EQ(entries[0].variable, 5u);
    EXPECT_EQ(entries[1].variable, 3u);
    EXPECT_EQ(entries[2].variable, 21u);
    EXPECT_EQ(entries[2].value, 0.75f);
    // reset drops every entry and takes the new variable count.
    table.reset(2, 20);
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.coupling(1, 2, 21), 0.0f);
    EXPECT_EQ(table.variableCount(), 20u);
}

TEST(CompileRobustness, ArbitraryBytesNeverCrash)
{
    // Control characters, bytes above 127 and NULs are just characters.
    std::string text = "STATE A\n";
    // Appends all 256 byte values, NUL and line feed included, after STATE A. The compile must
    // fail with a non-empty message ending in a line feed.
    for (int c = 0; c < 256; ++c)
        text += static_cast<char>(c);
    RuleSet rules;
    std::string error;
    int line = -1;
    EXPECT_FALSE(rules.compileText(text, error, line));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.back(), '\n');
}

} // namespace
