#pragma once

#include "gui/Gui.h"
#include "ui/ControlBit.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Mouse.hpp>
#include <array>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Turns the widget tree's signals, check states, tab selections, keys and mouse
// buttons into plain per-frame data (control bits, key tables, wheel delta),
// and offers the controller small operations on named widgets. It never calls
// the controller or the world: user actions travel only as data.
class UserInterface {
public:
    // Key codes 0 to 100 of the windowing library.
    static constexpr int keyCount = 101;

    UserInterface();
    UserInterface(const UserInterface&) = delete;
    UserInterface& operator=(const UserInterface&) = delete;

    // Once, after the window exists: loads the form and wires the widgets.
    // Returns false (with the loader's message in formError) when the form
    // could not be loaded; nothing is wired then.
    bool attachWindow(sf::RenderWindow& window);
    const std::string& formError() const { return loadError; }

    // First step of every main-loop pass: polls the window's events.
    void processFrame(sf::RenderWindow& window);
    // The same frame with the given events instead of the window's queue
    // (the window is still the target of close and layout).
    void processFrame(sf::RenderWindow& window, const std::vector<sf::Event>& events);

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
    void setRuleViewerText(const std::string& text);
    void showSyntaxGuide(bool on);
    void showUnsavedMarker(bool on);
    void setEditorFileName(const std::string& text);
    void loadIntoEditor(const std::string& text, const std::string& name);
    void setErrorText(const std::string& text);
    void layoutEditor(const sf::RenderWindow& window);
    void setMonitorText(const std::string& text);
    void appendDebugText(const std::string& text);
    void setFieldInCpu(const std::string& name);
    void setRulesInCpu(const std::string& name);
    void setPlacementStates(const std::vector<std::string>& names);
    std::string placementStateName() const;
    void uncheckManualPlacement();
    void uncheckDebugCell();
    int selectedFieldValue() const;
    bool dishInputBlocked() const;
    bool anyWindowOpen() const;
    bool noWindowOpen() const;
    bool isSaveDialogOpen() const;
    bool isLoadDialogOpen() const;
    void setDialogKind(int kind);
    void openLoadDialog(const sf::RenderWindow& window, int kind);
    void openSaveDialog(const sf::RenderWindow& window, const std::string& name);
    void openUnsavedPrompt(const sf::RenderWindow& window);
    void closeLoadDialog();
    void closeSaveDialog();
    void closeUnsavedPrompt();
    std::string loadFileName() const;
    std::string saveFileName() const;
    void showLoadError();
    void setPromptFileName(const std::string& text);

    // The file names in directory that end in extension (and are longer than
    // it), each followed by a line break, in the listing's order.
    static std::string buildFileList(const std::string& directory, const std::string& extension);

    // ---- members read by the controller ----
    std::int32_t editorColumnWidth = 300;
    ControlBits pressedBits;
    ControlBits heldBits;
    ControlBits stateBits;
    std::array<bool, keyCount> keyHeld{};
    std::array<bool, keyCount> keyPressed{};
    std::int32_t wheelDelta = 0;
    bool resizedThisFrame = false;
    gui::Gui gui;
    std::stringstream formStream;
    std::string syntaxGuideText;

    // How the frame step reads the mouse buttons; the whole-screen button
    // state by default, replaceable so that the step can be driven without a
    // real pointer.
    std::function<bool(sf::Mouse::Button)> mouseButtonDown;

private:
    void connectPushButton(const std::string& name, ControlBit bit);
    void connectSliderLabel(const std::string& slider, const std::string& label, const std::string& prefix,
                            int decimals);
    void connectSignals();
    void copyCheckStates();
    void handleEvent(sf::RenderWindow& window, const sf::Event& event);
    void pollMouseButton(sf::Mouse::Button button, ControlBit bit);
    void setBlockedWidgetsEnabled(bool enabled);
    void placeDialog(const std::string& name, const sf::RenderWindow& window);
    void setVisible(const std::string& name, bool visible);
    bool isVisible(const std::string& name) const;
    bool hasFocus(const std::string& name) const;

    std::string loadError;
};
