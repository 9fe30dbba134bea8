/*
 * Tests how the interpreter evaluates rule conditions. It covers the built-in default states, how
 * a false condition ends its own rule while later rules still run, and the bracket forms of
 * comparisons. It also covers POISSON pass rates, field zone and edge queries, neighbour and
 * membrane counts, and the exact trace line each condition writes. As in the command tests, each
 * case compiles rule text, creates a cell, evaluates it and checks the trace and the variables.
 */
#include "tests/rules/InterpreterFixture.h"

#include "lattice/RandomGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST_F(InterpreterTest, DefaultBlueColoursItselfWhenEnteringItsState)
{
    // Even empty rule text yields the built-in states. Default_Blue's rule runs only while
    // ENTERING_STATE_FLAG is set, and then it sets RGB and GOAL_AREA=60.
    ASSERT_TRUE(compile(""));
    Cell& cell = newCell("Default_Blue");
    cell.variables()[ENTERING_STATE_FLAG] = 1.0f;
    EXPECT_EQ(evaluate(cell), header(cell) +
                                  "Condition: ENTERING_STATE:  PASSED\n"
                                  "\nCommands:\n"
                                  "Command: RGB(131,196,242):    set RGB to (131, 196, 242)\n"
                                  "Command: GOAL_AREA=60:    Setting GOAL_AREA to 60.\n");
    EXPECT_TRUE(cell.customColour());
    EXPECT_EQ(cell.variables()[RED], 131.0f);
    EXPECT_EQ(cell.variables()[GREEN], 196.0f);
    EXPECT_EQ(cell.variables()[BLUE], 242.0f);
    EXPECT_EQ(cell.variables()[GOAL_AREA], 60.0f);
}

TEST_F(InterpreterTest, DefaultYellowDoesNothingOnceInItsState)
{
    ASSERT_TRUE(compile(""));
    Cell& cell = newCell("Default_Yellow");
    // With the flag clear, the only trace line is the failed condition, and neither the colour nor
    // GOAL_AREA changes. Once the flag is set, the same rule colours the cell.
    EXPECT_EQ(evaluate(cell), header(cell) + "Condition: ENTERING_STATE:  FAILED\n");
    EXPECT_FALSE(cell.customColour());
    EXPECT_EQ(cell.variables()[GOAL_AREA], 0.0f);
    cell.variables()[ENTERING_STATE_FLAG] = 1.0f;
    evaluate(cell);
    EXPECT_EQ(cell.variables()[RED], 227.0f);
    EXPECT_EQ(cell.variables()[BLUE], 98.0f);
}

TEST_F(InterpreterTest, ObstructionIsRecolouredAtEveryEvaluation)
{
    ASSERT_TRUE(compile(""));
    Cell& cell = newCell("OBSTRUCTION");
    // The OBSTRUCTION rule has no condition, so it overwrites any colour change on every
    // evaluation. The second round shows it does this again.
    for (int round = 0; round < 2; ++round) {
        cell.variables()[RED] = 1.0f;
        cell.variables()[BLUE] = 2.0f;
        evaluate(cell);
        EXPECT_EQ(cell.variables()[RED], 227.0f);
        EXPECT_EQ(cell.variables()[GREEN], 226.0f);
        EXPECT_EQ(cell.variables()[BLUE], 255.0f);
    }
}

TEST_F(InterpreterTest, NoTraceWhenTracingIsOff)
{
    ASSERT_TRUE(compile(""));
    Cell& cell = newCell("OBSTRUCTION");
    std::ostringstream trace;
    // With tracing off, nothing is written to the stream, but the commands still run.
    rules.evaluate(cell, world, trace, false);
    EXPECT_EQ(trace.str(), "");
    EXPECT_EQ(cell.variables()[RED], 227.0f);
}

TEST_F(InterpreterTest, StateOutsideTheRulesRunsNothing)
{
    ASSERT_TRUE(compile("STATE A\n:: RED=9"));
    Cell& cell = newCell("A");
    // A state index above the last state, or a negative one, runs no rules and leaves RED at 0.
    cell.variables()[CURRENT_STATE] = 99.0f;
    evaluate(cell);
    cell.variables()[CURRENT_STATE] = -1.0f;
    evaluate(cell);
    EXPECT_EQ(cell.variables()[RED], 0.0f);
}

TEST_F(InterpreterTest, NotEnteringStatePassesOnlyWhenTheFlagIsClear)
{
    // A negated condition is traced with "NOT" before its text. The rule fires while the flag is
    // clear, and once the flag is set n stays at 1.
    ASSERT_TRUE(compile("U_VAR n\nSTATE A\n!ENTERING_STATE :: n+=1"));
    Cell& cell = newCell("A");
    EXPECT_EQ(evaluate(cell), header(cell) +
                                  "Condition: NOT !ENTERING_STATE:  PASSED\n"
                                  "\nCommands:\n"
                                  "Command: n+=1:    Adding 1 to n, which is now equal to: 1.\n");
    cell.variables()[ENTERING_STATE_FLAG] = 1.0f;
    evaluate(cell);
    EXPECT_EQ(variable(cell, "n"), 1.0f);
}

TEST_F(InterpreterTest, FirstFalseConditionSkipsTheRestOfTheRuleOnly)
{
    // Conditions joined by ";" must all pass. After ENTERING_STATE fails, n[0] in the same rule is
    // not evaluated and gets no trace line, while the second rule still runs.
    ASSERT_TRUE(compile("U_VAR n\nSTATE A\nENTERING_STATE; n[0] :: n+=1\nn[0] :: n+=10"));
    Cell& cell = newCell("A");
    EXPECT_EQ(evaluate(cell), header(cell) +
                                  "Condition: ENTERING_STATE:  FAILED\n"
                                  "Condition: n[0]:  to Comparison Function: test_value = 0, a=0:   PASSED\n"
                                  "\nCommands:\n"
                                  "Command: n+=10:    Adding 10 to n, which is now equal to: 10.\n");
    EXPECT_EQ(variable(cell, "n"), 10.0f);
}

TEST_F(InterpreterTest, PoissonPassRates)
{
    ASSERT_TRUE(compile("U_VAR n\nU_VAR p\nSTATE A\nPOISSON[p] :: n+=1"));
    // The fixed seed makes the 4000 draws per case repeatable, so the rate bounds stay stable.
    randomGenerator().seed(12345);
    struct RateCase {
        float p;
        float low;
        float high;
    };
    // p of 1 passes every time, and p of 0 or below never passes. p of 4 lands near 0.25 and p of
    // 2 near 0.5. p of 0.5 must pass every time, so values between 0 and 1 behave like 1.
    for (const RateCase& c : std::vector<RateCase>{{1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f},
                                                   {4.0f, 0.2f, 0.3f}, {2.0f, 0.45f, 0.55f},
                                                   {-1.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 1.0f}}) {
        // Each case uses a fresh cell, so n starts at 0, and since every pass adds 1, n counts the
        // passes.
        Cell& cell = newCell("A");
        variable(cell, "p") = c.p;
        const int runs = 4000;
        for (int i = 0; i < runs; ++i) {
            std::ostringstream trace;
            rules.evaluate(cell, world, trace, false);
        }
        const float rate = variable(cell, "n") / static_cast<float>(runs);
        EXPECT_GE(rate, c.low) << "p = " << c.p;
        EXPECT_LE(rate, c.high) << "p = " << c.p;
    }
}

TEST_F(InterpreterTest, PoissonTrace)
{
    // POISSON[1] always passes, so this trace is deterministic even though the condition draws a
    // random number.
    ASSERT_TRUE(compile("STATE A\nPOISSON[1] :: END\n"));
    Cell& cell = newCell("A");
    EXPECT_EQ(evaluate(cell), header(cell) +
                                  "Condition: POISSON[1]:  evaluating Poisson[1]:  PASSED\n"
                                  "\nCommands:\n"
                                  "Command: END:    END. RETURN\n");
}

// One comparison: the condition text, the value placed in u, and whether the rule must fire.
// NeighbourConditions reuses this struct and ignores the value.
struct ComparisonCase {
    const char* condition;
    float value;
    bool passes;
};

void PrintTo(const ComparisonCase& c, std::ostream* os) { *os << c.condition << " with " << c.value; }

class VariableComparisons : public InterpreterTest, public ::testing::WithParamInterface<ComparisonCase> {};

TEST_P(VariableComparisons, BracketFormDecidesTheBounds)
{
    const ComparisonCase& c = GetParam();
    // five holds 5 so that a bound can be given as a variable. hit stays 0 unless the condition
    // passes.
    ASSERT_TRUE(compile(std::string("U_VAR u\nU_VAR hit\nU_VAR five\nSTATE A\n") + c.condition + " :: hit=1"));
    Cell& cell = newCell("A");
    variable(cell, "u") = c.value;
    variable(cell, "five") = 5.0f;
    evaluate(cell);
    EXPECT_EQ(variable(cell, "hit"), c.passes ? 1.0f : 0.0f);
}

// Square brackets include their bound and round ones exclude it. [3] tests equality. In u(-5) the
// range is open between -5 and 0, so -1 passes. In 2[u,3] the literal 2 is the tested value, so
// u=2.5 puts 2 below the lower bound.
INSTANTIATE_TEST_SUITE_P(
    Forms, VariableComparisons,
    ::testing::Values(ComparisonCase{"u[1,3]", 3.0f, true}, ComparisonCase{"u[1,3]", 1.0f, true},
                      ComparisonCase{"u[1,3]", 3.5f, false}, ComparisonCase{"u[1,3)", 3.0f, false},
                      ComparisonCase{"u[1,3)", 1.0f, true}, ComparisonCase{"u(1,3]", 1.0f, false},
                      ComparisonCase{"u(1,3]", 3.0f, true}, ComparisonCase{"u(1,3)", 2.0f, true},
                      ComparisonCase{"u(1,3)", 3.0f, false}, ComparisonCase{"u[3]", 3.0f, true},
                      ComparisonCase{"u[3]", 3.25f, false}, ComparisonCase{"!u[3]", 3.0f, false},
                      // Without a second bound the round forms compare with 0.
                      ComparisonCase{"u(-5)", -1.0f, true}, ComparisonCase{"u[-5)", 0.0f, false},
                      ComparisonCase{"u[0,five]", 5.0f, true}, ComparisonCase{"u[0,five)", 5.0f, false},
                      ComparisonCase{"2[u,3]", 2.0f, true}, ComparisonCase{"2[u,3]", 2.5f, false},
                      ComparisonCase{"u[0,INF]", 1e30f, true}));

TEST_F(InterpreterTest, ComparisonTraceShowsValuesBoundsAndFlag)
{
    ASSERT_TRUE(compile("U_VAR u\nSTATE A\n!u[1,3] :: END"));
    Cell& cell = newCell("A");
    variable(cell, "u") = 5.0f;
    // Negation passes because 5 lies outside [1,3]. Both bounds and comparison flag 0 for the
    // square form appear in the trace.
    EXPECT_EQ(evaluate(cell), header(cell) +
                                  "Condition: NOT !u[1,3]:  to Comparison Function: test_value = 5, a=1. b=3, "
                                  "comparison flag = 0:   PASSED\n"
                                  "\nCommands:\n"
                                  "Command: END:    END. RETURN\n");
}

TEST_F(InterpreterTest, GradientIsReadAtTheCentroidWhenEvaluated)
{
    ASSERT_TRUE(compile("G_VAR a\nG_VAR g\nU_VAR hit\nSTATE A\ng[0.5,1] :: hit+=1"));
    // g is the second G_VAR, so it reads gradients[1]. The value is fetched on every evaluation:
    // after the change to 0.2, the second pass fails and hit stays at 1.
    world.gradients = {0.0f, 0.7f};
    Cell& cell = newCell("A");
    EXPECT_EQ(evaluate(cell), header(cell) +
                                  "Condition: g[0.5,1]:  to Comparison Function: test_value = 0.7, a=0.5. b=1, "
                                  "comparison flag = 0:   PASSED\n"
                                  "\nCommands:\n"
                                  "Command: hit+=1:    Adding 1 to hit, which is now equal to: 1.\n");
    world.gradients[1] = 0.2f;
    evaluate(cell);
    EXPECT_EQ(variable(cell, "hit"), 1.0f);
}

struct FieldCase {
    const char* condition;
    int zone;
    bool passes;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.condition << " in zone " << c.zone; }

class FieldConditions : public InterpreterTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldConditions, ComparesTheZoneAtThePresumedLocation)
{
    const FieldCase& c = GetParam();
    ASSERT_TRUE(compile(std::string("U_VAR hit\nSTATE A\n") + c.condition + " :: hit=1"));
    // fieldZone is what the fixture's world reports as the zone at a queried point.
    world.fieldZone = c.zone;
    Cell& cell = newCell("A");
    cell.setPpLocation({17.5f, 3.25f});
    evaluate(cell);
    EXPECT_EQ(variable(cell, "hit"), c.passes ? 1.0f : 0.0f);
    // Exactly one query is made, and it uses the presumed location set above, not the centroid.
    ASSERT_EQ(world.fieldQueries.size(), 1u);
    EXPECT_EQ(world.fieldQueries[0], (Vec2{17.5f, 3.25f}));
}

// Zone numbers follow the same bracket rules as variable comparisons, and zone 0 is a valid value.
INSTANTIATE_TEST_SUITE_P(Zones, FieldConditions,
                         ::testing::Values(FieldCase{"FIELD[1,3]", 1, true}, FieldCase{"FIELD[1,3]", 3, true},
                                           FieldCase{"FIELD[1,3]", 4, false}, FieldCase{"FIELD(1,3)", 2, true},
                                           FieldCase{"FIELD(1,3)", 3, false}, FieldCase{"FIELD(1,3)", 1, false},
                                           FieldCase{"FIELD[2]", 2, true}, FieldCase{"!FIELD[2]", 2, false},
                                           FieldCase{"FIELD[0]", 0, true}));

TEST_F(InterpreterTest, FieldEdgesCountsEdgeSitesOfTheZone)
{
    ASSERT_TRUE(compile("U_VAR hit\nSTATE A\nFIELD_EDGES{2}[1,3] :: hit+=1\nFIELD_EDGES{4}[0] :: hit+=10"));
    // Zone 2 has 3 edge sites and zone 4 has 1. The first rule passes because 3 lies in [1,3]. The
    // second fails because 1 is not 0, and it is evaluated after the first rule's command.
    world.edgeSitesInZone = {{2, 3}, {4, 1}};
    Cell& cell = newCell("A");
    EXPECT_EQ(evaluate(cell), header(cell) +
                                  "Condition: FIELD_EDGES{2}[1,3]: db((int)cn.literal_values[CURLY_BRACKET_"
                                  "PARAMETER]) = 2   to Comparison Function: test_value = 3, a=1. b=3, "
                                  "comparison flag = 0:  PASSED\n"
                                  "\nCommands:\n"
                                  "Command: hit+=1:    Adding 1 to hit, which is now equal to: 1.\n"
                                  "Condition: FIELD_EDGES{4}[0]:  to Comparison Function: test_value = 1, a=0:  "
                                  "FAILED\n");
}

// A cell with three neighbours: the medium (5 units) and two cells of
// state B (3 and 2 units).
class NeighbourConditions : public InterpreterTest, public ::testing::WithParamInterface<ComparisonCase> {};

TEST_P(NeighbourConditions, CountNeighboursAndMembranes)
{
    const ComparisonCase& c = GetParam();
    ASSERT_TRUE(compile(std::string("U_VAR hit\nSTATE A\n") + c.condition + " :: hit=1\nSTATE B"));
    Cell& cell = newCell("A");
    Cell& first = newCell("B");
    Cell& second = newCell("B");
    // The membrane units total 10: 5 with the medium, 3 with one B cell and 2 with the other.
    cell.membranes().entries = {{&lattice->medium(), 5}, {&first, 3}, {&second, 2}};
    cell.setTouchesMedium(1);
    evaluate(cell);
    EXPECT_EQ(variable(cell, "hit"), c.passes ? 1.0f : 0.0f);
}

// ADJ_CELLS counts only the two B cells. The {MEDIUM} form counts 1 neighbour, or 5 units. The
// percent forms give 50 for both MEDIUM and B, so (50,100] fails. The negated {A}[0] fails because
// A's count is 0.
INSTANTIATE_TEST_SUITE_P(
    Membranes, NeighbourConditions,
    ::testing::Values(ComparisonCase{"ADJ_CELLS[2]", 0, true}, ComparisonCase{"ADJ_CELLS[3]", 0, false},
                      ComparisonCase{"ADJ_CELLS[1,3)", 0, true}, ComparisonCase{"ADJ_CELLS{B}[2]", 0, true},
                      ComparisonCase{"ADJ_CELLS{MEDIUM}[1]", 0, true}, ComparisonCase{"ADJ_CELLS{A}[0]", 0, true},
                      ComparisonCase{"ADJ_MEMBRANES[10]", 0, true}, ComparisonCase{"ADJ_MEMBRANES{B}[5]", 0, true},
                      ComparisonCase{"ADJ_MEMBRANES{MEDIUM}(4,6)", 0, true},
                      ComparisonCase{"ADJ_MEMBRANES_PERCENT{MEDIUM}[50,100]", 0, true},
                      ComparisonCase{"ADJ_MEMBRANES_PERCENT{B}[50]", 0, true},
                      ComparisonCase{"ADJ_MEMBRANES_PERCENT{B}(50,100]", 0, false},
                      ComparisonCase{"!ADJ_MEMBRANES_PERCENT{A}[0]", 0, false}));

TEST_F(InterpreterTest, AdjacentCellsDoNotCountTheMedium)
{
    ASSERT_TRUE(compile("U_VAR hit\nSTATE A\nADJ_CELLS[1] :: hit=1\nSTATE B"));
    Cell& cell = newCell("A");
    Cell& other = newCell("B");
    // With touchesMedium at 0, the single cell entry gives a count of 1.
    cell.membranes().entries = {{&other, 4}};
    cell.setTouchesMedium(0);
    evaluate(cell);
    EXPECT_EQ(variable(cell, "hit"), 1.0f);
}

TEST_F(InterpreterTest, MembranePercentIsTruncated)
{
    ASSERT_TRUE(compile("U_VAR hit\nSTATE A\nADJ_MEMBRANES_PERCENT{MEDIUM}[33] :: hit=1\nSTATE B"));
    Cell& cell = newCell("A");
    Cell& other = newCell("B");
    // The medium holds 1 of 3 units, which is 33.33 percent, truncated to 33, so the equality [33]
    // passes.
    cell.membranes().entries = {{&lattice->medium(), 1}, {&other, 2}};
    EXPECT_EQ(evaluate(cell), header(cell) +
                                  "Condition: ADJ_MEMBRANES_PERCENT{MEDIUM}[33]:  to Comparison Function: "
                                  "test_value = 33, a=33:   PASSED\n"
                                  "\nCommands:\n"
                                  "Command: hit=1:    Setting hit to 1.\n");
}

TEST_F(InterpreterTest, MembranePercentOfACellWithoutMembranesIsZero)
{
    ASSERT_TRUE(compile("U_VAR hit\nSTATE A\nADJ_MEMBRANES_PERCENT{MEDIUM}[0] :: hit+=1\n"
                        "ADJ_MEMBRANES_PERCENT{A}(0,100] :: hit+=10"));
    Cell& cell = newCell("A");
    // With no membranes the total is 0. The percent is reported as 0 instead of being divided out.
    ASSERT_EQ(cell.membranes().membraneTotal(), 0);
    // Both rules see 0. The first passes [0], and the second fails the open lower bound, with its
    // trace showing flag 2 for the (..] form.
    EXPECT_EQ(evaluate(cell), header(cell) +
                                  "Condition: ADJ_MEMBRANES_PERCENT{MEDIUM}[0]:  to Comparison Function: "
                                  "test_value = 0, a=0:   PASSED\n"
                                  "\nCommands:\n"
                                  "Command: hit+=1:    Adding 1 to hit, which is now equal to: 1.\n"
                                  "Condition: ADJ_MEMBRANES_PERCENT{A}(0,100]:  to Comparison Function: "
                                  "test_value = 0, a=0. b=100, comparison flag = 2:   FAILED\n");
}

TEST_F(InterpreterTest, AdjacentCellsTraceUsesOneBlank)
{
    ASSERT_TRUE(compile("STATE A\nADJ_CELLS[0] :: END"));
    Cell& cell = newCell("A");
    // Unlike the other comparison traces, ADJ_CELLS has a single blank before PASSED.
    EXPECT_EQ(evaluate(cell), header(cell) +
                                  "Condition: ADJ_CELLS[0]:  to Comparison Function: test_value = 0, a=0:  PASSED\n"
                                  "\nCommands:\n"
                                  "Command: END:    END. RETURN\n");
}

} // namespace

namespace {

// A condition whose tag is one of the template's kind names written out
// (UDGV, UDV, ...) matches the comparison template by its text alone: it
// names no value, so it never passes, and its trace ends with one blank.
TEST_F(InterpreterTest, KindNameWrittenAsATagNeverPasses)
{
    ASSERT_TRUE(compile("U_VAR hit\nSTATE A\nUDGV[0] :: hit+=1\n!UDV[0] :: hit+=10\nACTUAL_VALUE(0,5] :: hit+=100"));
    Cell& cell = newCell("A");
    // UDGV never passes, so its rule stops. The negated UDV therefore passes and only hit+=10
    // runs, and the ACTUAL_VALUE rule that follows fails in turn.
    EXPECT_EQ(evaluate(cell), header(cell) +
                                  "Condition: UDGV[0]:  FAILED\n"
                                  "Condition: NOT !UDV[0]:  PASSED\n"
                                  "\nCommands:\n"
                                  "Command: hit+=10:    Adding 10 to hit, which is now equal to: 10.\n"
                                  "Condition: ACTUAL_VALUE(0,5]:  FAILED\n");
}

} // namespace
