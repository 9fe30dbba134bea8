#pragma once

// What the controller is doing: one of the five pages, the state before any
// page was chosen, or one of the prompt and file dialogs of the rule editor
// and the field editor. The numbers are those the modes are known by.
enum class LabMode {
    Start = 0,
    CellSorter = 1,
    RuleEditor = 2,
    FieldEditor = 3,
    Manipulate = 4,
    Monitor = 5,
    SavePrompt = 6,
    SaveRulesDialog = 7,
    LoadRulesDialog = 8,
    SaveFieldDialog = 9,
    LoadFieldDialog = 10,
    SaveDishDialog = 11,
    LoadDishDialog = 12,
};
