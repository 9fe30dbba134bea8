#pragma once

#include "rules/CompiledNode.h"

#include <array>
#include <string>
#include <vector>

// The fixed words of the rule language. Everything here is compared as
// exact, case-sensitive text.

// Names that no state, U_VAR, G_VAR or V_VAR may take.
constexpr std::array<const char*, 39> reservedNames = {
    "CS_BLUE_default", "CS_YELLOW_default", "POISSON", "ADJ_CELLS", "ADJ_MEMBRANES",
    "ADJ_MEMBRANES_PERCENT", "ENTERING_STATE", "RGB", "MEDIUM", "STATE", "FIELD",
    "FIELD_EDGES", "ADHESIONS", "GAP_JUNCTIONS", "SELF", "SET_RAND", "END",
    "CHANGE_STATE", "MITOSIS", "DIE", "ACTUAL_AREA", "INF", "RED", "GREEN", "BLUE",
    "GOAL_AREA", "BULK_MODULUS", "TYPICAL_AREA", "U_VAR", "UDV", "RAM_VARIABLES",
    "ROM_VARIABLES", "ACTUAL_VALUE", "STATE_NAMES", "CURRENT_STATE",
    "STATE_TO_CHANGE_INTO", "DIE_FLAG", "MITOSIS_FLAG", "MIGRATE",
};

// Characters that a declared name may not contain.
constexpr std::array<const char*, 27> forbiddenCharacters = {
    "!", "@", "#", "$", "%", "^", "&", "*", "(", ")", "-", "+", "=", "<",
    ">", ",", ".", "/", "?", ";", ":", "|", "\\", "{", "}", "[", "]",
};

// Internal variables (indices 0 to 10): no parameter kind resolves them.
constexpr std::array<const char*, 11> internalVariables = {
    "CURRENT_STATE", "ENTERING_STATE_FLAG", "STATE_TO_CHANGE_INTO", "DIE_FLAG",
    "FIELD_ACTIVE_FLAG", "MITOSIS_FLAG", "MITOSIS_CLEAVAGE_VECTOR_SIGNIFIER",
    "MITOSIS_CLEAVAGE", "MITOSIS_STATE_TO_CHANGE_INTO", "MITOSIS_CLEAVAGE_OFFSET",
    "MITOSIS_CW_0_CCW_1",
};

// Read-only and read-write variables that rules may name.
constexpr std::array<const char*, 1> romVariables = {"ACTUAL_AREA"};
constexpr std::array<const char*, 8> ramVariables = {
    "RED", "GREEN", "BLUE", "GOAL_AREA", "BULK_MODULUS", "TYPICAL_AREA",
    "PP_SCALED_WIDTH", "PP_SCALED_HEIGHT",
};

// Parameter-kind tags of the statement templates.
struct ParameterKind {
    static constexpr const char* ACTUAL_VALUE = "ACTUAL_VALUE";
    static constexpr const char* UDV = "UDV";
    static constexpr const char* RAM_VARIABLES = "RAM_VARIABLES";
    static constexpr const char* ROM_VARIABLES = "ROM_VARIABLES";
    static constexpr const char* UDGV = "UDGV";
    static constexpr const char* UDVV = "UDVV";
    static constexpr const char* STATE_NAMES = "STATE_NAMES";
    static constexpr const char* STATE_NAMES_PLUS_MEDIUM = "STATE_NAMES_PLUS_MEDIUM";
    static constexpr const char* MITOSIS_CW_0_CCW_1 = "MITOSIS_CW_0_CCW_1";
};

// What "INF" stands for where a literal is accepted: the largest float.
constexpr float infiniteLiteral = 3.4028235e38f;

// The most states a rule text may declare (the built-in ones come on top).
// The adhesion table holds states x states floats and the JSON report of
// `zvr check` writes it whole: at 2000 states a 16 MB table and a 16 MB
// report (built in about 150 MB), at 8000 states 256 MB and a report that
// takes over 2 GB to build. Real models declare a handful.
constexpr int maxDeclaredStates = 2000;

// The most user variables (U_VAR) a rule text may declare. Every cell
// carries each of them twice (the value and the value being assigned), and
// the gap-junction exchange visits each once per cell and iteration: at
// this limit a cell holds 8 KB of them, the 1600 cells of a full grid
// 13 MB. Real models declare a handful; a text of hundreds of thousands
// (a few megabytes of declarations) once cost megabytes per cell.
constexpr int maxDeclaredUserVariables = 1000;

// Field references name a zone 0 .. maxFieldZone of the substrate field.
constexpr int maxFieldZone = 5;

// The operators of an assignment, as written and as compiled. The MATH
// template accepts exactly these texts.
struct AssignmentOperatorName {
    const char* text;
    AssignmentOperator assignment;
};
constexpr std::array<AssignmentOperatorName, 5> assignmentOperators = {{
    {"=", AssignmentOperator::Set},
    {"+=", AssignmentOperator::Add},
    {"-=", AssignmentOperator::Subtract},
    {"*=", AssignmentOperator::Multiply},
    {"/=", AssignmentOperator::Divide},
}};

// The words of MITOSIS for the daughter's side.
constexpr const char* clockwiseWord = "CW";
constexpr const char* counterClockwiseWord = "CCW";

// Statement templates, in the order the parser tries them; each carries the
// kind of the statements it matches.
std::vector<CompiledNode> makeConditionTemplates();
std::vector<CompiledNode> makeCommandTemplates();

// The built-in states appended to every rule text before it is compiled.
constexpr std::array<const char*, 6> builtInRuleLines = {
    "STATE Default_Blue",
    "ENTERING_STATE; :: RGB(131,196,242); GOAL_AREA=60;",
    "STATE Default_Yellow",
    "ENTERING_STATE; :: RGB(227,226,98); GOAL_AREA=60;",
    "STATE OBSTRUCTION",
    "RGB(227,226,255);",
};
