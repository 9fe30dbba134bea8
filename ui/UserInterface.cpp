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
#include "ui/FormText.h"
#include "ui/SyntaxGuide.h"
#include "world/CellSorterSettings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <iomanip>

namespace {

const sf::Color iteratingColor(30, 255, 20);
const char* const cantReadDirectory = "*** Can't Read Directory ***";
const sf::Color idleTextColor(190, 190, 190);
const sf::Color idleHoverColor(250, 250, 250);

// What each dialog kind shows and lists.
struct DialogTexts {
    const char* saveTitle;
    const char* loadTitle;
    const char* hint;
    const char* extension;
};

// Kinds the controller never passes fall back to rule files.
DialogTexts dialogTexts(DialogKind kind) {
    switch (kind) {
    case DialogKind::FieldImage:
        return {"Save Field Image", "Load Field Image", "[Filename must end with .png]", ".png"};
    case DialogKind::Dish:
        return {"Save Dish", "Load Dish", "[Filename must end with .zvw]", ".zvw"};
    case DialogKind::Rules:
        break;
    }
    return {"Save Rules", "Load Rules", "[Filename must end with .zvr]", ".zvr"};
}

// A few widgets of different kinds to treat alike.
using Widgets = std::initializer_list<gui::Widget*>;

std::string fixed(float value, int decimals) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

// The names of the widget kinds, for the message about a missing widget.
template <typename T>
const char* kindName();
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

UserInterface::UserInterface() : mouseButtonDown([](sf::Mouse::Button button) { return sf::Mouse::isButtonPressed(button); }) {
    buildSyntaxGuide(syntaxGuideText);
    buildForm(formStream);
}

bool UserInterface::attachWindow(sf::RenderWindow& window) {
    gui.setTarget(window);
    if (!gui.loadWidgetsFromStream(formStream, m_formError))
        return false;
    if (!findWidgets())
        return false;

    m_saveDialog->setVisible(false);
    m_loadDialog->setVisible(false);
    m_editorWindow->setVisible(false);

    m_fieldValues[0]->setChecked(true);

    connectSignals();
    for (const auto& [button, bit] : m_pushButtons)
        connectPushButton(*button, bit);
    for (const SliderLabel& pair : m_sliderLabels)
        connectSliderLabel(pair);

    // Check boxes never take the keyboard focus, so no key toggles them.
    for (const auto& entry : m_checkBoxBits)
        entry.first->setFocusable(false);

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

    m_syntaxGuide->setText(syntaxGuideText);

    // The rule editor numbers its lines, in the theme's colours.
    m_ruleText->setLineNumbers(true);
    auto editorLook = m_ruleText->getRenderer();
    editorLook->setColor("gutterbackgroundcolor", m_ruleEditorTheme.gutterBackground);
    editorLook->setColor("guttertextcolor", m_ruleEditorTheme.gutterText);
    editorLook->setColor("markedlinecolor", m_ruleEditorTheme.markedLine);
    editorLook->setColor("markedlinebackgroundcolor", m_ruleEditorTheme.markedLineBackground);
    m_findBox = gui::EditBox::create();
    m_findBox->setRenderer(m_saveName->getSharedRenderer());
    m_findBox->setTextSize(13);
    m_findBox->setDefaultText("Find (Enter: next, Esc: close)");
    m_findBox->setVisible(false);
    m_editorWindow->add(m_findBox, "_ed_findBox");
    m_findBox->connect("TextChanged", [this] { findInRuleText(true); });
    m_findBox->connect("ReturnKeyPressed", [this] { findInRuleText(false); });
    return true;
}

template <typename T>
void UserInterface::find(T*& slot, const std::string& name) {
    gui::Widget::Ptr widget = gui.get(name);
    slot = dynamic_cast<T*>(widget.get());
    if (slot || !m_formError.empty())
        return;
    if (!widget)
        m_formError = "the form has no widget named \"" + name + "\"";
    else
        m_formError = "the form's widget \"" + name + "\" is a " + widget->getWidgetType() + ", not a " +
                      kindName<T>();
}

bool UserInterface::findWidgets() {
    m_formError.clear();
    find(m_saveDialog, "_sd_ChildWindow");
    find(m_loadDialog, "_ld_ChildWindow");
    find(m_editorWindow, "_ed_ChildWindow");
    find(m_unsavedPrompt, "_wts_ChildWindow");
    find(m_iteratePanel, "_iteratePanel");
    find(m_cellSorterPanel, "cellSorter_Panel");
    find(m_monitorPanel, "cellRules_Panel");
    find(m_fieldPanel, "Field_Panel");
    find(m_manipulatePanel, "manipulate_panel");
    find(m_editorPanel, "Editor_Panel");
    find(m_topTabs, "top_tab");
    find(m_bottomTabs, "bottom_tab");
    find(m_ruleText, "_ed_TextBox");
    find(m_errorText, "_ed_errorTextBox");
    find(m_syntaxGuide, "_ed_syntaxTextBox");
    find(m_fileList, "_ld_TextBox");
    find(m_monitorText, "monitor_textbox");
    find(m_debugText, "_debug_textbox");
    find(m_ruleViewer, "rule_viewer");
    find(m_loadName, "_ld_EditBox");
    find(m_saveName, "_sd_editBox");
    find(m_editorFileName, "_ed_filenameLabel");
    find(m_unsavedMarker, "_ed_unsaved");
    find(m_saveError, "_sd_saveError");
    find(m_saveHint, "_sd_extension_label");
    find(m_loadError, "_ld_Label");
    find(m_positionFileError, "_ld_Position_File_Error");
    find(m_promptFileName, "_wts_filename");
    find(m_knobValue, "knob_value_label");
    find(m_fieldInCpu, "_it_Field_in_memory");
    find(m_rulesInCpu, "_it_rule_loaded_label");
    find(m_iterateButton, "_it_iterateButton");
    find(m_gridButton, "cs_clear_Button");
    find(m_stepMode, "_it_step_RadioButton");
    find(m_momentaryMode, "_it_momentary_RadioButton");
    find(m_toggleMode, "_it_toggle_RadioButton");
    for (std::size_t value = 0; value < m_fieldValues.size(); ++value)
        find(m_fieldValues[value], "_field_rb_" + std::to_string(value));
    find(m_useField, "_it_useField");
    find(m_drawField, "_it_drawField");
    find(m_drawOrientations, "_it_drawOrientations");
    find(m_manualPlacement, "cr_manualPlacement_Checkbox");
    find(m_debugCell, "_cr_debugcheckbox");
    find(m_placementStates, "cr_ManualPlacementComboBox");
    find(m_fieldKnob, "field_knob");
    find(m_columnsSlider, "cs_colSlider");
    find(m_record, "_it_record");
    find(m_recordStatus, "record_status_label");
    find(m_rowsSlider, "cs_rowSlider");

    const std::pair<const char*, ControlBit> pushButtons[] = {
        {"_ld_loadButton", LoadDialogLoad}, {"manip_kill", KillSelected},
        {"_sd_saveButton", SaveDialogSave}, {"_it_clear", Clear},
        {"_it_iterateButton", Iterate},     {"cs_clear_Button", PlaceNewGrid},
        {"_wts_save_button", PromptSave},   {"_wts_discard", PromptDiscard},
        {"_wts_cancel", PromptCancel},      {"field_save", SaveField},
        {"field_load", LoadField},          {"field_clear", ClearField},
        {"load_rules", LoadRules},          {"compile_rules", CompileRules},
        {"save_rules", SaveRules},          {"syntax_guide_button", SyntaxGuide},
        {"_it_saveDish", SaveDish},         {"_it_loadDish", LoadDish},
    };
    m_pushButtons.clear();
    for (const auto& [name, bit] : pushButtons) {
        m_pushButtons.push_back({nullptr, bit});
        find(m_pushButtons.back().first, name);
    }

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

    const std::pair<const char*, ControlBit> checkBoxBits[] = {
        {"_it_useField", UseField},
        {"_it_drawField", DrawField},
        {"_it_drawOrientations", DrawOrientations},
        {"IT_fancy_checkbox", FancyGraphics},
        {"cr_manualPlacement_Checkbox", ManualPlacement},
        {"_it_drawGradient", DrawGradients},
        {"_ft_Adjust_Checkbox", AdjustPresumedLocation},
        {"_cr_debugcheckbox", DebugMonitoredCell},
        {"draw_vector_checkbox", DrawVectors},
        {"_it_record", Record},
        {"_it_plot", Plot},
    };
    m_checkBoxBits.clear();
    for (const auto& [name, bit] : checkBoxBits) {
        m_checkBoxBits.push_back({nullptr, bit});
        find(m_checkBoxBits.back().first, name);
    }

    const std::pair<const char*, ControlBit> manipulateModes[] = {
        {"manipu_rb_select", SelectCells},
        {"manipu_rb_deselect", DeselectCells},
        {"manipu_rb_move", MoveCells},
    };
    m_manipulateModes.clear();
    for (const auto& [name, bit] : manipulateModes) {
        m_manipulateModes.push_back({nullptr, bit});
        find(m_manipulateModes.back().first, name);
    }
    return m_formError.empty();
}

void UserInterface::connectSignals() {
    m_loadDialog->connect("Closed", [this] {
        m_fileList->setText("");
        m_loadDialog->setVisible(false);
    });
    m_editorWindow->connect("Closed", [this] { m_editorWindow->setVisible(false); });
    m_saveDialog->connect("Closed", [this] { m_saveDialog->setVisible(false); });
    m_fileList->connect("SelectionChanged", [this] {
        std::string selected = m_fileList->getSelectedText();
        if (!selected.empty() && selected.find('\n') == std::string::npos)
            m_loadName->setText(selected);
    });
    // A plain click on a name takes the whole name (blanks and all); a
    // double click loads it at once.
    const auto takeClickedName = [this] {
        const std::string name = m_fileList->getCaretLine();
        if (name.empty() || name == cantReadDirectory)
            return false;
        m_loadName->setText(name);
        return true;
    };
    m_fileList->connect("MouseReleased", [this, takeClickedName] {
        if (m_fileList->getSelectedText().empty())
            takeClickedName();
    });
    m_fileList->connect("DoubleClicked", [this, takeClickedName] {
        if (takeClickedName())
            pressedBits.set(LoadDialogLoad);
    });
    m_ruleText->connect("TextChanged", [this] {
        pressedBits.set(RuleTextChanged);
        m_unsavedMarker->setVisible(true);
    });
    m_saveName->connect("TextChanged", [this] { m_saveError->setVisible(false); });
}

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
    auto write = [pair] { pair.label->setText(pair.prefix + fixed(pair.slider->getValue(), pair.decimals)); };
    write();
    pair.slider->connect("ValueChanged", write);
}

void UserInterface::processFrame(sf::RenderWindow& window) {
    std::vector<sf::Event> events;
    sf::Event event;
    while (window.pollEvent(event))
        events.push_back(event);
    processFrame(window, events);
}

void UserInterface::processFrame(sf::RenderWindow& window, const std::vector<sf::Event>& events) {
    m_editorWindow->setPosition(static_cast<float>(ControlColumn::width), 0.f);

    keyPressed.fill(false);
    pressedBits.reset();

    int knobValue = static_cast<int>(m_fieldKnob->getValue());
    m_knobValue->setText(std::to_string(knobValue) + "  Degrees");

    auto iterateLook = m_iterateButton->getRenderer();
    if (isIterating()) {
        iterateLook->setTextColor(iteratingColor);
        iterateLook->setTextColorHover(iteratingColor);
    } else {
        iterateLook->setTextColor(idleTextColor);
        iterateLook->setTextColorHover(idleHoverColor);
    }

    updateTabs();
    copyCheckStates();

    float columns = m_columnsSlider->getValue();
    float rows = m_rowsSlider->getValue();
    m_gridButton->setText("Place " + fixed(columns, 0) + " by " + fixed(rows, 0) + " grid.");

    wheelDelta = 0;
    resizedThisFrame = false;
    inputArrived = !events.empty();
    for (const sf::Event& event : events)
        handleEvent(event);

    if (resizedThisFrame)
        layoutEditor(window);

    pollMouseButton(sf::Mouse::Left, LeftMouse);
    pollMouseButton(sf::Mouse::Right, RightMouse);
}

void UserInterface::handleEvent(const sf::Event& event) {
    const bool onWidget = gui.handleEvent(event);
    if (event.type == sf::Event::MouseButtonPressed && event.mouseButton.button == sf::Mouse::Left) {
        m_leftPressOnWidget = onWidget;
        // A click on the dish or on the bare column gives the keyboard back
        // from whatever text box held it, so the dish's keys and clicks work.
        if (!onWidget)
            gui.unfocusAllWidgets();
    }

    switch (event.type) {
    case sf::Event::KeyPressed: {
        ruleEditorKey(event.key);
        int code = event.key.code;
        if (code >= 0 && code < keyCount) {
            if (!keyHeld[code])
                keyPressed[code] = true;
            keyHeld[code] = true;
        }
        break;
    }
    case sf::Event::KeyReleased: {
        int code = event.key.code;
        if (code >= 0 && code < keyCount)
            keyHeld[code] = false;
        break;
    }
    case sf::Event::MouseWheelScrolled:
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

bool UserInterface::takeCloseRequest() {
    const bool requested = closeRequested;
    closeRequested = false;
    return requested;
}

void UserInterface::pollMouseButton(sf::Mouse::Button button, ControlBit bit) {
    bool down = mouseButtonDown(button);
    if (button == sf::Mouse::Left) {
        // A press that began on a widget never reaches the dish, even when
        // the widget has gone (a dialog closed by its own button) and the
        // pointer is over the dish while the button is still down.
        if (!down)
            m_leftPressOnWidget = false;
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
        for (int i = 0; i < 3; ++i)
            stateBits.set(topBits[i], i == topIndex);
    }
    if (bottomIndex >= 0) {
        const ControlBit bottomBits[] = {TabFieldEditor, TabRuleEditor};
        for (int i = 0; i < 2; ++i)
            stateBits.set(bottomBits[i], i == bottomIndex);
    }
}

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

void UserInterface::showRuleEditor(bool on) {
    m_editorPanel->setVisible(on);
    m_editorWindow->setVisible(on);
}

void UserInterface::showTextPanes(bool on) {
    m_debugText->setVisible(on);
    m_ruleViewer->setVisible(on);
}

void UserInterface::setRuleViewerText(const std::string& text) { m_ruleViewer->setText(text); }

void UserInterface::showSyntaxGuide(bool on) { m_syntaxGuide->setVisible(on); }

void UserInterface::showUnsavedMarker(bool on) { m_unsavedMarker->setVisible(on); }

void UserInterface::setEditorFileName(const std::string& text) { m_editorFileName->setText(text); }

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
    m_findBox->selectText();
}

void UserInterface::closeFindBox() {
    m_findBox->setVisible(false);
    m_ruleText->setFocused(true);
}

void UserInterface::findInRuleText(bool fromSelectionStart) {
    // While the word is typed the match grows in place; Enter moves on.
    if (fromSelectionStart)
        m_ruleText->setCaretPosition(m_ruleText->getSelectionStart());
    m_ruleText->findNext(m_findBox->getText());
}

void UserInterface::layoutEditor(const sf::RenderWindow& window) {
    float width = static_cast<float>(window.getSize().x);
    float height = static_cast<float>(window.getSize().y);
    float column = static_cast<float>(ControlColumn::width);

    m_editorWindow->setSize(width - column, height);
    m_editorWindow->setPosition(column, 0.f);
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

    m_debugText->setSize(width - column, 155);
    m_debugText->setPosition(column, height - 155);
    m_ruleViewer->setSize(width - column, 215);
    m_ruleViewer->setPosition(column, height - 215 - 155 - 5);

    m_unsavedMarker->setPosition(10, 0);
    m_unsavedMarker->setSize(m_ruleText->getSize().x, 18);
    if (m_findBox) {
        m_findBox->setSize(260, 20);
        m_findBox->setPosition(editorWidth - 10 - 260, 0);
    }
}

void UserInterface::setMonitorText(const std::string& text) { m_monitorText->setText(text); }

void UserInterface::appendDebugText(const std::string& text) { m_debugText->addText(text); }

void UserInterface::setFieldInCpu(const std::string& name) { m_fieldInCpu->setText("Field in CPU: " + name); }

void UserInterface::setRulesInCpu(const std::string& name) { m_rulesInCpu->setText("Rules in CPU: " + name); }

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

void UserInterface::setSliderValue(ControlValueSlot slot, float value) {
    for (const auto& [slider, filled] : m_valueSliders) {
        if (filled == slot)
            slider->setValue(value);
    }
}

void UserInterface::setUseField(bool on) { m_useField->setChecked(on); }

void UserInterface::uncheckRecord() { m_record->setChecked(false); }

void UserInterface::setRecordingStatus(const std::string& text) {
    m_recordStatus->setText(text);
    m_recordStatus->setVisible(!text.empty());
}

std::string UserInterface::recordingStatus() const { return m_recordStatus->getText(); }

int UserInterface::selectedFieldValue() const {
    for (std::size_t value = 0; value < m_fieldValues.size(); ++value) {
        if (m_fieldValues[value]->isChecked())
            return static_cast<int>(value);
    }
    return -1;
}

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

void UserInterface::setDialogKind(DialogKind kind) {
    const DialogTexts texts = dialogTexts(kind);
    m_saveDialog->setTitle(texts.saveTitle);
    m_loadDialog->setTitle(texts.loadTitle);
    m_saveHint->setText(texts.hint);
}

void UserInterface::setBlockedWidgetsEnabled(bool enabled) {
    // While a dialog or the prompt is open these take no input.
    for (gui::Widget* widget : Widgets{m_editorWindow, m_topTabs, m_bottomTabs, m_editorPanel, m_fieldPanel})
        widget->setEnabled(enabled);
}

void UserInterface::placeDialog(gui::ChildWindow& dialog, const sf::RenderWindow& window) {
    float width = static_cast<float>(window.getSize().x);
    float column = static_cast<float>(ControlColumn::width);
    dialog.setPosition(column + ((width - column) - dialog.getSize().x) / 2.f, 30.f);
}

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

void UserInterface::openLoadDialog(const sf::RenderWindow& window, DialogKind kind) {
    showDialog(*m_loadDialog, window);
    m_fileList->setText("");
    m_positionFileError->setVisible(false);
    m_loadError->setVisible(false);
    m_fileList->addText(buildFileList(".", dialogTexts(kind).extension));
}

void UserInterface::openSaveDialog(const sf::RenderWindow& window, const std::string& name) {
    m_saveName->setText(name);
    showDialog(*m_saveDialog, window);
    m_saveError->setVisible(false);
}

void UserInterface::openUnsavedPrompt(const sf::RenderWindow& window) {
    showDialog(*m_unsavedPrompt, window);
    m_promptFileName->setVisible(true);
}

void UserInterface::closeLoadDialog() { hideDialog(*m_loadDialog); }

void UserInterface::closeSaveDialog() {
    m_saveError->setVisible(false);
    hideDialog(*m_saveDialog);
}

void UserInterface::closeUnsavedPrompt() { hideDialog(*m_unsavedPrompt); }

std::string UserInterface::loadFileName() const { return m_loadName->getText(); }

std::string UserInterface::saveFileName() const { return m_saveName->getText(); }

void UserInterface::showLoadError() { m_loadError->setVisible(true); }

void UserInterface::setPromptFileName(const std::string& text) { m_promptFileName->setText(text); }

std::string UserInterface::buildFileList(const std::string& directory, const std::string& extension) {
    DIR* listing = opendir(directory.c_str());
    if (!listing)
        return std::string(cantReadDirectory) + "\n";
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
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const std::string la = lowered(a);
        const std::string lb = lowered(b);
        return la != lb ? la < lb : a < b;
    });
    std::string list;
    for (const std::string& name : names)
        list += name + "\n";
    return list;
}
