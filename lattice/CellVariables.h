#pragma once

#include <array>

// Layout of a cell's variable vector: the internal flags and mitosis
// settings, the read-only area, the read-write variables, then the user
// variables of the compiled rules from index firstUserVariable on.
enum CellVariable : int {
    CURRENT_STATE = 0,
    ENTERING_STATE_FLAG = 1,
    STATE_TO_CHANGE_INTO = 2,
    DIE_FLAG = 3,
    FIELD_ACTIVE_FLAG = 4,
    MITOSIS_FLAG = 5,
    MITOSIS_CLEAVAGE_VECTOR_SIGNIFIER = 6,
    MITOSIS_CLEAVAGE = 7,
    MITOSIS_STATE_TO_CHANGE_INTO = 8,
    MITOSIS_CLEAVAGE_OFFSET = 9,
    MITOSIS_CW_0_CCW_1 = 10,
    ACTUAL_AREA = 11,
    RED = 12,
    GREEN = 13,
    BLUE = 14,
    GOAL_AREA = 15,
    BULK_MODULUS = 16,
    TYPICAL_AREA = 17,
    PP_SCALED_WIDTH = 18,
    PP_SCALED_HEIGHT = 19,
};

constexpr int internalVariableCount = 11;
constexpr int firstUserVariable = 20;

// Names of indices 0 to 19, in index order.
constexpr std::array<const char*, firstUserVariable> fixedVariableNames = {
    "CURRENT_STATE", "ENTERING_STATE_FLAG", "STATE_TO_CHANGE_INTO", "DIE_FLAG",
    "FIELD_ACTIVE_FLAG", "MITOSIS_FLAG", "MITOSIS_CLEAVAGE_VECTOR_SIGNIFIER",
    "MITOSIS_CLEAVAGE", "MITOSIS_STATE_TO_CHANGE_INTO", "MITOSIS_CLEAVAGE_OFFSET",
    "MITOSIS_CW_0_CCW_1", "ACTUAL_AREA", "RED", "GREEN", "BLUE", "GOAL_AREA",
    "BULK_MODULUS", "TYPICAL_AREA", "PP_SCALED_WIDTH", "PP_SCALED_HEIGHT",
};

// One vector variable (V_VAR) of a cell.
struct VectorValue {
    float x = 0.0f;
    float y = 0.0f;
    float offset_angle = 0.0f; // rotational offset, degrees
    float force = 0.0f;
    float translation = 0.0f; // amount of translation
};
