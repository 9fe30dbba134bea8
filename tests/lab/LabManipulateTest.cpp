/*
 * Drives the lab's manipulate page frame by frame. A tool is picked through its radio button,
 * cells are picked with a press and a release of the pointer, and the move tool is dragged between
 * sites. The test then checks where each cell's sites end up. Sites are compared as sets of (col,
 * row) pairs, and shifted predicts a move on a dish that wraps at both edges. A step takes effect
 * only in the frame after it, so each helper calls frame after it changes the pointer, the button
 * or a widget.
 */
#include "LabFixture.h"

#include "gui/RadioButton.h"
#include "gui/TextBox.h"

#include <set>
#include <utility>

namespace {

using SiteSet = std::set<std::pair<int, int>>;

// Sites go into an ordered set, so the comparison ignores the order in which sitesOf lists them.
SiteSet sitesOfCell(const Petri& world, const Cell& cell)
{
    SiteSet sites;
    for (const Site* site : world.sitesOf(cell))
        sites.emplace(site->col, site->row);
    return sites;
}

// Each coordinate is wrapped twice so that negative offsets still land inside the dish: a row of 3
// moved by -8 gives (3 - 8) % height = -5, then (-5 + height) % height = height - 5.
SiteSet shifted(const SiteSet& sites, int dx, int dy, int width, int height)
{
    SiteSet moved;
    for (const auto& [col, row] : sites)
        moved.emplace(((col + dx) % width + width) % width, ((row + dy) % height + height) % height);
    return moved;
}

} // namespace

class LabManipulateTest : public LabTest {
protected:
    // A cell of 16 sites grown from (col, row) while the dish stands still.
    Cell& placeCell(int col, int row)
    {
        Petri& world = lab->world();
        world.placeCellAt(world.blueState(), 16, row, col);
        // cells() holds the cells behind pointers (.get() is used on its entries), so the Cell
        // returned here keeps its address when later placements grow the list.
        return *world.cells().back();
    }

    void chooseTool(const std::string& radio)
    {
        // Checking the radio button alone changes nothing; the frame after it is where the lab
        // reads the new tool.
        formOf(ui).get<gui::RadioButton>(radio)->setChecked(true);
        frame();
    }

    // A press and release of the left button over a site.
    void clickSite(int col, int row)
    {
        // Two frames are needed so that the press and the release are seen as separate changes of
        // the button.
        pointer = pixelOfSite(col, row);
        leftDown = true;
        frame();
        leftDown = false;
        frame();
    }

    // With the move tool: holds the button at one site, moves to the
    // other and lets go there.
    void dragSites(std::pair<int, int> from, std::pair<int, int> to)
    {
        pointer = pixelOfSite(from.first, from.second);
        // A frame over the start site comes before the press, so the press begins where the
        // pointer already rests.
        frame();
        leftDown = true;
        frame();
        pointer = pixelOfSite(to.first, to.second);
        frame();
        // The drag must still be running at the target before the release ends it.
        EXPECT_TRUE(lab->moveDragging());
        leftDown = false;
        frame();
    }

    // Index 2 of the top strip is the Manipulate page.
    void openManipulatePage() { openTab("top_tab", 2); }
};

TEST_F(LabManipulateTest, SelectedCellsDraggedAcrossTheEdgeArriveWrappedOnTheOtherSide)
{
    Cell& a = placeCell(314, 3);
    Cell& b = placeCell(316, 12);
    Cell& untouched = placeCell(100, 100);
    const Petri& world = lab->world();
    const SiteSet aBefore = sitesOfCell(world, a);
    const SiteSet bBefore = sitesOfCell(world, b);
    const SiteSet untouchedBefore = sitesOfCell(world, untouched);
    openManipulatePage();
    chooseTool("manipu_rb_select");
    clickSite(314, 3);
    clickSite(316, 12);
    // A second click on a cell already selected leaves the selection as it was; the list keeps
    // click order, a then b.
    clickSite(316, 12); // once only
    ASSERT_EQ(lab->selectedCells(), (std::vector<Cell*>{&a, &b}));

    chooseTool("manipu_rb_move");
    // Choosing the move tool builds a preview that holds every selected site.
    EXPECT_EQ(lab->movePreviewSize(), aBefore.size() + bBefore.size());
    // Right by 10 and up by 8: the right edge and the top edge are crossed.
    dragSites({300, 200}, {310, 192});
    // Each cell moves by the drag's offset, (310 - 300, 192 - 200) = (10, -8), whatever site the
    // drag started on.
    EXPECT_EQ(sitesOfCell(world, a), shifted(aBefore, 10, -8, world.width(), world.height()));
    EXPECT_EQ(sitesOfCell(world, b), shifted(bBefore, 10, -8, world.width(), world.height()));
    EXPECT_EQ(sitesOfCell(world, untouched), untouchedBefore);
    EXPECT_FALSE(lab->moveDragging());
    // Moving keeps the area equal to the number of sites.
    EXPECT_EQ(a.area(), static_cast<float>(aBefore.size()));
}

TEST_F(LabManipulateTest, ADropOntoAnUnselectedCellMovesNothingButSelectedNeighboursDoNotBlock)
{
    Cell& a = placeCell(100, 100);
    Cell& b = placeCell(108, 100);
    Cell& other = placeCell(140, 100);
    const Petri& world = lab->world();
    const SiteSet aBefore = sitesOfCell(world, a);
    const SiteSet bBefore = sitesOfCell(world, b);
    const SiteSet otherBefore = sitesOfCell(world, other);
    openManipulatePage();
    chooseTool("manipu_rb_select");
    clickSite(100, 100);
    clickSite(108, 100);
    chooseTool("manipu_rb_move");

    // Onto the unselected cell: blocked, everything stays.
    pointer = pixelOfSite(200, 200);
    frame();
    leftDown = true;
    frame();
    pointer = pixelOfSite(235, 200);
    frame();
    // An offset of 35 takes a from column 100 to 135 and b from 108 to 143, where the unselected
    // cell at 140 is in the way, so the drop is refused while the drag is still held.
    EXPECT_TRUE(lab->moveBlocked());
    leftDown = false;
    frame();
    EXPECT_EQ(sitesOfCell(world, a), aBefore);
    EXPECT_EQ(sitesOfCell(world, b), bBefore);
    EXPECT_EQ(sitesOfCell(world, other), otherBefore);
    // A refused drop also empties the preview.
    EXPECT_EQ(lab->movePreviewSize(), 0u);

    // Half a cell to the right: a lands partly where b was, which moves too.
    frame(); // the preview is built again from where the cells are
    // An offset of 4 puts a on sites that b held, but b moves away in the same step, so it does
    // not block.
    dragSites({200, 200}, {204, 200});
    EXPECT_EQ(sitesOfCell(world, a), shifted(aBefore, 4, 0, world.width(), world.height()));
    EXPECT_EQ(sitesOfCell(world, b), shifted(bBefore, 4, 0, world.width(), world.height()));
}

TEST_F(LabManipulateTest, KillingTheSelectionRemovesItAndEmptiesTheMonitorOfAMonitoredCell)
{
    placeCell(60, 60);
    placeCell(90, 60);
    Cell& survivor = placeCell(120, 60);
    openTab("top_tab", 1);
    pointer = pixelOfSite(60, 60);
    // On the Monitor page, a press and release of space with the pointer over a cell makes it the
    // monitored cell.
    frame({labEvents::key(sf::Event::KeyPressed, spaceKey)});
    frame({labEvents::key(sf::Event::KeyReleased, spaceKey)});
    ASSERT_NE(lab->monitoredCell(), nullptr);
    auto monitorText = formOf(ui).get<gui::TextBox>("monitor_textbox");
    ASSERT_FALSE(monitorText->getText().empty());

    openManipulatePage();
    chooseTool("manipu_rb_select");
    clickSite(60, 60);
    clickSite(90, 60);
    chooseTool("manipu_rb_deselect");
    clickSite(90, 60);
    chooseTool("manipu_rb_select");
    clickSite(90, 60);
    // Selecting, deselecting and selecting again still leaves exactly the two cells.
    ASSERT_EQ(lab->selectedCells().size(), 2u);
    clickOn("manip_kill");

    ASSERT_EQ(lab->world().cells().size(), 1u);
    EXPECT_EQ(lab->world().cells()[0].get(), &survivor);
    EXPECT_EQ(lab->monitoredCell(), nullptr);
    EXPECT_EQ(monitorText->getText(), "");
    EXPECT_TRUE(lab->selectedCells().empty());
    // Sites are stored row by row, so the site at row 60 and column col sits at 60 * width + col;
    // the sites of both killed cells go back to the medium.
    for (int col : {60, 90})
        EXPECT_EQ(lab->world().sites()[static_cast<std::size_t>(60 * lab->world().width() + col)]->owner,
                  &lab->world().medium());
}
