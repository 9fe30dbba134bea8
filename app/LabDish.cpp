// Whole dishes: Save Dish and Load Dish of the iterate panel, what a dish
// is saved with, and how the controller follows a dish it has loaded.
#include "app/Lab.h"

#include "ui/FileKind.h"
#include "ui/UserInterface.h"
#include "world/WorldSnapshot.h"

#include <iostream>
#include <utility>

bool Lab::dishButtons()
{
    if (pressed(SaveDish) && (sf::Keyboard::isKeyPressed(sf::Keyboard::LShift) ||
                              sf::Keyboard::isKeyPressed(sf::Keyboard::RShift))) {
        // Shift + Save Dish is "Save Plot Data".
        savePlotData();
        return true;
    }
    if (pressed(SaveDish)) {
        m_modes.open(LabMode::SaveDishDialog);
        return true;
    }
    if (!pressed(LoadDish))
        return false;
    // A loaded dish brings its own rule text into the editor, so unsaved
    // text there is asked about first, as Load Rules does.
    loadOrAskFirst(LabMode::LoadDishDialog);
    return true;
}

void Lab::showRulesInCpu(const std::optional<std::string>& file)
{
    m_defaultRulesInCpu = false;
    m_rulesInCpuFile = file;
    m_ui.setRulesInCpu(file ? *file : fileKindOf(DialogKind::Rules).noFileName);
}

void Lab::showDefaultRulesInCpu()
{
    m_defaultRulesInCpu = true;
    m_rulesInCpuFile.reset();
    m_ui.setRulesInCpu("DEFAULT");
}

DishControls Lab::dishControls() const
{
    DishControls controls;
    controls.sliders = sliderSettings();
    controls.useField = m_settings.useField;
    if (!m_defaultRulesInCpu && m_rulesInCpuFile)
        controls.ruleFileName = *m_rulesInCpuFile;
    controls.watched = m_watched;
    return controls;
}

bool Lab::loadDishFile(const std::string& name)
{
    DishControls controls;
    if (!WorldSnapshot::load(name, m_world, controls, m_dishError)) {
        std::cout << "ZORVANE2d: " << m_dishError << std::endl;
        return false;
    }
    m_dishError.clear();
    m_dishFileName = name;
    m_ui.closeLoadDialog();
    followLoadedDish(controls);
    return true;
}

void Lab::followLoadedDish(const DishControls& controls)
{
    // Cell ids of the loaded dish may equal those the Lab held: every
    // reference to a cell of the old dish is dropped, not resolved again.
    m_draggedCell.reset();
    m_manipulate.clear();
    m_watched = controls.watched;

    // The sliders and "Use Field" take the dish's values, which the next
    // frames read back from them; until then the world has them directly.
    const CellSorterSettings& sliders = controls.sliders;
    for (const CellSorterSettings::Slider& slider : CellSorterSettings::sliders) {
        const auto slot = static_cast<ControlValueSlot>(slider.controlSlot);
        m_ui.setSliderValue(slot, sliders.*slider.member);
        m_controlValues[slot] = sliders.*slider.member;
    }
    m_ui.setUseField(controls.useField);
    m_dish.sliders() = sliders;
    sliders.applyTo(m_world, m_settings);
    m_settings.useField = controls.useField;

    // The editor shows the rules the dish runs. They are kept in the dish
    // file, so they count as saved; no rule file is chosen, so a compile
    // never writes them over a file of the same name that happens to be in
    // this folder.
    std::string text;
    for (const std::string& line : m_world.rules().ruleLines)
        text += (text.empty() ? "" : "\n") + line;
    m_ruleDocument.loadFromDish(text);
    m_ui.showUnsavedMarker(false);
    m_ui.loadIntoEditor(text, controls.ruleFileName);
    refreshRuleHighlights();
    if (text.empty())
        showDefaultRulesInCpu();
    else if (controls.ruleFileName.empty())
        showRulesInCpu(std::nullopt);
    else
        showRulesInCpu(controls.ruleFileName);
    m_ui.setPlacementStates(m_world.rules().stateNames);
    m_ui.setFieldInCpu(m_field.fileName);

    // Debugging followed a cell of the old dish: it stops, and the monitor
    // shows the loaded dish's monitored cell, if it has one.
    m_settings.debugStarted = false;
    m_ui.uncheckDebugCell();
    m_ui.setDebugText("");
    m_ui.setRuleViewerText("");
    m_ui.showTextPanes(false);
    if (monitoredCell() != nullptr)
        showMonitorReport();
    else
        m_ui.setMonitorText("");
}
