/*
 * Evaluates one cell's compiled rules for one step. It reads the cell's current state, walks that
 * state's rules in order, and for each rule whose conditions all pass it runs the rule's commands
 * against the cell's variables, its vectors and the world. Conditions resolve their parameters
 * from literals, cell variables or gradients and test them with one shared interval comparison.
 * Commands write variables, vectors and flags, or ask the world to act. A command that returns
 * true ends the whole evaluation for this step, and an optional trace stream records each step as
 * it happens.
 */
#include "rules/RuleInterpreter.h"

#include "lattice/Cell.h"
#include "lattice/CellVariables.h"
#include "lattice/RandomGenerator.h"
#include "rules/RuleSet.h"
#include "rules/RuleWorld.h"

#include <cmath>
#include <sstream>
#include <string>

namespace {

// The colour clamp. A value that is not a number ends at 0 rather than
// travelling on into the integer colour conversion.
float clampColourValue(float value)
{
    // Written as a negated >= so that NaN, for which every comparison is false, takes the first
    // branch: -3 and NaN give 0, 300 gives 255, and 12.5 stays 12.5.
    if (!(value >= 0.0f))
        return 0.0f;
    return value > 255.0f ? 255.0f : value;
}

// Returned by reference for an index out of range, so the name getters always hand back a string
// that outlives the call.
const std::string emptyName;

} // namespace

// Holds references only, so the rule set, cell, world and stream must outlive the interpreter; the
// trace is written only when traceOn is true.
RuleInterpreter::RuleInterpreter(const RuleSet& set, Cell& evaluatedCell, RuleWorld& ruleWorld,
                                 std::ostream& traceStream, bool traceOn)
    : ruleSet(set), cell(evaluatedCell), world(ruleWorld), trace(traceStream), tracing(traceOn)
{
}

void RuleInterpreter::run()
{
    if (tracing)
        trace << "Evaluating Cell ID. No. " << cell.id() << "\n";
    // A cell with no variables has no state to read, so no rule runs and no flag is set.
    if (cell.variables().empty())
        return;
    // The state is stored as a float among the variables and truncated to an index into the rule
    // blocks; a negative state, or one without a compiled block, runs no rules.
    const int state = static_cast<int>(cell.variables()[CURRENT_STATE]);
    if (state < 0 || static_cast<std::size_t>(state) >= ruleSet.stateRules.size())
        return;

    // Rules are tried in stored order. A fired rule whose commands all return false lets the next
    // rule be tried too, so several rules can fire in one step.
    for (const Rule& rule : ruleSet.stateRules[static_cast<std::size_t>(state)].rules) {
        bool fires = true;
        // The conditions are joined by AND and stop at the first failure, so later conditions are
        // never evaluated: they write no trace line and draw no random number.
        for (const CompiledNode& node : rule.conditions) {
            if (!condition(node)) {
                fires = false;
                break;
            }
        }
        if (!fires)
            continue;
        if (tracing)
            trace << "\nCommands:\n";
        // A true return ends the cell's evaluation outright, not just this rule.
        for (const CompiledNode& node : rule.commands)
            if (command(node))
                return;
    }
}

// ---- parameters and names -------------------------------------------------

float& RuleInterpreter::variable(int index)
{
    // Compiled indices always fit a cell sized from the same rules; a store
    // that is too small gets a scratch value instead of a stray write.
    if (index < 0 || static_cast<std::size_t>(index) >= cell.variables().size()) {
        // The scratch value is reset on every call, so a read through a bad index gives 0 and a
        // write through it is lost by the next call.
        spareVariable = 0.0f;
        return spareVariable;
    }
    return cell.variables()[static_cast<std::size_t>(index)];
}

VectorValue& RuleInterpreter::vectorAt(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= cell.vectors().size()) {
        // Same scheme for vectors: a bad index yields a fresh default vector, and writing to it
        // changes no cell.
        spareVector = VectorValue{};
        return spareVector;
    }
    return cell.vectors()[static_cast<std::size_t>(index)];
}

// Resolves a slot in a fixed order. A variable slot reads the cell, giving 0 for an index out of
// range. A G_VAR slot asks the world for the gradient at the cell's centroid. Any other slot
// returns the compiled literal.
float RuleInterpreter::parameter(const CompiledNode& node, int slot) const
{
    const auto s = static_cast<std::size_t>(slot);
    if (node.isVariable[s]) {
        const int index = node.indices[s];
        if (index < 0 || static_cast<std::size_t>(index) >= cell.variables().size())
            return 0.0f;
        return cell.variables()[static_cast<std::size_t>(index)];
    }
    if (node.isGVar[s])
        return world.gradientAtCentroid(cell, node.indices[s]);
    return node.literalValues[s];
}

// Tells a written slot from an optional one that was left out; compare and the vector commands
// test this before they read such a slot.
bool RuleInterpreter::given(const CompiledNode& node, int slot) const
{
    return node.isGiven[static_cast<std::size_t>(slot)];
}

namespace {

const std::string& nameIn(const std::vector<std::string>& names, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= names.size())
        return emptyName;
    return names[static_cast<std::size_t>(index)];
}

} // namespace

const std::string& RuleInterpreter::variableName(int index) const
{
    return nameIn(ruleSet.variableNames, index);
}
const std::string& RuleInterpreter::vectorName(int index) const
{
    return nameIn(ruleSet.vectorNames, index);
}
const std::string& RuleInterpreter::gradientName(int index) const
{
    return nameIn(ruleSet.gradientNames, index);
}
const std::string& RuleInterpreter::stateName(int index) const
{
    return nameIn(ruleSet.stateNames, index);
}

// Clamps the three colour variables in place, so a value pushed past 255 or below 0 stays at the
// bound.
void RuleInterpreter::clampColour()
{
    for (int channel : {RED, GREEN, BLUE})
        variable(channel) = clampColourValue(variable(channel));
}

// ---- conditions -----------------------------------------------------------

bool RuleInterpreter::compare(const CompiledNode& node, float x)
{
    // Tests x against the node's interval form: Closed is a <= x <= b, ClosedOpen is a <= x < b,
    // OpenClosed is a < x <= b, Open is a < x < b, and Equal is x == a. With a = 2 and b = 5, x =
    // 5 passes Closed and fails ClosedOpen.
    const float a = parameter(node, FIRST_PARAMETER);
    // Forms other than [a] read b; an absent second bound counts as 0.
    const float b = given(node, SECOND_PARAMETER) ? parameter(node, SECOND_PARAMETER) : 0.0f;
    if (tracing) {
        if (node.comparison == Comparison::Equal)
            trace << " to Comparison Function: test_value = " << x << ", a=" << a << ": ";
        else
            trace << " to Comparison Function: test_value = " << x << ", a=" << a << ". b=" << b
                  << ", comparison flag = " << static_cast<int>(node.comparison) << ": ";
    }
    switch (node.comparison) {
    case Comparison::Closed: return a <= x && x <= b;
    case Comparison::ClosedOpen: return a <= x && x < b;
    case Comparison::OpenClosed: return a < x && x <= b;
    case Comparison::Open: return a < x && x < b;
    case Comparison::Equal: return x == a;
    case Comparison::None: break;
    }
    // Comparison::None, or any value outside the enumeration, fails the test.
    return false;
}

// Negation is applied after the kind has been tested. A NOT before a kind that always fails, such
// as KindNameComparison, therefore makes the condition pass.
bool RuleInterpreter::condition(const CompiledNode& node)
{
    if (tracing)
        trace << (node.negated ? "Condition: NOT " : "Condition: ") << node.text << ": ";

    bool result = false;
    // The membrane conditions and the variable comparison end their trace
    // line with two blanks, the others with one.
    bool twoBlanks = false;

    switch (node.kind) {
    case StatementKind::VariableComparison:
        // The value under test is the TAG slot itself, resolved like any parameter: a variable, a
        // gradient or a literal.
        result = compare(node, parameter(node, TAG));
        twoBlanks = true;
        break;
    case StatementKind::EnteringState:
        result = variable(ENTERING_STATE_FLAG) != 0.0f;
        break;
    case StatementKind::Poisson: {
        const float a = parameter(node, FIRST_PARAMETER);
        if (tracing)
            trace << " evaluating Poisson[" << a << "]: ";
        // 1 always fires and 0 never does. Any other a fires when randomInteger()/32767 falls
        // below 1/a. With a = 4, draws 0 through 8191 pass, since 8191/32767 is under 0.25 and
        // 8192/32767 is not.
        if (a == 1.0f)
            result = true;
        else if (a == 0.0f)
            result = false;
        else
            result = 1.0f / a > static_cast<float>(randomInteger()) / 32767.0f;
        break;
    }
    case StatementKind::Field:
        // The zone is looked up at the cell's ppLocation, not at its centroid.
        result = compare(node, static_cast<float>(world.fieldZoneAt(cell.ppLocation())));
        break;
    case StatementKind::FieldEdges: {
        // The zone is a literal in the curly slot, truncated toward zero to an int.
        const int zone = static_cast<int>(node.literalValues[CURLY_BRACKET_PARAMETER]);
        if (tracing && node.comparison != Comparison::Equal)
            trace << "db((int)cn.literal_values[CURLY_BRACKET_PARAMETER]) = " << zone << "  ";
        result = compare(node, static_cast<float>(world.countEdgeSitesInZone(cell, zone)));
        break;
    }
    case StatementKind::AdjacentCells: {
        float x = 0.0f;
        // With a state named, this counts the neighbouring owners in that state. Otherwise it
        // counts all membrane entries less one when the cell touches the medium, so 4 entries with
        // the medium among them give 3.
        if (node.isStateName[CURLY_BRACKET_PARAMETER])
            x = static_cast<float>(cell.refreshedMembranes().ownersWithState(node.indices[CURLY_BRACKET_PARAMETER]));
        else
            x = static_cast<float>(static_cast<int>(cell.refreshedMembranes().entries.size()) -
                                   (cell.refreshedTouchesMedium() ? 1 : 0));
        result = compare(node, x);
        break;
    }
    case StatementKind::AdjacentMembranes: {
        float x = 0.0f;
        // Counts membrane units rather than cells: those of the named state, or the total when no
        // state is named.
        if (node.isStateName[CURLY_BRACKET_PARAMETER])
            x = static_cast<float>(
                cell.refreshedMembranes().membranesWithState(node.indices[CURLY_BRACKET_PARAMETER]));
        else
            x = static_cast<float>(cell.refreshedMembranes().membraneTotal());
        result = compare(node, x);
        twoBlanks = true;
        break;
    }
    case StatementKind::AdjacentMembranesPercent: {
        const int total = cell.refreshedMembranes().membraneTotal();
        float x = 0.0f;
        // A cell without membrane units shares nothing with anyone: 0 percent.
        if (total != 0) {
            const int shared =
                cell.refreshedMembranes().membranesWithState(node.indices[CURLY_BRACKET_PARAMETER]);
            // Truncated, not rounded: 1 shared unit out of 3 gives 33.33, which is tested as 33.
            x = std::trunc(static_cast<float>(shared) * 100.0f / static_cast<float>(total));
        }
        result = compare(node, x);
        twoBlanks = true;
        break;
    }
    case StatementKind::KindNameComparison:
        // The tag names no value: there is nothing to test, so it fails.
        break;
    default:
        // Commands never stand among the conditions.
        break;
    }

    if (node.negated)
        result = !result;
    if (tracing)
        trace << (twoBlanks ? (result ? "  PASSED\n" : "  FAILED\n")
                            : (result ? " PASSED\n" : " FAILED\n"));
    return result;
}

// ---- commands -------------------------------------------------------------

bool RuleInterpreter::command(const CompiledNode& node)
{
    if (tracing)
        trace << "Command: " << node.text << ":  ";

    // The return value tells run whether to stop. False lets the next command run; true ends the
    // cell's evaluation. ChangeState, Mitosis, Die and End return true, and every other kind
    // returns false.
    switch (node.kind) {
    case StatementKind::Assignment:
        // assign follows every assignment, scalar or vector, with the colour clamp.
        assign(node);
        return false;
    case StatementKind::Rgb: {
        // The custom colour flag is set first, and each channel is clamped on its own: RGB(300,
        // -5, 40) stores 255, 0 and 40.
        cell.setCustomColour(true);
        const float r = clampColourValue(parameter(node, FIRST_PARAMETER));
        const float g = clampColourValue(parameter(node, SECOND_PARAMETER));
        const float b = clampColourValue(parameter(node, THIRD_PARAMETER));
        variable(RED) = r;
        variable(GREEN) = g;
        variable(BLUE) = b;
        if (tracing)
            trace << "  set RGB to (" << r << ", " << g << ", " << b << ")\n";
        return false;
    }
    case StatementKind::Emit: {
        const int gradient = node.indices[CURLY_BRACKET_PARAMETER];
        // Only a request to the world; nothing in the cell changes here.
        world.requestEmission(cell, gradient);
        if (tracing)
            trace << "  Set G_VAR " << gradientName(gradient) << " to 1. \n";
        return false;
    }
    case StatementKind::Migrate: {
        const int v = node.indices[FIRST_PARAMETER];
        VectorValue& vector = vectorAt(v);
        if (tracing)
            trace << "  Assigning V_VAR " << vectorName(v) << " to MIGRATE. ";
        // Only the parts that are given are written, the offset angle before the force. The
        // vector's x and y are not touched.
        if (given(node, THIRD_PARAMETER)) {
            const float r = parameter(node, THIRD_PARAMETER);
            vector.offset_angle = r;
            if (tracing) {
                if (node.isVariable[THIRD_PARAMETER])
                    trace << " Assigning " << variableName(node.indices[THIRD_PARAMETER])
                          << " (value = " << r << ") to offset_angle. ";
                else
                    trace << " Assigning " << r << " to offset_angle. ";
            }
        }
        if (given(node, SECOND_PARAMETER)) {
            const float f = parameter(node, SECOND_PARAMETER);
            vector.force = f;
            if (tracing) {
                if (node.isVariable[SECOND_PARAMETER])
                    trace << " Assigning " << variableName(node.indices[SECOND_PARAMETER])
                          << " (value = " << f << ") to Force. ";
                else
                    trace << " Assigning " << f << " to Force. ";
            }
        }
        return false;
    }
    case StatementKind::SetVector:
        setVector(node);
        return false;
    case StatementKind::AdjustPresumedScale:
        // The adjust value is stored first. Then each outer edge site's offset from the centroid
        // is added to the inside sum when the site lies in a non-zero zone of the cell's frame,
        // and to the outside sum otherwise. Both sums grow from their current values, not from
        // zero.
        cell.setScaleAdjust(parameter(node, FIRST_PARAMETER));
        for (Site* site : cell.outerEdgeSites()) {
            const Vec2 offset = world.offsetToSite(cell.centroid(), *site);
            if (world.zoneInFrame(cell, *site) != 0)
                cell.setScaleInside(cell.scaleInside() + (offset));
            else
                cell.setScaleOutside(cell.scaleOutside() + (offset));
        }
        if (tracing)
            trace << "  Adjusted Scale. \n";
        return false;
    case StatementKind::ModifyPresumedLocation: {
        const int v = node.indices[FIRST_PARAMETER];
        VectorValue& vector = vectorAt(v);
        // The cell records which V_VAR moves its presumed location, and that same vector then
        // receives the angle and the translation.
        cell.setPpMoveVector(v);
        if (tracing)
            trace << "  Assigning V_VAR " << vectorName(v) << " to mod_PP_loc. ";
        if (given(node, THIRD_PARAMETER)) {
            const float r = parameter(node, THIRD_PARAMETER);
            vector.offset_angle = r;
            if (tracing)
                trace << " Assigning " << r << " to offset_angle. ";
        }
        // Unlike the angle, the translation is read whether or not its slot is given.
        const float t = parameter(node, SECOND_PARAMETER);
        vector.translation = t;
        if (tracing)
            trace << " Assigning " << t << " to mod_PP_loc translation amount. ";
        return false;
    }
    case StatementKind::FieldActive: {
        // Any non-zero value activates the field; the flag is stored as exactly 1 or 0.
        const bool active = parameter(node, FIRST_PARAMETER) != 0.0f;
        variable(FIELD_ACTIVE_FLAG) = active ? 1.0f : 0.0f;
        if (tracing)
            trace << (active ? "  Setting FIELD to ACTIVE. " : "  Setting FIELD to INACTIVE. ")
                  << "\n";
        return false;
    }
    case StatementKind::SetRandom: {
        const int target = node.indices[CURLY_BRACKET_PARAMETER];
        const float a = parameter(node, FIRST_PARAMETER);
        const float b = parameter(node, SECOND_PARAMETER);
        // Maps the draw linearly from a toward b. With a = 2 and b = 4 the divisor is 16383.5, so
        // a draw of 16383 gives about 2.99997. When a equals b the divisor is infinite, so every
        // finite draw gives a. The result is stored without the negative floor that scalar
        // assignments apply.
        const float value = static_cast<float>(randomInteger()) / (32767.0f / (b - a)) + a;
        variable(target) = value;
        if (tracing)
            trace << "  set " << variableName(target) << " to random value between " << a
                  << " and " << b << " (random value = " << value << ")\n";
        return false;
    }
    case StatementKind::ChangeState: {
        const int state = node.indices[CURLY_BRACKET_PARAMETER];
        // The new state is only recorded for the caller to apply; CURRENT_STATE is left unchanged
        // here.
        variable(STATE_TO_CHANGE_INTO) = static_cast<float>(state);
        if (tracing)
            trace << "  Changed State to " << stateName(state) << ". RETURN\n";
        return true;
    }
    case StatementKind::Mitosis:
        mitosis(node);
        return true;
    case StatementKind::Die:
        // Like the state change, death is only a flag for the caller, and evaluation stops at
        // once.
        variable(DIE_FLAG) = 1.0f;
        if (tracing)
            trace << "  Set DIE flag. END.  RETURN\n";
        return true;
    case StatementKind::End:
        if (tracing)
            trace << "  END. RETURN\n";
        return true;
    default:
        // Conditions never stand among the commands.
        return false;
    }
}

// Sets only the x and y of the target vector, taken from the first source that matches, in this
// order: two literals, a field zone, a cell state, a gradient, or a U_VAR read through gap
// junctions. The vector's other fields keep their values.
void RuleInterpreter::setVector(const CompiledNode& node)
{
    const int v = node.indices[CURLY_BRACKET_PARAMETER];
    VectorValue& vector = vectorAt(v);
    const int index = node.indices[FIRST_PARAMETER];
    Vec2 direction;
    // The trace's account of the direction, written only when tracing.
    std::string source;
    if (node.isLiteral[FIRST_PARAMETER] && node.isLiteral[SECOND_PARAMETER]) {
        direction = {node.literalValues[FIRST_PARAMETER], node.literalValues[SECOND_PARAMETER]};
        if (tracing)
            source = ") (manual input) to V_VAR ";
    } else if (node.isFieldRef[FIRST_PARAMETER]) {
        // The zone literal is truncated to an int for the lookup, but the trace shows it
        // untruncated.
        const float zone = node.literalValues[FIRST_PARAMETER];
        direction = world.directionToZone(cell, static_cast<int>(zone));
        if (tracing) {
            std::ostringstream text;
            text << ") (pointing towards Field Zone No. " << zone << ") to V_VAR ";
            source = text.str();
        }
    } else if (node.isStateName[FIRST_PARAMETER]) {
        direction = world.directionToState(cell, index);
        if (tracing)
            source = ") (pointing towards Cell State " + stateName(index) + ") to V_VAR ";
    } else if (node.isGVar[FIRST_PARAMETER]) {
        direction = world.gradientDirection(cell, index);
        if (tracing)
            source = ") (pointing towards G_VAR " + gradientName(index) + ") to V_VAR ";
    } else if (node.isVariable[FIRST_PARAMETER]) {
        direction = world.directionByGapJunction(cell, index);
        if (tracing)
            source = ") (pointing towards U_VAR  " + variableName(index) + ") to V_VAR ";
    }
    vector.x = direction.x;
    vector.y = direction.y;
    if (tracing)
        trace << "   Assigning (" << vector.x << ", " << vector.y << source << vectorName(v)
              << ".\n";
}

// Sets the mitosis flag and the daughter state. It then either sets the cleavage vector to -1, or
// names the V_VAR to cut along together with its offset angle and daughter side. The division
// itself is left to the caller.
void RuleInterpreter::mitosis(const CompiledNode& node)
{
    variable(MITOSIS_FLAG) = 1.0f;
    if (tracing)
        trace << "Set Mitosis Flag. ";

    if (node.isStateName[CURLY_BRACKET_PARAMETER]) {
        const int daughter = node.indices[CURLY_BRACKET_PARAMETER];
        variable(MITOSIS_STATE_TO_CHANGE_INTO) = static_cast<float>(daughter);
        if (tracing)
            trace << "Daughter will be State " << stateName(daughter) << ". ";
    } else {
        // Without a named state, the daughter takes the mother's current state value.
        variable(MITOSIS_STATE_TO_CHANGE_INTO) = variable(CURRENT_STATE);
        if (tracing)
            trace << "By default, Daughter will be same state as Mother. ";
    }

    // Without a V_VAR, neither the offset angle nor the daughter side is written, so the cell
    // keeps the daughter side it already held.
    if (!node.isVVar[FIRST_PARAMETER]) {
        cell.setCleavageVector(-1);
        if (tracing)
            trace << "A random cleavage vector will be used. ";
    } else {
        const int k = node.indices[FIRST_PARAMETER];
        VectorValue& vector = vectorAt(k);
        cell.setCleavageVector(k);
        if (tracing)
            trace << "Setting cleavage vector to V_VAR " << vectorName(k) << ".\n";
        // Reset to 0 when absent, so an angle left by an earlier MIGRATE or mitosis on the same
        // vector does not carry over.
        if (!given(node, SECOND_PARAMETER)) {
            vector.offset_angle = 0.0f;
            if (tracing)
                trace << "No offset angle. ";
        } else if (node.isLiteral[SECOND_PARAMETER]) {
            vector.offset_angle = node.literalValues[SECOND_PARAMETER];
            if (tracing)
                trace << "Cleavage offset set to literal value of " << vector.offset_angle << ". ";
        } else {
            // Any other source, a U_VAR or a G_VAR, is resolved through parameter.
            const int index = node.indices[SECOND_PARAMETER];
            vector.offset_angle = parameter(node, SECOND_PARAMETER);
            if (tracing)
                trace << "Cleavage offset set to " << variableName(index)
                      << " (value = " << vector.offset_angle << "). ";
        }

        switch (node.daughterSide) {
        case DaughterSide::Clockwise:
            cell.setDaughterSide(0);
            if (tracing)
                trace << "Daughter cell will be clockwise position. ";
            break;
        case DaughterSide::CounterClockwise:
            cell.setDaughterSide(1);
            if (tracing)
                trace << "Daughter cell will be counter-clockwise position. ";
            break;
        case DaughterSide::Random:
            // 0 and 1 mean clockwise and counter-clockwise, as in the two fixed cases; here the
            // side is the draw modulo 2.
            cell.setDaughterSide(static_cast<std::uint8_t>(randomInteger() % 2));
            if (tracing)
                trace << "Daughter position set randomly. ";
            break;
        }
    }
    if (tracing)
        trace << " END. RETURN\n";
}

// ---- assignments ----------------------------------------------------------

void RuleInterpreter::assign(const CompiledNode& node)
{
    // The kind of the FIRST slot picks the path: a V_VAR target is assigned as a vector, and
    // anything else as a scalar.
    if (node.isVVar[FIRST_PARAMETER])
        assignVector(node);
    else
        assignScalar(node);
    // Runs after every assignment, even one to an unrelated variable, keeping RED, GREEN and BLUE
    // within 0 to 255.
    clampColour();
}

void RuleInterpreter::assignVector(const CompiledNode& node)
{
    const int t = node.indices[FIRST_PARAMETER];
    VectorValue& target = vectorAt(t);
    const std::string& targetName = vectorName(t);
    const AssignmentOperator op = node.assignment;

    // Set, Add and Subtract take another vector from THIRD; Multiply and Divide take a scalar from
    // THIRD instead.
    if (op == AssignmentOperator::Set || op == AssignmentOperator::Add ||
        op == AssignmentOperator::Subtract) {
        const int s = node.indices[THIRD_PARAMETER];
        // The source is copied, so both the trace and the arithmetic use its value as read here.
        const VectorValue source = vectorAt(s);
        const std::string& sourceName = vectorName(s);
        if (op == AssignmentOperator::Set) {
            if (tracing)
                trace << "  Setting " << sourceName << " (" << source.x << "," << source.y
                      << ") equal to " << targetName << " (" << target.x << "," << target.y
                      << ").\n";
            // Set copies x and y only; the target's other fields stay as they were.
            target.x = source.x;
            target.y = source.y;
            return;
        }
        if (op == AssignmentOperator::Add) {
            if (tracing)
                trace << "  Adding " << sourceName << " (" << source.x << "," << source.y
                      << ") to " << targetName << " (" << target.x << "," << target.y << ").";
            target.x += source.x;
            target.y += source.y;
        } else {
            if (tracing)
                trace << "  Subtracting " << sourceName << " (" << source.x << "," << source.y
                      << ") from " << targetName << " (" << target.x << "," << target.y << ").";
            target.x -= source.x;
            target.y -= source.y;
        }
        if (tracing)
            trace << targetName << " is now equal to (" << target.x << "," << target.y << ").\n";
        return;
    }

    const bool sourceIsVariable = node.isVariable[THIRD_PARAMETER];
    const std::string& sourceName = variableName(node.indices[THIRD_PARAMETER]);
    const float value = parameter(node, THIRD_PARAMETER);
    if (op == AssignmentOperator::Multiply) {
        if (tracing) {
            trace << "  Multiplying " << targetName << " (" << target.x << "," << target.y << ") by ";
            if (sourceIsVariable)
                trace << sourceName << " (" << value << "). ";
            else
                trace << value << ". ";
        }
        target.x *= value;
        target.y *= value;
    } else if (op == AssignmentOperator::Divide) {
        // A zero divisor sets the vector to (0,0) instead of infinities, and returns before the
        // closing trace line.
        if (value == 0.0f) {
            target.x = 0.0f;
            target.y = 0.0f;
            if (tracing) {
                if (sourceIsVariable)
                    trace << sourceName << " equals 0, resulting in division by 0. Setting "
                          << targetName << " to (0,0).\n ";
                else
                    trace << "Division by 0. Setting " << targetName << " to (0,0).\n ";
            }
            return;
        }
        if (tracing) {
            trace << "  Dividing " << targetName << " (" << target.x << "," << target.y << ") by ";
            if (sourceIsVariable)
                trace << sourceName << " (" << value << "). ";
            else
                trace << value << ". ";
        }
        target.x /= value;
        target.y /= value;
    } else {
        // AssignmentOperator::None leaves the vector as it was.
        return;
    }
    if (tracing)
        trace << targetName << " now equal to  (" << target.x << "," << target.y << ").\n ";
}

// Applies the operator to the variable at FIRST using the value at THIRD, then floors the result
// at 0, so no scalar assignment leaves a negative value.
void RuleInterpreter::assignScalar(const CompiledNode& node)
{
    const int index = node.indices[FIRST_PARAMETER];
    // A reference into the cell, or into the scratch value when the index is out of range, so
    // every branch below writes in place.
    float& t = variable(index);
    const std::string& name = variableName(index);
    const float s = parameter(node, THIRD_PARAMETER);

    switch (node.assignment) {
    case AssignmentOperator::Add:
        t = t + s;
        if (tracing)
            trace << "  Adding " << s << " to " << name << ", which is now equal to: " << t << ".\n";
        break;
    case AssignmentOperator::Subtract:
        t = t - s;
        if (tracing)
            trace << "  Subtracting " << s << " from " << name << ", which is now equal to: " << t
                  << ".\n";
        break;
    case AssignmentOperator::Multiply:
        t = t * s;
        if (tracing)
            trace << "  Multiplying " << name << " by " << s << ". Now equal to: " << t << ".\n";
        break;
    case AssignmentOperator::Divide:
        // A zero divisor sets the variable to 0 instead of an infinity or NaN: 6 / 0 gives 0,
        // while 6 / 4 gives 1.5.
        if (s == 0.0f) {
            t = 0.0f;
            if (tracing)
                trace << "  Dividing " << name << " by " << s
                      << ". Division by zero. Setting variable to 0.\n";
        } else {
            t = t / s;
            if (tracing)
                trace << "  Dividing " << name << " by " << s << ". Now equal to: " << t << ".\n";
        }
        break;
    case AssignmentOperator::Set:
        t = s;
        if (tracing)
            trace << "  Setting " << name << " to " << s << ".\n";
        break;
    case AssignmentOperator::None:
        break;
    }
    // The floor applies after every operator, None included: 3 - 5 gives -2, which is stored as 0.
    if (t < 0.0f) {
        t = 0.0f;
        if (tracing)
            trace << "  *** " << name << " became negative and is now set to 0.\n";
    }
}
