/*
 * Loads the program's widget form, finds its named widgets, and turns clicks, keys and widget
 * states into control bits and slider values for a controller to read each frame. The constructor
 * builds the form text and the syntax guide, and attachWindow must succeed before any other member
 * runs, since every widget pointer comes from findWidgets. Three bit sets are shared by the signal
 * handlers and the frame code. pressedBits marks a rising edge for one frame, heldBits is a level
 * that lasts while a button or key is down, and stateBits holds toggles, check boxes, modes and
 * the shown tab. processFrame clears the edges, feeds events and polls the mouse, and readControls
 * then copies all three sets together with the slider values. The dialog operations disable the
 * widgets behind a dialog while it is open and enable them again when it closes.
 */
#include "ui/UserInterface.h"

#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/ChildWindow.h"
#include "gui/ComboBox.h"
#include "gui/EditBox.h"
#include "gui/Knob.h"
#include "gui/Label.h"
#include "gui/Panel.h"
#include "gui/RadioButton.h"
#include "gui/Slider.h"
#include "gui/Tabs.h"
#include "gui/TextBox.h"
#include "ui/ControlColumn.h"
#include "ui/FileKind.h"
#include "ui/FormText.h"
#include "ui/SyntaxGuide.h"
#include "ui/WidgetNames.h"
#include "world/CellSorterSettings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cctype>
#include <initializer_list>
#include <iomanip>

namespace {

// Text colour of the Iterate button on frames where isIterating reports true; the two idle colours
// apply otherwise.
const sf::Color iteratingColor(30, 255, 20);
// Shown as a line of the file list when the folder cannot be opened; takeClickedName refuses this
// line, so it never becomes a load name.
const char* const cantReadDirectory = "*** Can't Read Directory ***";
// Same grey as the editor theme's default text, so the idle Iterate button matches the other plain
// text.
const sf::Color idleTextColor(190, 190, 190);
const sf::Color idleHoverColor(250, 250, 250);

// The error labels' texts when no reason is known.
const char* const saveErrorText = "*** Error Saving ***";
const char* const loadErrorText = "*** Error Opening File ***";

// Wraps a known reason in the stars the fixed texts use, e.g. "No such file" becomes "*** No such
// file ***"; an empty reason falls back to the given fixed text.
std::string errorLabelText(const std::string& reason, const char* withoutReason) {
    return reason.empty() ? std::string(withoutReason) : "*** " + reason + " ***";
}

// A few widgets of different kinds to treat alike.
using Widgets = std::initializer_list<gui::Widget*>;

// Fixed-point text with the given number of decimals, rounded rather than cut: fixed(0.456f, 2)
// gives "0.46", and fixed(7.6f, 0) gives "8".
std::string fixed(float value, int decimals) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

// The names of the widget kinds, for the message about a missing widget.
template <typename T>
const char* kindName();
// Only kinds with a specialization here can be passed to find; any other kind fails to link,
// because the primary template is never defined.
template <> const char* kindName<gui::Button>() { return "Button"; }
template <> const char* kindName<gui::CheckBox>() { return "CheckBox"; }
template <> const char* kindName<gui::ChildWindow>() { return "ChildWindow"; }
template <> const char* kindName<gui::ComboBox>() { return "ComboBox"; }
template <> const char* kindName<gui::EditBox>() { return "EditBox"; }
template <> const char* kindName<gui::Knob>() { return "Knob"; }
template <> const char* kindName<gui::Label>() { return "Label"; }
template <> const char* kindName<gui::Panel>() { return "Panel"; }
template <> const char* kindName<gui::RadioButton>() { return "RadioButton"; }
template <> const char* kindName<gui::Slider>() { return "Slider"; }
template <> const char* kindName<gui::Tabs>() { return "Tabs"; }
template <> const char* kindName<gui::TextBox>() { return "TextBox"; }

} // namespace

// By default the mouse is read from the real device; the form text and guide text are built once
// here and used by attachWindow.
UserInterface::UserInterface() : mouseButtonDown([](sf::Mouse::Button button) { return sf::Mouse::isButtonPressed(button); }) {
    buildSyntaxGuide(syntaxGuideText);
    buildForm(formStream);
}

// Returns false when the form text fails to load or any named widget is missing or of the wrong
// kind; m_formError then holds the first reason, and no signal is connected.
bool UserInterface::attachWindow(sf::RenderWindow& window) {
    m_gui.setTarget(window);
    if (!m_gui.loadWidgetsFromStream(formStream, m_formError))
        return false;
    if (!findWidgets())
        return false;

    // These windows are hidden before any handler is connected, so none of their Closed handlers
    // runs during setup.
    m_saveDialog->setVisible(false);
    m_loadDialog->setVisible(false);
    m_editorWindow->setVisible(false);

    // Starting with value 0 checked makes selectedFieldValue return 0 rather than -1 before the
    // user picks a value.
    m_fieldValues[0]->setChecked(true);

    connectSignals();
    for (const auto& [button, bit] : m_pushButtons)
        connectPushButton(*button, bit);
    for (const SliderLabel& pair : m_sliderLabels)
        connectSliderLabel(pair);

    // Check boxes never take the keyboard focus, so no key toggles them.
    for (const auto& entry : m_checkBoxBits)
        entry.first->setFocusable(false);

    // Step mode is the default, so Iterate advances only on a press until another mode is chosen.
    m_stepMode->setChecked(true);

    // The unsaved marker waits for text that differs from the file.
    for (gui::Widget* hidden :
         Widgets{m_saveDialog, m_unsavedPrompt, m_loadDialog, m_syntaxGuide, m_unsavedMarker})
        hidden->setVisible(false);
    m_topTabs->setVisible(true);
    m_bottomTabs->setVisible(true);

    // No page shows until a tab selects one.
    showCellSorterPanel(false);
    showMonitorPanel(false);
    showIteratePanel(false);
    showFieldPanel(false);
    showManipulatePanel(false);
    showRuleEditor(false);
    showTextPanes(false);

    // The guide text itself never changes after this; showSyntaxGuide and layoutEditor only hide,
    // show and size it.
    m_syntaxGuide->setText(syntaxGuideText);

    // The rule editor numbers its lines, in the theme's colours.
    m_ruleText->setLineNumbers(true);
    // These renderer keys colour the gutter and marked line drawn by setLineNumbers and
    // markRuleLine; the highlight colours come separately through showRuleHighlights.
    auto editorLook = m_ruleText->getRenderer();
    editorLook->setColor("gutterbackgroundcolor", m_ruleEditorTheme.gutterBackground);
    editorLook->setColor("guttertextcolor", m_ruleEditorTheme.gutterText);
    editorLook->setColor("markedlinecolor", m_ruleEditorTheme.markedLine);
    editorLook->setColor("markedlinebackgroundcolor", m_ruleEditorTheme.markedLineBackground);
    // The find box is made in code rather than in the form and shares the save-name box's
    // renderer, so it looks the same. It lives inside the editor window and hides with it;
    // layoutEditor checks it for null because it does not exist until here.
    m_findBox = gui::EditBox::create();
    m_findBox->setRenderer(m_saveName->getSharedRenderer());
    m_findBox->setTextSize(13);
    m_findBox->setDefaultText("Find (Enter: next, Esc: close)");
    m_findBox->setVisible(false);
    m_editorWindow->add(m_findBox, "_ed_findBox");
    // Typing re-searches from the current selection start so the match can grow in place; Enter
    // searches onward for the next match.
    m_findBox->connect("TextChanged", [this] { findInRuleText(true); });
    m_findBox->connect("ReturnKeyPressed", [this] { findInRuleText(false); });
    return true;
}

// A missing widget and a widget of another kind both leave slot null, because the cast yields null
// for either. Only the first failure is worded into m_formError, since later calls return as soon
// as it is non-empty, which keeps the reason that caused the failure.
template <typename T>
void UserInterface::find(T*& slot, const std::string& name) {
    gui::Widget::Ptr widget = m_gui.get(name);
    slot = dynamic_cast<T*>(widget.get());
    if (slot || !m_formError.empty())
        return;
    if (!widget)
        m_formError = "the form has no widget named \"" + name + "\"";
    else
        m_formError = "the form's widget \"" + name + "\" is a " + widget->getWidgetType() + ", not a " +
                      kindName<T>();
}

// Clears the error, looks up every widget and rebuilds each table from scratch, so calling it
// again leaves no duplicate entries. It returns true only when every lookup succeeded.
bool UserInterface::findWidgets() {
    m_formError.clear();
    find(m_saveDialog, widgetName::saveDialog);
    find(m_loadDialog, widgetName::loadDialog);
    find(m_editorWindow, widgetName::editorWindow);
    find(m_unsavedPrompt, widgetName::unsavedPrompt);
    find(m_iteratePanel, widgetName::iteratePanel);
    find(m_cellSorterPanel, widgetName::cellSorterPanel);
    find(m_monitorPanel, widgetName::monitorPanel);
    find(m_fieldPanel, widgetName::fieldPanel);
    find(m_manipulatePanel, widgetName::manipulatePanel);
    find(m_editorPanel, widgetName::editorPanel);
    find(m_topTabs, widgetName::topTabs);
    find(m_bottomTabs, widgetName::bottomTabs);
    find(m_ruleText, widgetName::ruleText);
    find(m_errorText, widgetName::errorText);
    find(m_syntaxGuide, widgetName::syntaxGuide);
    find(m_fileList, widgetName::fileList);
    find(m_monitorText, widgetName::monitorText);
    find(m_debugText, widgetName::debugText);
    find(m_ruleViewer, widgetName::ruleViewer);
    find(m_loadName, widgetName::loadName);
    find(m_saveName, widgetName::saveName);
    find(m_editorFileName, widgetName::editorFileName);
    find(m_unsavedMarker, widgetName::unsavedMarker);
    find(m_saveError, widgetName::saveError);
    find(m_saveHint, widgetName::saveHint);
    find(m_loadError, widgetName::loadError);
    find(m_positionFileError, widgetName::positionFileError);
    find(m_promptFileName, widgetName::promptFileName);
    find(m_knobValue, widgetName::knobValue);
    find(m_fieldInCpu, widgetName::fieldInCpu);
    find(m_rulesInCpu, widgetName::rulesInCpu);
    find(m_iterateButton, widgetName::iterateButton);
    find(m_gridButton, widgetName::placeGrid);
    find(m_stepMode, widgetName::stepMode);
    find(m_momentaryMode, widgetName::momentaryMode);
    find(m_toggleMode, widgetName::toggleMode);
    for (std::size_t value = 0; value < m_fieldValues.size(); ++value)
        find(m_fieldValues[value], std::string(widgetName::fieldValuePrefix) + std::to_string(value));
    find(m_useField, widgetName::useField);
    find(m_drawField, widgetName::drawField);
    find(m_drawOrientations, widgetName::drawOrientations);
    find(m_manualPlacement, widgetName::manualPlacement);
    find(m_debugCell, widgetName::debugCell);
    find(m_placementStates, widgetName::placementStates);
    find(m_fieldKnob, widgetName::fieldKnob);
    find(m_columnsSlider, "cs_colSlider");
    find(m_record, widgetName::record);
    find(m_recordStatus, widgetName::recordStatus);
    find(m_rowsSlider, "cs_rowSlider");

    // Each button name paired with the bit its press raises; the Iterate and Place Grid buttons
    // are also held in their own members, which point at the same widgets.
    const std::pair<const char*, ControlBit> pushButtons[] = {
        {widgetName::loadButton, LoadDialogLoad}, {widgetName::killSelected, KillSelected},
        {widgetName::saveButton, SaveDialogSave}, {widgetName::clear, Clear},
        {widgetName::iterateButton, Iterate},     {widgetName::placeGrid, PlaceNewGrid},
        {widgetName::promptSave, PromptSave},   {widgetName::promptDiscard, PromptDiscard},
        {widgetName::promptCancel, PromptCancel},      {widgetName::saveField, SaveField},
        {widgetName::loadField, LoadField},          {widgetName::clearField, ClearField},
        {widgetName::loadRules, LoadRules},          {widgetName::compileRules, CompileRules},
        {widgetName::saveRules, SaveRules},          {widgetName::syntaxGuideButton, SyntaxGuide},
        {widgetName::saveDish, SaveDish},         {widgetName::loadDish, LoadDish},
    };
    m_pushButtons.clear();
    for (const auto& [name, bit] : pushButtons) {
        // The entry is pushed first and then filled in place; find writes through a reference to
        // back().first, and this is valid because nothing else is pushed until find returns.
        m_pushButtons.push_back({nullptr, bit});
        find(m_pushButtons.back().first, name);
    }

    // Names of a slider, the label that shows its value, the label's prefix and the decimals used
    // by fixed.
    struct SliderLabelName {
        const char* slider;
        const char* label;
        const char* prefix;
        int decimals;
    };
    // The Blue/Yellow sliders come from their table; the others are the
    // form's own.
    std::vector<SliderLabelName> sliderLabels = {{"_it_speed_Slider", "_it_speed_Label", "Speed: ", 2}};
    for (const CellSorterSettings::Slider& slider : CellSorterSettings::sliders)
        sliderLabels.push_back({slider.widget, slider.labelWidget, slider.labelPrefix, slider.labelDecimals});
    m_sliderLabels.clear();
    for (const SliderLabelName& names : sliderLabels) {
        SliderLabel pair{nullptr, nullptr, names.prefix, names.decimals};
        find(pair.slider, names.slider);
        find(pair.label, names.label);
        m_sliderLabels.push_back(pair);
    }

    // Sliders whose values readControls copies into value slots. The speed slider appears here and
    // in the label table, because one slider can feed both a label and a slot.
    std::vector<std::pair<const char*, ControlValueSlot>> valueSliders = {
        {"_it_speed_Slider", SpeedValue},
        {"field_brushsize", BrushSizeValue},
        {"cs_rowSlider", GridRowsValue},
        {"cs_colSlider", GridColumnsValue},
    };
    for (const CellSorterSettings::Slider& slider : CellSorterSettings::sliders)
        valueSliders.emplace_back(slider.widget, static_cast<ControlValueSlot>(slider.controlSlot));
    m_valueSliders.clear();
    for (const auto& [name, slot] : valueSliders) {
        m_valueSliders.push_back({nullptr, slot});
        find(m_valueSliders.back().first, name);
    }

    // Check boxes whose checked state copyCheckStates copies into stateBits on every frame.
    const std::pair<const char*, ControlBit> checkBoxBits[] = {
        {widgetName::useField, UseField},
        {widgetName::drawField, DrawField},
        {widgetName::drawOrientations, DrawOrientations},
        {widgetName::fancyGraphics, FancyGraphics},
        {widgetName::manualPlacement, ManualPlacement},
        {widgetName::drawGradient, DrawGradients},
        {widgetName::adjustPresumedLocation, AdjustPresumedLocation},
        {widgetName::debugCell, DebugMonitoredCell},
        {widgetName::drawVectors, DrawVectors},
        {widgetName::record, Record},
        {widgetName::plot, Plot},
    };
    m_checkBoxBits.clear();
    for (const auto& [name, bit] : checkBoxBits) {
        m_checkBoxBits.push_back({nullptr, bit});
        find(m_checkBoxBits.back().first, name);
    }

    // The three manipulate modes, each copied into its own state bit on every frame.
    const std::pair<const char*, ControlBit> manipulateModes[] = {
        {widgetName::selectCells, SelectCells},
        {widgetName::deselectCells, DeselectCells},
        {widgetName::moveCells, MoveCells},
    };
    m_manipulateModes.clear();
    for (const auto& [name, bit] : manipulateModes) {
        m_manipulateModes.push_back({nullptr, bit});
        find(m_manipulateModes.back().first, name);
    }
    return m_formError.empty();
}

void UserInterface::connectSignals() {
    // Closing the load dialog empties its list; openLoadDialog fills the list again each time it
    // opens.
    m_loadDialog->connect("Closed", [this] {
        m_fileList->setText("");
        m_loadDialog->setVisible(false);
    });
    m_editorWindow->connect("Closed", [this] { m_editorWindow->setVisible(false); });
    m_saveDialog->connect("Closed", [this] { m_saveDialog->setVisible(false); });
    // A selection becomes the load name only when it lies on a single line, so dragging across
    // several names does not produce a multi-line name.
    m_fileList->connect("SelectionChanged", [this] {
        std::string selected = m_fileList->getSelectedText();
        if (!selected.empty() && selected.find('\n') == std::string::npos)
            m_loadName->setText(selected);
    });
    // A plain click on a name takes the whole name (blanks and all); a
    // double click loads it at once.
    const auto takeClickedName = [this] {
        // Takes the line under the caret, refusing empty lines and the unreadable-folder line, and
        // reports whether a name was taken.
        const std::string name = m_fileList->getCaretLine();
        if (name.empty() || name == cantReadDirectory)
            return false;
        m_loadName->setText(name);
        return true;
    };
    // Only a click without a selection takes the caret line, so a name chosen by dragging through
    // SelectionChanged is not replaced.
    m_fileList->connect("MouseReleased", [this, takeClickedName] {
        if (m_fileList->getSelectedText().empty())
            takeClickedName();
    });
    // A double click on a real name raises the load bit, just as if the Load button had been
    // pressed in this frame.
    m_fileList->connect("DoubleClicked", [this, takeClickedName] {
        if (takeClickedName())
            pressedBits.set(LoadDialogLoad);
    });
    // Every edit raises the change bit for one frame and shows the marker; only
    // showUnsavedMarker(false) hides the marker again.
    m_ruleText->connect("TextChanged", [this] {
        pressedBits.set(RuleTextChanged);
        m_unsavedMarker->setVisible(true);
    });
    // A new name may succeed, so the last save error is hidden as soon as the user types.
    m_saveName->connect("TextChanged", [this] { m_saveError->setVisible(false); });
}

// A press raises the edge bit only when the bit is not already held, and stateBits flips on every
// press, so two clicks turn a toggle on and then off. Release or leaving the button clears the
// held bit, so a held Iterate in momentary mode stops when the pointer slides off.
void UserInterface::connectPushButton(gui::Button& button, ControlBit bit) {
    button.connect("MousePressed", [this, bit] {
        if (!heldBits.test(bit))
            pressedBits.set(bit);
        heldBits.set(bit);
        stateBits.flip(bit);
    });
    button.connect("MouseReleased", [this, bit] { heldBits.reset(bit); });
    button.connect("MouseLeft", [this, bit] { heldBits.reset(bit); });
}

void UserInterface::connectSliderLabel(const SliderLabel& pair) {
    // The lambda keeps its own copy of the pair and writes once at once, so the label shows the
    // slider's value before any drag.
    auto write = [pair] { pair.label->setText(pair.prefix + fixed(pair.slider->getValue(), pair.decimals)); };
    write();
    pair.slider->connect("ValueChanged", write);
}

// Drains every pending event from the window first, then runs the frame over them in arrival
// order.
void UserInterface::processFrame(sf::RenderWindow& window) {
    std::vector<sf::Event> events;
    sf::Event event;
    while (window.pollEvent(event))
        events.push_back(event);
    processFrame(window, events);
}

void UserInterface::processFrame(sf::RenderWindow& window, const std::vector<sf::Event>& events) {
    // The editor window is pinned beside the control column on every frame, so a drag of its title
    // bar does not move it.
    m_editorWindow->setPosition(static_cast<float>(ControlColumn::width), 0.f);

    // Edges are cleared before this frame's events arrive, so any edge raised by those events
    // lasts until the next call and can be read by readControls in between.
    m_keyPressed.fill(false);
    pressedBits.reset();

    // The knob value is cut to whole degrees, e.g. 45.8 shows "45  Degrees"; readControls passes
    // the same whole number on.
    int knobValue = static_cast<int>(m_fieldKnob->getValue());
    m_knobValue->setText(std::to_string(knobValue) + "  Degrees");

    auto iterateLook = m_iterateButton->getRenderer();
    // The colour is chosen from the bits as they stand before this frame's events are handled.
    if (isIterating()) {
        iterateLook->setTextColor(iteratingColor);
        iterateLook->setTextColorHover(iteratingColor);
    } else {
        iterateLook->setTextColor(idleTextColor);
        iterateLook->setTextColorHover(idleHoverColor);
    }

    // Tab and check states are settled before the events, so readControls reports the widgets as
    // they were at the start of the frame.
    updateTabs();
    copyCheckStates();

    float columns = m_columnsSlider->getValue();
    float rows = m_rowsSlider->getValue();
    // E.g. columns 12 and rows 8 give "Place 12 by 8 grid.", with each value rounded to a whole
    // number.
    m_gridButton->setText("Place " + fixed(columns, 0) + " by " + fixed(rows, 0) + " grid.");

    // Zeroed on every frame, so the wheel delta only reports scrolls that arrived during this
    // frame.
    wheelDelta = 0;
    resizedThisFrame = false;
    inputArrived = !events.empty();
    for (const sf::Event& event : events)
        handleEvent(event);

    // Layout runs once per frame however many resize events came in.
    if (resizedThisFrame)
        layoutEditor(window);

    // Polled after the events, so a left press seen in this frame has already marked whether it
    // landed on a widget.
    pollMouseButton(sf::Mouse::Left, LeftMouse);
    pollMouseButton(sf::Mouse::Right, RightMouse);
}

void UserInterface::handleEvent(const sf::Event& event) {
    // The gui sees every event first; the return value tells whether a widget took it.
    const bool onWidget = m_gui.handleEvent(event);
    if (event.type == sf::Event::MouseButtonPressed && event.mouseButton.button == sf::Mouse::Left) {
        m_leftPressOnWidget = onWidget;
        // A click on the dish or on the bare column gives the keyboard back
        // from whatever text box held it, so the dish's keys and clicks work.
        if (!onWidget)
            m_gui.unfocusAllWidgets();
    }

    switch (event.type) {
    case sf::Event::KeyPressed: {
        // Editor shortcuts see every key press, and the key is still recorded below even when the
        // editor used it.
        ruleEditorKey(event.key);
        int code = event.key.code;
        // Codes outside 0 to keyCount-1, such as SFML's Unknown key of -1, are ignored.
        if (code >= 0 && code < keyCount) {
            // Only the transition from up to down counts as a press, so the repeated KeyPressed
            // events of a held key do not press it again.
            if (!m_keyHeld[code])
                m_keyPressed[code] = true;
            m_keyHeld[code] = true;
        }
        break;
    }
    case sf::Event::KeyReleased: {
        int code = event.key.code;
        if (code >= 0 && code < keyCount)
            m_keyHeld[code] = false;
        break;
    }
    case sf::Event::MouseWheelScrolled:
        // Only the last scroll event of the frame counts, and its delta is cut toward zero, so a
        // touchpad step of 0.4 reads as 0.
        wheelDelta = static_cast<std::int32_t>(event.mouseWheelScroll.delta);
        break;
    case sf::Event::Closed:
        closeRequested = true;
        break;
    case sf::Event::Resized:
        resizedThisFrame = true;
        break;
    default:
        break;
    }
}

// Reports a close request once and then forgets it.
bool UserInterface::takeCloseRequest() {
    const bool requested = closeRequested;
    closeRequested = false;
    return requested;
}

// Reads the button's live state, not events, and raises the edge bit only on the first frame the
// button is found down. The held bit clears on the first frame it is found up.
void UserInterface::pollMouseButton(sf::Mouse::Button button, ControlBit bit) {
    bool down = mouseButtonDown(button);
    if (button == sf::Mouse::Left) {
        // A press that began on a widget never reaches the dish, even when
        // the widget has gone (a dialog closed by its own button) and the
        // pointer is over the dish while the button is still down.
        if (!down)
            m_leftPressOnWidget = false;
        // The flag lasts until the button is seen up, so the dish never receives a press that
        // began on a widget.
        down = down && !m_leftPressOnWidget;
    }
    if (down) {
        if (!heldBits.test(bit))
            pressedBits.set(bit);
        heldBits.set(bit);
    } else {
        heldBits.reset(bit);
    }
}

// The two overlays are hidden and unchecked before the check-box loop, so their bits already read
// false in the frame where Use Field is turned off.
void UserInterface::copyCheckStates() {
    for (const auto& [mode, bit] : m_manipulateModes)
        stateBits.set(bit, mode->isChecked());
    // The field overlays only make sense while the field is in use.
    bool useField = m_useField->isChecked();
    for (gui::CheckBox* overlay : {m_drawField, m_drawOrientations}) {
        overlay->setVisible(useField);
        if (!useField)
            overlay->setChecked(false);
    }
    for (const auto& [box, bit] : m_checkBoxBits)
        stateBits.set(bit, box->isChecked());
}

// The top and bottom strips act as one choice. The Tab bits remember what was shown in the last
// frame, and a selected index with no remembered bit in its strip counts as a new pick. E.g. with
// Monitor shown, picking bottom index 1 clears the top bits, deselects the top strip and sets
// TabRuleEditor. When both strips show a new pick at once, the top strip wins.
void UserInterface::updateTabs() {
    gui::Tabs* top = m_topTabs;
    gui::Tabs* bottom = m_bottomTabs;
    int topIndex = top->getSelectedIndex();
    int bottomIndex = bottom->getSelectedIndex();

    if (topIndex < 0) {
        stateBits.reset(TabBlueYellow);
        stateBits.reset(TabMonitor);
        stateBits.reset(TabManipulate);
    }
    if (bottomIndex < 0) {
        stateBits.reset(TabFieldEditor);
        stateBits.reset(TabRuleEditor);
    }

    bool topKnown = stateBits.test(TabBlueYellow) || stateBits.test(TabMonitor) || stateBits.test(TabManipulate);
    bool bottomKnown = stateBits.test(TabFieldEditor) || stateBits.test(TabRuleEditor);
    bool skipTop = false;
    if (topIndex >= 0 && !topKnown) {
        // A top tab was chosen since the last frame: the bottom strip gives way.
        stateBits.reset(TabFieldEditor);
        stateBits.reset(TabRuleEditor);
        bottom->deselect();
        bottomIndex = -1;
    } else if (bottomIndex >= 0 && !bottomKnown) {
        stateBits.reset(TabBlueYellow);
        stateBits.reset(TabMonitor);
        stateBits.reset(TabManipulate);
        top->deselect();
        skipTop = true;
    }

    if (topIndex >= 0 && !skipTop) {
        const ControlBit topBits[] = {TabBlueYellow, TabMonitor, TabManipulate};
        // Index 0 maps to BlueYellow, 1 to Monitor and 2 to Manipulate; any larger index clears
        // all three bits.
        for (int i = 0; i < 3; ++i)
            stateBits.set(topBits[i], i == topIndex);
    }
    if (bottomIndex >= 0) {
        const ControlBit bottomBits[] = {TabFieldEditor, TabRuleEditor};
        for (int i = 0; i < 2; ++i)
            stateBits.set(bottomBits[i], i == bottomIndex);
    }
}

// In step mode this is true only on a frame with a press; in momentary mode it is true while the
// button is held; in toggle mode it follows the bit flipped by each press. The first two modes
// clear the toggle bit, so switching to toggle mode starts stopped. With no mode checked it
// returns false.
bool UserInterface::isIterating() {
    if (m_stepMode->isChecked()) {
        stateBits.reset(Iterate);
        return pressedBits.test(Iterate);
    }
    if (m_momentaryMode->isChecked()) {
        stateBits.reset(Iterate);
        return heldBits.test(Iterate);
    }
    if (m_toggleMode->isChecked())
        return stateBits.test(Iterate);
    return false;
}

// Copies the three bit sets and fills each slot that has a value slider; slots with no slider keep
// whatever values was given. The knob angle is passed as whole degrees.
void UserInterface::readControls(ControlBits& pressed, ControlBits& held, ControlBits& state,
                                 ControlValues& values) const {
    pressed = pressedBits;
    held = heldBits;
    state = stateBits;
    for (const auto& [slider, slot] : m_valueSliders)
        values[slot] = slider->getValue();
    values[KnobAngleValue] = static_cast<float>(static_cast<int>(m_fieldKnob->getValue()));
}

// ---- operations for the controller ----

void UserInterface::showCellSorterPanel(bool on) { m_cellSorterPanel->setVisible(on); }

void UserInterface::showMonitorPanel(bool on) { m_monitorPanel->setVisible(on); }

void UserInterface::showIteratePanel(bool on) { m_iteratePanel->setVisible(on); }

void UserInterface::showFieldPanel(bool on) { m_fieldPanel->setVisible(on); }

void UserInterface::showManipulatePanel(bool on) { m_manipulatePanel->setVisible(on); }

// The panel and the editor window are shown and hidden together.
void UserInterface::showRuleEditor(bool on) {
    m_editorPanel->setVisible(on);
    m_editorWindow->setVisible(on);
}

void UserInterface::showTextPanes(bool on) {
    m_debugText->setVisible(on);
    m_ruleViewer->setVisible(on);
}

// Reads only the debug pane, which showTextPanes always sets together with the rule viewer.
bool UserInterface::textPanesShown() const { return m_debugText->isVisible(); }

void UserInterface::setRuleViewerText(const std::string& text) { m_ruleViewer->setText(text); }

void UserInterface::showSyntaxGuide(bool on) { m_syntaxGuide->setVisible(on); }

void UserInterface::showUnsavedMarker(bool on) { m_unsavedMarker->setVisible(on); }

void UserInterface::setEditorFileName(const std::string& text) { m_editorFileName->setText(text); }

// Clears the error pane, so errors from earlier rules do not stay beside newly loaded text.
void UserInterface::loadIntoEditor(const std::string& text, const std::string& name) {
    m_ruleText->setText(text);
    m_editorFileName->setText(name);
    m_errorText->setText("");
}

void UserInterface::setErrorText(const std::string& text) { m_errorText->setText(text); }

void UserInterface::showRuleHighlights(std::vector<gui::TextBox::ColorSpan> spans) {
    m_ruleText->setColorSpans(std::move(spans));
}

void UserInterface::markRuleLine(long line) { m_ruleText->setMarkedLine(line); }

bool UserInterface::isFindBoxOpen() const { return m_findBox->isVisible(); }

std::string UserInterface::findText() const { return m_findBox->getText(); }

// Returns true when the key was used. Ctrl+S and Ctrl+F count only without Alt. Escape closes the
// find box only while the box has the focus, so Escape typed in the rule text itself is left
// alone.
bool UserInterface::ruleEditorKey(const sf::Event::KeyEvent& key) {
    // Only while the editor is up and takes input (no dialog over it).
    if (!m_editorWindow->isVisible() || !m_editorWindow->isEnabled())
        return false;
    if (key.control && !key.alt && key.code == sf::Keyboard::S) {
        pressedBits.set(SaveRulesKeys);
        return true;
    }
    if (key.control && !key.alt && key.code == sf::Keyboard::F) {
        openFindBox();
        return true;
    }
    if (m_findBox->isVisible() && m_findBox->isFocused() && key.code == sf::Keyboard::Escape) {
        closeFindBox();
        return true;
    }
    return false;
}

void UserInterface::openFindBox() {
    // The selected text is what the user most likely looks for.
    const std::string selected = m_ruleText->getSelectedText();
    if (!selected.empty() && selected.find('\n') == std::string::npos)
        m_findBox->setText(selected);
    m_findBox->setVisible(true);
    m_findBox->moveToFront();
    m_findBox->setFocused(true);
    // The whole find text is selected, so typing replaces it.
    m_findBox->selectText();
}

void UserInterface::closeFindBox() {
    m_findBox->setVisible(false);
    // The focus goes back to the rule text, so typing can resume at once after the find box
    // closes.
    m_ruleText->setFocused(true);
}

void UserInterface::findInRuleText(bool fromSelectionStart) {
    // While the word is typed the match grows in place; Enter moves on.
    if (fromSelectionStart)
        m_ruleText->setCaretPosition(m_ruleText->getSelectionStart());
    m_ruleText->findNext(m_findBox->getText());
}

// The editor window fills the area right of the control column. The rule text starts at y 20, and
// the error pane takes the 115 rows above a 50-row bottom band. E.g. with an editor height of 800,
// the rule text is 595 tall, ending at 615, and the error pane runs from 635 to 750. With the
// guide shown, the rule text shrinks by 260 to 335, and the guide fills 375 to 615.
void UserInterface::layoutEditor(const sf::RenderWindow& window) {
    float width = static_cast<float>(window.getSize().x);
    float height = static_cast<float>(window.getSize().y);
    float column = static_cast<float>(ControlColumn::width);

    m_editorWindow->setSize(width - column, height);
    m_editorWindow->setPosition(column, 0.f);
    // The size is read back from the window, and the layout below uses that rather than the
    // requested size.
    float editorWidth = m_editorWindow->getSize().x;
    float editorHeight = m_editorWindow->getSize().y;

    if (!m_syntaxGuide->isVisible()) {
        m_ruleText->setSize(editorWidth - 20, editorHeight - 90 - 115);
    } else {
        m_ruleText->setSize(editorWidth - 20, editorHeight - 90 - 115 - 240 - 20);
        m_syntaxGuide->setSize(editorWidth - 20, 240);
        m_syntaxGuide->setPosition(10, editorHeight - 165 - 240 - 20);
    }
    m_ruleText->setPosition(10, 20);
    m_errorText->setSize(editorWidth - 20, 115);
    m_errorText->setPosition(10, editorHeight - 165);

    // Debug text takes the bottom 155 rows, and the rule viewer sits 5 rows above it; at a height
    // of 800 they start at 645 and 425.
    m_debugText->setSize(width - column, 155);
    m_debugText->setPosition(column, height - 155);
    m_ruleViewer->setSize(width - column, 215);
    m_ruleViewer->setPosition(column, height - 215 - 155 - 5);

    m_unsavedMarker->setPosition(10, 0);
    m_unsavedMarker->setSize(m_ruleText->getSize().x, 18);
    // The find box only exists once attachWindow has made it.
    if (m_findBox) {
        m_findBox->setSize(260, 20);
        m_findBox->setPosition(editorWidth - 10 - 260, 0);
    }
}

void UserInterface::setMonitorText(const std::string& text) { m_monitorText->setText(text); }

void UserInterface::appendDebugText(const std::string& text) { m_debugText->addText(text); }

void UserInterface::setFieldInCpu(const std::string& name) { m_fieldInCpu->setText("Field in CPU: " + name); }

void UserInterface::setRulesInCpu(const std::string& name) { m_rulesInCpu->setText("Rules in CPU: " + name); }

// Every name except "MEDIUM" is offered, and the first one is selected so manual placement works
// without a pick.
void UserInterface::setPlacementStates(const std::vector<std::string>& names) {
    m_placementStates->removeAllItems();
    for (const std::string& name : names) {
        if (name != "MEDIUM")
            m_placementStates->addItem(name);
    }
    // Hand placement works at once, without a pick from the list first.
    m_placementStates->setSelectedItemByIndex(0);
}

std::string UserInterface::placementStateName() const { return m_placementStates->getSelectedItem(); }

void UserInterface::uncheckManualPlacement() { m_manualPlacement->setChecked(false); }

void UserInterface::uncheckDebugCell() { m_debugCell->setChecked(false); }

// Sets every slider bound to the slot; the speed slider is bound only once, so its label is
// updated through its own table.
void UserInterface::setSliderValue(ControlValueSlot slot, float value) {
    for (const auto& [slider, filled] : m_valueSliders) {
        if (filled == slot)
            slider->setValue(value);
    }
}

void UserInterface::setUseField(bool on) { m_useField->setChecked(on); }

void UserInterface::uncheckRecord() { m_record->setChecked(false); }

// The status label is visible only while it has text.
void UserInterface::setRecordingStatus(const std::string& text) {
    m_recordStatus->setText(text);
    m_recordStatus->setVisible(!text.empty());
}

std::string UserInterface::recordingStatus() const { return m_recordStatus->getText(); }

// Returns the index of the first checked value button, or -1 when none is checked.
int UserInterface::selectedFieldValue() const {
    for (std::size_t value = 0; value < m_fieldValues.size(); ++value) {
        if (m_fieldValues[value]->isChecked())
            return static_cast<int>(value);
    }
    return -1;
}

// True while any of these widgets holds the keyboard focus, so keys meant for text do not also act
// on the dish.
bool UserInterface::dishInputBlocked() const {
    for (const gui::Widget* widget : Widgets{m_saveDialog, m_editorWindow, m_loadDialog, m_debugText, m_ruleViewer}) {
        if (widget->isFocused())
            return true;
    }
    return false;
}

bool UserInterface::anyWindowOpen() const {
    for (const gui::ChildWindow* window : {m_loadDialog, m_editorWindow, m_saveDialog, m_unsavedPrompt}) {
        if (window->isVisible())
            return true;
    }
    return false;
}

bool UserInterface::noWindowOpen() const { return !anyWindowOpen(); }

bool UserInterface::isSaveDialogOpen() const { return m_saveDialog->isVisible(); }

bool UserInterface::isLoadDialogOpen() const { return m_loadDialog->isVisible(); }

// The titles and the hint come from the FileKind entry for the kind, so both dialogs name the same
// kind of file.
void UserInterface::setDialogKind(DialogKind kind) {
    const FileKind& texts = fileKindOf(kind);
    m_saveDialog->setTitle(texts.saveTitle);
    m_loadDialog->setTitle(texts.loadTitle);
    m_saveHint->setText(texts.hint);
}

// The same list is disabled by showDialog and enabled again by hideDialog.
void UserInterface::setBlockedWidgetsEnabled(bool enabled) {
    // While a dialog or the prompt is open these take no input.
    for (gui::Widget* widget : Widgets{m_editorWindow, m_topTabs, m_bottomTabs, m_editorPanel, m_fieldPanel})
        widget->setEnabled(enabled);
}

// Centred in the area right of the column, 30 rows from the top; e.g. a window 1280 wide, a column
// of 200 and a dialog 400 wide give x = 200 + (1080 - 400) / 2 = 540.
void UserInterface::placeDialog(gui::ChildWindow& dialog, const sf::RenderWindow& window) {
    float width = static_cast<float>(window.getSize().x);
    float column = static_cast<float>(ControlColumn::width);
    dialog.setPosition(column + ((width - column) - dialog.getSize().x) / 2.f, 30.f);
}

// The dialog is enabled explicitly because hideDialog left it disabled, and it is placed before it
// is shown, so it appears at the new position.
void UserInterface::showDialog(gui::ChildWindow& dialog, const sf::RenderWindow& window) {
    setBlockedWidgetsEnabled(false);
    dialog.setEnabled(true);
    dialog.moveToFront();
    placeDialog(dialog, window);
    dialog.setVisible(true);
}

void UserInterface::hideDialog(gui::ChildWindow& dialog) {
    dialog.setVisible(false);
    dialog.setEnabled(false);
    setBlockedWidgetsEnabled(true);
}

// Lists the working folder's files with the kind's extension. The error label gets its fixed text
// back before anything fails; an unreadable folder becomes a list line, and its message is
// dropped.
void UserInterface::openLoadDialog(const sf::RenderWindow& window, DialogKind kind) {
    showDialog(*m_loadDialog, window);
    m_fileList->setText("");
    m_positionFileError->setVisible(false);
    m_loadError->setVisible(false);
    m_loadError->setText(loadErrorText);
    std::string list;
    std::string message;
    // An unreadable folder shows as a line in the list, where the user looks.
    if (!buildFileList(".", fileKindOf(kind).extension, list, message))
        list = std::string(cantReadDirectory) + "\n";
    m_fileList->addText(list);
}

// The name is set first, and the error label is then hidden and its fixed text restored after the
// dialog shows.
void UserInterface::openSaveDialog(const sf::RenderWindow& window, const std::string& name) {
    m_saveName->setText(name);
    showDialog(*m_saveDialog, window);
    m_saveError->setVisible(false);
    m_saveError->setText(saveErrorText);
}

void UserInterface::openUnsavedPrompt(const sf::RenderWindow& window) {
    showDialog(*m_unsavedPrompt, window);
    m_promptFileName->setVisible(true);
}

void UserInterface::closeLoadDialog() { hideDialog(*m_loadDialog); }

// The error label is reset here as well, so the next open starts without an old reason.
void UserInterface::closeSaveDialog() {
    m_saveError->setVisible(false);
    m_saveError->setText(saveErrorText);
    hideDialog(*m_saveDialog);
}

void UserInterface::closeUnsavedPrompt() { hideDialog(*m_unsavedPrompt); }

std::string UserInterface::loadFileName() const { return m_loadName->getText(); }

std::string UserInterface::saveFileName() const { return m_saveName->getText(); }

void UserInterface::showLoadError(const std::string& reason) {
    m_loadError->setText(errorLabelText(reason, loadErrorText));
    m_loadError->setVisible(true);
}

void UserInterface::showSaveError(const std::string& reason) {
    m_saveError->setText(errorLabelText(reason, saveErrorText));
    m_saveError->setVisible(true);
}

bool UserInterface::saveErrorShown() const { return m_saveError->isVisible(); }

std::string UserInterface::editorText() const { return m_ruleText->getText(); }

bool UserInterface::unsavedMarkerShown() const { return m_unsavedMarker->isVisible(); }

void UserInterface::setDebugText(const std::string& text) { m_debugText->setText(text); }

std::string UserInterface::debugText() const { return m_debugText->getText(); }

void UserInterface::selectStepMode() { m_stepMode->setChecked(true); }

// True only in the frame where the key went down; keyIsHeld stays true until its release arrives.
bool UserInterface::keyWasPressed(int code) const { return code >= 0 && code < keyCount && m_keyPressed[code]; }

bool UserInterface::keyIsHeld(int code) const { return code >= 0 && code < keyCount && m_keyHeld[code]; }

void UserInterface::draw(const sf::View& view) {
    m_gui.setView(view);
    m_gui.draw();
}

void UserInterface::setPromptFileName(const std::string& text) { m_promptFileName->setText(text); }

// Keeps the regular files, or links to them, whose names end in the extension and are longer than
// it, matching case exactly. E.g. with ".txt", "a.txt" is kept while ".txt", "a.TXT" and
// "a.txt.bak" are not. On an open failure it returns false with "folder: reason" in message and
// leaves list untouched.
bool UserInterface::buildFileList(const std::string& directory, const std::string& extension, std::string& list,
                                  std::string& message) {
    DIR* listing = opendir(directory.c_str());
    if (!listing) {
        message = directory + ": " + std::strerror(errno);
        return false;
    }
    std::vector<std::string> names;
    while (dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (name.size() <= extension.size() ||
            name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        // Only what can be opened as a file: a folder (or a device) named
        // like one is left out. A link counts as what it points to.
        struct stat status {};
        if (::stat((directory + "/" + name).c_str(), &status) == 0 && S_ISREG(status.st_mode))
            names.push_back(name);
    }
    closedir(listing);
    // By name, whatever the case, as a user looks for one; names that differ
    // only in case keep a fixed order.
    const auto lowered = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // E.g. "b.txt", "a.txt" and "A.txt" sort as "A.txt", "a.txt", "b.txt": the lowered names
    // decide first, and the exact bytes break ties.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const std::string la = lowered(a);
        const std::string lb = lowered(b);
        return la != lb ? la < lb : a < b;
    });
    list.clear();
    // Each name ends with a line break, as the file list's caret lines expect.
    for (const std::string& name : names)
        list += name + "\n";
    return true;
}
