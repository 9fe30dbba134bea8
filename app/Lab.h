#pragma once

#include "world/CellHandle.h"
#include "world/WatchedCells.h"
#include "app/DishFrame.h"
#include "app/DishLayout.h"
#include "app/DishRenderer.h"
#include "app/LabMode.h"
#include "app/LivePlot.h"
#include "app/ManipulatePage.h"
#include "app/ModeMachine.h"
#include "app/RuleDocument.h"
#include "app/PlotSeries.h"
#include "app/ScreenRecorder.h"
#include "rules/RuleHighlighter.h"
#include "ui/ControlBit.h"
#include "ui/DialogKind.h"
#include "world/CellSorterGrid.h"
#include "world/DishMeasurer.h"
#include "world/DishControls.h"
#include "world/Dish.h"
#include "world/Field.h"
#include "world/Petri.h"
#include "world/WorldSettings.h"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RectangleShape.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Cell;
class Site;
class UserInterface;
class WindowHost;

// The controller between the user interface and the simulated dish. It owns
// the dish (field, world and settings); once per frame it reads the control bits and
// slider values, writes the settings the world reads, follows the tabs
// through its page modes, runs the current page's step (which may iterate
// the world) and composes the frame.
class Lab {
public:
    // Lays out the dish, builds the field and a 320 x 320 world with the
    // default rules, and runs one frame of the user interface so that the
    // control bits hold the widgets' first state.
    Lab(WindowHost& host, UserInterface& ui);
    Lab(const Lab&) = delete;
    Lab& operator=(const Lab&) = delete;
    // Finishes a recording still under way, so the movie is complete.
    ~Lab();

    // Once per frame after the view handling: controls, settings, the site
    // under the pointer, and the step of the current mode.
    void update();

    // The dish rectangle from the window's current size (centred right of
    // the control column, 50 pixels of margin), then the editor's layout.
    void layoutDish();

    // The site under the pointer, or nullptr over the control column, off
    // the dish or while a dialog or text pane has the keyboard focus.
    Site* siteUnderMouse();

    // Runs this frame's iterations if the iterate controls ask for them:
    // dragging with the left button, `speed` steps of the dish and, while
    // debugging, the log for the debug pane.
    void runIterations();

    // Composes the frame (not displayed): dish view with grid and dish or
    // field, then the control column, the widgets and the brush cursor.
    void draw();

    // Writes a file of `kind` (the rule text, the field image or the whole
    // dish) under `name`; false, with the reason in `message` and the file on
    // disk as it was, when the name is not one of that kind or the write
    // failed.
    [[nodiscard]] bool saveFile(DialogKind kind, const std::string& name, std::string& message);

    // Adds the frame just drawn to the movie when "Record" is on and the
    // dish iterated in this frame. Call after draw(), before the frame is
    // displayed.
    void recordFrame();

    // For the moment the window has been closed: ends a recording under way
    // and says on standard output where the movie is. Returns the movie's
    // path, "" when nothing was being recorded or it could not be written.
    std::string finishRecording();

    // What became of rule text that was never saved when the program was
    // about to end.
    using RuleTextRescue = RuleDocument::Rescue;

    // For the moment the program is about to end (a close, a signal): when
    // the rule editor holds text that was never saved, writes it to a new
    // recovery file "unsaved-rules-<date>-<time>-<pid>.zvr.recovered" in the
    // working directory or, when that refuses it, in $XDG_STATE_HOME or the
    // user's home directory. Prints nothing; the message says where.
    RuleTextRescue rescueUnsavedRuleText();

    // For a close the user asked for: keeps unsaved rule text as
    // rescueUnsavedRuleText() does and says where on standard output. False
    // when the text could be kept nowhere: the window should then stay open
    // so that the user can still save it, and the editor's message box and
    // standard output say so.
    bool readyToClose();

    // rescueUnsavedRuleText() with its message printed on standard output.
    // Returns the file written; none when there was nothing to keep or it
    // could not be written.
    std::optional<std::string> keepUnsavedRuleText();

    // ---- state, for the frame loop, measurements and tests ----
    LabMode mode() const { return m_modes.current(); }
    // The last update changed what the window shows without input: the dish
    // iterated, or the mode changed or has yet to show its page.
    bool frameChanged() const { return m_frameChanged; }
    // The world's iteration count, by which the debug pane numbers its
    // iterations as zvr's trace does (a loaded dish brings its own).
    int iterationCount() const { return m_world.iteration(); }
    float speed() const { return m_speed; }
    Petri& world() { return m_world; }
    const Petri& world() const { return m_world; }
    Field& field() { return m_field; }
    // Left, top, width and height of the dish in dish-view pixels.
    sf::FloatRect dishRect() const { return {m_layout.left, m_layout.top, m_layout.width, m_layout.height}; }
    // Pixels per site.
    float cellSize() const;
    Site* hoverSite() const { return m_settings.hoverSite; }
    bool debugStarted() const { return m_settings.debugStarted; }
    const WorldSettings& worldSettings() const { return m_settings; }
    const std::vector<GridPlacement>& placementList() const { return m_placementList; }
    // The cell held with the left button while iterating, if it still lives.
    Cell* draggedCell() const;
    // The selected cells that still live, in selection order.
    std::vector<Cell*> selectedCells() const;
    // The cell the monitor follows and the cell hand painting adds to, if
    // they still live; the Lab holds them, not the world.
    Cell* monitoredCell() const { return m_watched.monitored.resolve(m_world); }
    Cell* placingCell() const { return m_watched.placing.resolve(m_world); }
    // Follows `cell`, a living cell of the world, in the monitor, as Space
    // over it does; the cell carries the monitored mark from now on.
    void monitor(Cell& cell);
    const ControlValues& controlValues() const { return m_controlValues; }
    // The frame description last handed to the dish drawing.
    const DishFrame& dishFrame() const { return m_frame; }
    // The rule editor's text, its file and whether it is saved and compiled.
    const RuleDocument& ruleDocument() const { return m_ruleDocument; }
    // The dish file last saved or loaded (none before any).
    const std::optional<std::string>& dishFileName() const { return m_dishFileName; }
    // Why the last dish save or load failed, as the snapshot said it.
    const std::string& dishError() const { return m_dishError; }
    // The controls a dish is saved with: the Blue/Yellow sliders and "Use
    // Field" as this frame read them, the file of the rules in use and the
    // monitored and hand-painted cells.
    DishControls dishControls() const;
    bool recording() const { return m_recorder.isRecording(); }
    // The movie being recorded, or last recorded.
    const std::string& moviePath() const { return m_recorder.path(); }
    int framesRecorded() const { return m_recorder.framesRecorded(); }
    // The window rectangle a movie frame is taken from: the dish as laid
    // out at zoom 1, shrunk to even sides (the movie format needs them).
    sf::IntRect recordedArea() const;
    // The manipulation tool's move: sites in the preview, whether a drag is
    // under way and whether the preview overlaps an unselected cell.
    std::size_t movePreviewSize() const { return m_manipulate.preview().size(); }
    bool moveDragging() const { return m_manipulate.dragging(); }
    bool moveBlocked() const { return m_manipulate.blocked(); }
    // The live plot's series since the dish was last replaced, the chart's
    // place on the screen (empty while "Plot" is off) and the file "Save
    // Plot Data" last wrote ("" before any).
    const PlotSeries& plotSeries() const { return m_plotSeries; }
    sf::FloatRect plotArea() const;
    const std::string& plotDataPath() const { return m_plotDataPath; }

private:
    // ---- frame steps (Lab.cpp) ----
    // The Blue/Yellow sliders as this frame reads them.
    CellSorterSettings sliderSettings() const;
    void applySettings();
    void dropDepartedCells();
    // Shows the monitored cell's report in the monitor box.
    void showMonitorReport();
    // Empties the monitor box once the cell it reports on is gone, on
    // whichever page and by whatever means it went.
    void forgetDepartedMonitor();
    bool pressed(ControlBit bit) const { return m_pressed.test(bit); }
    bool held(ControlBit bit) const { return m_held.test(bit); }
    bool state(ControlBit bit) const { return m_state.test(bit); }

    // ---- modes and pages (LabModes.cpp) ----
    void runModeStep();
    // Shows the mode's page and hides the others, the first frame in it.
    void enterMode();
    // Follows a tab chosen for another page; true if the mode changed.
    bool switchPage();
    void leaveMode();
    void cellSorterStep();
    void monitorStep();
    void fieldEditorStep();
    void manipulateStep();
    void ruleEditorStep();
    // Save Dish and Load Dish of the iterate panel; true when one of them
    // opened a dialog or the prompt (the page's step ends then).
    bool dishButtons();
    // The rules label of the iterate panel and what it names: the rules
    // compiled from the text of `file`, or the default rules.
    void showRulesInCpu(const std::optional<std::string>& file);
    void showDefaultRulesInCpu();
    // Leaves a dialog or the prompt for the page it was opened from.
    void returnFromDialog();

    // ---- the field editor page (LabFieldEditor.cpp) ----
    // The brush, or the default location, under the held left button.
    void paintField();

    // ---- the rule editor and the unsaved-changes prompt (LabRuleEditor.cpp) ----
    void compileEditorRules();
    void savePromptStep();
    // Opens `loadDialog` (the rule or the dish load dialog) at once when the
    // editor's text is empty or saved, otherwise asks about the text first;
    // a Discard there goes on to `loadDialog`.
    void loadOrAskFirst(LabMode loadDialog);
    // Colours the editor's text anew, after every change of it.
    void refreshRuleHighlights();
    // Ctrl+S: saves to the chosen file, or asks for a name when there is
    // none (or it cannot be written).
    void saveRulesByKeys();

    // ---- the file dialogs (LabFiles.cpp) ----
    // Entry of the four dialog modes: titles, opening, what a save writes.
    void openDialogOfMode();
    void saveDialogStep();
    void loadDialogStep();
    // Loads a rule file into the editor; false (nothing changed, the reason
    // in `message`) when it cannot be read or is empty.
    [[nodiscard]] bool loadRuleFile(const std::string& name, std::string& message);
    // Replaces the field by a picture file; false (field untouched, the
    // reason in `message`) when it is not a usable picture.
    [[nodiscard]] bool loadFieldFile(const std::string& name, std::string& message);

    // ---- dishes (LabDish.cpp) ----
    // Replaces the whole dish by a snapshot file; false (nothing changed,
    // the reason in dishError) when it cannot be loaded.
    [[nodiscard]] bool loadDishFile(const std::string& name);
    // After a dish load: the Lab's references to cells, the controls, the
    // rule editor, the status labels and the monitor follow the new dish.
    void followLoadedDish(const DishControls& controls);

    // ---- recording (LabRecording.cpp) ----
    // Starts or stops the movie as "Record" says.
    void followRecordBox();
    // Ends the movie, unchecks "Record" and shows why.
    void stopRecording(const std::string& reason);

    // ---- the live plot (LabPlot.cpp) ----
    // Follows "Plot": a new series when the dish was replaced, a point
    // every few iterations, as often as keeps the measuring under a quarter
    // of the time; lays the dish out again when the chart comes or goes.
    void followPlot();
    // Shift + Save Dish: writes the series as CSV and says where.
    void savePlotData();
    void drawPlot();

    // ---- the monitor page (LabMonitor.cpp) ----
    // Hand placement with the left button and Enter.
    void placeCellsByHand();
    // Space starts or stops following the cell under the pointer.
    void toggleMonitoring();
    // Shows or tears down the debug panes of the monitored cell.
    void updateDebugPanes();

    // ---- iterations (LabIterations.cpp) ----
    void dragCell();

    // ---- drawing (LabDraw.cpp) ----
    void fillDishFrame();
    void drawCursor();

    WindowHost& m_host;
    float m_speed = 0.0f;
    DishLayout m_layout;
    float m_aspectX = 1.0f;
    float m_aspectY = 1.0f;
    float m_windowHeight = 0.0f;
    // After the aspect, from which the world's height follows.
    Dish m_dish;
    // The parts of the dish, by the names the pages use.
    Field& m_field = m_dish.field();
    Petri& m_world = m_dish.world();
    // What the world reads of the controller: the target areas of the two
    // built-in states, the drag target (hoverSite), "Use Field" and whether
    // the monitored cell's trace runs (debugStarted).
    WorldSettings& m_settings = m_dish.settings();
    UserInterface& m_ui;
    RuleDocument m_ruleDocument;
    RuleHighlighter m_highlighter;
    // The load dialog the unsaved-changes prompt stands before.
    LabMode m_promptFor = LabMode::LoadRulesDialog;
    std::vector<GridPlacement> m_placementList;
    // What the open save dialog writes.
    DialogKind m_saveTarget = DialogKind::Rules;
    CellHandle m_draggedCell;
    // The monitored and the hand-painted cell; a dish save carries them.
    WatchedCells m_watched;
    std::optional<std::string> m_dishFileName;
    std::string m_dishError;
    // The rules the world runs: the default rules, or rules compiled from
    // text of this file (none: typed, or brought by a dish without one).
    bool m_defaultRulesInCpu = true;
    std::optional<std::string> m_rulesInCpuFile;
    ControlBits m_pressed;
    ControlBits m_held;
    ControlBits m_state;
    ControlValues m_controlValues{};
    // The field editor's orientation knob as last written into the field.
    float m_lastKnobValue = 0.0f;
    ManipulatePage m_manipulate;
    ModeMachine m_modes;
    Site* m_prevHoverSite = nullptr;
    // The monitor box holds a cell's report (not text the user typed).
    bool m_monitorShowsCell = false;

    // Drawing, kept between frames so that a frame allocates nothing new.
    DishRenderer m_renderer;
    DishFrame m_frame;
    std::vector<const Cell*> m_frameSelection;
    std::vector<MovePreviewEntry> m_framePreview;
    sf::CircleShape m_brush;
    sf::RectangleShape m_controlColumn;
    bool m_cursorHidden = false;

    // Recording: frames are taken only in frames that iterated the dish.
    ScreenRecorder m_recorder;

    // The live plot.
    PlotSeries m_plotSeries;
    LivePlot m_livePlot;
    std::unique_ptr<DishMeasurer> m_measurer;
    bool m_plotShown = false;
    // The world's clearCount when the series started.
    int m_plotDish = -1;
    int m_plotLastIteration = 0;
    int m_plotInterval = 10;
    std::chrono::steady_clock::time_point m_plotLastTime;
    std::string m_plotDataPath;
    bool m_iteratedThisFrame = false;
    bool m_frameChanged = true;
};
