/*
 * Checks the Lattice on its own: the 20-slot neighbour links and their wrap on a torus, row-major
 * site storage, and the wrapped geometry helpers. It also covers the local connectivity test, the
 * boundary marks that transferSite keeps up, membrane rebuilds, and validate, which compares each
 * fact the lattice stores twice. Sites start owned by the medium and unmarked. rebuildMembranes
 * reads the marks, so tests that fill blocks and want membranes call markAllBorders first.
 */
#include "tests/lattice/TestHost.h"

#include "lattice/RandomGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Turns a site into a (col, row) pair so EXPECT_EQ can compare and print positions.
std::pair<int, int> at(const Site* site) { return {site->col, site->row}; }

} // namespace

TEST(LatticeNeighbours, OriginWrapsToTheFarEdges)
{
    TestLattice world(320, 320);
    const Site& origin = world.lattice.siteAt(0, 0);
    // Slot 0 is one row up, which from row 0 wraps to row 319.
    EXPECT_EQ(at(world.lattice.neighbours(origin)[0]), std::make_pair(0, 319));   // north
    EXPECT_EQ(at(world.lattice.neighbours(origin)[3]), std::make_pair(319, 0));   // west
    EXPECT_EQ(at(world.lattice.neighbours(origin)[4]), std::make_pair(319, 319)); // north-west
    // Slot 12 is (-1, -2), giving (319, 318); slot 8 is (0, -2), giving (7, 318).
    EXPECT_EQ(at(world.lattice.neighbours(origin)[12]), std::make_pair(319, 318));
    EXPECT_EQ(at(world.lattice.neighbours(world.lattice.siteAt(7, 0))[8]), std::make_pair(7, 318));
}

TEST(LatticeNeighbours, SlotOrderOfAnInnerSite)
{
    TestLattice world(20, 12);
    const Site& site = world.lattice.siteAt(10, 6);
    // Slots 0-3 are N, E, S and W, and 4-7 are the diagonals NW, NE, SE and SW. Slots 8-11 are two
    // steps straight out, and 12-19 are the knight's-move sites, clockwise from (-1, -2).
    const int expected[20][2] = {
        {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -2}, {2, 0},
        {0, 2}, {-2, 0}, {-1, -2}, {1, -2}, {2, -1}, {2, 1}, {1, 2}, {-1, 2}, {-2, 1}, {-2, -1},
    };
    for (int slot = 0; slot < 20; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(at(world.lattice.neighbours(site)[static_cast<std::size_t>(slot)]),
                  std::make_pair(10 + expected[slot][0], 6 + expected[slot][1]));
    }
}

TEST(LatticeNeighbours, EverySlotWrapsAsTheRemainderDoesOnNarrowLattices)
{
    // Down to lattices narrower than a step's reach, where a step wraps
    // more than once.
    const int sizes[][2] = {{1, 1}, {2, 3}, {3, 2}, {5, 4}, {20, 12}};
    for (const auto& size : sizes) {
        const int width = size[0];
        const int height = size[1];
        TestLattice world(width, height);
        for (const Site* site : world.lattice.sites()) {
            const NeighbourLinks around = world.lattice.neighbours(*site);
            std::size_t slot = 0;
            for (const Site* n : around) {
                // Adding the width before the second % keeps the result in range for negative
                // steps. For width 3, column 0 and step -2: -2 % 3 = -2, plus 3 gives 1. On the 1
                // x 1 lattice every slot is the site itself.
                const int col = ((site->col + NeighbourLinks::step[slot][0]) % width + width) % width;
                const int row = ((site->row + NeighbourLinks::step[slot][1]) % height + height) % height;
                ASSERT_EQ(at(n), std::make_pair(col, row))
                    << width << " x " << height << " at " << site->col << "," << site->row << " slot " << slot;
                // Iterating the links and indexing them must agree slot by slot, and iteration
                // must yield exactly count slots.
                ASSERT_EQ(n, around[slot]);
                ++slot;
            }
            ASSERT_EQ(slot, NeighbourLinks::count);
        }
    }
}

TEST(LatticeStorage, SitesLieRowByRowAndStartWithTheMedium)
{
    TestLattice world(7, 5);
    const Lattice& lattice = world.lattice;
    ASSERT_EQ(lattice.sites().size(), 35u);
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 7; ++col) {
            // Index col + row x width, so (3, 2) sits at 3 + 2 x 7 = 17.
            const Site* site = lattice.sites()[static_cast<std::size_t>(col + row * 7)];
            EXPECT_EQ(site, &lattice.siteAt(col, row));
            EXPECT_EQ(at(site), std::make_pair(col, row));
            EXPECT_EQ(site->owner, &lattice.medium());
            EXPECT_FALSE(lattice.onBoundary(*site));
        }
    }
    EXPECT_TRUE(lattice.boundarySites().empty());
}

TEST(LatticeGeometry, TorusDeltaTakesTheShortWay)
{
    TestLattice world(320, 200);
    const Lattice& lattice = world.lattice;
    struct Case {
        Vec2 a, b, expected;
    };
    // torusDelta(a, b) is a - b taken the short way. 0.5 - 319.5 = -319, plus 320 gives 1; in y,
    // 199 - 1 = 198, less 200 gives -2.
    const Case cases[] = {
        {{0.5f, 10.0f}, {319.5f, 10.0f}, {1.0f, 0.0f}},
        {{319.5f, 10.0f}, {0.5f, 10.0f}, {-1.0f, 0.0f}},
        {{10.0f, 1.0f}, {10.0f, 198.0f}, {0.0f, 3.0f}},
        {{50.0f, 60.0f}, {40.0f, 70.0f}, {10.0f, -10.0f}},
        {{2.0f, 199.0f}, {318.0f, 1.0f}, {4.0f, -2.0f}},
    };
    for (const Case& c : cases) {
        const Vec2 d = lattice.torusDelta(c.a, c.b);
        EXPECT_FLOAT_EQ(d.x, c.expected.x);
        EXPECT_FLOAT_EQ(d.y, c.expected.y);
    }
}

TEST(LatticeGeometry, OffsetToSiteMeasuresToTheCorner)
{
    TestLattice world(320, 320);
    const Lattice& lattice = world.lattice;
    struct Case {
        Vec2 point;
        int col, row;
        Vec2 expected;
    };
    // offsetToSite is the site's corner minus the point, taken the short way: 0 - 319.5 + 320 =
    // 0.5, and 318 - 0.5 - 320 = -2.5.
    const Case cases[] = {
        {{10.5f, 10.5f}, 10, 10, {-0.5f, -0.5f}},
        {{319.5f, 5.0f}, 0, 5, {0.5f, 0.0f}},   // across the east edge
        {{0.5f, 5.0f}, 319, 5, {-1.5f, 0.0f}},  // across the west edge
        {{100.25f, 0.5f}, 104, 318, {3.75f, -2.5f}},
    };
    for (const Case& c : cases) {
        const Vec2 d = lattice.offsetToSite(c.point, lattice.siteAt(c.col, c.row));
        EXPECT_FLOAT_EQ(d.x, c.expected.x);
        EXPECT_FLOAT_EQ(d.y, c.expected.y);
    }
}

TEST(LatticeGeometry, ShiftWrappedBringsPointsBackOntoTheTorus)
{
    TestLattice world(320, 100);
    Vec2 p{319.5f, 99.0f};
    // Shifting adds and wraps: 319.5 + 1 = 320.5 becomes 0.5, and 99 + 2 = 101 becomes 1.
    // Unshifting subtracts, so 0.5 - 0.75 = -0.25 becomes 319.75.
    world.lattice.shiftWrapped(p, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    world.lattice.unshiftWrapped(p, 0.75f, 3.0f);
    EXPECT_FLOAT_EQ(p.x, 319.75f);
    EXPECT_FLOAT_EQ(p.y, 98.0f);
}

TEST(LatticeConnectivity, TableOfNeighbourhoods)
{
    // Slots: 0 N, 1 E, 2 S, 3 W, 4 NW, 5 NE, 6 SE, 7 SW.
    struct Case {
        std::vector<int> owned;
        bool expected;
    };
    // Owned orthogonal sites are the nodes, and an owned diagonal joins the two orthogonal sites
    // beside it. The answer is true when all nodes form one group, so no nodes or one node pass.
    // The medium, owning everything else, passes in every case here.
    const Case cases[] = {
        {{}, true},
        {{0}, true},
        {{0, 2}, false},                // north and south, no side
        {{0, 1}, false},                // adjacent without the diagonal
        {{0, 1, 5}, true},              // adjacent with the diagonal
        {{0, 1, 5, 7}, true},           // a diagonal that joins nothing plays no part
        {{0, 1, 2, 5}, false},          // three need both diagonals
        {{0, 1, 2, 5, 6}, true},
        {{0, 1, 2, 3, 5, 6}, false},    // four with two diagonals
        {{0, 1, 2, 3, 4, 5, 6}, true},  // four with three diagonals
        {{0, 1, 2, 3, 4, 5, 6, 7}, true},
        {{4, 5, 6, 7}, true},           // diagonals only: no nodes
        {{1, 3, 4, 5, 6, 7}, false},    // east and west, never adjacent
    };
    for (const Case& c : cases) {
        TestLattice world(10, 10);
        Cell& cell = world.newCell(1);
        Site& centre = world.lattice.siteAt(5, 5);
        for (int slot : c.owned)
            world.lattice.neighbours(centre)[static_cast<std::size_t>(slot)]->owner = &cell;
        SCOPED_TRACE(::testing::PrintToString(c.owned));
        EXPECT_EQ(world.lattice.keepsLocalConnectivity(centre, &cell), c.expected);
        EXPECT_TRUE(world.lattice.keepsLocalConnectivity(centre, &world.lattice.medium()));
    }
}

TEST(LatticeBoundary, SurroundedSiteLosesItsMarkWhenHandedOver)
{
    TestLattice world(10, 10);
    Lattice& lattice = world.lattice;
    Cell& cell = world.newCell(1);
    Site& centre = lattice.siteAt(5, 5);
    // Handing over the four orthogonal neighbours marks the medium site between them, since it now
    // borders another owner.
    for (int d = 0; d < 4; ++d)
        lattice.transferSite(*lattice.neighbours(centre)[static_cast<std::size_t>(d)], cell);
    // The medium site in the middle now borders the cell.
    ASSERT_TRUE(lattice.onBoundary(centre));
    ASSERT_TRUE(lattice.boundarySites().contains(&centre));

    // With all four orthogonal neighbours sharing its new owner, the centre's mark is dropped,
    // even though its diagonals are still medium.
    lattice.transferSite(centre, cell);
    EXPECT_FALSE(lattice.onBoundary(centre));
    EXPECT_FALSE(lattice.boundarySites().contains(&centre));
    EXPECT_EQ(centre.owner, &cell);
    EXPECT_TRUE(lattice.latticeChanged());
}

TEST(LatticeBoundary, SiteTakenFromInsideTheMediumStaysUnmarkedUntilANeighbourLeaves)
{
    TestLattice world(10, 10);
    Lattice& lattice = world.lattice;
    Cell& cell = world.newCell(1);
    Site& centre = lattice.siteAt(5, 5);
    // A site taken from inside the medium is not marked itself; only its four orthogonal
    // neighbours, which now border it, are marked.
    lattice.transferSite(centre, cell);
    EXPECT_FALSE(lattice.onBoundary(centre));
    EXPECT_FALSE(lattice.boundarySites().contains(&centre));
    for (int d = 0; d < 4; ++d) {
        const Site* n = lattice.neighbours(centre)[static_cast<std::size_t>(d)];
        EXPECT_TRUE(lattice.onBoundary(*n));
        EXPECT_TRUE(lattice.boundarySites().contains(n));
    }

    // Growing keeps the grown site's mark and does not mark the centre.
    Site& north = *lattice.neighbours(centre)[0];
    lattice.transferSite(north, cell);
    EXPECT_TRUE(lattice.onBoundary(north));
    EXPECT_FALSE(lattice.onBoundary(centre));

    // Losing the north site marks the centre at last.
    lattice.transferSite(north, lattice.medium());
    EXPECT_TRUE(lattice.onBoundary(centre));
    EXPECT_TRUE(lattice.boundarySites().contains(&centre));
}

TEST(LatticeBoundary, NeighbourClosedInByTheNewOwnerBecomesInterior)
{
    TestLattice world(10, 10);
    Lattice& lattice = world.lattice;
    Cell& cell = world.newCell(1);
    // The cell owns (5, 4) with its north, east and west neighbours.
    lattice.transferSite(lattice.siteAt(5, 3), cell);
    lattice.transferSite(lattice.siteAt(4, 4), cell);
    lattice.transferSite(lattice.siteAt(6, 4), cell);
    lattice.transferSite(lattice.siteAt(5, 4), cell);
    Site& inner = lattice.siteAt(5, 4);
    ASSERT_TRUE(lattice.onBoundary(inner));

    // Taking (5, 4)'s last orthogonal neighbour closes it in, so this transfer clears a
    // neighbour's mark as well as setting others.
    lattice.transferSite(lattice.siteAt(5, 5), cell);
    EXPECT_FALSE(lattice.onBoundary(inner));
    EXPECT_FALSE(lattice.boundarySites().contains(&inner));
    // The site that closed it in still borders the medium.
    EXPECT_TRUE(lattice.onBoundary(lattice.siteAt(5, 5)));
}

TEST(LatticeBoundary, SetStaysConsistentUnderManyTransfers)
{
    TestLattice world(16, 16);
    Lattice& lattice = world.lattice;
    Cell& a = world.newCell(1);
    Cell& b = world.newCell(2);
    Cell* owners[] = {&a, &b, &lattice.medium()};
    for (int step = 0; step < 3000; ++step) {
        // randomInteger picks both the site and the new owner, including transfers to the current
        // owner.
        Site& site = *lattice.sites()[static_cast<std::size_t>(randomInteger()) % lattice.sites().size()];
        lattice.transferSite(site, *owners[randomInteger() % 3]);
    }
    // Marks and the set agree; areas follow the transfers.
    EXPECT_EQ(lattice.validate(), "");
    for (const Site* site : lattice.sites())
        EXPECT_EQ(lattice.onBoundary(*site), lattice.boundarySites().contains(site)) << site->col << "," << site->row;
}

TEST(LatticeMembranes, CountsPerNeighbouringOwner)
{
    TestLattice world(40, 40);
    Lattice& lattice = world.lattice;
    Cell& line = world.newCell(1);
    Cell& dot = world.newCell(2);
    world.fill(line, 2, 5, 3, 1);
    world.fill(dot, 5, 5, 1, 1);
    Cell& left = world.newCell(1);
    Cell& right = world.newCell(2);
    world.fill(left, 10, 10, 5, 5);
    world.fill(right, 15, 10, 5, 5);
    world.markAllBorders();
    lattice.rebuildMembranes();

    // The 3 x 1 line has an 8-link perimeter, one link to the dot on its east, leaving 7 to the
    // medium; the dot has 4 links, 3 of them to the medium.
    EXPECT_EQ(line.membranes().countWith(&lattice.medium()), 7);
    EXPECT_EQ(line.membranes().countWith(&dot), 1);
    EXPECT_EQ(dot.membranes().countWith(&line), 1);
    EXPECT_EQ(dot.membranes().countWith(&lattice.medium()), 3);
    // The two 5 x 5 blocks share a 5-link side. The left block's other 15 links face the medium
    // from its 16 ring sites.
    EXPECT_EQ(left.membranes().countWith(&right), 5);
    EXPECT_EQ(right.membranes().countWith(&left), 5);
    EXPECT_EQ(left.membranes().countWith(&lattice.medium()), 15);
    EXPECT_EQ(left.edgeSites().size(), 16u);
    EXPECT_EQ(line.touchesMedium(), 1);
    // The medium keeps no membrane entries of its own.
    EXPECT_TRUE(lattice.medium().membranes().entries.empty());
}

TEST(LatticeMembranes, UnmarkedSitesAreNotCounted)
{
    TestLattice world(20, 20);
    Lattice& lattice = world.lattice;
    Cell& cell = world.newCell(1);
    lattice.transferSite(lattice.siteAt(5, 5), cell); // from inside the medium: unmarked
    lattice.rebuildMembranes();
    // The rebuild collects from marked sites only, and this lone site has no mark.
    EXPECT_TRUE(cell.membranes().entries.empty());
    EXPECT_TRUE(cell.edgeSites().empty());
    EXPECT_EQ(cell.touchesMedium(), 0);
}

TEST(LatticeMembranes, RebuildReleasesRetiredCells)
{
    TestLattice world(20, 20);
    Lattice& lattice = world.lattice;
    Cell& keeper = world.newCell(1);
    Cell& leaver = world.newCell(2);
    world.fill(keeper, 2, 2, 2, 2);
    world.fill(leaver, 4, 2, 2, 2);
    world.markAllBorders();
    lattice.rebuildMembranes();
    ASSERT_EQ(keeper.membranes().countWith(&leaver), 2);

    // Every site of leaver returns to the medium before the cell is retired and dropped from the
    // list.
    for (Site* site : lattice.sites())
        if (site->owner == &leaver)
            lattice.transferSite(*site, lattice.medium());
    lattice.retireCell(std::move(lattice.cells().back()));
    lattice.cells().pop_back();
    // Until the rebuild the stale entry still names the retired cell.
    EXPECT_EQ(keeper.membranes().entries.size(), 2u);
    lattice.rebuildMembranes();
    // After the rebuild, all 8 perimeter links of the 2 x 2 keeper face the medium, in one entry.
    EXPECT_EQ(keeper.membranes().countWith(&lattice.medium()), 8);
    EXPECT_EQ(keeper.membranes().entries.size(), 1u);
}

// The rebuild against the definition walked through the sites' own links,
// on a lattice so small that every neighbourhood crosses the wrap, after
// random transfers among several cells; also for a cell outside the list.
TEST(LatticeMembranes, RebuildMatchesTheSiteBySiteDefinitionAcrossTheWrap)
{
    for (const bool withStranger : {false, true}) {
        SCOPED_TRACE(withStranger);
        TestLattice world(7, 6);
        Lattice& lattice = world.lattice;
        std::vector<Cell*> owners = {&lattice.medium()};
        for (int state = 1; state <= 4; ++state)
            owners.push_back(&world.newCell(state));
        // stranger is constructed on the lattice directly, so the transfers, the rebuild and
        // validate see an owner absent from cells().
        Cell stranger(lattice); // owns sites without being in the cell list
        if (withStranger)
            owners.push_back(&stranger);
        for (int step = 0; step < 400; ++step) {
            Site& site = *lattice.sites()[static_cast<std::size_t>(randomInteger()) % lattice.sites().size()];
            lattice.transferSite(site, *owners[static_cast<std::size_t>(randomInteger()) % owners.size()]);
        }
        lattice.rebuildMembranes();

        // Every neighbourhood read from the owner tables agrees with the
        // links, and so does the connectivity test on the tag table.
        for (const Site* site : lattice.sites()) {
            // ownerPlace is the site's index in the owner tables. Adding a slot's neighbourOffsets
            // entry to it must land on that neighbour's owner, across the wrap too.
            const std::size_t place = lattice.ownerPlace(site->col, site->row);
            for (std::size_t slot = 0; slot < Site::neighbourCount; ++slot) {
                ASSERT_EQ(lattice.owners()[place + static_cast<std::size_t>(lattice.neighbourOffsets()[slot])],
                          lattice.neighbours(*site)[slot]->owner)
                    << site->col << "," << site->row << " " << slot;
            }
            for (const Cell* cell : owners) {
                // The tag-based test, reading ownerTags from the site's place, must agree with the
                // pointer-based test for every owner, the medium included.
                ASSERT_EQ(lattice.keepsLocalConnectivityOfTag(lattice.ownerTags().data() + place, cell->tag()),
                          lattice.keepsLocalConnectivity(*site, cell))
                    << site->col << "," << site->row << " cell " << cell->tag();
            }
        }
        // The lists against a rebuild walked through the sites' own links.
        EXPECT_EQ(lattice.validate(), "");
    }
}

// Each fact kept in two places, changed in one of them only: validate must
// name the disagreement.
TEST(LatticeValidate, FindsEachKindOfDisagreement)
{
    struct Case {
        const char* what;
        // spoil changes one copy of a fact directly; what is text that validate's report must then
        // contain.
        void (*spoil)(TestLattice&, Cell&);
    };
    // Writing a site's owner field leaves the owner tables behind, and erasing (10, 10) from the
    // set leaves its mark. Clearing marks leaves differing neighbours unmarked, and bumping
    // ACTUAL_AREA or a membrane count leaves the sites unchanged.
    const Case cases[] = {
        {"owner tables", [](TestLattice& w, Cell& cell) { w.lattice.siteAt(30, 30).owner = &cell; }},
        {"not in the boundary set",
         [](TestLattice& w, Cell&) { w.lattice.boundarySites().erase(w.lattice.ownerPlace(10, 10)); }},
        {"is marked, though their owners differ", [](TestLattice& w, Cell&) { w.lattice.clearBoundaryMarks(); }},
        {"has area", [](TestLattice&, Cell& cell) { cell.variables()[ACTUAL_AREA] += 1.0f; }},
        {"differ from a rebuild", [](TestLattice&, Cell& cell) { ++cell.membranes().entries[0].count; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestLattice world(40, 40);
        Cell& cell = world.newCell(1);
        world.fill(cell, 10, 10, 3, 3);
        world.markAllBorders();
        world.lattice.rebuildMembranes();
        // Each case starts from a lattice that validates cleanly, so any report comes from the
        // spoiled fact.
        ASSERT_EQ(world.lattice.validate(), "");
        c.spoil(world, cell);
        EXPECT_NE(world.lattice.validate().find(c.what), std::string::npos) << world.lattice.validate();
    }
}
