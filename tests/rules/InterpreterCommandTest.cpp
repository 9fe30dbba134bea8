/*
 * Tests how the rule interpreter carries out commands. Each test compiles a short rule text,
 * creates a cell in one of its states with newCell and sets that cell's variables. It then runs
 * evaluate and compares the returned trace with header(cell) plus the expected command lines, and
 * finally checks the values the command wrote. Parameterised suites cover the scalar and vector
 * assignment operators, the SET_VEC sources and the commands that end evaluation. The fixture's
 * world records emissions and queries, so tests can also check what the interpreter asked it for.
 */
#include "tests/rules/InterpreterFixture.h"

#include "lattice/RandomGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

// The trace of a rule without conditions holding one command.
std::string commandTrace(const std::string& statement, const std::string& effect)
{
    // The heading appears once per rule, so a second command in the same rule adds only its own
    // "Command:" line. Most effects start with two blanks, which gives four blanks after the
    // colon, e.g. "Command: u=7:    Setting u to 7.".
    return "\nCommands:\nCommand: " + statement + ":  " + effect;
}

// One assignment: the statement text, the variable it writes, the value expected after clamping,
// and the exact effect text the trace must show.
struct ScalarCase {
    const char* statement;
    const char* target;
    float expected;
    const char* trace;
};

// gtest finds this overload by argument-dependent lookup and uses it to name a failing parameter
// by its statement instead of dumping raw bytes.
void PrintTo(const ScalarCase& c, std::ostream* os) { *os << c.statement; }

// Fixture that adds a ScalarCase parameter to the InterpreterTest helpers. The same pattern is
// used for every parameterised suite below.
class ScalarAssignments : public InterpreterTest, public ::testing::WithParamInterface<ScalarCase> {};

// Starting values: GOAL_AREA 60, u 4, z 0, ACTUAL_AREA 7.
TEST_P(ScalarAssignments, ApplyTheOperatorClampAndTrace)
{
    const ScalarCase& c = GetParam();
    // The rule line starts with "::", so it has no condition and its single command always runs. z
    // is never set, so it stays 0 for the division-by-variable case.
    ASSERT_TRUE(compile(std::string("U_VAR u\nU_VAR z\nSTATE A\n:: ") + c.statement));
    Cell& cell = newCell("A");
    cell.variables()[GOAL_AREA] = 60.0f;
    cell.variables()[ACTUAL_AREA] = 7.0f;
    variable(cell, "u") = 4.0f;
    // The whole trace is compared, so any change to spacing or number formatting in the
    // interpreter's messages breaks these cases.
    EXPECT_EQ(evaluate(cell), header(cell) + commandTrace(c.statement, c.trace));
    EXPECT_EQ(variable(cell, c.target), c.expected);
}

// Worked cases: 60-100 is traced as -40 and then clamped to 0 with a second line. RED=300 is
// stored as 255 but traced as 300 with no clamp line. INF is stored as the largest float and
// printed with six significant digits as 3.40282e+38. 1234567 is stored exactly but printed as
// 1.23457e+06. Dividing by z or by a literal 0 sets the target to 0 with the same message.
INSTANTIATE_TEST_SUITE_P(
    Operators, ScalarAssignments,
    ::testing::Values(
        ScalarCase{"GOAL_AREA-=100", "GOAL_AREA", 0.0f,
                   "  Subtracting 100 from GOAL_AREA, which is now equal to: -40.\n"
                   "  *** GOAL_AREA became negative and is now set to 0.\n"},
        ScalarCase{"GOAL_AREA+=1.5", "GOAL_AREA", 61.5f,
                   "  Adding 1.5 to GOAL_AREA, which is now equal to: 61.5.\n"},
        ScalarCase{"GOAL_AREA*=u", "GOAL_AREA", 240.0f, "  Multiplying GOAL_AREA by 4. Now equal to: 240.\n"},
        ScalarCase{"GOAL_AREA/=u", "GOAL_AREA", 15.0f, "  Dividing GOAL_AREA by 4. Now equal to: 15.\n"},
        ScalarCase{"GOAL_AREA/=z", "GOAL_AREA", 0.0f,
                   "  Dividing GOAL_AREA by 0. Division by zero. Setting variable to 0.\n"},
        ScalarCase{"GOAL_AREA/=0", "GOAL_AREA", 0.0f,
                   "  Dividing GOAL_AREA by 0. Division by zero. Setting variable to 0.\n"},
        ScalarCase{"u=ACTUAL_AREA", "u", 7.0f, "  Setting u to 7.\n"},
        ScalarCase{"u=-2", "u", 0.0f, "  Setting u to -2.\n  *** u became negative and is now set to 0.\n"},
        ScalarCase{"RED=300", "RED", 255.0f, "  Setting RED to 300.\n"},
        ScalarCase{"GOAL_AREA=INF", "GOAL_AREA", 3.4028235e38f, "  Setting GOAL_AREA to 3.40282e+38.\n"},
        ScalarCase{"GOAL_AREA=1234567", "GOAL_AREA", 1234567.0f, "  Setting GOAL_AREA to 1.23457e+06.\n"}));

// One vector command applied to v: its statement, the x and y expected afterwards, and the exact
// effect text.
struct VectorCase {
    const char* statement;
    float x;
    float y;
    const char* trace;
};

void PrintTo(const VectorCase& c, std::ostream* os) { *os << c.statement; }

class VectorAssignments : public InterpreterTest, public ::testing::WithParamInterface<VectorCase> {};

// Starting values: v (3, 4) with force 9, w (1, 2), u 2, z 0.
TEST_P(VectorAssignments, TouchOnlyXAndY)
{
    const VectorCase& c = GetParam();
    ASSERT_TRUE(compile(std::string("V_VAR v\nV_VAR w\nU_VAR u\nU_VAR z\nSTATE A\n:: ") + c.statement));
    Cell& cell = newCell("A");
    // The five values fill x, y, offset_angle, force and translation in that order, as the checks
    // below confirm: offset 15, force 9, translation 1.
    vector(cell, "v") = {3.0f, 4.0f, 15.0f, 9.0f, 1.0f};
    vector(cell, "w") = {1.0f, 2.0f, 0.0f, 0.0f, 0.0f};
    variable(cell, "u") = 2.0f;
    EXPECT_EQ(evaluate(cell), header(cell) + commandTrace(c.statement, c.trace));
    // Every case, division by zero included, may change only x and y. The three remaining fields
    // must keep their starting values.
    EXPECT_EQ(vector(cell, "v").x, c.x);
    EXPECT_EQ(vector(cell, "v").y, c.y);
    EXPECT_EQ(vector(cell, "v").offset_angle, 15.0f);
    EXPECT_EQ(vector(cell, "v").force, 9.0f);
    EXPECT_EQ(vector(cell, "v").translation, 1.0f);
}

// Worked case: v*=0.5 turns (3,4) into (1.5,2), and v/=2 gives the same result. The multiply and
// divide traces end with a newline followed by a blank. The two division-by-zero traces have no
// leading indentation and set both components to 0.
INSTANTIATE_TEST_SUITE_P(
    Operators, VectorAssignments,
    ::testing::Values(
        VectorCase{"v=w", 1.0f, 2.0f, "  Setting w (1,2) equal to v (3,4).\n"},
        VectorCase{"v+=w", 4.0f, 6.0f, "  Adding w (1,2) to v (3,4).v is now equal to (4,6).\n"},
        VectorCase{"v-=w", 2.0f, 2.0f, "  Subtracting w (1,2) from v (3,4).v is now equal to (2,2).\n"},
        VectorCase{"v*=u", 6.0f, 8.0f, "  Multiplying v (3,4) by u (2). v now equal to  (6,8).\n "},
        VectorCase{"v*=0.5", 1.5f, 2.0f, "  Multiplying v (3,4) by 0.5. v now equal to  (1.5,2).\n "},
        VectorCase{"v/=2", 1.5f, 2.0f, "  Dividing v (3,4) by 2. v now equal to  (1.5,2).\n "},
        VectorCase{"v/=u", 1.5f, 2.0f, "  Dividing v (3,4) by u (2). v now equal to  (1.5,2).\n "},
        VectorCase{"v/=0", 0.0f, 0.0f, "Division by 0. Setting v to (0,0).\n "},
        VectorCase{"v/=z", 0.0f, 0.0f, "z equals 0, resulting in division by 0. Setting v to (0,0).\n "}));

// Clamping runs on the colour variables even though v*=2 never touches them: RED 400 becomes 255,
// GREEN -7 becomes 0, and BLUE 30 is inside 0..255 and is kept.
TEST_F(InterpreterTest, ColoursAreClampedAfterEveryAssignment)
{
    ASSERT_TRUE(compile("V_VAR v\nSTATE A\n:: v*=2"));
    Cell& cell = newCell("A");
    cell.variables()[RED] = 400.0f;
    cell.variables()[GREEN] = -7.0f;
    cell.variables()[BLUE] = 30.0f;
    evaluate(cell);
    EXPECT_EQ(cell.variables()[RED], 255.0f);
    EXPECT_EQ(cell.variables()[GREEN], 0.0f);
    EXPECT_EQ(cell.variables()[BLUE], 30.0f);
}

TEST_F(InterpreterTest, RgbClampsAndMarksTheCustomColour)
{
    // RGB takes literals or variables. 300 clamps to 255, -5 clamps to 0, and u's 20.5 keeps its
    // fraction. The trace prints the clamped values, and the command also sets customColour.
    ASSERT_TRUE(compile("U_VAR u\nSTATE A\n:: RGB(300,-5,u)"));
    Cell& cell = newCell("A");
    variable(cell, "u") = 20.5f;
    EXPECT_EQ(evaluate(cell), header(cell) + commandTrace("RGB(300,-5,u)", "  set RGB to (255, 0, 20.5)\n"));
    EXPECT_TRUE(cell.customColour());
    EXPECT_EQ(cell.variables()[RED], 255.0f);
    EXPECT_EQ(cell.variables()[GREEN], 0.0f);
    EXPECT_EQ(cell.variables()[BLUE], 20.5f);
}

TEST_F(InterpreterTest, ColourThatIsNotANumberIsClampedToZero)
{
    // State A's rule runs two commands separated by ";". Infinity times 0 makes big NaN, so
    // RED=big must store 0. State B passes NaN straight to RGB.
    ASSERT_TRUE(compile("U_VAR big\nSTATE A\n:: big*=0; RED=big\nSTATE B\n:: RGB(big,1,2)"));
    Cell& cell = newCell("A");
    variable(cell, "big") = std::numeric_limits<float>::infinity(); // infinity times 0 is not a number
    evaluate(cell);
    EXPECT_EQ(cell.variables()[RED], 0.0f);
    Cell& other = newCell("B");
    variable(other, "big") = std::numeric_limits<float>::quiet_NaN();
    evaluate(other);
    EXPECT_EQ(other.variables()[RED], 0.0f);
}

TEST_F(InterpreterTest, SetRandDrawsBetweenTheBounds)
{
    // In state A the bounds are lo and 3 with lo set to 3, so the range is a single point and the
    // draw must be exactly 3. State B gives its bounds in reverse order, (5,1].
    ASSERT_TRUE(compile("U_VAR u\nU_VAR lo\nSTATE A\n:: SET_RAND{u}[lo,3]\nSTATE B\n:: SET_RAND{u}(5,1]"));
    Cell& same = newCell("A");
    variable(same, "lo") = 3.0f;
    EXPECT_EQ(evaluate(same), header(same) + commandTrace("SET_RAND{u}[lo,3]",
                                                          "  set u to random value between 3 and 3 (random "
                                                          "value = 3)\n"));
    EXPECT_EQ(variable(same, "u"), 3.0f);

    Cell& reversed = newCell("B");
    float lowest = 10.0f;
    float highest = 0.0f;
    // Across 500 draws the B results must stay within 1..5 and come within 0.5 of each end, so
    // reversed bounds still span the full range.
    for (int i = 0; i < 500; ++i) {
        evaluate(reversed);
        lowest = std::min(lowest, variable(reversed, "u"));
        highest = std::max(highest, variable(reversed, "u"));
    }
    EXPECT_GE(lowest, 1.0f);
    EXPECT_LE(highest, 5.0f);
    EXPECT_LT(lowest, 1.5f);
    EXPECT_GT(highest, 4.5f);
}

TEST_F(InterpreterTest, SetRandTraceShowsTheStoredValue)
{
    // TYPICAL_AREA starts unset, so only the command gives it a value.
    ASSERT_TRUE(compile("STATE A\n:: SET_RAND{TYPICAL_AREA}[10,20]"));
    Cell& cell = newCell("A");
    // The random value is not known beforehand, so the expected trace is built from the value
    // stored in the cell. The value is printed with default stream formatting, which the
    // interpreter's trace must match.
    const std::string trace = evaluate(cell);
    std::ostringstream expected;
    expected << header(cell)
             << commandTrace("SET_RAND{TYPICAL_AREA}[10,20]", "  set TYPICAL_AREA to random value between 10 and 20 "
                                                              "(random value = ")
             << cell.variables()[TYPICAL_AREA] << ")\n";
    EXPECT_EQ(trace, expected.str());
}

// A command that ends evaluation, with the effect text its trace line must end with.
struct EndingCase {
    const char* command;
    const char* trace;
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.command; }

class EndingCommands : public InterpreterTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingCommands, StopTheWholeEvaluation)
{
    const EndingCase& c = GetParam();
    // RED=5 comes before the tested command, GREEN=7 comes after it in the same rule, and a second
    // rule sets BLUE. Both later writes must be skipped. STATE B is declared so that
    // CHANGE_STATE{B} resolves.
    ASSERT_TRUE(compile(std::string("STATE A\n:: RED=5; ") + c.command + "; GREEN=7\n:: BLUE=9\nSTATE B"));
    Cell& cell = newCell("A");
    const std::string trace = evaluate(cell);
    EXPECT_EQ(cell.variables()[RED], 5.0f);
    EXPECT_EQ(cell.variables()[GREEN], 0.0f);
    EXPECT_EQ(cell.variables()[BLUE], 0.0f);
    // Only the tail of the trace is compared, because the RED=5 line comes before it.
    const std::string ending = std::string("Command: ") + c.command + ":  " + c.trace;
    // This assertion stops the test before substr, which would throw if the trace were shorter
    // than the ending.
    ASSERT_GE(trace.size(), ending.size());
    EXPECT_EQ(trace.substr(trace.size() - ending.size()), ending);
}

// !END traces exactly like END. The MITOSIS effect is the only one here with no leading
// indentation.
INSTANTIATE_TEST_SUITE_P(
    Commands, EndingCommands,
    ::testing::Values(EndingCase{"CHANGE_STATE{B}", "  Changed State to B. RETURN\n"},
                      EndingCase{"DIE", "  Set DIE flag. END.  RETURN\n"}, EndingCase{"END", "  END. RETURN\n"},
                      EndingCase{"!END", "  END. RETURN\n"},
                      EndingCase{"MITOSIS", "Set Mitosis Flag. By default, Daughter will be same state as Mother. "
                                            "A random cleavage vector will be used.  END. RETURN\n"}));

// This is the contrast to the ending commands: an ordinary command lets the next rule of the state
// run.
TEST_F(InterpreterTest, OtherCommandsLetLaterRulesRun)
{
    ASSERT_TRUE(compile("STATE A\n:: RED=5\n:: BLUE=9"));
    Cell& cell = newCell("A");
    evaluate(cell);
    EXPECT_EQ(cell.variables()[RED], 5.0f);
    EXPECT_EQ(cell.variables()[BLUE], 9.0f);
}

TEST_F(InterpreterTest, ChangeStateAndDieWriteTheirRequests)
{
    // On the first pass go is 0, so the DIE rule fails, and CHANGE_STATE writes B's index into
    // STATE_TO_CHANGE_INTO. That is only a request: the cell stays in A, so the second pass, with
    // go at 1, runs A's rules again and DIE sets DIE_FLAG to 1.
    ASSERT_TRUE(compile("U_VAR go\nSTATE A\ngo[1] :: DIE\n:: CHANGE_STATE{B}\nSTATE B"));
    Cell& cell = newCell("A");
    evaluate(cell);
    EXPECT_EQ(cell.variables()[STATE_TO_CHANGE_INTO], static_cast<float>(rules.stateIndex("B")));
    EXPECT_EQ(cell.variables()[DIE_FLAG], 0.0f);
    variable(cell, "go") = 1.0f;
    evaluate(cell);
    EXPECT_EQ(cell.variables()[DIE_FLAG], 1.0f);
}

TEST_F(InterpreterTest, MitosisAloneKeepsTheMothersStateAndARandomCleavage)
{
    ASSERT_TRUE(compile("STATE A\n:: MITOSIS"));
    Cell& cell = newCell("A");
    // These starting values show what MITOSIS without arguments rewrites: the cleavage vector
    // becomes -1, and the daughter side keeps its previous value.
    cell.setCleavageVector(0);
    cell.setDaughterSide(1);
    evaluate(cell);
    EXPECT_EQ(cell.variables()[MITOSIS_FLAG], 1.0f);
    EXPECT_EQ(cell.variables()[MITOSIS_STATE_TO_CHANGE_INTO], static_cast<float>(rules.stateIndex("A")));
    EXPECT_EQ(cell.cleavageVector(), -1);
    EXPECT_EQ(cell.daughterSide(), 1); // left as it was
}

TEST_F(InterpreterTest, MitosisWithDaughterStateVectorOffsetAndSide)
{
    // w is declared first, so v is vector 1, and that index is what cleavageVector stores. The
    // literal 30 is written into v's offset_angle, and CCW stores daughter side 1.
    ASSERT_TRUE(compile("V_VAR w\nV_VAR v\nSTATE A\n:: MITOSIS{B}[v,30,CCW]\nSTATE B"));
    Cell& cell = newCell("A");
    EXPECT_EQ(evaluate(cell), header(cell) + commandTrace("MITOSIS{B}[v,30,CCW]",
                                                          "Set Mitosis Flag. Daughter will be State B. Setting "
                                                          "cleavage vector to V_VAR v.\nCleavage offset set to "
                                                          "literal value of 30. Daughter cell will be "
                                                          "counter-clockwise position.  END. RETURN\n"));
    EXPECT_EQ(cell.variables()[MITOSIS_STATE_TO_CHANGE_INTO], static_cast<float>(rules.stateIndex("B")));
    EXPECT_EQ(cell.cleavageVector(), 1);
    EXPECT_EQ(vector(cell, "v").offset_angle, 30.0f);
    EXPECT_EQ(cell.daughterSide(), 1);
}

TEST_F(InterpreterTest, MitosisOffsetFromAVariableAndClockwiseSide)
{
    // No daughter state is given, so the default message is used. The offset comes from u (12),
    // and CW stores side 0, overwriting the 1 set below.
    ASSERT_TRUE(compile("V_VAR v\nU_VAR u\nSTATE A\n:: MITOSIS[v,u,CW]"));
    Cell& cell = newCell("A");
    cell.setDaughterSide(1);
    variable(cell, "u") = 12.0f;
    EXPECT_EQ(evaluate(cell), header(cell) + commandTrace("MITOSIS[v,u,CW]",
                                                          "Set Mitosis Flag. By default, Daughter will be same "
                                                          "state as Mother. Setting cleavage vector to V_VAR "
                                                          "v.\nCleavage offset set to u (value = 12). Daughter "
                                                          "cell will be clockwise position.  END. RETURN\n"));
    EXPECT_EQ(vector(cell, "v").offset_angle, 12.0f);
    EXPECT_EQ(cell.daughterSide(), 0);
}

TEST_F(InterpreterTest, MitosisWithoutOffsetOrSide)
{
    ASSERT_TRUE(compile("V_VAR v\nSTATE A\n:: MITOSIS[v]"));
    Cell& cell = newCell("A");
    bool seen[2] = {false, false};
    // Each pass restores offset_angle to 45 so the test can see it being reset to 0. With a random
    // side, 64 passes all landing on one side has a probability of 2^-63.
    for (int i = 0; i < 64; ++i) {
        vector(cell, "v").offset_angle = 45.0f;
        const std::string trace = evaluate(cell);
        EXPECT_NE(trace.find("No offset angle. Daughter position set randomly.  END. RETURN\n"), std::string::npos);
        EXPECT_EQ(vector(cell, "v").offset_angle, 0.0f);
        ASSERT_LE(cell.daughterSide(), 1);
        seen[cell.daughterSide()] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(InterpreterTest, EmitAppendsOneRequestPerCommand)
{
    // a is declared first, so g is gradient 1. Each EMIT appends its own (cell, 1) pair, and
    // identical requests are not merged. Only the first command line follows the "Commands:"
    // heading.
    ASSERT_TRUE(compile("G_VAR a\nG_VAR g\nSTATE A\n:: EMIT{g}; EMIT{g}"));
    Cell& cell = newCell("A");
    EXPECT_EQ(evaluate(cell), header(cell) + commandTrace("EMIT{g}", "  Set G_VAR g to 1. \n") +
                                  "Command: EMIT{g}:    Set G_VAR g to 1. \n");
    ASSERT_EQ(world.emissions.size(), 2u);
    EXPECT_EQ(world.emissions[0], (std::pair<Cell*, int>{&cell, 1}));
    EXPECT_EQ(world.emissions[1], (std::pair<Cell*, int>{&cell, 1}));
}

// One SET_VEC form: its statement, the direction expected in v, and the exact effect text.
struct SetVecCase {
    const char* statement;
    float x;
    float y;
    const char* trace;
};

void PrintTo(const SetVecCase& c, std::ostream* os) { *os << c.statement; }

class SetVecForms : public InterpreterTest, public ::testing::WithParamInterface<SetVecCase> {};

TEST_P(SetVecForms, SetTheDirectionFromItsSource)
{
    const SetVecCase& c = GetParam();
    // The cell is in state B, so SET_VEC{v}[A] points towards another state. The expected
    // directions are the answers the fixture's world gives for each source.
    ASSERT_TRUE(compile(std::string("V_VAR w\nV_VAR v\nU_VAR u\nG_VAR q\nG_VAR g\nSTATE A\nSTATE B\n:: ") +
                        c.statement));
    Cell& cell = newCell("B");
    // These values show that x and y are replaced while offset 5 and force 6 are kept.
    vector(cell, "v") = {7.0f, 7.0f, 5.0f, 6.0f, 8.0f};
    EXPECT_EQ(evaluate(cell), header(cell) + commandTrace(c.statement, c.trace));
    EXPECT_EQ(vector(cell, "v").x, c.x);
    EXPECT_EQ(vector(cell, "v").y, c.y);
    EXPECT_EQ(vector(cell, "v").offset_angle, 5.0f);
    EXPECT_EQ(vector(cell, "v").force, 6.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SetVecForms,
    ::testing::Values(
        SetVecCase{"SET_VEC{v}[1,-2]", 1.0f, -2.0f, "   Assigning (1, -2) (manual input) to V_VAR v.\n"},
        SetVecCase{"SET_VEC{v}[3]", 0.6f, 0.8f,
                   "   Assigning (0.6, 0.8) (pointing towards Field Zone No. 3) to V_VAR v.\n"},
        SetVecCase{"SET_VEC{v}[A]", -1.0f, 0.0f, "   Assigning (-1, 0) (pointing towards Cell State A) to V_VAR v.\n"},
        SetVecCase{"SET_VEC{v}[g]", 0.0f, -1.0f, "   Assigning (0, -1) (pointing towards G_VAR g) to V_VAR v.\n"},
        SetVecCase{"SET_VEC{v}[u]", 0.5f, 0.25f,
                   "   Assigning (0.5, 0.25) (pointing towards U_VAR  u) to V_VAR v.\n"}));

TEST_F(InterpreterTest, SetVecAsksTheWorldWithTheResolvedIndex)
{
    // Five sources in one rule, so a single evaluation records every query the world receives.
    ASSERT_TRUE(compile("V_VAR v\nU_VAR a\nU_VAR u\nG_VAR q\nG_VAR g\nSTATE A\n"
                        ":: SET_VEC{v}[4]; SET_VEC{v}[A]; SET_VEC{v}[g]; SET_VEC{v}[u]; SET_VEC{v}[MEDIUM]"));
    Cell& cell = newCell("A");
    evaluate(cell);
    // The zone literal 4 is passed unchanged. askedStates holds 1 and then 0 for the A and MEDIUM
    // sources. g arrives as gradient 1, and u arrives as 21, not as its position among the U_VARs.
    EXPECT_EQ(world.askedZones, std::vector<int>{4});
    EXPECT_EQ(world.askedStates, (std::vector<int>{1, 0}));
    EXPECT_EQ(world.askedGradients, std::vector<int>{1});
    EXPECT_EQ(world.askedVariables, std::vector<int>{21});
}

TEST_F(InterpreterTest, MigrateSetsOffsetThenForce)
{
    // The second bracket value is the force and the third is the offset, yet the trace reports the
    // offset first. A bare MIGRATE[v] changes neither field.
    ASSERT_TRUE(compile("V_VAR v\nU_VAR u\nSTATE A\n:: MIGRATE[v,u,45]\nSTATE B\n:: MIGRATE[v,3,u]\n"
                        "STATE C\n:: MIGRATE[v]"));
    Cell& first = newCell("A");
    variable(first, "u") = 2.5f;
    // MIGRATE[v,u,45] with u at 2.5 gives offset 45 and force 2.5. The trace has no trailing
    // newline.
    EXPECT_EQ(evaluate(first), header(first) + commandTrace("MIGRATE[v,u,45]",
                                                            "  Assigning V_VAR v to MIGRATE.  Assigning 45 to "
                                                            "offset_angle.  Assigning u (value = 2.5) to Force. "));
    EXPECT_EQ(vector(first, "v").offset_angle, 45.0f);
    EXPECT_EQ(vector(first, "v").force, 2.5f);

    Cell& second = newCell("B");
    // In MIGRATE[v,3,u] a negative u of -10 is stored as the offset without clamping, and the
    // literal 3 becomes the force.
    variable(second, "u") = -10.0f;
    EXPECT_EQ(evaluate(second), header(second) + commandTrace("MIGRATE[v,3,u]",
                                                              "  Assigning V_VAR v to MIGRATE.  Assigning u (value "
                                                              "= -10) to offset_angle.  Assigning 3 to Force. "));
    EXPECT_EQ(vector(second, "v").offset_angle, -10.0f);
    EXPECT_EQ(vector(second, "v").force, 3.0f);

    Cell& third = newCell("C");
    vector(third, "v") = {1.0f, 1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_EQ(evaluate(third), header(third) + commandTrace("MIGRATE[v]", "  Assigning V_VAR v to MIGRATE. "));
    EXPECT_EQ(vector(third, "v").offset_angle, 2.0f);
    EXPECT_EQ(vector(third, "v").force, 3.0f);
}

TEST_F(InterpreterTest, ModPpLocationChoosesTheVectorAndItsTranslation)
{
    // MOD_PP_LOCATION takes the vector, then the translation, then an optional offset. In state B
    // the offset is left out.
    ASSERT_TRUE(compile("V_VAR w\nV_VAR v\nSTATE A\n:: MOD_PP_LOCATION[v,2,10]\nSTATE B\n:: MOD_PP_LOCATION[w,0.5]"));
    Cell& first = newCell("A");
    EXPECT_EQ(evaluate(first), header(first) + commandTrace("MOD_PP_LOCATION[v,2,10]",
                                                            "  Assigning V_VAR v to mod_PP_loc.  Assigning 10 to "
                                                            "offset_angle.  Assigning 2 to mod_PP_loc translation "
                                                            "amount. "));
    // v is the second V_VAR, so ppMoveVector records index 1. In state B, w gives 0, and its
    // preset offset of 33 survives.
    EXPECT_EQ(first.ppMoveVector(), 1);
    EXPECT_EQ(vector(first, "v").offset_angle, 10.0f);
    EXPECT_EQ(vector(first, "v").translation, 2.0f);

    Cell& second = newCell("B");
    vector(second, "w").offset_angle = 33.0f;
    evaluate(second);
    EXPECT_EQ(second.ppMoveVector(), 0);
    EXPECT_EQ(vector(second, "w").offset_angle, 33.0f);
    EXPECT_EQ(vector(second, "w").translation, 0.5f);
}

TEST_F(InterpreterTest, FieldActiveSetsTheFlag)
{
    // The literal 2 stores 1 in the flag, not the literal, and 0 clears a flag that was already
    // set.
    ASSERT_TRUE(compile("STATE A\n:: FIELD_ACTIVE[2]\nSTATE B\n:: FIELD_ACTIVE[0]"));
    Cell& on = newCell("A");
    EXPECT_EQ(evaluate(on), header(on) + commandTrace("FIELD_ACTIVE[2]", "  Setting FIELD to ACTIVE. \n"));
    EXPECT_EQ(on.variables()[FIELD_ACTIVE_FLAG], 1.0f);
    Cell& off = newCell("B");
    off.variables()[FIELD_ACTIVE_FLAG] = 1.0f;
    EXPECT_EQ(evaluate(off), header(off) + commandTrace("FIELD_ACTIVE[0]", "  Setting FIELD to INACTIVE. \n"));
    EXPECT_EQ(off.variables()[FIELD_ACTIVE_FLAG], 0.0f);
}

TEST_F(InterpreterTest, AdjustPpScaleSortsOuterEdgeSitesByZone)
{
    ASSERT_TRUE(compile("STATE A\n:: ADJUST_PP_SCALE[0.5]\nSTATE B"));
    Cell& cell = newCell("A");
    Cell& neighbour = newCell("B");
    // Cell on (4,4) and (5,4); a cell of state B on (6,4) and the medium around.
    lattice->transferSite(lattice->siteAt(4, 4), cell);
    lattice->transferSite(lattice->siteAt(5, 4), cell);
    lattice->transferSite(lattice->siteAt(6, 4), neighbour);
    // Borders must be rebuilt after the transfers, otherwise outerEdgeSites would not list the new
    // sites.
    rebuildBorders();
    ASSERT_EQ(cell.outerEdgeSites().size(), 2u);
    // With insideFromColumn at 5, the site at (5,4) is counted into scaleInside and the site at
    // (4,4) into scaleOutside. Each is taken as its offset from the centroid.
    world.insideFromColumn = 5;
    EXPECT_EQ(evaluate(cell), header(cell) + commandTrace("ADJUST_PP_SCALE[0.5]", "  Adjusted Scale. \n"));
    EXPECT_EQ(cell.scaleAdjust(), 0.5f);
    const Vec2 toInside = lattice->offsetToSite(cell.centroid(), lattice->siteAt(5, 4));
    const Vec2 toOutside = lattice->offsetToSite(cell.centroid(), lattice->siteAt(4, 4));
    EXPECT_EQ(cell.scaleInside(), toInside);
    EXPECT_EQ(cell.scaleOutside(), toOutside);
    // The offsets are summed into the stored values, so a second evaluation doubles scaleInside.
    evaluate(cell); // accumulates until the world resets it
    EXPECT_EQ(cell.scaleInside(), toInside + toInside);
}

} // namespace
