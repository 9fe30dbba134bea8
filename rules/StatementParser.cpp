/*
 * Turns a tokenized statement into a compiled one. parse picks the first template whose tag
 * entries accept the statement's tag, then requires every other slot to accept one of that
 * template's entries. checkAfterMatching then applies the checks that depend on the chosen kind.
 * resolve matches each slot text against the rule set's variable, gradient, vector and state
 * tables, recording an index or literal value and a flag saying which store the slot refers to.
 * The parser only reads the rule set: all results go into the node passed in, and the first
 * failure leaves one message in errorText.
 */
#include "rules/StatementParser.h"

#include "lattice/CellVariables.h"
#include "rules/RuleSet.h"
#include "rules/RuleText.h"
#include "rules/RuleVocabulary.h"

#include <cmath>
#include <map>

namespace {

using K = ParameterKind;

// Vector copies of the fixed RAM and ROM variable names, built once, for the isInList membership
// test in resolve.
const std::vector<std::string> ramVariableList(ramVariables.begin(), ramVariables.end());
const std::vector<std::string> romVariableList(romVariables.begin(), romVariables.end());

// Index of a name in a map, or 0 when it is absent. resolve relies on this for MEDIUM, which
// passes the state check without being a state name and so gets index 0 unless stateNameMap holds
// it.
int lookUp(const std::map<std::string, int>& map, const std::string& name)
{
    const auto found = map.find(name);
    return found == map.end() ? 0 : found->second;
}

// Reads the bracket pair into a comparison: "[3]" with no second parameter is Equal, "[1,3]"
// Closed, "[1,3)" ClosedOpen, and a statement without brackets gives None.
Comparison comparisonOf(const CompiledNode& node)
{
    const std::string& left = node.slotText(LEFT_BRACKET);
    const std::string& right = node.slotText(RIGHT_BRACKET);
    if (left == "[" && right == "]")
        return node.slotText(SECOND_PARAMETER).empty() ? Comparison::Equal : Comparison::Closed;
    if (left == "[" && right == ")")
        return Comparison::ClosedOpen;
    if (left == "(" && right == "]")
        return Comparison::OpenClosed;
    if (left == "(" && right == ")")
        return Comparison::Open;
    return Comparison::None;
}

AssignmentOperator assignmentOf(const std::string& text)
{
    // Exact match against the operator table; text that matches no entry gives None.
    for (const AssignmentOperatorName& name : assignmentOperators)
        if (text == name.text)
            return name.assignment;
    return AssignmentOperator::None;
}

// Any text other than the two side words, including an empty third parameter, gives Random.
DaughterSide daughterSideOf(const std::string& text)
{
    if (text == clockwiseWord)
        return DaughterSide::Clockwise;
    if (text == counterClockwiseWord)
        return DaughterSide::CounterClockwise;
    return DaughterSide::Random;
}

// Slots without their own case, THIRD_PARAMETER among them, share the third-parameter message.
const char* slotMessage(int slot)
{
    switch (slot) {
    case CURLY_BRACKET_PARAMETER: return ": Syntax error with curly bracket parameter.\n";
    case NOT_SIGNIFIER: return ": Syntax error with Not Signifier.\n";
    case LEFT_BRACKET: return ": Syntax error with left bracket.\n";
    case RIGHT_BRACKET: return ": Syntax error with right bracket.\n";
    case FIRST_PARAMETER: return ": Syntax error with first parameter in brackets.\n";
    case SECOND_PARAMETER: return ": Syntax error with second parameter in brackets.\n";
    default: return ": Syntax error with third parameter in brackets.\n";
    }
}

} // namespace

StatementParser::StatementParser(const RuleSet& set) : ruleSet(set) {}

bool StatementParser::isFieldReference(float value)
{
    // Passes only whole numbers from 0 to maxFieldZone: 2.0 passes, while 2.5 and -1.0 fail, and
    // so does NaN since it equals nothing.
    return value == std::trunc(value) && value >= 0.0f && value <= static_cast<float>(maxFieldZone);
}

// Tries one template entry against the slot's text. The entry is either a keyword, accepted when
// the text equals it, or a parameter kind naming a table the text must belong to. On success the
// slot's index or literal value and the matching flag are set; every failing path returns before
// writing, so the node is left as it was.
bool StatementParser::resolve(CompiledNode& node, int slot, const std::string& entry) const
{
    const std::string& t = node.slotText(slot);
    const auto s = static_cast<std::size_t>(slot);
    if (t == entry)
        return true;
    // The empty text would count as a member of an empty U_VAR, G_VAR or
    // V_VAR table and resolve to index 0 of a table that has no entry 0.
    // It is refused, so no slot ever carries an index outside its store.
    if (entry == K::UDV) {
        if (t.empty())
            return false;
        // A U_VAR is a name whose variable entry lies past the fixed ones.
        const auto found = ruleSet.variableMap.find(t);
        if (found == ruleSet.variableMap.end() || found->second < firstUserVariable)
            return false;
        node.indices[s] = found->second;
        node.isVariable[s] = true;
        return true;
    }
    if (entry == K::UDGV) {
        // Gradient and vector names resolve to their position in the rule set's list, looked up
        // through the map.
        if (t.empty() || !isInIndexedList(t, ruleSet.gradientNames, ruleSet.gradientMap))
            return false;
        node.indices[s] = lookUp(ruleSet.gradientMap, t);
        node.isGVar[s] = true;
        return true;
    }
    if (entry == K::UDVV) {
        if (t.empty() || !isInIndexedList(t, ruleSet.vectorNames, ruleSet.vectorMap))
            return false;
        node.indices[s] = lookUp(ruleSet.vectorMap, t);
        node.isVVar[s] = true;
        return true;
    }
    // Fixed variable names must be on the RAM or ROM list the entry asks for, and take their index
    // from the shared variable map.
    if (entry == K::RAM_VARIABLES || entry == K::ROM_VARIABLES) {
        if (!isInList(t, entry == K::RAM_VARIABLES ? ramVariableList : romVariableList))
            return false;
        node.indices[s] = lookUp(ruleSet.variableMap, t);
        node.isVariable[s] = true;
        return true;
    }
    // STATE_NAMES_PLUS_MEDIUM also accepts the word MEDIUM, which lookUp turns into index 0 when
    // the state table lacks it.
    if (entry == K::STATE_NAMES || entry == K::STATE_NAMES_PLUS_MEDIUM) {
        if (!isInIndexedList(t, ruleSet.stateNames, ruleSet.stateNameMap) &&
            !(entry == K::STATE_NAMES_PLUS_MEDIUM && t == "MEDIUM"))
            return false;
        node.indices[s] = lookUp(ruleSet.stateNameMap, t);
        node.isStateName[s] = true;
        return true;
    }
    // Accepts either side word without setting any flag; checkAfterMatching later turns the text
    // into a DaughterSide.
    if (entry == K::MITOSIS_CW_0_CCW_1)
        return t == clockwiseWord || t == counterClockwiseWord;
    // "INF" stands for infiniteLiteral; any other text must read as a number, so "2.5" stores 2.5
    // and "abc" fails.
    if (entry == K::ACTUAL_VALUE) {
        float value = 0.0f;
        if (t == "INF")
            value = infiniteLiteral;
        else if (!readNumber(t, value))
            return false;
        node.literalValues[s] = value;
        node.isLiteral[s] = true;
        return true;
    }
    // Entry kinds not handled above never match.
    return false;
}

bool StatementParser::parse(CompiledNode& node, const std::vector<CompiledNode>& templates,
                            std::string& errorText) const
{
    // These fields depend only on the slot texts, so they are set before any template is tried.
    node.negated = node.slotText(NOT_SIGNIFIER) == "!";
    node.comparison = comparisonOf(node);
    for (int slot = 0; slot < statementSlotCount; ++slot)
        node.isGiven[static_cast<std::size_t>(slot)] = !node.slotText(slot).empty();

    // Templates are tried in table order and the first whose tag entries accept the tag wins, so
    // order decides between templates that accept the same tag.
    const CompiledNode* chosen = nullptr;
    for (const CompiledNode& candidate : templates) {
        for (const std::string& entry : candidate.slots[TAG]) {
            if (resolve(node, TAG, entry)) {
                chosen = &candidate;
                break;
            }
        }
        if (chosen)
            break;
    }
    if (!chosen) {
        errorText = node.text + ": Syntax error with tag.\n";
        return false;
    }

    // The template decides what the statement is: a variable comparison may
    // use a U_VAR whose name happens to equal a command keyword.
    node.kind = chosen->kind;
    // A tag matched as a keyword rather than as a variable, gradient or literal makes the
    // comparison a KindNameComparison.
    if (node.kind == StatementKind::VariableComparison && !node.isVariable[TAG] && !node.isGVar[TAG] &&
        !node.isLiteral[TAG])
        node.kind = StatementKind::KindNameComparison;
    const bool isSetVec = node.kind == StatementKind::SetVector;
    // Every slot but TAG is checked in this order, and the first slot that fails names the error.
    const int order[] = {CURLY_BRACKET_PARAMETER, NOT_SIGNIFIER, LEFT_BRACKET, RIGHT_BRACKET,
                         FIRST_PARAMETER, SECOND_PARAMETER, THIRD_PARAMETER};
    for (int slot : order) {
        bool resolved = false;
        // Within a slot the first entry that resolves is kept.
        for (const std::string& entry : chosen->slots[static_cast<std::size_t>(slot)]) {
            if (!resolve(node, slot, entry))
                continue;
            // SET_VEC takes a literal second parameter only after a literal
            // first one: the pair is then a manual direction.
            if (isSetVec && slot == SECOND_PARAMETER && node.isLiteral[SECOND_PARAMETER] &&
                !node.isLiteral[FIRST_PARAMETER]) {
                // Undoing the literal lets a later entry of the slot take the text instead; with
                // no such entry the slot fails.
                node.isLiteral[SECOND_PARAMETER] = false;
                node.literalValues[SECOND_PARAMETER] = 0.0f;
                continue;
            }
            resolved = true;
            break;
        }
        if (!resolved) {
            errorText = node.text + slotMessage(slot);
            return false;
        }
    }
    return checkAfterMatching(node, errorText);
}

bool StatementParser::checkAfterMatching(CompiledNode& node, std::string& errorText) const
{
    switch (node.kind) {
    case StatementKind::SetVector:
        // A literal first parameter with no second is read as a field reference and marked so;
        // with a second parameter the pair stays a manual direction.
        if (node.isLiteral[FIRST_PARAMETER] && !node.isGiven[SECOND_PARAMETER]) {
            if (!isFieldReference(node.literalValues[FIRST_PARAMETER])) {
                errorText = node.text +
                            ": As parameter_b is empty, parameter_a will refer to a Field. All Field "
                            "references must be integers from 0 to " +
                            std::to_string(maxFieldZone) + ".\n";
                return false;
            }
            node.isFieldRef[FIRST_PARAMETER] = true;
        }
        return true;
    case StatementKind::FieldEdges:
        // Only the literal value of the curly parameter is tested, so it must be a whole field
        // zone such as {2}.
        if (!isFieldReference(node.literalValues[CURLY_BRACKET_PARAMETER])) {
            errorText = node.text +
                        ": The curly_bracket parameter must be a Field reference; i.e. an integer "
                        "from 0 to " +
                        std::to_string(maxFieldZone) + ".\n";
            return false;
        }
        node.isFieldRef[CURLY_BRACKET_PARAMETER] = true;
        return true;
    case StatementKind::Field: {
        // The second parameter is checked only when given, so both a single zone and a zone pair
        // pass.
        const bool secondGiven = node.isGiven[SECOND_PARAMETER];
        if (!isFieldReference(node.literalValues[FIRST_PARAMETER]) ||
            (secondGiven && !isFieldReference(node.literalValues[SECOND_PARAMETER]))) {
            errorText = node.text +
                        ": Parameters must be Field references; i.e. integers from 0 to " +
                        std::to_string(maxFieldZone) + ".\n";
            return false;
        }
        node.isFieldRef[FIRST_PARAMETER] = true;
        if (secondGiven)
            node.isFieldRef[SECOND_PARAMETER] = true;
        return true;
    }
    case StatementKind::Assignment: {
        // The operator text sits in the second parameter slot, where the tokenizer puts it for
        // MATH statements.
        node.assignment = assignmentOf(node.slotText(SECOND_PARAMETER));
        const AssignmentOperator op = node.assignment;
        const bool targetIsVector = node.isVVar[FIRST_PARAMETER];
        const bool sourceIsVector = node.isVVar[THIRD_PARAMETER];
        const bool additive = op == AssignmentOperator::Set || op == AssignmentOperator::Add ||
                              op == AssignmentOperator::Subtract;
        // =, += and -= need both sides of the same kind: for V_VARs v and w, v+=w and x+=2 pass
        // while v+=2 fails.
        if (additive && targetIsVector != sourceIsVector) {
            errorText = node.text +
                        ": Cannot add, subtract, or make equal a V_VAR and a non-V_VAR.\n";
            return false;
        }
        const bool scaling = op == AssignmentOperator::Multiply || op == AssignmentOperator::Divide;
        // *= and /= may scale a V_VAR by a number but never take a V_VAR as the factor: v*=2
        // passes, x*=v fails.
        if (scaling && sourceIsVector) {
            errorText = node.text +
                        ": Cannot multiply or divide with a V_VAR in this manner. Permissible "
                        "syntax is V_VAR*=non_V_VAR or V_VAR/=non_V_VAR.\n";
            return false;
        }
        return true;
    }
    case StatementKind::Mitosis:
        node.daughterSide = daughterSideOf(node.slotText(THIRD_PARAMETER));
        return true;
    default:
        return true;
    }
}
