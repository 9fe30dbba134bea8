// The manipulation page on a world of its own, driven by synthetic input:
// no window, no form.
#include "app/ManipulatePage.h"
#include "world/Dish.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using SiteSet = std::set<std::pair<int, int>>;

enum class Tool { Select, Deselect, Move };

class ManipulatePageTest : public ::testing::Test {
protected:
    // The coordinates below run to column 45 and row 35; shifted() wraps by world.width() and
    // world.height(), so moves can cross the edges.
    Dish dish{48, 40, nullptr};
    Petri& world = dish.world();
    ManipulatePage page;

    // A cell of 16 sites grown from (col, row).
    Cell& place(int col, int row)
    {
        // placeCellAt takes the row before the column, the reverse of place(); the new cell is
        // taken as the last entry of world.cells().
        world.placeCellAt(world.blueState(), 16, row, col);
        return *world.cells().back();
    }

    Site* site(int col, int row)
    {
        // Sites are stored row by row: with a width of 48, (10, 10) is index 10 * 48 + 10 = 490.
        return world.sites()[static_cast<std::size_t>(row) * static_cast<std::size_t>(world.width()) +
                             static_cast<std::size_t>(col)];
    }

    // One frame of the page with `tool` chosen.
    void frame(Tool tool, bool leftHeld, Site* hover, Site* previousHover = nullptr, bool kill = false)
    {
        // Exactly one tool flag is set, the one matching `tool`, so every frame states its tool
        // afresh.
        ManipulatePage::Input input;
        input.selectTool = tool == Tool::Select;
        input.deselectTool = tool == Tool::Deselect;
        input.moveTool = tool == Tool::Move;
        input.killPressed = kill;
        input.leftHeld = leftHeld;
        input.hover = hover;
        input.previousHover = previousHover;
        page.step(world, input);
    }

    // Holds the button down at `from`, moves to `to` and lets go there.
    void drag(std::pair<int, int> from, std::pair<int, int> to)
    {
        Site* start = site(from.first, from.second);
        Site* end = site(to.first, to.second);
        // Press at start, move to end with the button held, which the page must report as a drag,
        // then release at end, which drops the cells.
        frame(Tool::Move, true, start, start);
        frame(Tool::Move, true, end, start);
        EXPECT_TRUE(page.dragging());
        frame(Tool::Move, false, end, end);
    }

    // Sets of (col, row) compare regardless of the order in which sitesOf() returns the sites.
    SiteSet sitesOf(const Cell& cell) const
    {
        SiteSet sites;
        for (const Site* s : world.sitesOf(cell))
            sites.emplace(s->col, s->row);
        return sites;
    }

    SiteSet shifted(const SiteSet& sites, int dx, int dy) const
    {
        const int w = world.width();
        const int h = world.height();
        SiteSet moved;
        for (const auto& [col, row] : sites)
            moved.emplace(((col + dx) % w + w) % w, ((row + dy) % h + h) % h);
        return moved;
    }
};

} // namespace

TEST_F(ManipulatePageTest, SelectingTakesEachCellUnderTheHeldButtonOnceAndDeselectingLetsItGo)
{
    Cell& a = place(10, 10);
    Cell& b = place(30, 10);
    place(10, 30);
    frame(Tool::Select, true, site(10, 10));
    frame(Tool::Select, true, site(30, 10));
    frame(Tool::Select, true, site(10, 10)); // once only
    frame(Tool::Select, true, site(40, 35)); // the medium is never selected
    frame(Tool::Select, false, site(10, 30)); // the button is up
    frame(Tool::Select, true, nullptr);       // off the dish
    // Only a then b: hovering a again did not add it twice, and the medium, released-button and
    // off-dish frames added nothing.
    EXPECT_EQ(page.selectedCells(world), (std::vector<Cell*>{&a, &b}));

    frame(Tool::Deselect, true, site(10, 10));
    frame(Tool::Deselect, true, site(10, 30)); // not selected: nothing happens
    EXPECT_EQ(page.selectedCells(world), (std::vector<Cell*>{&b}));
}

TEST_F(ManipulatePageTest, ADragDropsTheSelectedCellsWrappedAcrossTheEdgesAndLeavesTheOthers)
{
    Cell& a = place(45, 3);
    Cell& untouched = place(20, 20);
    const SiteSet aBefore = sitesOf(a);
    const SiteSet untouchedBefore = sitesOf(untouched);
    frame(Tool::Select, true, site(45, 3));

    // Choosing Move with the button up builds the preview, one entry per site of the selected
    // cells, before any press.
    frame(Tool::Move, false, site(30, 30));
    EXPECT_EQ(page.preview().size(), aBefore.size());
    EXPECT_FALSE(page.blocked());
    EXPECT_FALSE(page.dragging());
    // Right by 6 and up by 5: the right and the top edge are crossed.
    drag({30, 30}, {36, 25});
    // The pointer moved by (36 - 30, 25 - 30) = (6, -5), so a moves by that, wrapped, and keeps
    // one unit of area per site.
    EXPECT_EQ(sitesOf(a), shifted(aBefore, 6, -5));
    EXPECT_EQ(sitesOf(untouched), untouchedBefore);
    EXPECT_EQ(a.area(), static_cast<float>(aBefore.size()));
    EXPECT_TRUE(page.preview().empty());
    EXPECT_FALSE(page.dragging());
    EXPECT_EQ(page.selectedCells(world), (std::vector<Cell*>{&a}));
}

TEST_F(ManipulatePageTest, ADropOntoAnUnselectedCellIsBlockedAndMovesNothingButASelectedOneDoesNotBlock)
{
    Cell& a = place(10, 10);
    Cell& b = place(16, 10);
    Cell& other = place(30, 10);
    const SiteSet aBefore = sitesOf(a);
    const SiteSet bBefore = sitesOf(b);
    const SiteSet otherBefore = sitesOf(other);
    frame(Tool::Select, true, site(10, 10));
    frame(Tool::Select, true, site(16, 10));
    // Switching to Move with nothing hovered builds the preview of a and b before the press.
    frame(Tool::Move, false, nullptr);

    Site* start = site(5, 35);
    frame(Tool::Move, true, start, start);
    frame(Tool::Move, true, site(25, 35), start);
    // Moved 20 columns right, a grown from column 10 would land on `other` at column 30, an
    // unselected cell, so the drop is blocked.
    EXPECT_TRUE(page.blocked());
    // Releasing while blocked clears the preview and moves no cell.
    frame(Tool::Move, false, site(25, 35), site(25, 35));
    EXPECT_EQ(sitesOf(a), aBefore);
    EXPECT_EQ(sitesOf(b), bBefore);
    EXPECT_EQ(sitesOf(other), otherBefore);
    EXPECT_TRUE(page.preview().empty());

    // A third of the way to b: a lands partly where b stood, which moves too.
    frame(Tool::Move, false, nullptr);
    // Shifted by 3, a covers part of where b stood, but b is selected and moves by the same
    // amount, so the drop goes through.
    drag({5, 35}, {8, 35});
    EXPECT_FALSE(page.blocked());
    EXPECT_EQ(sitesOf(a), shifted(aBefore, 3, 0));
    EXPECT_EQ(sitesOf(b), shifted(bBefore, 3, 0));
}

TEST_F(ManipulatePageTest, KillingRemovesTheSelectedCellsOnlyAndEmptiesTheSelection)
{
    place(10, 10);
    place(30, 10);
    Cell& survivor = place(10, 30);
    const int survivorId = survivor.id();
    const SiteSet survivorSites = sitesOf(survivor);
    frame(Tool::Select, true, site(10, 10));
    frame(Tool::Select, true, site(30, 10));
    // One frame with kill pressed removes both selected cells; no tool change or hover is needed.
    frame(Tool::Select, false, nullptr, nullptr, true);
    ASSERT_EQ(world.cells().size(), 1u);
    EXPECT_EQ(world.cells()[0]->id(), survivorId);
    EXPECT_TRUE(page.selectedCells(world).empty());
    EXPECT_EQ(sitesOf(*world.cells()[0]), survivorSites);
    std::size_t held = 0;
    // Counts sites not held by the medium: they must be the survivor's alone, so no site still
    // belongs to a removed cell.
    for (const Site* s : world.sites())
        held += s->owner != &world.medium() ? 1u : 0u;
    EXPECT_EQ(held, survivorSites.size());
}

TEST_F(ManipulatePageTest, APreviewThatLostOneOfItsCellsIsDroppedAndBuiltAgainFromWhatIsLeft)
{
    Cell& a = place(10, 10);
    Cell& b = place(30, 10);
    frame(Tool::Select, true, site(10, 10));
    frame(Tool::Select, true, site(30, 10));
    frame(Tool::Move, false, nullptr);
    const std::size_t both = page.preview().size();
    Site* start = site(20, 30);
    frame(Tool::Move, true, start, start);
    ASSERT_TRUE(page.dragging());

    // b is removed outside the page in mid-drag; forgetDepartedCells must drop the preview and the
    // drag and keep a selected.
    world.removeCell(b);
    page.forgetDepartedCells(world);
    EXPECT_TRUE(page.preview().empty());
    EXPECT_FALSE(page.dragging());
    EXPECT_EQ(page.selectedCells(world), (std::vector<Cell*>{&a}));
    // The next Move frame builds the preview again from a alone, so it is smaller than the one for
    // both cells.
    frame(Tool::Move, false, nullptr);
    EXPECT_EQ(page.preview().size(), sitesOf(a).size());
    EXPECT_LT(page.preview().size(), both);
}
