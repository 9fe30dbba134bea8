#pragma once

// The names of the form's widgets that the interface looks up, the form text
// writes and the tests reach: one spelling for all three. (The sliders and
// their labels are named in the slider table.)
namespace widgetName {

// The save dialog and its parts.
inline constexpr const char* saveDialog = "_sd_ChildWindow";
inline constexpr const char* saveName = "_sd_editBox";
inline constexpr const char* saveButton = "_sd_saveButton";
inline constexpr const char* saveError = "_sd_saveError";
inline constexpr const char* saveHint = "_sd_extension_label";

// The load dialog and its parts.
inline constexpr const char* loadDialog = "_ld_ChildWindow";
inline constexpr const char* loadName = "_ld_EditBox";
inline constexpr const char* loadButton = "_ld_loadButton";
inline constexpr const char* fileList = "_ld_TextBox";
inline constexpr const char* loadError = "_ld_Label";
inline constexpr const char* positionFileError = "_ld_Position_File_Error";

// The prompt about unsaved rule text.
inline constexpr const char* unsavedPrompt = "_wts_ChildWindow";
inline constexpr const char* promptFileName = "_wts_filename";
inline constexpr const char* promptSave = "_wts_save_button";
inline constexpr const char* promptDiscard = "_wts_discard";
inline constexpr const char* promptCancel = "_wts_cancel";

// The rule editor.
inline constexpr const char* editorWindow = "_ed_ChildWindow";
inline constexpr const char* ruleText = "_ed_TextBox";
inline constexpr const char* errorText = "_ed_errorTextBox";
inline constexpr const char* syntaxGuide = "_ed_syntaxTextBox";
inline constexpr const char* editorFileName = "_ed_filenameLabel";
inline constexpr const char* unsavedMarker = "_ed_unsaved";
inline constexpr const char* editorPanel = "Editor_Panel";
inline constexpr const char* loadRules = "load_rules";
inline constexpr const char* saveRules = "save_rules";
inline constexpr const char* compileRules = "compile_rules";
inline constexpr const char* syntaxGuideButton = "syntax_guide_button";

// The page tabs and the pages' panels.
inline constexpr const char* topTabs = "top_tab";
inline constexpr const char* bottomTabs = "bottom_tab";
inline constexpr const char* iteratePanel = "_iteratePanel";
inline constexpr const char* cellSorterPanel = "cellSorter_Panel";
inline constexpr const char* monitorPanel = "cellRules_Panel";
inline constexpr const char* fieldPanel = "Field_Panel";
inline constexpr const char* manipulatePanel = "manipulate_panel";

// The iterate panel.
inline constexpr const char* iterateButton = "_it_iterateButton";
inline constexpr const char* stepMode = "_it_step_RadioButton";
inline constexpr const char* momentaryMode = "_it_momentary_RadioButton";
inline constexpr const char* toggleMode = "_it_toggle_RadioButton";
inline constexpr const char* clear = "_it_clear";
inline constexpr const char* saveDish = "_it_saveDish";
inline constexpr const char* loadDish = "_it_loadDish";
inline constexpr const char* useField = "_it_useField";
inline constexpr const char* drawField = "_it_drawField";
inline constexpr const char* drawOrientations = "_it_drawOrientations";
inline constexpr const char* drawGradient = "_it_drawGradient";
inline constexpr const char* fancyGraphics = "IT_fancy_checkbox";
inline constexpr const char* record = "_it_record";
inline constexpr const char* recordStatus = "record_status_label";
inline constexpr const char* plot = "_it_plot";
inline constexpr const char* fieldInCpu = "_it_Field_in_memory";
inline constexpr const char* rulesInCpu = "_it_rule_loaded_label";

// The Blue/Yellow page.
inline constexpr const char* placeGrid = "cs_clear_Button";

// The monitor page and the text panes.
inline constexpr const char* monitorText = "monitor_textbox";
inline constexpr const char* debugText = "_debug_textbox";
inline constexpr const char* ruleViewer = "rule_viewer";
inline constexpr const char* manualPlacement = "cr_manualPlacement_Checkbox";
inline constexpr const char* placementStates = "cr_ManualPlacementComboBox";
inline constexpr const char* debugCell = "_cr_debugcheckbox";
inline constexpr const char* drawVectors = "draw_vector_checkbox";

// The field editor page.
inline constexpr const char* fieldKnob = "field_knob";
inline constexpr const char* knobValue = "knob_value_label";
// The field value radio buttons are this followed by 0 to 4.
inline constexpr const char* fieldValuePrefix = "_field_rb_";
inline constexpr const char* adjustPresumedLocation = "_ft_Adjust_Checkbox";
inline constexpr const char* saveField = "field_save";
inline constexpr const char* loadField = "field_load";
inline constexpr const char* clearField = "field_clear";

// The manipulation page.
inline constexpr const char* selectCells = "manipu_rb_select";
inline constexpr const char* deselectCells = "manipu_rb_deselect";
inline constexpr const char* moveCells = "manipu_rb_move";
inline constexpr const char* killSelected = "manip_kill";

} // namespace widgetName
