#pragma once

#include <array>
#include <string>
#include <vector>

// Slot numbers of a statement. The same numbering indexes the per-slot
// members of a CompiledNode, both in compiled statements and in templates.
enum StatementSlot : int {
    NOT_SIGNIFIER = 0,
    TAG = 1,
    RIGHT_BRACKET = 2,
    LEFT_BRACKET = 3,
    CURLY_BRACKET_PARAMETER = 4,
    FIRST_PARAMETER = 5,
    SECOND_PARAMETER = 6,
    THIRD_PARAMETER = 7,
};

constexpr int statementSlotCount = 8;

// What a statement does, decided once when it is compiled (from the
// template it matched) so that evaluation dispatches on a number instead of
// comparing keyword texts.
enum class StatementKind {
    None, // a template's own kind is set; a node not yet parsed has none
    // Conditions.
    Field,
    FieldEdges,
    Poisson,
    EnteringState,
    AdjacentCells,
    AdjacentMembranes,
    AdjacentMembranesPercent,
    VariableComparison,
    // A comparison whose tag is a kind name written out (UDGV[1]): it names
    // no value and never passes.
    KindNameComparison,
    // Commands.
    Emit,
    Migrate,
    SetVector,
    AdjustPresumedScale,
    ModifyPresumedLocation,
    Rgb,
    SetRandom,
    ChangeState,
    Mitosis,
    FieldActive,
    End,
    Die,
    Assignment,
};

// Bracket form of a statement, as the test of a value x against the bounds
// a and b. The numbers are the ones the rule trace prints.
enum class Comparison : int {
    None = -1,        // no brackets
    Closed = 0,       // [a,b]: a <= x <= b
    ClosedOpen = 1,   // [a,b): a <= x < b
    OpenClosed = 2,   // (a,b]: a < x <= b
    Open = 3,         // (a,b): a < x < b
    Equal = 4,        // [a]:   x == a
};

// Operator of an assignment.
enum class AssignmentOperator { None, Set, Add, Subtract, Multiply, Divide };

// Where MITOSIS puts the daughter: its third parameter, or a draw when none
// is given.
enum class DaughterSide { Random, Clockwise, CounterClockwise };

// One compiled statement, or one statement template. In a compiled
// statement every slot list holds exactly one text (possibly empty); in a
// template it lists the texts and kind tags that the slot accepts.
class CompiledNode {
public:
    CompiledNode();

    // The single text of a slot of a compiled statement ("" if the list is empty).
    const std::string& slotText(int slot) const;
    void setSlotText(int slot, const std::string& value);

    // The statement as cut from its rule line.
    std::string text;
    // Per slot: the one text of a statement, the accepted entries of a template.
    std::array<std::vector<std::string>, statementSlotCount> slots;
    // Per slot resolved by name: index in the table of its kind, else -1.
    std::array<int, statementSlotCount> indices;
    // Per slot: which kind the slot resolved to (at most one is set, except
    // that a field reference is a literal too).
    std::array<bool, statementSlotCount> isVVar;
    std::array<bool, statementSlotCount> isGVar;
    std::array<bool, statementSlotCount> isVariable;
    std::array<bool, statementSlotCount> isStateName;
    std::array<bool, statementSlotCount> isLiteral;
    std::array<bool, statementSlotCount> isFieldRef;
    // Per literal slot: its number.
    std::array<float, statementSlotCount> literalValues;
    // Per slot of a parsed statement: whether it has a text, kept so that
    // evaluation need not look at the texts.
    std::array<bool, statementSlotCount> isGiven;
    // Of a template: what the statements it matches do. Of a statement:
    // copied from the template it matched.
    StatementKind kind = StatementKind::None;
    Comparison comparison = Comparison::None;
    // True when the statement is preceded by "!" (a command ignores it).
    bool negated = false;
    // Of an assignment: its operator.
    AssignmentOperator assignment = AssignmentOperator::None;
    // Of MITOSIS: the daughter's side.
    DaughterSide daughterSide = DaughterSide::Random;
};
