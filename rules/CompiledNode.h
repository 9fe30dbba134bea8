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

// One compiled statement, or one statement template. In a compiled
// statement every slot list holds exactly one text (possibly empty); in a
// template it lists the texts and kind tags that the slot accepts.
class CompiledNode {
public:
    CompiledNode();

    // The single text of a slot of a compiled statement ("" if the list is empty).
    const std::string& slotText(int slot) const;
    void setSlotText(int slot, const std::string& value);

    std::string text;
    std::array<std::vector<std::string>, statementSlotCount> slots;
    std::array<int, statementSlotCount> indices;
    std::array<bool, statementSlotCount> isVVar;
    std::array<bool, statementSlotCount> isGVar;
    std::array<bool, statementSlotCount> isVariable;
    std::array<bool, statementSlotCount> isStateName;
    std::array<bool, statementSlotCount> isLiteral;
    std::array<bool, statementSlotCount> isFieldRef;
    std::array<float, statementSlotCount> literal_values;
    int comparison_flag = -1;
    bool not_flag = false;
};
