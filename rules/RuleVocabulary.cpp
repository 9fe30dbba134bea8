#include "rules/RuleVocabulary.h"

#include <initializer_list>

namespace {

using K = ParameterKind;

using SlotList = std::vector<std::string>;

// An optional slot lists the empty text first, so that an absent
// parameter is taken as absent before any kind is tried.
const SlotList empty{""};
const SlotList notSignifier{"", "!"};
const SlotList eitherOpening{"[", "("};
const SlotList eitherClosing{"]", ")"};
const SlotList squareOpening{"["};
const SlotList squareClosing{"]"};
const SlotList numberOrVariable{K::ACTUAL_VALUE, K::UDV, K::RAM_VARIABLES, K::ROM_VARIABLES};
const SlotList optionalNumberOrVariable{"", K::ACTUAL_VALUE, K::UDV, K::RAM_VARIABLES, K::ROM_VARIABLES};

CompiledNode makeTemplate(const SlotList& tag, const SlotList& notSlot, const SlotList& left,
                          const SlotList& right, const SlotList& curly, const SlotList& first,
                          const SlotList& second, const SlotList& third)
{
    CompiledNode node;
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
    std::vector<CompiledNode> templates;
    templates.push_back(makeTemplate({"FIELD"}, notSignifier, eitherOpening, eitherClosing, empty,
                                     {K::ACTUAL_VALUE}, {"", K::ACTUAL_VALUE}, empty));
    templates.push_back(makeTemplate({"FIELD_EDGES"}, notSignifier, eitherOpening, eitherClosing,
                                     {K::ACTUAL_VALUE}, {K::ACTUAL_VALUE}, {"", K::ACTUAL_VALUE}, empty));
    templates.push_back(makeTemplate({"POISSON"}, notSignifier, squareOpening, squareClosing, empty,
                                     numberOrVariable, empty, empty));
    templates.push_back(makeTemplate({"ENTERING_STATE"}, notSignifier, empty, empty, empty, empty,
                                     empty, empty));
    templates.push_back(makeTemplate({"ADJ_CELLS"}, notSignifier, eitherOpening, eitherClosing,
                                     {"", K::STATE_NAMES}, numberOrVariable, optionalNumberOrVariable,
                                     empty));
    templates.push_back(makeTemplate({"ADJ_MEMBRANES"}, notSignifier, eitherOpening, eitherClosing,
                                     {"", K::STATE_NAMES_PLUS_MEDIUM}, numberOrVariable,
                                     optionalNumberOrVariable, empty));
    templates.push_back(makeTemplate({"ADJ_MEMBRANES_PERCENT"}, notSignifier, eitherOpening,
                                     eitherClosing, {K::STATE_NAMES_PLUS_MEDIUM}, numberOrVariable,
                                     optionalNumberOrVariable, empty));
    templates.push_back(makeTemplate({K::UDGV, K::UDV, K::RAM_VARIABLES, K::ROM_VARIABLES, K::ACTUAL_VALUE},
                                     notSignifier, eitherOpening, eitherClosing, empty,
                                     {K::ACTUAL_VALUE, K::UDGV, K::UDV, K::RAM_VARIABLES, K::ROM_VARIABLES},
                                     {"", K::ACTUAL_VALUE, K::UDGV, K::UDV, K::RAM_VARIABLES, K::ROM_VARIABLES},
                                     empty));
    return templates;
}

std::vector<CompiledNode> makeCommandTemplates()
{
    std::vector<CompiledNode> templates;
    templates.push_back(makeTemplate({"EMIT"}, notSignifier, empty, empty, {K::UDGV}, empty, empty,
                                     empty));
    templates.push_back(makeTemplate({"MIGRATE"}, notSignifier, squareOpening, squareClosing, empty,
                                     {K::UDVV}, {"", K::UDV, K::ACTUAL_VALUE}, {"", K::ACTUAL_VALUE, K::UDV}));
    templates.push_back(makeTemplate({"SET_VEC"}, notSignifier, squareOpening, squareClosing,
                                     {K::UDVV}, {K::UDV, K::UDGV, K::STATE_NAMES_PLUS_MEDIUM, K::ACTUAL_VALUE},
                                     {"", K::ACTUAL_VALUE}, empty));
    templates.push_back(makeTemplate({"ADJUST_PP_SCALE"}, notSignifier, squareOpening,
                                     squareClosing, empty, {K::ACTUAL_VALUE}, empty, empty));
    templates.push_back(makeTemplate({"MOD_PP_LOCATION"}, notSignifier, squareOpening,
                                     squareClosing, empty, {K::UDVV}, {K::ACTUAL_VALUE},
                                     {"", K::ACTUAL_VALUE}));
    templates.push_back(makeTemplate({"RGB"}, notSignifier, {"("}, {")"}, empty, numberOrVariable,
                                     numberOrVariable, numberOrVariable));
    templates.push_back(makeTemplate({"SET_RAND"}, notSignifier, eitherOpening, eitherClosing,
                                     {K::UDV, K::RAM_VARIABLES}, numberOrVariable, numberOrVariable,
                                     empty));
    templates.push_back(makeTemplate({"CHANGE_STATE"}, notSignifier, empty, empty, {K::STATE_NAMES},
                                     empty, empty, empty));
    templates.push_back(makeTemplate({"MITOSIS"}, notSignifier, {"", "["}, {"", "]"},
                                     {"", K::STATE_NAMES}, {"", K::UDVV}, {"", K::ACTUAL_VALUE, K::UDV},
                                     {"", K::MITOSIS_CW_0_CCW_1}));
    templates.push_back(makeTemplate({"FIELD_ACTIVE"}, notSignifier, squareOpening, squareClosing,
                                     empty, {K::ACTUAL_VALUE}, empty, empty));
    templates.push_back(makeTemplate({"END"}, notSignifier, empty, empty, empty, empty, empty,
                                     empty));
    templates.push_back(makeTemplate({"DIE"}, notSignifier, empty, empty, empty, empty, empty,
                                     empty));
    templates.push_back(makeTemplate({"MATH"}, notSignifier, squareOpening, squareClosing, empty,
                                     {K::UDVV, K::UDV, K::RAM_VARIABLES}, {"=", "+=", "-=", "*=", "/="},
                                     {K::UDVV, K::ACTUAL_VALUE, K::UDV, K::RAM_VARIABLES, K::ROM_VARIABLES}));
    return templates;
}
