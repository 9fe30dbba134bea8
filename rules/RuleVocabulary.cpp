/*
 * Builds the statement templates that rule lines are matched against. Each template fixes a
 * statement kind and, for each of eight slots (tag, "!" signifier, left and right bracket,
 * curly-bracket parameter and three parameters), the list of literal texts or parameter-kind tags
 * accepted there. A list holding only the empty text marks a slot that stays absent. Each call
 * returns a fresh vector.
 */
#include "rules/RuleVocabulary.h"

#include <initializer_list>

namespace {

using K = ParameterKind;

using SlotList = std::vector<std::string>;

// An optional slot lists the empty text first, so that an absent
// parameter is taken as absent before any kind is tried.
const SlotList empty{""};
// Every template uses this list, so any statement may carry "!" or not.
const SlotList notSignifier{"", "!"};
// The either lists accept square or round brackets; squareOpening and squareClosing accept only
// square ones.
const SlotList eitherOpening{"[", "("};
const SlotList eitherClosing{"]", ")"};
const SlotList squareOpening{"["};
const SlotList squareClosing{"]"};
// Numeric parameters: a literal, a user variable, or a read-write or read-only built-in, but no
// gradient variable.
const SlotList numberOrVariable{K::ACTUAL_VALUE, K::UDV, K::RAM_VARIABLES, K::ROM_VARIABLES};
const SlotList optionalNumberOrVariable{"", K::ACTUAL_VALUE, K::UDV, K::RAM_VARIABLES, K::ROM_VARIABLES};

// Operator texts in the order of assignmentOperators: "=", "+=", "-=", "*=", "/=".
SlotList assignmentOperatorTexts()
{
    SlotList texts;
    for (const AssignmentOperatorName& name : assignmentOperators)
        texts.push_back(name.text);
    return texts;
}

// Arguments follow the slot order tag, "!", left bracket, right bracket, curly parameter, first,
// second, third.
CompiledNode makeTemplate(StatementKind kind, const SlotList& tag, const SlotList& notSlot, const SlotList& left,
                          const SlotList& right, const SlotList& curly, const SlotList& first,
                          const SlotList& second, const SlotList& third)
{
    CompiledNode node;
    node.kind = kind;
    node.slots[TAG] = tag;
    node.slots[NOT_SIGNIFIER] = notSlot;
    node.slots[LEFT_BRACKET] = left;
    node.slots[RIGHT_BRACKET] = right;
    node.slots[CURLY_BRACKET_PARAMETER] = curly;
    node.slots[FIRST_PARAMETER] = first;
    node.slots[SECOND_PARAMETER] = second;
    node.slots[THIRD_PARAMETER] = third;
    return node;
}

} // namespace

std::vector<CompiledNode> makeConditionTemplates()
{
    using S = StatementKind;
    std::vector<CompiledNode> templates;
    // FIELD takes a required literal, an optional second one and no curly parameter; FIELD_EDGES
    // adds a required literal curly parameter.
    templates.push_back(makeTemplate(S::Field, {"FIELD"}, notSignifier, eitherOpening, eitherClosing,
                                     empty, {K::ACTUAL_VALUE}, {"", K::ACTUAL_VALUE}, empty));
    templates.push_back(makeTemplate(S::FieldEdges, {"FIELD_EDGES"}, notSignifier, eitherOpening,
                                     eitherClosing, {K::ACTUAL_VALUE}, {K::ACTUAL_VALUE},
                                     {"", K::ACTUAL_VALUE}, empty));
    templates.push_back(makeTemplate(S::Poisson, {"POISSON"}, notSignifier, squareOpening,
                                     squareClosing, empty, numberOrVariable, empty, empty));
    templates.push_back(makeTemplate(S::EnteringState, {"ENTERING_STATE"}, notSignifier, empty, empty,
                                     empty, empty, empty, empty));
    // The curly state name is optional for ADJ_CELLS and ADJ_MEMBRANES but required for
    // ADJ_MEMBRANES_PERCENT; each takes one or two numeric parameters.
    templates.push_back(makeTemplate(S::AdjacentCells, {"ADJ_CELLS"}, notSignifier, eitherOpening,
                                     eitherClosing, {"", K::STATE_NAMES}, numberOrVariable,
                                     optionalNumberOrVariable, empty));
    templates.push_back(makeTemplate(S::AdjacentMembranes, {"ADJ_MEMBRANES"}, notSignifier,
                                     eitherOpening, eitherClosing, {"", K::STATE_NAMES_PLUS_MEDIUM},
                                     numberOrVariable, optionalNumberOrVariable, empty));
    templates.push_back(makeTemplate(S::AdjacentMembranesPercent, {"ADJ_MEMBRANES_PERCENT"},
                                     notSignifier, eitherOpening, eitherClosing,
                                     {K::STATE_NAMES_PLUS_MEDIUM}, numberOrVariable,
                                     optionalNumberOrVariable, empty));
    // The comparison has no fixed word. Its tag slot lists parameter kinds, so a variable or
    // literal stands first, followed by one required and one optional value, either of which may
    // also be a gradient variable.
    templates.push_back(makeTemplate(S::VariableComparison,
                                     {K::UDGV, K::UDV, K::RAM_VARIABLES, K::ROM_VARIABLES, K::ACTUAL_VALUE},
                                     notSignifier, eitherOpening, eitherClosing, empty,
                                     {K::ACTUAL_VALUE, K::UDGV, K::UDV, K::RAM_VARIABLES, K::ROM_VARIABLES},
                                     {"", K::ACTUAL_VALUE, K::UDGV, K::UDV, K::RAM_VARIABLES, K::ROM_VARIABLES},
                                     empty));
    return templates;
}

std::vector<CompiledNode> makeCommandTemplates()
{
    using S = StatementKind;
    std::vector<CompiledNode> templates;
    templates.push_back(makeTemplate(S::Emit, {"EMIT"}, notSignifier, empty, empty, {K::UDGV}, empty,
                                     empty, empty));
    // MIGRATE needs a vector variable first; its optional second and third parameters list user
    // variable and literal in opposite orders.
    templates.push_back(makeTemplate(S::Migrate, {"MIGRATE"}, notSignifier, squareOpening,
                                     squareClosing, empty, {K::UDVV}, {"", K::UDV, K::ACTUAL_VALUE},
                                     {"", K::ACTUAL_VALUE, K::UDV}));
    // SET_VEC names the target vector in its curly slot. The source may be a user or gradient
    // variable, a state name or a literal, with an optional literal after it.
    templates.push_back(makeTemplate(S::SetVector, {"SET_VEC"}, notSignifier, squareOpening,
                                     squareClosing, {K::UDVV},
                                     {K::UDV, K::UDGV, K::STATE_NAMES_PLUS_MEDIUM, K::ACTUAL_VALUE},
                                     {"", K::ACTUAL_VALUE}, empty));
    templates.push_back(makeTemplate(S::AdjustPresumedScale, {"ADJUST_PP_SCALE"}, notSignifier,
                                     squareOpening, squareClosing, empty, {K::ACTUAL_VALUE}, empty,
                                     empty));
    templates.push_back(makeTemplate(S::ModifyPresumedLocation, {"MOD_PP_LOCATION"}, notSignifier,
                                     squareOpening, squareClosing, empty, {K::UDVV},
                                     {K::ACTUAL_VALUE}, {"", K::ACTUAL_VALUE}));
    // RGB is the only template fixed to round brackets; all three numeric parameters are required.
    templates.push_back(makeTemplate(S::Rgb, {"RGB"}, notSignifier, {"("}, {")"}, empty,
                                     numberOrVariable, numberOrVariable, numberOrVariable));
    templates.push_back(makeTemplate(S::SetRandom, {"SET_RAND"}, notSignifier, eitherOpening,
                                     eitherClosing, {K::UDV, K::RAM_VARIABLES}, numberOrVariable,
                                     numberOrVariable, empty));
    templates.push_back(makeTemplate(S::ChangeState, {"CHANGE_STATE"}, notSignifier, empty, empty,
                                     {K::STATE_NAMES}, empty, empty, empty));
    // Every MITOSIS slot but the tag and "!" lists the empty text, so a bare MITOSIS is accepted;
    // its brackets are square or absent.
    templates.push_back(makeTemplate(S::Mitosis, {"MITOSIS"}, notSignifier, {"", "["}, {"", "]"},
                                     {"", K::STATE_NAMES}, {"", K::UDVV}, {"", K::ACTUAL_VALUE, K::UDV},
                                     {"", K::MITOSIS_CW_0_CCW_1}));
    templates.push_back(makeTemplate(S::FieldActive, {"FIELD_ACTIVE"}, notSignifier, squareOpening,
                                     squareClosing, empty, {K::ACTUAL_VALUE}, empty, empty));
    // END and DIE take only the word and an optional "!".
    templates.push_back(makeTemplate(S::End, {"END"}, notSignifier, empty, empty, empty, empty, empty,
                                     empty));
    templates.push_back(makeTemplate(S::Die, {"DIE"}, notSignifier, empty, empty, empty, empty, empty,
                                     empty));
    // The first parameter may be a vector, user or read-write variable; read-only variables are
    // accepted only as the third.
    templates.push_back(makeTemplate(S::Assignment, {"MATH"}, notSignifier, squareOpening,
                                     squareClosing, empty, {K::UDVV, K::UDV, K::RAM_VARIABLES},
                                     assignmentOperatorTexts(),
                                     {K::UDVV, K::ACTUAL_VALUE, K::UDV, K::RAM_VARIABLES, K::ROM_VARIABLES}));
    return templates;
}
