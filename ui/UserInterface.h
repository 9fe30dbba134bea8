#pragma once

#include "gui/Gui.h"
#include "ui/ControlBit.h"
#include "ui/DialogKind.h"
#include "ui/RuleEditorTheme.h"
#include "gui/TextBox.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Mouse.hpp>
#include <array>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace gui {
class Button;
class CheckBox;
class ChildWindow;
class ComboBox;
class EditBox;
class Knob;
class Label;
class Panel;
class RadioButton;
class Slider;
class Tabs;
class TextBox;
} // namespace gui

// Turns the widget tree's signals, check states, tab selections, keys and mouse
// buttons into plain per-frame data (control bits, key tables, wheel delta),
// and offers the controller small operations on the form's widgets. It never calls
// the controller or the world: user actions travel only as data.
class UserInterface {
public:
    // Key codes 0 to 100 of the windowing library.
    static constexpr int keyCount = 101;

    UserInterface();
    UserInterface(const UserInterface&) = delete;
    UserInterface& operator=(const UserInterface&) = delete;

    // Once, after the window exists: loads the form, looks up every widget
    // the interface works with and wires them. Returns false when the form
    // could not be loaded (formError holds the loader's message) or lacks a
    // widget the interface needs (formError names it); nothing is wired then,
    // and no other operation may be called.
    [[nodiscard]] bool attachWindow(sf::RenderWindow& window);
    const std::string& formError() const { return m_formError; }

    // First step of every main-loop pass: polls the window's events.
    void processFrame(sf::RenderWindow& window);
    // The same frame with the given events instead of the window's queue
    // (the window is still the target of layout).
    void processFrame(sf::RenderWindow& window, const std::vector<sf::Event>& events);

    // Whether the user asked to close the window (its close button) since
    // the last call. The window stays open: the program decides, because
    // it may first have to keep unsaved text somewhere.
    bool takeCloseRequest();

    void updateTabs();
    bool isIterating();
    void readControls(ControlBits& pressed, ControlBits& held, ControlBits& state, ControlValues& values) const;

    // ---- operations for the controller ----
    void showCellSorterPanel(bool on);
    void showMonitorPanel(bool on);
    void showIteratePanel(bool on);
    void showFieldPanel(bool on);
    void showManipulatePanel(bool on);
    void showRuleEditor(bool on);
    void showTextPanes(bool on);
    // The debug pane and the rule viewer show.
    bool textPanesShown() const;
    void setRuleViewerText(const std::string& text);
    void showSyntaxGuide(bool on);
    void showUnsavedMarker(bool on);
    void setEditorFileName(const std::string& text);
    void loadIntoEditor(const std::string& text, const std::string& name);
    // The rule editor's text as the text box holds it.
    std::string editorText() const;
    // The "[unsaved]" marker shows: on from the first change typed after a
    // load or save (the text box sets it at once, before the controller
    // hears of the change) until the controller turns it off.
    bool unsavedMarkerShown() const;
    void setErrorText(const std::string& text);
    // Colours for stretches of the rule text (character indices), until
    // the next call.
    void showRuleHighlights(std::vector<gui::TextBox::ColorSpan> spans);
    // Marks a line of the rule text (from 0) until the text changes; -1 none.
    void markRuleLine(long line);
    // The find box of the rule editor shows (Ctrl+F) and its text.
    bool isFindBoxOpen() const;
    std::string findText() const;
    // The editor's colours.
    const RuleEditorTheme& ruleEditorTheme() const { return m_ruleEditorTheme; }
    void layoutEditor(const sf::RenderWindow& window);
    void setMonitorText(const std::string& text);
    void appendDebugText(const std::string& text);
    void setDebugText(const std::string& text);
    std::string debugText() const;
    // Selects the "Step" iterate mode (one iteration a press).
    void selectStepMode();
    void setFieldInCpu(const std::string& name);
    void setRulesInCpu(const std::string& name);
    void setPlacementStates(const std::vector<std::string>& names);
    std::string placementStateName() const;
    void uncheckManualPlacement();
    void uncheckDebugCell();
    // Moves the slider that fills `slot` of the control values to `value`
    // (kept within its range and step); its label follows. Slots without a
    // slider are ignored.
    void setSliderValue(ControlValueSlot slot, float value);
    // Checks or unchecks "Use Field"; the field overlays follow in the next frame.
    void setUseField(bool on);
    // Unchecks "Record", as when a recording could not start.
    void uncheckRecord();
    // The line above the dish about recording; an empty text hides it.
    void setRecordingStatus(const std::string& text);
    std::string recordingStatus() const;
    int selectedFieldValue() const;
    bool dishInputBlocked() const;
    bool anyWindowOpen() const;
    bool noWindowOpen() const;
    bool isSaveDialogOpen() const;
    bool isLoadDialogOpen() const;
    void setDialogKind(DialogKind kind);
    void openLoadDialog(const sf::RenderWindow& window, DialogKind kind);
    void openSaveDialog(const sf::RenderWindow& window, const std::string& name);
    void openUnsavedPrompt(const sf::RenderWindow& window);
    void closeLoadDialog();
    void closeSaveDialog();
    void closeUnsavedPrompt();
    std::string loadFileName() const;
    std::string saveFileName() const;
    // The load or save dialog's error label, with the reason when there is
    // one; the label's own text otherwise. Hidden again when the dialog
    // closes or opens (and, for the save dialog, when the name is edited).
    void showLoadError(const std::string& reason);
    void showSaveError(const std::string& reason);
    bool saveErrorShown() const;
    void setPromptFileName(const std::string& text);

    // The regular files in directory whose names end in extension (and are
    // longer than it), each followed by a line break, sorted by name without
    // regard to case, into `list`. False, with the reason in `message`, when
    // the directory cannot be read.
    [[nodiscard]] static bool buildFileList(const std::string& directory, const std::string& extension,
                                            std::string& list, std::string& message);

    // A key (code 0 to keyCount - 1) went down in this frame, or is down.
    bool keyWasPressed(int code) const;
    bool keyIsHeld(int code) const;

    // Draws the widgets in `view`.
    void draw(const sf::View& view);

    // ---- members read by the controller ----
    ControlBits pressedBits;
    ControlBits heldBits;
    ControlBits stateBits;
    std::int32_t wheelDelta = 0;
    bool resizedThisFrame = false;
    bool closeRequested = false;
    // The frame step handled at least one window event (input, a resize).
    bool inputArrived = false;
    std::stringstream formStream;
    std::string syntaxGuideText;

    // How the frame step reads the mouse buttons; the whole-screen button
    // state by default, replaceable so that the step can be driven without a
    // real pointer.
    std::function<bool(sf::Mouse::Button)> mouseButtonDown;

private:
    // The tests reach the widgets by name through it, as a user would.
    friend class FormProbe;

    // A slider whose value a label beside it shows as text.
    struct SliderLabel {
        gui::Slider* slider;
        gui::Label* label;
        const char* prefix;
        int decimals;
    };

    // Looks a widget of kind T up by name into slot; when there is none (or
    // it is of another kind) the first such name goes into m_formError.
    template <typename T>
    void find(T*& slot, const std::string& name);
    // Fills every widget pointer below; false when one is missing.
    bool findWidgets();
    void connectPushButton(gui::Button& button, ControlBit bit);
    void connectSliderLabel(const SliderLabel& pair);
    void connectSignals();
    void copyCheckStates();
    void handleEvent(const sf::Event& event);
    void pollMouseButton(sf::Mouse::Button button, ControlBit bit);
    void setBlockedWidgetsEnabled(bool enabled);
    // The keys of the rule editor: Ctrl+S, Ctrl+F, and Enter and Escape in
    // the find box. True when the key was one of them.
    bool ruleEditorKey(const sf::Event::KeyEvent& key);
    void openFindBox();
    void closeFindBox();
    // Selects the next occurrence of the find box's text in the rule text.
    void findInRuleText(bool fromSelectionStart);
    void placeDialog(gui::ChildWindow& dialog, const sf::RenderWindow& window);
    // The steps every dialog and the prompt share: the pages behind it are
    // blocked while it shows, and it comes to the front centred over the dish.
    void showDialog(gui::ChildWindow& dialog, const sf::RenderWindow& window);
    void hideDialog(gui::ChildWindow& dialog);

    gui::Gui m_gui;
    std::array<bool, keyCount> m_keyHeld{};
    std::array<bool, keyCount> m_keyPressed{};
    std::string m_formError;
    // The left button went down on a widget (a dialog, a button, a pane):
    // until it is released it is no button press on the dish.
    bool m_leftPressOnWidget = false;
    RuleEditorTheme m_ruleEditorTheme;
    // Ctrl+F's search field, made here (the form has none) and placed at the
    // right end of the editor's top row.
    std::shared_ptr<gui::EditBox> m_findBox;

    // The widgets of the form, looked up once by attachWindow. The Gui owns
    // them and never drops a loaded form, so the pointers stay valid.
    gui::ChildWindow* m_saveDialog = nullptr;
    gui::ChildWindow* m_loadDialog = nullptr;
    gui::ChildWindow* m_editorWindow = nullptr;
    gui::ChildWindow* m_unsavedPrompt = nullptr;
    gui::Panel* m_iteratePanel = nullptr;
    gui::Panel* m_cellSorterPanel = nullptr;
    gui::Panel* m_monitorPanel = nullptr;
    gui::Panel* m_fieldPanel = nullptr;
    gui::Panel* m_manipulatePanel = nullptr;
    gui::Panel* m_editorPanel = nullptr;
    gui::Tabs* m_topTabs = nullptr;
    gui::Tabs* m_bottomTabs = nullptr;
    gui::TextBox* m_ruleText = nullptr;
    gui::TextBox* m_errorText = nullptr;
    gui::TextBox* m_syntaxGuide = nullptr;
    gui::TextBox* m_fileList = nullptr;
    gui::TextBox* m_monitorText = nullptr;
    gui::TextBox* m_debugText = nullptr;
    gui::TextBox* m_ruleViewer = nullptr;
    gui::EditBox* m_loadName = nullptr;
    gui::EditBox* m_saveName = nullptr;
    gui::Label* m_editorFileName = nullptr;
    gui::Label* m_unsavedMarker = nullptr;
    gui::Label* m_saveError = nullptr;
    gui::Label* m_saveHint = nullptr;
    gui::Label* m_loadError = nullptr;
    gui::Label* m_positionFileError = nullptr;
    gui::Label* m_promptFileName = nullptr;
    gui::Label* m_knobValue = nullptr;
    gui::Label* m_fieldInCpu = nullptr;
    gui::Label* m_rulesInCpu = nullptr;
    gui::Button* m_iterateButton = nullptr;
    gui::Button* m_gridButton = nullptr;
    gui::RadioButton* m_stepMode = nullptr;
    gui::RadioButton* m_momentaryMode = nullptr;
    gui::RadioButton* m_toggleMode = nullptr;
    std::array<gui::RadioButton*, 5> m_fieldValues{};
    gui::CheckBox* m_useField = nullptr;
    gui::CheckBox* m_drawField = nullptr;
    gui::CheckBox* m_drawOrientations = nullptr;
    gui::CheckBox* m_manualPlacement = nullptr;
    gui::CheckBox* m_debugCell = nullptr;
    gui::ComboBox* m_placementStates = nullptr;
    gui::Knob* m_fieldKnob = nullptr;
    gui::Slider* m_columnsSlider = nullptr;
    gui::Slider* m_rowsSlider = nullptr;
    gui::CheckBox* m_record = nullptr;
    gui::Label* m_recordStatus = nullptr;
    std::vector<std::pair<gui::Button*, ControlBit>> m_pushButtons;
    std::vector<SliderLabel> m_sliderLabels;
    std::vector<std::pair<gui::Slider*, ControlValueSlot>> m_valueSliders;
    // Every check box sets a state bit; none takes the keyboard focus.
    std::vector<std::pair<gui::CheckBox*, ControlBit>> m_checkBoxBits;
    std::vector<std::pair<gui::RadioButton*, ControlBit>> m_manipulateModes;
};
