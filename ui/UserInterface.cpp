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
#include "ui/FormText.h"
#include "ui/SyntaxGuide.h"

#include <dirent.h>
#include <iomanip>

namespace {

const sf::Color iteratingColor(30, 255, 20);
const sf::Color idleTextColor(190, 190, 190);
const sf::Color idleHoverColor(250, 250, 250);

// While a dialog or the prompt is open these take no input.
const char* const blockedWidgets[] = {"_ed_ChildWindow", "top_tab", "bottom_tab", "Editor_Panel", "Field_Panel"};

std::string fixed(float value, int decimals) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

} // namespace

UserInterface::UserInterface() : mouseButtonDown([](sf::Mouse::Button button) { return sf::Mouse::isButtonPressed(button); }) {
    buildSyntaxGuide(syntaxGuideText);
    buildForm(formStream);
}

bool UserInterface::attachWindow(sf::RenderWindow& window) {
    gui.setTarget(window);
    if (!gui.loadWidgetsFromStream(formStream, loadError))
        return false;

    setVisible("_sd_ChildWindow", false);
    setVisible("_ld_ChildWindow", false);
    setVisible("_ed_ChildWindow", false);

    gui.get<gui::RadioButton>("_field_rb_0")->setChecked(true);

    connectSignals();

    connectPushButton("_ld_loadButton", LoadDialogLoad);
    connectPushButton("manip_kill", KillSelected);
    connectPushButton("_sd_saveButton", SaveDialogSave);
    connectPushButton("_it_clear", Clear);
    connectPushButton("_it_iterateButton", Iterate);
    connectPushButton("cs_clear_Button", PlaceNewGrid);
    connectPushButton("_wts_save_button", PromptSave);
    connectPushButton("_wts_discard", PromptDiscard);
    connectPushButton("_wts_cancel", PromptCancel);
    connectPushButton("field_save", SaveField);
    connectPushButton("field_load", LoadField);
    connectPushButton("field_clear", ClearField);
    connectPushButton("load_rules", LoadRules);
    connectPushButton("compile_rules", CompileRules);
    connectPushButton("save_rules", SaveRules);
    connectPushButton("syntax_guide_button", SyntaxGuide);

    connectSliderLabel("_it_flux_Slider", "_it_flux_Label", "Flux: ", 2);
    connectSliderLabel("_it_speed_Slider", "_it_speed_Label", "Speed: ", 2);
    connectSliderLabel("cs_BlueSelf_Slider", "cs_BlueSelf_SliderLabel", "", 1);
    connectSliderLabel("cs_BlueMedium_Slider", "cs_BlueMedium_SliderLabel", "", 1);
    connectSliderLabel("cs_BlueBlue_Slider", "cs_BlueBlue_SliderLabel", "", 1);
    connectSliderLabel("cs_BlueYellow_Slider", "cs_BlueYellow_SliderLabel", "", 1);
    connectSliderLabel("cs_YellowYellow_Slider", "cs_YellowYellow_SliderLabel", "", 1);
    connectSliderLabel("cs_YellowSelf_Slider", "cs_YellowSelf_SliderLabel", "", 1);
    connectSliderLabel("cs_YellowMedium_Slider", "cs_YellowMedium_SliderLabel", "", 1);
    connectSliderLabel("cs_blueSize_slider", "cs_BlueSize_SliderLabel", "", 0);
    connectSliderLabel("cs_yellowSize_slider", "cs_YellowSize_SliderLabel", "", 0);

    // Check boxes never take the keyboard focus, so no key toggles them.
    for (const char* name : {"IT_fancy_checkbox", "_it_drawGradient", "_it_useField", "_it_drawField",
                             "_it_drawOrientations", "cr_manualPlacement_Checkbox", "_cr_debugcheckbox",
                             "_ft_Adjust_Checkbox", "draw_vector_checkbox"})
        gui.get(name)->setFocusable(false);

    gui.get<gui::RadioButton>("_it_step_RadioButton")->setChecked(true);

    for (const char* name : {"_sd_ChildWindow", "_wts_ChildWindow", "_ld_ChildWindow", "_ed_syntaxTextBox"})
        setVisible(name, false);
    setVisible("top_tab", true);
    setVisible("bottom_tab", true);

    // No page shows until a tab selects one.
    showCellSorterPanel(false);
    showMonitorPanel(false);
    showIteratePanel(false);
    showFieldPanel(false);
    showManipulatePanel(false);
    showRuleEditor(false);
    showTextPanes(false);

    for (const char* name : {"_debug_textbox", "rule_viewer"}) {
        gui::Widget* pane = gui.get(name).get();
        pane->connect("MouseEntered", [pane] { pane->setFocused(true); });
    }

    gui.get<gui::TextBox>("_ed_syntaxTextBox")->setText(syntaxGuideText);
    return true;
}

void UserInterface::connectSignals() {
    gui.get("_ld_ChildWindow")->connect("Closed", [this] {
        gui.get<gui::TextBox>("_ld_TextBox")->setText("");
        setVisible("_ld_ChildWindow", false);
    });
    gui.get("_ed_ChildWindow")->connect("Closed", [this] { setVisible("_ed_ChildWindow", false); });
    gui.get("_sd_ChildWindow")->connect("Closed", [this] { setVisible("_sd_ChildWindow", false); });
    gui.get("_ld_TextBox")->connect("SelectionChanged", [this] {
        std::string selected = gui.get<gui::TextBox>("_ld_TextBox")->getSelectedText();
        if (!selected.empty() && selected.find('\n') == std::string::npos)
            gui.get<gui::EditBox>("_ld_EditBox")->setText(selected);
    });
    gui.get("_ed_TextBox")->connect("TextChanged", [this] {
        pressedBits.set(RuleTextChanged);
        setVisible("_ed_unsaved", true);
    });
    gui.get("_sd_editBox")->connect("TextChanged", [this] { setVisible("_sd_saveError", false); });
}

void UserInterface::connectPushButton(const std::string& name, ControlBit bit) {
    gui::Widget::Ptr button = gui.get(name);
    button->connect("MousePressed", [this, bit] {
        if (!heldBits.test(bit))
            pressedBits.set(bit);
        heldBits.set(bit);
        stateBits.flip(bit);
    });
    button->connect("MouseReleased", [this, bit] { heldBits.reset(bit); });
    button->connect("MouseLeft", [this, bit] { heldBits.reset(bit); });
}

void UserInterface::connectSliderLabel(const std::string& slider, const std::string& label,
                                       const std::string& prefix, int decimals) {
    auto write = [this, slider, label, prefix, decimals] {
        float value = gui.get<gui::Slider>(slider)->getValue();
        gui.get<gui::Label>(label)->setText(prefix + fixed(value, decimals));
    };
    write();
    gui.get(slider)->connect("ValueChanged", write);
}

void UserInterface::processFrame(sf::RenderWindow& window) {
    std::vector<sf::Event> events;
    sf::Event event;
    while (window.pollEvent(event))
        events.push_back(event);
    processFrame(window, events);
}

void UserInterface::processFrame(sf::RenderWindow& window, const std::vector<sf::Event>& events) {
    gui.get("_ed_ChildWindow")->setPosition(static_cast<float>(editorColumnWidth), 0.f);

    keyPressed.fill(false);
    pressedBits.reset();

    int knobValue = static_cast<int>(gui.get<gui::Knob>("field_knob")->getValue());
    gui.get<gui::Label>("knob_value_label")->setText(std::to_string(knobValue) + "  Degrees");

    auto iterateLook = gui.get("_it_iterateButton")->getRenderer();
    if (isIterating()) {
        iterateLook->setTextColor(iteratingColor);
        iterateLook->setTextColorHover(iteratingColor);
    } else {
        iterateLook->setTextColor(idleTextColor);
        iterateLook->setTextColorHover(idleHoverColor);
    }

    updateTabs();
    copyCheckStates();

    float columns = gui.get<gui::Slider>("cs_colSlider")->getValue();
    float rows = gui.get<gui::Slider>("cs_rowSlider")->getValue();
    gui.get<gui::Button>("cs_clear_Button")->setText("Place " + fixed(columns, 0) + " by " + fixed(rows, 0) +
                                                     " grid.");

    wheelDelta = 0;
    resizedThisFrame = false;
    for (const sf::Event& event : events)
        handleEvent(window, event);

    if (resizedThisFrame)
        layoutEditor(window);

    pollMouseButton(sf::Mouse::Left, LeftMouse);
    pollMouseButton(sf::Mouse::Right, RightMouse);
}

void UserInterface::handleEvent(sf::RenderWindow& window, const sf::Event& event) {
    gui.handleEvent(event);

    switch (event.type) {
    case sf::Event::KeyPressed: {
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
        window.close();
        break;
    case sf::Event::Resized:
        resizedThisFrame = true;
        break;
    default:
        break;
    }
}

void UserInterface::pollMouseButton(sf::Mouse::Button button, ControlBit bit) {
    if (mouseButtonDown(button)) {
        if (!heldBits.test(bit))
            pressedBits.set(bit);
        heldBits.set(bit);
    } else {
        heldBits.reset(bit);
    }
}

void UserInterface::copyCheckStates() {
    auto copy = [this](const char* name, ControlBit bit) {
        stateBits.set(bit, gui.get<gui::RadioButton>(name)->isChecked());
    };
    copy("manipu_rb_select", SelectCells);
    copy("manipu_rb_deselect", DeselectCells);
    copy("manipu_rb_move", MoveCells);
    copy("_it_useField", UseField);
    // The field overlays only make sense while the field is in use.
    bool useField = stateBits.test(UseField);
    for (const char* name : {"_it_drawField", "_it_drawOrientations"}) {
        setVisible(name, useField);
        if (!useField)
            gui.get<gui::CheckBox>(name)->setChecked(false);
    }
    copy("_it_drawField", DrawField);
    copy("_it_drawOrientations", DrawOrientations);
    copy("IT_fancy_checkbox", FancyGraphics);
    copy("cr_manualPlacement_Checkbox", ManualPlacement);
    copy("_it_drawGradient", DrawGradients);
    copy("_ft_Adjust_Checkbox", AdjustPresumedLocation);
    copy("_cr_debugcheckbox", DebugMonitoredCell);
    copy("draw_vector_checkbox", DrawVectors);
}

void UserInterface::updateTabs() {
    auto top = gui.get<gui::Tabs>("top_tab");
    auto bottom = gui.get<gui::Tabs>("bottom_tab");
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
    if (gui.get<gui::RadioButton>("_it_step_RadioButton")->isChecked()) {
        stateBits.reset(Iterate);
        return pressedBits.test(Iterate);
    }
    if (gui.get<gui::RadioButton>("_it_momentary_RadioButton")->isChecked()) {
        stateBits.reset(Iterate);
        return heldBits.test(Iterate);
    }
    if (gui.get<gui::RadioButton>("_it_toggle_RadioButton")->isChecked())
        return stateBits.test(Iterate);
    return false;
}

void UserInterface::readControls(ControlBits& pressed, ControlBits& held, ControlBits& state,
                                 ControlValues& values) const {
    pressed = pressedBits;
    held = heldBits;
    state = stateBits;
    auto slider = [this](const char* name) { return gui.get<gui::Slider>(name)->getValue(); };
    values[FluxValue] = slider("_it_flux_Slider");
    values[SpeedValue] = slider("_it_speed_Slider");
    values[YellowSelfValue] = slider("cs_YellowSelf_Slider");
    values[YellowYellowValue] = slider("cs_YellowYellow_Slider");
    values[YellowMediumValue] = slider("cs_YellowMedium_Slider");
    values[YellowSizeValue] = slider("cs_yellowSize_slider");
    values[BlueSelfValue] = slider("cs_BlueSelf_Slider");
    values[BlueBlueValue] = slider("cs_BlueBlue_Slider");
    values[BlueMediumValue] = slider("cs_BlueMedium_Slider");
    values[BlueSizeValue] = slider("cs_blueSize_slider");
    values[BlueYellowValue] = slider("cs_BlueYellow_Slider");
    values[BrushSizeValue] = slider("field_brushsize");
    values[KnobAngleValue] = static_cast<float>(static_cast<int>(gui.get<gui::Knob>("field_knob")->getValue()));
    values[GridRowsValue] = slider("cs_rowSlider");
    values[GridColumnsValue] = slider("cs_colSlider");
}

// ---- operations for the controller ----

void UserInterface::setVisible(const std::string& name, bool visible) { gui.get(name)->setVisible(visible); }

bool UserInterface::isVisible(const std::string& name) const { return gui.get(name)->isVisible(); }

bool UserInterface::hasFocus(const std::string& name) const { return gui.get(name)->isFocused(); }

void UserInterface::showCellSorterPanel(bool on) { setVisible("cellSorter_Panel", on); }

void UserInterface::showMonitorPanel(bool on) { setVisible("cellRules_Panel", on); }

void UserInterface::showIteratePanel(bool on) { setVisible("_iteratePanel", on); }

void UserInterface::showFieldPanel(bool on) { setVisible("Field_Panel", on); }

void UserInterface::showManipulatePanel(bool on) { setVisible("manipulate_panel", on); }

void UserInterface::showRuleEditor(bool on) {
    setVisible("Editor_Panel", on);
    setVisible("_ed_ChildWindow", on);
}

void UserInterface::showTextPanes(bool on) {
    setVisible("_debug_textbox", on);
    setVisible("rule_viewer", on);
}

void UserInterface::setRuleViewerText(const std::string& text) { gui.get<gui::TextBox>("rule_viewer")->setText(text); }

void UserInterface::showSyntaxGuide(bool on) { setVisible("_ed_syntaxTextBox", on); }

void UserInterface::showUnsavedMarker(bool on) { setVisible("_ed_unsaved", on); }

void UserInterface::setEditorFileName(const std::string& text) {
    gui.get<gui::Label>("_ed_filenameLabel")->setText(text);
}

void UserInterface::loadIntoEditor(const std::string& text, const std::string& name) {
    gui.get<gui::TextBox>("_ed_TextBox")->setText(text);
    gui.get<gui::Label>("_ed_filenameLabel")->setText(name);
    gui.get<gui::TextBox>("_ed_errorTextBox")->setText("");
}

void UserInterface::setErrorText(const std::string& text) {
    gui.get<gui::TextBox>("_ed_errorTextBox")->setText(text);
}

void UserInterface::layoutEditor(const sf::RenderWindow& window) {
    float width = static_cast<float>(window.getSize().x);
    float height = static_cast<float>(window.getSize().y);
    float column = static_cast<float>(editorColumnWidth);

    auto editor = gui.get("_ed_ChildWindow");
    editor->setSize(width - column, height);
    editor->setPosition(column, 0.f);
    float editorWidth = editor->getSize().x;
    float editorHeight = editor->getSize().y;

    auto ruleText = gui.get("_ed_TextBox");
    auto errors = gui.get("_ed_errorTextBox");
    auto guide = gui.get("_ed_syntaxTextBox");
    if (!guide->isVisible()) {
        ruleText->setSize(editorWidth - 20, editorHeight - 90 - 115);
    } else {
        ruleText->setSize(editorWidth - 20, editorHeight - 90 - 115 - 240 - 20);
        guide->setSize(editorWidth - 20, 240);
        guide->setPosition(10, editorHeight - 165 - 240 - 20);
    }
    ruleText->setPosition(10, 20);
    errors->setSize(editorWidth - 20, 115);
    errors->setPosition(10, editorHeight - 165);

    auto debugPane = gui.get("_debug_textbox");
    debugPane->setSize(width - column, 155);
    debugPane->setPosition(column, height - 155);
    auto viewer = gui.get("rule_viewer");
    viewer->setSize(width - column, 215);
    viewer->setPosition(column, height - 215 - 155 - 5);

    auto marker = gui.get("_ed_unsaved");
    marker->setPosition(10, 0);
    marker->setSize(ruleText->getSize().x, 18);
}

void UserInterface::setMonitorText(const std::string& text) {
    gui.get<gui::TextBox>("monitor_textbox")->setText(text);
}

void UserInterface::appendDebugText(const std::string& text) {
    gui.get<gui::TextBox>("_debug_textbox")->addText(text);
}

void UserInterface::setFieldInCpu(const std::string& name) {
    gui.get<gui::Label>("_it_Field_in_memory")->setText("Field in CPU: " + name);
}

void UserInterface::setRulesInCpu(const std::string& name) {
    gui.get<gui::Label>("_it_rule_loaded_label")->setText("Rules in CPU: " + name);
}

void UserInterface::setPlacementStates(const std::vector<std::string>& names) {
    auto list = gui.get<gui::ComboBox>("cr_ManualPlacementComboBox");
    list->removeAllItems();
    for (const std::string& name : names) {
        if (name != "MEDIUM")
            list->addItem(name);
    }
}

std::string UserInterface::placementStateName() const {
    return gui.get<gui::ComboBox>("cr_ManualPlacementComboBox")->getSelectedItem();
}

void UserInterface::uncheckManualPlacement() {
    gui.get<gui::CheckBox>("cr_manualPlacement_Checkbox")->setChecked(false);
}

void UserInterface::uncheckDebugCell() { gui.get<gui::CheckBox>("_cr_debugcheckbox")->setChecked(false); }

int UserInterface::selectedFieldValue() const {
    for (int value = 0; value < 5; ++value) {
        if (gui.get<gui::RadioButton>("_field_rb_" + std::to_string(value))->isChecked())
            return value;
    }
    return -1;
}

bool UserInterface::dishInputBlocked() const {
    for (const char* name : {"_sd_ChildWindow", "_ed_ChildWindow", "_ld_ChildWindow", "_debug_textbox", "rule_viewer"}) {
        if (hasFocus(name))
            return true;
    }
    return false;
}

bool UserInterface::anyWindowOpen() const {
    for (const char* name : {"_ld_ChildWindow", "_ed_ChildWindow", "_sd_ChildWindow", "_wts_ChildWindow"}) {
        if (isVisible(name))
            return true;
    }
    return false;
}

bool UserInterface::noWindowOpen() const { return !anyWindowOpen(); }

bool UserInterface::isSaveDialogOpen() const { return isVisible("_sd_ChildWindow"); }

bool UserInterface::isLoadDialogOpen() const { return isVisible("_ld_ChildWindow"); }

void UserInterface::setDialogKind(int kind) {
    const char* saveTitle = nullptr;
    const char* loadTitle = nullptr;
    const char* hint = nullptr;
    if (kind == 0) {
        saveTitle = "Save Rules";
        loadTitle = "Load Rules";
        hint = "[Filename must end with .zvr]";
    } else if (kind == 1) {
        saveTitle = "Save Field Image";
        loadTitle = "Load Field Image";
        hint = "[Filename must end with .png]";
    } else {
        return;
    }
    gui.get<gui::ChildWindow>("_sd_ChildWindow")->setTitle(saveTitle);
    gui.get<gui::ChildWindow>("_ld_ChildWindow")->setTitle(loadTitle);
    gui.get<gui::Label>("_sd_extension_label")->setText(hint);
}

void UserInterface::setBlockedWidgetsEnabled(bool enabled) {
    for (const char* name : blockedWidgets)
        gui.get(name)->setEnabled(enabled);
}

void UserInterface::placeDialog(const std::string& name, const sf::RenderWindow& window) {
    auto dialog = gui.get(name);
    float width = static_cast<float>(window.getSize().x);
    float column = static_cast<float>(editorColumnWidth);
    dialog->setPosition(column + ((width - column) - dialog->getSize().x) / 2.f, 30.f);
}

void UserInterface::openLoadDialog(const sf::RenderWindow& window, int kind) {
    std::string extension;
    if (kind == 0)
        extension = ".zvr";
    else if (kind == 1)
        extension = ".png";

    setBlockedWidgetsEnabled(false);
    auto dialog = gui.get("_ld_ChildWindow");
    dialog->setEnabled(true);
    dialog->moveToFront();
    placeDialog("_ld_ChildWindow", window);
    dialog->setVisible(true);

    auto list = gui.get<gui::TextBox>("_ld_TextBox");
    list->setText("");
    setVisible("_ld_Position_File_Error", false);
    setVisible("_ld_Label", false);
    list->addText(buildFileList(".", extension));
}

void UserInterface::openSaveDialog(const sf::RenderWindow& window, const std::string& name) {
    setBlockedWidgetsEnabled(false);
    gui.get<gui::EditBox>("_sd_editBox")->setText(name);
    auto dialog = gui.get("_sd_ChildWindow");
    dialog->moveToFront();
    dialog->setEnabled(true);
    placeDialog("_sd_ChildWindow", window);
    dialog->setVisible(true);
    setVisible("_sd_saveError", false);
}

void UserInterface::openUnsavedPrompt(const sf::RenderWindow& window) {
    setBlockedWidgetsEnabled(false);
    auto prompt = gui.get("_wts_ChildWindow");
    prompt->moveToFront();
    prompt->setEnabled(true);
    placeDialog("_wts_ChildWindow", window);
    prompt->setVisible(true);
    setVisible("_wts_filename", true);
}

void UserInterface::closeLoadDialog() {
    auto dialog = gui.get("_ld_ChildWindow");
    dialog->setVisible(false);
    dialog->setEnabled(false);
    setBlockedWidgetsEnabled(true);
}

void UserInterface::closeSaveDialog() {
    auto dialog = gui.get("_sd_ChildWindow");
    dialog->setVisible(false);
    dialog->setEnabled(false);
    setVisible("_sd_saveError", false);
    setBlockedWidgetsEnabled(true);
}

void UserInterface::closeUnsavedPrompt() {
    auto prompt = gui.get("_wts_ChildWindow");
    prompt->setVisible(false);
    prompt->setEnabled(false);
    setBlockedWidgetsEnabled(true);
}

std::string UserInterface::loadFileName() const { return gui.get<gui::EditBox>("_ld_EditBox")->getText(); }

std::string UserInterface::saveFileName() const { return gui.get<gui::EditBox>("_sd_editBox")->getText(); }

void UserInterface::showLoadError() { setVisible("_ld_Label", true); }

void UserInterface::setPromptFileName(const std::string& text) {
    gui.get<gui::Label>("_wts_filename")->setText(text);
}

std::string UserInterface::buildFileList(const std::string& directory, const std::string& extension) {
    DIR* listing = opendir(directory.c_str());
    if (!listing)
        return "*** Can't Read Directory ***\n";
    std::string list;
    while (dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            list += name + "\n";
    }
    closedir(listing);
    return list;
}
