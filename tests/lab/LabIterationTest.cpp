/*
 * Tests of iteration, dragging, monitoring, the debug panes and hand painting, each driving the
 * Lab through LabTest's frames with the pointer, the polled left button and window events. Most
 * start from placeDemoGrid and read results back from the Lab, its world or the form's widgets by
 * name. Monitoring begins with a space key press while the pointer is over a cell, so that press
 * must come after the pointer is set. The debug panes need a monitored cell and the monitor page
 * open before their checkbox is ticked.
 */
#include "LabFixture.h"

#include "gui/CheckBox.h"
#include "gui/ComboBox.h"
#include "gui/RadioButton.h"
#include "gui/Slider.h"
#include "gui/TextBox.h"

#include <string>

using namespace labEvents;

namespace {

// Counts matches that do not overlap, because each search resumes just past the previous match;
// for example "aaaa" holds "aa" twice, not three times.
std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace

// Adds helpers for toggle iteration, the first placed cell's pixel and the debug pane's text.
class LabIterationTest : public LabTest {
protected:
    // Unlike step mode, which runs a fixed number of iterations per click, the tests below expect
    // iterations to go on over the following frames once this click has started them.
    void iterateInToggleMode()
    {
        formOf(ui).get<gui::RadioButton>("_it_toggle_RadioButton")->setChecked(true);
        clickOn("_it_iterateButton");
    }

    // The centre site of the first placed cell.
    sf::Vector2i pixelOfFirstCell() const
    {
        // The first entry of the placement list made by placeDemoGrid, so the site is known to
        // hold a cell.
        const GridPlacement& first = lab->placementList().front();
        return pixelOfSite(first.col, first.row);
    }

    std::string debugText() { return formOf(ui).get<gui::TextBox>("_debug_textbox")->getText(); }
};

TEST_F(LabIterationTest, StepModeRunsSpeedIterationsPerClick)
{
    placeDemoGrid();
    for (int speed : {1, 5, 12}) {
        // The slider's value is the number of iterations one click runs; the frame that follows
        // lets the Lab read it before the click.
        formOf(ui).get<gui::Slider>("_it_speed_Slider")->setValue(static_cast<float>(speed));
        frame();
        const int before = lab->iterationCount();
        clickOn("_it_iterateButton");
        // One click must add exactly the speed, for example 5 iterations from a count of 12 gives
        // 17.
        EXPECT_EQ(lab->iterationCount(), before + speed);
        frame();
        // A second frame with no click must leave the count where it is.
        EXPECT_EQ(lab->iterationCount(), before + speed) << "a step runs in one frame only";
    }
}

TEST_F(LabIterationTest, AnEmptyDishDoesNotIterateNorTouchTheManualPlacementBox)
{
    openTab("top_tab", 1);
    formOf(ui).get<gui::CheckBox>("cr_manualPlacement_Checkbox")->setChecked(true);
    // No grid is placed, so the world holds no cells when toggle mode starts.
    iterateInToggleMode();
    frame();
    EXPECT_EQ(lab->iterationCount(), 0);
    // Starting iteration on an empty dish must not untick hand placement as a side effect.
    EXPECT_TRUE(formOf(ui).get<gui::CheckBox>("cr_manualPlacement_Checkbox")->isChecked());
}

TEST_F(LabIterationTest, ACellDraggedWhileIteratingIsLetGoWhenItLeavesTheWorld)
{
    placeDemoGrid();
    iterateInToggleMode();
    pointer = pixelOfFirstCell();
    leftDown = true;
    // Holding the polled button over a cell while iterating picks that cell up in this one frame.
    frame();
    Cell* dragged = lab->draggedCell();
    ASSERT_NE(dragged, nullptr);
    EXPECT_TRUE(dragged->dragged());
    EXPECT_EQ(dragged, lab->hoverSite()->owner);
    // The id is kept because the pointer may dangle once the cell dies.
    const int draggedId = dragged->id();

    // It dies in the next iteration while the button is still held.
    dragged->variables()[DIE_FLAG] = 1.0f;
    pointer = {320, 425}; // over the control column: nothing to pick up
    frame();
    // No cell with the old id may survive the frame that ran that iteration.
    for (const auto& cell : lab->world().cells())
        ASSERT_NE(cell->id(), draggedId);
    EXPECT_EQ(lab->draggedCell(), nullptr);
    // Releasing the button has nothing left to let go of.
    leftDown = false;
    frame();
    EXPECT_EQ(lab->draggedCell(), nullptr);

    // A new drag picks up another cell, which a clear takes away again.
    pointer = pixelOfSite(160, 160);
    leftDown = true;
    frame();
    ASSERT_NE(lab->draggedCell(), nullptr);
    EXPECT_NE(lab->draggedCell()->id(), draggedId);
    // Clearing the dish must also drop the drag, not only the cells.
    clickOn("_it_clear");
    EXPECT_EQ(lab->draggedCell(), nullptr);
}

TEST_F(LabIterationTest, HoldingTheButtonOverTheMediumDragsNothing)
{
    placeDemoGrid();
    iterateInToggleMode();
    pointer = pixelOfSite(5, 5);
    // Checks that the site really belongs to the medium, so an empty drag means the medium is
    // never picked up.
    ASSERT_EQ(lab->siteUnderMouse()->owner, &lab->world().medium());
    leftDown = true;
    frame();
    frame();
    EXPECT_EQ(lab->draggedCell(), nullptr);
}

TEST_F(LabIterationTest, SpaceStartsAndStopsMonitoringTheCellUnderThePointer)
{
    placeDemoGrid();
    openTab("top_tab", 1);
    pointer = pixelOfSite(5, 5); // the medium
    // Space over the medium must start no monitoring.
    frame({key(sf::Event::KeyPressed, spaceKey)});
    frame({key(sf::Event::KeyReleased, spaceKey)});
    EXPECT_EQ(lab->monitoredCell(), nullptr);

    pointer = pixelOfFirstCell();
    // The press alone starts monitoring; the release comes in a later frame.
    frame({key(sf::Event::KeyPressed, spaceKey)});
    Cell* monitored = lab->monitoredCell();
    ASSERT_NE(monitored, nullptr);
    EXPECT_TRUE(monitored->monitored());
    EXPECT_EQ(monitored, lab->siteUnderMouse()->owner);
    // The monitor pane shows exactly the cell's report, which must not be empty for this check to
    // mean anything.
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("monitor_textbox")->getText(), monitored->report());
    EXPECT_FALSE(monitored->report().empty());

    frame({key(sf::Event::KeyReleased, spaceKey)});
    pointer = pixelOfSite(5, 5);
    // A new press over the medium stops the old monitoring and empties the pane.
    frame({key(sf::Event::KeyPressed, spaceKey)});
    EXPECT_EQ(lab->monitoredCell(), nullptr);
    EXPECT_FALSE(monitored->monitored());
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("monitor_textbox")->getText(), "");
}

// The pane numbers iterations by the world's own count, as zvr's trace does:
// Clear starts a new dish, so the next iteration is No. 1 again.
TEST_F(LabIterationTest, TheDebugPaneNumbersIterationsByTheWorldsCountWhichClearRestarts)
{
    placeDemoGrid();
    for (int click = 0; click < 3; ++click)
        clickOn("_it_iterateButton");
    ASSERT_GT(lab->iterationCount(), 0);
    // Placing a new grid restarts the world's count from 0.
    placeDemoGrid();
    EXPECT_EQ(lab->iterationCount(), 0);

    openTab("top_tab", 1);
    pointer = pixelOfFirstCell();
    frame({key(sf::Event::KeyPressed, spaceKey)});
    frame({key(sf::Event::KeyReleased, spaceKey)});
    ASSERT_NE(lab->monitoredCell(), nullptr);
    formOf(ui).get<gui::CheckBox>("_cr_debugcheckbox")->setChecked(true);
    frame();
    clickOn("_it_iterateButton");
    frame();
    // The Lab's count and the world's own count must agree after one step.
    EXPECT_EQ(lab->iterationCount(), lab->world().iteration());
    EXPECT_EQ(lab->iterationCount(), 1);
    // Each block's header sits after a blank line, and after the restart the first one must read
    // 1.
    EXPECT_NE(debugText().find("\n\nIteration No. 1\n"), std::string::npos) << debugText();
}

TEST_F(LabIterationTest, DebuggingTheMonitoredCellAppendsOneIterationBlockPerStep)
{
    placeDemoGrid();
    openTab("top_tab", 1);
    pointer = pixelOfFirstCell();
    frame({key(sf::Event::KeyPressed, spaceKey)});
    frame({key(sf::Event::KeyReleased, spaceKey)});
    ASSERT_NE(lab->monitoredCell(), nullptr);

    // Toggle mode and a higher speed, both undone by the debug set-up.
    formOf(ui).get<gui::RadioButton>("_it_toggle_RadioButton")->setChecked(true);
    formOf(ui).get<gui::CheckBox>("_cr_debugcheckbox")->setChecked(true);
    frame();
    EXPECT_TRUE(lab->debugStarted());
    EXPECT_TRUE(formOf(ui).get("_debug_textbox")->isVisible());
    EXPECT_TRUE(formOf(ui).get("rule_viewer")->isVisible());
    // Turning debugging on switches the iteration mode back to step.
    EXPECT_TRUE(formOf(ui).get<gui::RadioButton>("_it_step_RadioButton")->isChecked());
    std::string listing;
    // The rule viewer lists the compiled rule lines, one per line, each ending with a newline.
    for (const std::string& line : lab->world().rules().ruleLines)
        listing += line + "\n";
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("rule_viewer")->getText(), listing);
    // Ticking the box alone runs no iteration, so no block is shown yet.
    EXPECT_EQ(countOf(debugText(), "Iteration No. "), 0u);

    for (int click = 1; click <= 3; ++click) {
        clickOn("_it_iterateButton");
        frame();
        // In step mode at speed 1 each click adds exactly one block.
        EXPECT_EQ(countOf(debugText(), "Iteration No. "), static_cast<std::size_t>(click));
        EXPECT_NE(debugText().find("\n\nIteration No. " + std::to_string(lab->iterationCount()) + "\n"),
                  std::string::npos);
    }

    // At speed 3 the frame's log so far goes to the pane after each of its
    // iterations: the first iteration's block three times, the second twice.
    formOf(ui).get<gui::Slider>("_it_speed_Slider")->setValue(3.0f);
    const std::size_t before = countOf(debugText(), "Iteration No. ");
    const int first = lab->iterationCount() + 1;
    clickOn("_it_iterateButton");
    const std::string text = debugText();
    // Three copies of the first block, two of the second and one of the third make 3 + 2 + 1 = 6
    // new headers.
    EXPECT_EQ(countOf(text, "Iteration No. "), before + 6);
    EXPECT_EQ(countOf(text, "Iteration No. " + std::to_string(first) + "\n"), 3u);
    EXPECT_EQ(countOf(text, "Iteration No. " + std::to_string(first + 2) + "\n"), 1u);

    // Unticking the box empties and hides both panes.
    formOf(ui).get<gui::CheckBox>("_cr_debugcheckbox")->setChecked(false);
    frame();
    EXPECT_FALSE(lab->debugStarted());
    EXPECT_EQ(debugText(), "");
    EXPECT_EQ(formOf(ui).get<gui::TextBox>("rule_viewer")->getText(), "");
    EXPECT_FALSE(formOf(ui).get("_debug_textbox")->isVisible());
    EXPECT_FALSE(formOf(ui).get("rule_viewer")->isVisible());
}

TEST_F(LabIterationTest, LeavingTheMonitorPageHidesTheDebugPanes)
{
    placeDemoGrid();
    openTab("top_tab", 1);
    pointer = pixelOfFirstCell();
    frame({key(sf::Event::KeyPressed, spaceKey)});
    // Monitoring starts on the key press, so no release is needed before ticking the box.
    formOf(ui).get<gui::CheckBox>("_cr_debugcheckbox")->setChecked(true);
    frame();
    ASSERT_TRUE(formOf(ui).get("_debug_textbox")->isVisible());
    // A single frame after switching away is enough to hide both panes.
    formOf(ui).get<gui::Tabs>("top_tab")->select(0);
    frame();
    EXPECT_FALSE(formOf(ui).get("_debug_textbox")->isVisible());
    EXPECT_FALSE(formOf(ui).get("rule_viewer")->isVisible());
}

TEST_F(LabIterationTest, CellsArePaintedByHandAndEnterStartsTheNextOne)
{
    openTab("top_tab", 1);
    formOf(ui).get<gui::CheckBox>("cr_manualPlacement_Checkbox")->setChecked(true);
    auto states = formOf(ui).get<gui::ComboBox>("cr_ManualPlacementComboBox");
    // The state picked for painting; the check at the end compares the cell with the world's
    // yellow state.
    ASSERT_TRUE(states->setSelectedItem("Default_Yellow"));

    leftDown = true;
    pointer = pixelOfSite(100, 100);
    frame();
    // Moving two sites across while the button is held widens the same stroke.
    pointer = pixelOfSite(102, 100);
    frame();
    leftDown = false;
    frame();
    ASSERT_EQ(lab->world().cells().size(), 1u);
    EXPECT_EQ(lab->world().cells()[0]->state(), lab->world().yellowState());
    // The two-frame stroke must cover more than the area of a 3 x 3 block of sites.
    EXPECT_GT(lab->world().cells()[0]->area(), 9.0f);

    // Without Enter the next stroke nearby goes on painting the same cell.
    leftDown = true;
    // A stroke close to the first one adds to that cell instead of starting a new one.
    pointer = pixelOfSite(104, 100);
    frame();
    leftDown = false;
    frame();
    EXPECT_EQ(lab->world().cells().size(), 1u);

    // After this key's press and release, the stroke at a distant site must make a second cell.
    frame({key(sf::Event::KeyPressed, 58)});
    frame({key(sf::Event::KeyReleased, 58)});
    leftDown = true;
    pointer = pixelOfSite(150, 150);
    frame();
    leftDown = false;
    frame();
    EXPECT_EQ(lab->world().cells().size(), 2u);
}
