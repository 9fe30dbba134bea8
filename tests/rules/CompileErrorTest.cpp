/*
 * Feeds invalid rule texts to RuleSet and checks the one error message its compile writes and the
 * zero-based line it reports. Tables of ErrorCase values, grouped into sections, declarations,
 * statements, empty table slots, and adhesion and gap-junction entries, run through one
 * parameterized test that calls loadText and then compile. Two more tests use compileText to push
 * the declared state and user variable counts past maxDeclaredStates and maxDeclaredUserVariables.
 * They check that the text is refused at the first line too many and that the tables stay empty
 * afterwards.
 */
#include "rules/RuleSet.h"
#include "rules/RuleVocabulary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// One refused text and what compile must report for it. Entries are pointers to literals, so the
// cases can sit in constant tables.
struct ErrorCase {
    const char* name;
    // The whole expected error, including its trailing newline, and for statements the offending
    // token with its blanks removed as a prefix. The text is compared exactly, spelling included.
    const char* text;
    const char* message;
    int line;
};

// gtest calls this to print a parameter, so failures name the case instead of dumping the struct's
// bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class CompileErrors : public ::testing::TestWithParam<ErrorCase> {};

// Each case gets a fresh RuleSet, so nothing from an earlier case can cause or hide an error.
TEST_P(CompileErrors, WritesExactlyOneMessageAndItsLine)
{
    const ErrorCase& c = GetParam();
    RuleSet rules;
    rules.loadText(c.text);
    std::string error;
    // -1 is not a line compile can report, so the check shows that the line was written.
    int line = -1;
    EXPECT_FALSE(rules.compile(error, line));
    // An exact match also shows that only one message was written, since a second one would be
    // appended to the text.
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(line, c.line);
}

// Sections and their order.
INSTANTIATE_TEST_SUITE_P(
    Sections, CompileErrors,
    ::testing::Values(
        ErrorCase{"RuleBeforeAnySection", "ENTERING_STATE;::DIE",
                  "The File must begin with a STATE or ADHESIONS or GAP_JUNCTIONS section.\n", 0},
        ErrorCase{"RuleAfterDeclarationsAndComments", "U_VAR a\n// remark\n\n  \nDIE",
                  "The File must begin with a STATE or ADHESIONS or GAP_JUNCTIONS section.\n", 4},
        ErrorCase{"AdhesionsAfterStates", "STATE A\nDIE\nADHESIONS\n<A,A>(1)",
                  "There can be only one STATE section.\n", 4},
        ErrorCase{"GapJunctionsAfterStates", "U_VAR u\nSTATE A\nGAP_JUNCTIONS",
                  "There can be only one STATE section.\n", 3},
        ErrorCase{"SecondAdhesions", "ADHESIONS\nGAP_JUNCTIONS\nADHESIONS\nSTATE A",
                  "There can be only one ADHESIONS Section.\n", 2},
        ErrorCase{"SecondGapJunctions", "GAP_JUNCTIONS\nADHESIONS\nGAP_JUNCTIONS\nSTATE A",
                  "There can be only one GAP_JUNCTIONS Section.\n", 2},
        // A repeated header inside its own section does not end it: it is
        // read as an entry.
        ErrorCase{"RepeatedAdhesionsHeader", "ADHESIONS\nADHESIONS",
                  "ADHESIONS: Improper number of brackets/parenthesis/commas.\n", 1}));

// Declarations, in check order.
INSTANTIATE_TEST_SUITE_P(
    Declarations, CompileErrors,
    ::testing::Values(
        ErrorCase{"StateNamedMedium", "STATE MEDIUM", "States may not be named MEDIUM\n", 0},
        ErrorCase{"StateWithBlank", "STATE my state", "State names may not contain whitepsace.\n", 0},
        ErrorCase{"StateTwice", "STATE A\nSTATE A", "The State name, A, is already declared.\n", 1},
        ErrorCase{"StateNamedLikeBuiltIn", "STATE Default_Blue",
                  "The State name, Default_Blue, is already declared.\n", 1},
        ErrorCase{"StateWithDot", "STATE A.b", "State names may not contain the character '.'\n", 0},
        ErrorCase{"StateWithoutName", "STATE", "The State name, , is already declared.\n", 0},
        ErrorCase{"UserVariableReserved", "U_VAR RED", "Variables may not be named: RED\n", 0},
        ErrorCase{"UserVariableNamedLikeState", "U_VAR Default_Blue",
                  "The Variable name, Default_Blue, is already declared as a State name.\n", 0},
        ErrorCase{"UserVariableWithBlank", "U_VAR my var", "Variable names may not contain whitepsace.\n", 0},
        ErrorCase{"UserVariableTwice", "U_VAR a\nU_VAR a", "The Variable name, a, is already declared.\n", 1},
        ErrorCase{"UserVariableThenGradient", "U_VAR x\nG_VAR x",
                  "The Variable name, x, is already declared as a GRADIENT_VARIABLE.\n", 0},
        ErrorCase{"GradientThenUserVariable", "G_VAR x\nU_VAR x",
                  "The Variable name, x, is already declared as a GRADIENT_VARIABLE.\n", 1},
        ErrorCase{"UserVariableAndVector", "V_VAR x\nU_VAR x",
                  "The Variable name, x, is already declared as a Vector_VARIABLE.\n", 1},
        ErrorCase{"FirstForbiddenCharacterReported", "U_VAR a-b+c",
                  "Variable names may not contain the character '-'\n", 0},
        ErrorCase{"UserVariableWithoutName", "U_VAR", "The Variable name, , is already declared.\n", 0},
        // Under the membership rule the empty name is in the empty G_VAR list.
        ErrorCase{"SecondUserVariableWithoutName", "U_VAR a\nU_VAR",
                  "The Variable name, , is already declared as a GRADIENT_VARIABLE.\n", 1},
        ErrorCase{"GradientReserved", "G_VAR INF", "GRADIENT_VARIABLE may not be named: INF\n", 0},
        ErrorCase{"GradientNamedLikeState", "STATE s\nG_VAR s",
                  "The GRADIENT_VARIABLE name, s, is already declared as a State name.\n", 1},
        ErrorCase{"GradientWithBlank", "G_VAR a b", "GRADIENT_VARIABLE names may not contain whitepsace.\n", 0},
        ErrorCase{"GradientTwice", "G_VAR g\nG_VAR g", "The GRADIENT_VARIABLE name, g, is already declared.\n", 1},
        ErrorCase{"GradientWithStar", "G_VAR g*", "GRADIENT_VARIABLE names may not contain the character '*'\n", 0},
        ErrorCase{"VectorReserved", "V_VAR MIGRATE", "Vector Variables may not be named: MIGRATE\n", 0},
        ErrorCase{"VectorNamedLikeState", "STATE x\nV_VAR x",
                  "The Vector Variable name, x, is already declared as a State name.\n", 1},
        ErrorCase{"VectorWithBlank", "V_VAR a\tb", "Vector Variable names may not contain whitepsace.\n", 0},
        ErrorCase{"VectorTwice", "V_VAR v\nV_VAR v", "The Vector Variable name, v, is already declared.\n", 1},
        ErrorCase{"VectorAndGradient", "G_VAR x\nV_VAR x",
                  "The Vector Variable name, x, is already declared as a GRADIENT_VARIABLE.\n", 1},
        ErrorCase{"VectorWithBackslash", "V_VAR a\\b",
                  "Vector Variable names may not contain the character '\\'\n", 0},
        ErrorCase{"AssignmentWithoutSeparatorIsAStateLine", "U_VAR STATE_AGE\nSTATE A\nSTATE_AGE+=1",
                  "State names may not contain the character '+'\n", 2},
        ErrorCase{"AssignmentWithBlanksIsAStateLine", "U_VAR STATE_AGE\nSTATE A\nSTATE_AGE += 1",
                  "State names may not contain whitepsace.\n", 2}));

// Statements inside state blocks.
INSTANTIATE_TEST_SUITE_P(
    Statements, CompileErrors,
    ::testing::Values(
        ErrorCase{"DefectiveToken", "STATE A\n:: DIE;;END", ": Defective token.\n", 1},
        ErrorCase{"LoneNot", "STATE A\n! :: DIE", ": Defective token.\n", 1},
        ErrorCase{"MissingClosing", "STATE A\nRGB(1,2,3", "RGB(1,2,3: Missing ']' or ')' in token.\n", 1},
        ErrorCase{"UnknownTag", "STATE A\n:: FOO", "FOO: Syntax error with tag.\n", 1},
        ErrorCase{"UndeclaredComparison", "STATE A\ncount[2,5] :: DIE", "count[2,5]: Syntax error with tag.\n", 1},
        ErrorCase{"CommandAsCondition", "STATE A\nDIE :: END", "DIE: Syntax error with tag.\n", 1},
        ErrorCase{"ConditionAsCommand", "STATE A\n:: ENTERING_STATE", "ENTERING_STATE: Syntax error with tag.\n", 1},
        ErrorCase{"FieldZoneTooHigh", "STATE A\nFIELD[6] :: DIE",
                  "FIELD[6]: Parameters must be Field references; i.e. integers from 0 to 5.\n", 1},
        ErrorCase{"FieldZoneFraction", "STATE A\nFIELD[1.5] :: DIE",
                  "FIELD[1.5]: Parameters must be Field references; i.e. integers from 0 to 5.\n", 1},
        ErrorCase{"FieldZoneInfinite", "STATE A\nFIELD[INF] :: DIE",
                  "FIELD[INF]: Parameters must be Field references; i.e. integers from 0 to 5.\n", 1},
        ErrorCase{"FieldSecondZoneNegative", "STATE A\nFIELD[0,-1] :: DIE",
                  "FIELD[0,-1]: Parameters must be Field references; i.e. integers from 0 to 5.\n", 1},
        ErrorCase{"FieldWithoutParameters", "STATE A\nFIELD[] :: DIE",
                  "FIELD[]: Syntax error with first parameter in brackets.\n", 1},
        ErrorCase{"FieldEdgesZone", "STATE A\nFIELD_EDGES{7}[1,3] :: DIE",
                  "FIELD_EDGES{7}[1,3]: The curly_bracket parameter must be a Field reference; i.e. an "
                  "integer from 0 to 5.\n",
                  1},
        ErrorCase{"PoissonRoundBracket", "STATE A\nPOISSON(3) :: DIE", "POISSON(3): Syntax error with left bracket.\n", 1},
        ErrorCase{"PoissonSecondParameter", "STATE A\nPOISSON[1,2] :: DIE",
                  "POISSON[1,2]: Syntax error with second parameter in brackets.\n", 1},
        ErrorCase{"CurlyTestedBeforeBrackets", "STATE A\nENTERING_STATE{Default_Blue} :: DIE",
                  "ENTERING_STATE{Default_Blue}: Syntax error with curly bracket parameter.\n", 1},
        ErrorCase{"ChangeToUndeclaredState", "STATE A\nCHANGE_STATE{Nowhere}",
                  "CHANGE_STATE{Nowhere}: Syntax error with curly bracket parameter.\n", 1},
        ErrorCase{"NumberOverflow", "STATE A\nRGB(1e50,0,0)", "RGB(1e50,0,0): Syntax error with first parameter in brackets.\n", 1},
        ErrorCase{"NumberUnderflow", "STATE A\nRGB(0,1e-50,0)",
                  "RGB(0,1e-50,0): Syntax error with second parameter in brackets.\n", 1},
        ErrorCase{"HexIsNotANumber", "STATE A\nRGB(0,0,0x10)", "RGB(0,0,0x10): Syntax error with third parameter in brackets.\n", 1},
        ErrorCase{"RgbSquareBrackets", "STATE A\nRGB[1,2,3]", "RGB[1,2,3]: Syntax error with left bracket.\n", 1},
        ErrorCase{"RgbMixedBrackets", "STATE A\nRGB(1,2,3]", "RGB(1,2,3]: Syntax error with right bracket.\n", 1},
        ErrorCase{"SetRandThirdParameter", "U_VAR u\nSTATE A\nSET_RAND{u}[1,2,3]",
                  "SET_RAND{u}[1,2,3]: Syntax error with third parameter in brackets.\n", 2},
        ErrorCase{"ReadOnlyTarget", "STATE A\nACTUAL_AREA=5", "ACTUAL_AREA=5: Syntax error with first parameter in brackets.\n", 1},
        ErrorCase{"VectorEqualsScalar", "V_VAR v\nU_VAR u\nSTATE A\nv=u",
                  "v=u: Cannot add, subtract, or make equal a V_VAR and a non-V_VAR.\n", 3},
        ErrorCase{"ScalarPlusVector", "V_VAR v\nU_VAR u\nSTATE A\nu+=v",
                  "u+=v: Cannot add, subtract, or make equal a V_VAR and a non-V_VAR.\n", 3},
        ErrorCase{"ScalarTimesVector", "V_VAR v\nU_VAR u\nSTATE A\nu*=v",
                  "u*=v: Cannot multiply or divide with a V_VAR in this manner. Permissible syntax is "
                  "V_VAR*=non_V_VAR or V_VAR/=non_V_VAR.\n",
                  3},
        ErrorCase{"SetVecVariableThenLiteral", "V_VAR v\nU_VAR u\nSTATE A\nSET_VEC{v}[u,2]",
                  "SET_VEC{v}[u,2]: Syntax error with second parameter in brackets.\n", 3},
        ErrorCase{"SetVecFieldZone", "V_VAR v\nSTATE A\nSET_VEC{v}[7]",
                  "SET_VEC{v}[7]: As parameter_b is empty, parameter_a will refer to a Field. All Field "
                  "references must be integers from 0 to 5.\n",
                  2},
        ErrorCase{"ConditionErrorBeforeCommandError", "STATE A\nFOO :: BAR(", "FOO: Syntax error with tag.\n", 1},
        ErrorCase{"ErrorInALaterBlock", "STATE A\n:: DIE\n:: END\nSTATE B\n::X",
                  "X: Syntax error with tag.\n", 4}));

// Empty slots that would stand for entry 0 of an empty U_VAR, G_VAR or
// V_VAR table are refused with that slot's message.
INSTANTIATE_TEST_SUITE_P(
    EmptyTableSlots, CompileErrors,
    ::testing::Values(
        ErrorCase{"EmitWithoutGradient", "STATE A\n:: EMIT", "EMIT: Syntax error with curly bracket parameter.\n", 1},
        ErrorCase{"MigrateWithoutVector", "STATE A\n:: MIGRATE[]", "MIGRATE[]: Syntax error with first parameter in brackets.\n", 1},
        ErrorCase{"SetVecWithoutVector", "STATE A\n:: SET_VEC[1,2]", "SET_VEC[1,2]: Syntax error with curly bracket parameter.\n", 1},
        ErrorCase{"AssignmentWithoutTarget", "STATE A\n:: =5", "=5: Syntax error with first parameter in brackets.\n", 1},
        ErrorCase{"AssignmentWithoutTargetWithVectors", "V_VAR v\nSTATE A\n:: =5",
                  "=5: Syntax error with first parameter in brackets.\n", 2},
        ErrorCase{"SetRandWithoutTarget", "STATE A\n:: SET_RAND[1,2]",
                  "SET_RAND[1,2]: Syntax error with curly bracket parameter.\n", 1},
        ErrorCase{"ComparisonWithoutTag", "STATE A\n[1,2] :: DIE", "[1,2]: Syntax error with tag.\n", 1},
        ErrorCase{"RgbWithoutParameters", "STATE A\n:: RGB()", "RGB(): Syntax error with first parameter in brackets.\n", 1},
        ErrorCase{"ModPpLocationWithoutVector", "STATE A\n:: MOD_PP_LOCATION[]",
                  "MOD_PP_LOCATION[]: Syntax error with first parameter in brackets.\n", 1}));

// Adhesion and gap-junction entries.
INSTANTIATE_TEST_SUITE_P(
    Tables, CompileErrors,
    ::testing::Values(
        ErrorCase{"AdhesionSelfSelf", "ADHESIONS\n<SELF,SELF>(1)\nSTATE A",
                  "<SELF,SELF>(1): Adhesion parameters must both be STATE names, or one STATE name and the term 'SELF'.\n", 1},
        ErrorCase{"AdhesionUnknownState", "ADHESIONS\n<A,Nowhere>(1)\nSTATE A",
                  "<A,Nowhere>(1): Adhesion parameters must both be STATE names, or one STATE name and the term 'SELF'.\n", 1},
        ErrorCase{"AdhesionEmptyValue", "ADHESIONS\n<A,B>()\nSTATE A\nSTATE B",
                  "<A,B>(): Adhesion value parameter is empty.\n", 1},
        ErrorCase{"AdhesionValueNotNumeric", "ADHESIONS\n<A,B>(x)\nSTATE A\nSTATE B",
                  "<A,B>(x): Adhesion value parameter must be numeric.\n", 1},
        ErrorCase{"AdhesionThreeNames", "ADHESIONS\n<A,B,C>(1)\nSTATE A",
                  "<A,B,C>(1): Improper number of brackets/parenthesis/commas.\n", 1},
        ErrorCase{"AdhesionOutOfOrder", "ADHESIONS\n(1)<A,B>\nSTATE A",
                  "(1)<A,B>: Out of order brackets/parenthesis/commas.\n", 1},
        ErrorCase{"AdhesionOneName", "ADHESIONS\n<A,>(1)\nSTATE A",
                  "<A,>(1): Syntax error with '<...,...>' section.\n", 1},
        ErrorCase{"AdhesionBlanksRemoved", "ADHESIONS\n  < A , B > ( 1 , 2 ) // remark\nSTATE A",
                  "<A,B>(1,2): Improper number of brackets/parenthesis/commas.\n", 1},
        ErrorCase{"GapJunctionGradient", "G_VAR g\nGAP_JUNCTIONS\n<A,A,g>(1)\nSTATE A",
                  "<A,A,g>(1): Gap Junction parameters must be STATE name, STATE name, UserVariable name.\n", 2},
        ErrorCase{"GapJunctionInternalVariable", "GAP_JUNCTIONS\n<A,A,RED>(1)\nSTATE A",
                  "<A,A,RED>(1): Gap Junction parameters must be STATE name, STATE name, UserVariable name.\n", 1},
        ErrorCase{"GapJunctionTwoNames", "U_VAR u\nGAP_JUNCTIONS\n<A,u>(1)\nSTATE A",
                  "<A,u>(1): Improper number of brackets/parenthesis/commas.\n", 2},
        ErrorCase{"GapJunctionSecondCommaOutside", "U_VAR u\nGAP_JUNCTIONS\n<A,u>(1,2)\nSTATE A",
                  "<A,u>(1,2): Syntax error with '<...,...,....>' section.\n", 2},
        ErrorCase{"GapJunctionOutOfOrder", "U_VAR u\nGAP_JUNCTIONS\n<A,A,u(1)>\nSTATE A",
                  "<A,A,u(1)>: Out of order brackets/parenthesis/commas.\n", 2},
        ErrorCase{"GapJunctionEmptyValue", "U_VAR u\nGAP_JUNCTIONS\n<A,A,u>()\nSTATE A",
                  "<A,A,u>(): Gap Junction value parameter is empty.\n", 2},
        ErrorCase{"GapJunctionValueNotNumeric", "U_VAR u\nGAP_JUNCTIONS\n<A,A,u>(INF)\nSTATE A",
                  "<A,A,u>(INF): Gap Junction value parameter must be numeric.\n", 2}));

} // namespace

namespace {

// Builds count state declarations, one per line; for example, stateLines(2) is "STATE S0\nSTATE
// S1\n".
std::string stateLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "STATE S" + std::to_string(i) + "\n";
    return text;
}

// Each state adds a row and a column to the adhesion table: past the limit
// the text is refused at the first state too many, before any table is
// built; the built-in states come on top of a text at the limit.
TEST(CompileErrors, StatesPastTheLimitAreRefusedAtTheirLine)
{
    RuleSet rules;
    std::string error;
    int line = -1;
    // A text exactly at the limit must compile.
    ASSERT_TRUE(rules.compileText(stateLines(maxDeclaredStates), error, line)) << error;
    // The four extra names are the built-in states, which come on top of the declared ones.
    EXPECT_EQ(rules.stateNames.size(), static_cast<std::size_t>(maxDeclaredStates) + 4);

    EXPECT_FALSE(rules.compileText("U_VAR u\n" + stateLines(maxDeclaredStates * 3), error, line));
    EXPECT_EQ(error, "There can be at most " + std::to_string(maxDeclaredStates) + " States.\n");
    EXPECT_EQ(line, maxDeclaredStates + 1);
    // The adhesion table is empty after the refusal even though the same RuleSet compiled
    // successfully just before.
    EXPECT_TRUE(rules.adhesionMatrix.empty());
}

// Builds count user variable declarations, one per line, named v0, v1 and so on.
std::string userVariableLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "U_VAR v" + std::to_string(i) + "\n";
    return text;
}

// Every cell carries every user variable twice, so a text of hundreds of
// thousands of them is refused at the first one too many, as states are.
TEST(CompileErrors, UserVariablesPastTheLimitAreRefusedAtTheirLine)
{
    RuleSet rules;
    std::string error;
    int line = -1;
    // A STATE line follows the variables because the text must contain a state section to compile.
    ASSERT_TRUE(rules.compileText(userVariableLines(maxDeclaredUserVariables) + "STATE A\n", error, line)) << error;
    // At the limit, every declared user variable is kept.
    EXPECT_EQ(rules.userVariableNames.size(), static_cast<std::size_t>(maxDeclaredUserVariables));

    EXPECT_FALSE(rules.compileText("STATE A\n" + userVariableLines(maxDeclaredUserVariables * 20), error, line));
    EXPECT_EQ(error, "There can be at most " + std::to_string(maxDeclaredUserVariables) + " Variables.\n");
    EXPECT_EQ(line, maxDeclaredUserVariables + 1);
    // variableNames is empty after the refusal, although the same RuleSet compiled successfully
    // just before.
    EXPECT_TRUE(rules.variableNames.empty());
}

} // namespace
