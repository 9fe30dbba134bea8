/*
 * Checks which page each tab opens, and checks the controls of the cell sorter page. Each tab case
 * opens a page through its strip and checks the visibility of every panel, so the hidden pages are
 * checked too. When several tab bits are set in one frame, the pages are tried in a fixed order,
 * and the test shows that order by setting the bits by hand. The other tests seed the random
 * generator to compare a placed grid with layOutCellSorterGrid. They also check that clearing
 * resets the iteration count, and that sliders rewrite the world's tables and settings in every
 * frame.
 */
#include "LabFixture.h"

#include "gui/CheckBox.h"
#include "gui/RadioButton.h"
#include "gui/Slider.h"
#include "world/CellSorterGrid.h"

#include <functional>
#include <set>
#include <string>

namespace {

// Every panel that any page can show; each case names only the panels that must be visible.
const char* const pagePanels[] = {"_iteratePanel",    "cellSorter_Panel", "cellRules_Panel",
                                  "Field_Panel",      "manipulate_panel", "Editor_Panel",
                                  "_ed_ChildWindow"};

} // namespace

TEST_F(LabTest, EachTabOpensItsPageAndShowsOnlyThatPage)
{
    EXPECT_EQ(lab->mode(), LabMode::Start);
    // A frame with no tab chosen stays on the start page.
    frame();
    EXPECT_EQ(lab->mode(), LabMode::Start);

    struct Case {
        const char* strip;
        std::size_t tab;
        LabMode mode;
        std::set<std::string> shown;
    };
    // The last case opens the first page again, to show that a page left earlier can be entered
    // anew.
    const Case cases[] = {
        {"top_tab", 0, LabMode::CellSorter, {"_iteratePanel", "cellSorter_Panel"}},
        {"top_tab", 1, LabMode::Monitor, {"_iteratePanel", "cellRules_Panel"}},
        {"top_tab", 2, LabMode::Manipulate, {"manipulate_panel"}},
        {"bottom_tab", 0, LabMode::FieldEditor, {"Field_Panel"}},
        {"bottom_tab", 1, LabMode::RuleEditor, {"Editor_Panel", "_ed_ChildWindow"}},
        {"top_tab", 0, LabMode::CellSorter, {"_iteratePanel", "cellSorter_Panel"}},
    };
    for (const Case& c : cases) {
        openTab(c.strip, c.tab);
        EXPECT_EQ(lab->mode(), c.mode) << c.strip << " " << c.tab;
        for (const char* panel : pagePanels)
            EXPECT_EQ(formOf(ui).get(panel)->isVisible(), c.shown.count(panel) == 1) << c.strip << " " << c.tab << " "
                                                                                 << panel;
    }
}

TEST_F(LabTest, WhenSeveralTabBitsAreSetThePagesAreTriedInTheirFixedOrder)
{
    // The tab strips never set two bits at once; the bits are set here by
    // hand after the user interface's frame step to see the order 2, 3, 5,
    // 4, 6, with the current page's own bit skipped.
    struct Case {
        std::vector<ControlBit> bits;
        LabMode expected;
    };
    // Each row starts from the page the row before it reached. From Start, all five bits give
    // CellSorter. From CellSorter its own bit is skipped, and Manipulate wins over FieldEditor and
    // RuleEditor. From RuleEditor, Monitor wins over FieldEditor.
    const Case sequence[] = {
        {{TabRuleEditor, TabFieldEditor, TabManipulate, TabMonitor, TabBlueYellow}, LabMode::CellSorter},
        {{TabBlueYellow, TabRuleEditor, TabFieldEditor, TabManipulate}, LabMode::Manipulate},
        {{TabManipulate, TabRuleEditor, TabFieldEditor}, LabMode::FieldEditor},
        {{TabFieldEditor, TabRuleEditor}, LabMode::RuleEditor},
        {{TabRuleEditor, TabFieldEditor, TabMonitor}, LabMode::Monitor},
        {{TabMonitor, TabRuleEditor, TabBlueYellow}, LabMode::CellSorter},
    };
    ASSERT_EQ(lab->mode(), LabMode::Start);
    for (const Case& c : sequence) {
        // The second argument of frame runs inside that frame, so the bits are read in the same
        // step.
        frame({}, [&] {
            for (ControlBit bit : c.bits)
                ui.stateBits.set(bit);
        });
        EXPECT_EQ(lab->mode(), c.expected);
        // With no tab really selected, the next frames stay on the page.
        frame();
        frame();
        EXPECT_EQ(lab->mode(), c.expected);
    }
}

TEST_F(LabTest, PlaceNewGridPlacesTheDemoGridAsTheGridLayoutDrawsIt)
{
    openTab("top_tab", 0);
    // The same seed before the clear and before the layout makes both draw the same random
    // choices, so the two grids must match entry by entry.
    randomGenerator().seed(4711);
    clickOn("cs_clear_Button");
    // 400 is the 20 by 20 grid that the layout below is given.
    ASSERT_EQ(lab->world().cells().size(), 400u);

    randomGenerator().seed(4711);
    const std::vector<GridPlacement> expected = layOutCellSorterGrid(
        20, 20, lab->world().width(), lab->world().height(), lab->world().blueState(), lab->world().yellowState());
    const std::vector<GridPlacement>& placed = lab->placementList();
    ASSERT_EQ(placed.size(), expected.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].state, expected[i].state) << i;
        EXPECT_EQ(placed[i].row, expected[i].row) << i;
        EXPECT_EQ(placed[i].col, expected[i].col) << i;
        // Cells are created in placement order, so cell i has the state of placement i.
        EXPECT_EQ(lab->world().cells()[i]->state(), expected[i].state) << i;
    }

    // A 35 x 12 grid replaces it.
    formOf(ui).get<gui::Slider>("cs_rowSlider")->setValue(12);
    formOf(ui).get<gui::Slider>("cs_colSlider")->setValue(35);
    clickOn("cs_clear_Button");
    // 12 rows by 35 columns gives 420 cells, which replace the 400.
    EXPECT_EQ(lab->world().cells().size(), 12u * 35u);
    EXPECT_EQ(lab->placementList().size(), 12u * 35u);
}

TEST_F(LabTest, ClearEmptiesTheDishAndRunsNoIterationInThatFrame)
{
    placeDemoGrid();
    formOf(ui).get<gui::RadioButton>("_it_toggle_RadioButton")->setChecked(true);
    clickOn("_it_iterateButton");
    const int before = lab->iterationCount();
    // Iteration must have run at least once, so that the reset to zero after the clear can be
    // seen.
    ASSERT_GT(before, 0);
    clickOn("_it_clear");
    EXPECT_TRUE(lab->world().cells().empty());
    // The count is the world's, and an emptied dish starts it again.
    EXPECT_EQ(lab->iterationCount(), 0);
    // The record of the last placement stays.
    EXPECT_EQ(lab->placementList().size(), 400u);
    // Toggle still on, but an empty dish does not iterate.
    frame();
    EXPECT_EQ(lab->iterationCount(), 0);
}

TEST_F(LabTest, TheBlueYellowSlidersOverrideTheTablesEveryFrame)
{
    // A first frame lets the lab read the sliders before any of them is changed.
    frame();
    Petri& world = lab->world();
    const auto blue = static_cast<std::size_t>(world.blueState());
    const auto yellow = static_cast<std::size_t>(world.yellowState());
    struct Case {
        const char* slider;
        float value;
        std::function<float()> read;
    };
    // One blue-yellow slider sets both [blue][yellow] and [yellow][blue]: the case with 14 reads
    // the mirror entry, and the check at the end finds [blue][yellow] at 14 as well. The medium
    // sliders read row 0 or column 0 of the matrix.
    const Case cases[] = {
        {"cs_BlueSelf_Slider", -11.0f, [&] { return world.rules().selfAdhesion[blue]; }},
        {"cs_YellowSelf_Slider", 12.0f, [&] { return world.rules().selfAdhesion[yellow]; }},
        {"cs_BlueYellow_Slider", 13.0f, [&] { return world.rules().adhesionMatrix[blue][yellow]; }},
        {"cs_BlueYellow_Slider", 14.0f, [&] { return world.rules().adhesionMatrix[yellow][blue]; }},
        {"cs_BlueMedium_Slider", 15.0f, [&] { return world.rules().adhesionMatrix[0][blue]; }},
        {"cs_YellowMedium_Slider", 16.0f, [&] { return world.rules().adhesionMatrix[yellow][0]; }},
        {"cs_BlueBlue_Slider", 17.0f, [&] { return world.rules().adhesionMatrix[blue][blue]; }},
        {"cs_YellowYellow_Slider", 18.0f, [&] { return world.rules().adhesionMatrix[yellow][yellow]; }},
        {"cs_blueSize_slider", 100.0f, [&] { return lab->worldSettings().blueTargetArea; }},
        {"cs_yellowSize_slider", 200.0f, [&] { return lab->worldSettings().yellowTargetArea; }},
        {"_it_flux_Slider", 20.0f, [&] { return world.temperature(); }},
        {"_it_speed_Slider", 7.0f, [&] { return lab->speed(); }},
    };
    for (const Case& c : cases) {
        formOf(ui).get<gui::Slider>(c.slider)->setValue(c.value);
        frame();
        EXPECT_FLOAT_EQ(c.read(), c.value) << c.slider;
    }
    // Whatever else wrote the tables is overwritten in the next frame.
    world.rules().adhesionMatrix[blue][yellow] = 99.0f;
    world.rules().selfAdhesion[blue] = 99.0f;
    frame();
    // The values come back from the sliders' last settings: 14 from the blue-yellow slider and -11
    // from the blue self slider.
    EXPECT_FLOAT_EQ(world.rules().adhesionMatrix[blue][yellow], 14.0f);
    EXPECT_FLOAT_EQ(world.rules().selfAdhesion[blue], -11.0f);
}
