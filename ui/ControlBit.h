#pragma once

#include "world/CellSorterSettings.h"

#include <array>
#include <bitset>
#include <cstddef>

// Index of one control bit; the same index addresses the pressed, held and
// state sets. Numbers that have no name here are never written and stay false.
enum ControlBit : std::size_t {
    RightMouse = 0,
    LeftMouse = 1,
    TabBlueYellow = 2,
    TabMonitor = 3,
    TabFieldEditor = 4,
    TabManipulate = 5,
    TabRuleEditor = 6,
    LoadDialogLoad = 7,
    SaveDialogSave = 8,
    LoadRules = 9,
    CompileRules = 10,
    SaveRules = 11,
    RuleTextChanged = 12,
    PromptSave = 13,
    PromptCancel = 14,
    PromptDiscard = 15,
    Iterate = 16,
    SaveDish = 17,
    LoadDish = 18,
    Record = 19,
    // Ctrl+S while the rule editor shows.
    SaveRulesKeys = 22,
    ManualPlacement = 23,
    Clear = 24,
    DrawGradients = 25,
    UseField = 26,
    DrawField = 27,
    FancyGraphics = 28,
    DebugMonitoredCell = 30,
    PlaceNewGrid = 31,
    AdjustPresumedLocation = 36,
    LoadField = 37,
    SaveField = 38,
    ClearField = 39,
    SelectCells = 46,
    DeselectCells = 47,
    MoveCells = 48,
    KillSelected = 49,
    DrawVectors = 65,
    SyntaxGuide = 66,
    DrawOrientations = 67,
    Plot = 68,
};

constexpr std::size_t controlBitCount = 69;

// One set of control bits.
using ControlBits = std::bitset<controlBitCount>;

// Slider and knob values; readControls writes slots 50 to 64 only.
using ControlValues = std::array<float, controlBitCount>;

// Slots of ControlValues filled from the widgets. The Blue/Yellow sliders'
// slots stand in their table (world/CellSorterSettings.h); the names here
// are for code that wants one slider by name.
enum ControlValueSlot : std::size_t {
    FluxValue = CellSorterSettings::slotOf("flux"),
    SpeedValue = 51,
    YellowSelfValue = CellSorterSettings::slotOf("yellow-self"),
    YellowYellowValue = CellSorterSettings::slotOf("yellow-yellow"),
    YellowMediumValue = CellSorterSettings::slotOf("yellow-medium"),
    YellowSizeValue = CellSorterSettings::slotOf("yellow-size"),
    BlueSelfValue = CellSorterSettings::slotOf("blue-self"),
    BlueBlueValue = CellSorterSettings::slotOf("blue-blue"),
    BlueMediumValue = CellSorterSettings::slotOf("blue-medium"),
    BlueSizeValue = CellSorterSettings::slotOf("blue-size"),
    BlueYellowValue = CellSorterSettings::slotOf("blue-yellow"),
    BrushSizeValue = 61,
    KnobAngleValue = 62,
    GridRowsValue = 63,
    GridColumnsValue = 64,
};
