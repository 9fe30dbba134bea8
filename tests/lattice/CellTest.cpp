/*
 * Builds small lattices through the TestLattice helper and checks a Cell's bookkeeping: global ids
 * and per-lattice tags, stores sized from the host, and a centroid kept up as sites are
 * transferred in and out. It also checks the area energy, the text report, the colours and the
 * membrane lists. Those lists come only from rebuildMembranes, which reads border marks. Tests
 * that query membranes or edge sites therefore call markAllBorders and rebuildMembranes after
 * filling.
 */
#include "tests/lattice/TestHost.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

// Ids come from the global cellIdCounter, which holds the last id handed out and is shared by
// every lattice.
TEST(CellIds, EachObjectTakesTheNextNumberAndTheCounterNeverResets)
{
    TestLattice first(10, 10);
    Cell& a = first.newCell(1);
    Cell& b = first.newCell(1);
    EXPECT_EQ(b.id(), a.id() + 1);
    EXPECT_EQ(cellIdCounter, b.id());

    // A second lattice's medium and cells go on counting.
    TestLattice second(10, 10);
    // Creating the second lattice's medium takes the next id, so that lattice's first cell is two
    // past b.
    EXPECT_EQ(second.lattice.medium().id(), b.id() + 1);
    EXPECT_EQ(second.newCell(1).id(), b.id() + 2);
}

TEST(CellTags, UniqueAmongLivingCellsAndReusedPerLattice)
{
    // Tags are per lattice, with 0 for the medium. A new cell takes the lowest tag free among
    // living cells, so after tag 1 is erased the next two cells get 1 and then 3.
    TestLattice world(10, 10);
    EXPECT_EQ(world.lattice.medium().tag(), 0u);
    Cell& a = world.newCell(1);
    Cell& b = world.newCell(1);
    EXPECT_EQ(a.tag(), 1u);
    EXPECT_EQ(b.tag(), 2u);
    // A destroyed cell's tag goes to the next cell; the others keep theirs.
    world.lattice.cells().erase(world.lattice.cells().begin());
    EXPECT_EQ(world.newCell(2).tag(), 1u);
    EXPECT_EQ(world.newCell(2).tag(), 3u);
    // Another lattice numbers its own cells.
    TestLattice other(10, 10);
    EXPECT_EQ(other.newCell(1).tag(), 1u);
}

TEST(CellStores, SizedFromTheHostAndZeroed)
{
    TestLattice world(10, 10);
    // Both counts are set before newCell, which sizes the cell's stores from them.
    world.host.variableCount = 23;
    world.host.vectorCount = 2;
    Cell& cell = world.newCell(0);
    EXPECT_EQ(cell.variables().size(), 23u);
    EXPECT_EQ(cell.variablesNext().size(), 23u);
    EXPECT_EQ(cell.vectors().size(), 2u);
    EXPECT_EQ(cell.ppLocation(), Vec2(159.0f, 159.0f));
    EXPECT_EQ(cell.ppScale(), Vec2(1.0f, 1.0f));
    EXPECT_EQ(cell.membranes().cell, &cell);
    // A cell with no sites has no centre site.
    EXPECT_EQ(cell.centreSite(), nullptr);
    // The medium ignores the tables: 50 entries each, state 0.
    EXPECT_EQ(world.lattice.medium().variables().size(), 50u);
    EXPECT_EQ(world.lattice.medium().vectors().size(), 50u);
    EXPECT_EQ(world.lattice.medium().state(), 0);
}

TEST(CellCentroid, FollowsSitesAcrossTheWrap)
{
    TestLattice world(320, 320);
    Lattice& lattice = world.lattice;
    Cell& cell = world.newCell(1);
    // A lone site counts at its centre, giving (0.5, 5.5).
    lattice.transferSite(lattice.siteAt(0, 5), cell);
    EXPECT_FLOAT_EQ(cell.centroid().x, 0.5f);
    EXPECT_FLOAT_EQ(cell.centroid().y, 5.5f);
    EXPECT_EQ(cell.centreSite(), &lattice.siteAt(0, 5));

    // The second site enters at its corner (319, 5). Taken the short way across the wrap, the
    // first centre becomes 320.5, and (320.5 + 319) / 2 = 319.75; in y, (5.5 + 5) / 2 = 5.25.
    lattice.transferSite(lattice.siteAt(319, 5), cell);
    EXPECT_FLOAT_EQ(cell.centroid().x, 319.75f);
    EXPECT_FLOAT_EQ(cell.centroid().y, 5.25f);
    EXPECT_EQ(cell.centreSite(), &lattice.siteAt(319, 5));
    EXPECT_FLOAT_EQ(cell.area(), 2.0f);
}

TEST(CellCentroid, RemovingSitesDownToNone)
{
    TestLattice world(20, 20);
    Lattice& lattice = world.lattice;
    Cell& cell = world.newCell(1);
    // fill takes column, row, width and height, so this covers (3..5, 3).
    world.fill(cell, 3, 3, 3, 1);
    lattice.transferSite(lattice.siteAt(5, 3), lattice.medium());
    EXPECT_FLOAT_EQ(cell.area(), 2.0f);
    lattice.transferSite(lattice.siteAt(4, 3), lattice.medium());
    // Down to one site, the centroid returns to that site's centre (3.5, 3.5) instead of a mean of
    // corners.
    EXPECT_FLOAT_EQ(cell.centroid().x, 3.5f);
    EXPECT_FLOAT_EQ(cell.centroid().y, 3.5f);
    EXPECT_EQ(cell.centreSite(), &lattice.siteAt(3, 3));
    lattice.transferSite(lattice.siteAt(3, 3), lattice.medium());
    // With the last site gone the area is 0 and the centre site is cleared.
    EXPECT_FLOAT_EQ(cell.area(), 0.0f);
    EXPECT_EQ(cell.centreSite(), nullptr);
}

TEST(CellCentroid, LastSiteFarFromTheRemovedOne)
{
    TestLattice world(20, 20);
    Lattice& lattice = world.lattice;
    Cell& cell = world.newCell(1);
    lattice.transferSite(lattice.siteAt(1, 1), cell);
    lattice.transferSite(lattice.siteAt(12, 15), cell);
    // Removing the far site leaves one site, and the centroid is that site's centre, with nothing
    // left of (12, 15).
    lattice.transferSite(lattice.siteAt(12, 15), lattice.medium());
    EXPECT_FLOAT_EQ(cell.centroid().x, 1.5f);
    EXPECT_FLOAT_EQ(cell.centroid().y, 1.5f);
    EXPECT_EQ(cell.centreSite(), &lattice.siteAt(1, 1));
}

TEST(CellCentroid, BlockCentroidSitsHalfASiteTowardsTheCorner)
{
    // The first site enters at its centre, the rest at their corners.
    TestLattice world(30, 30);
    Cell& cell = world.newCell(1);
    world.fill(cell, 10, 10, 4, 4);
    // Column 10 holds the first site's centre 10.5 plus 3 corners, and columns 11 to 13 hold 4
    // corners each: (10.5 + 36 x 4 + 30) / 16 = 174.5 / 16, about 10.91.
    EXPECT_NEAR(cell.centroid().x, (10.5f + (11 + 12 + 13) * 4 + 10 * 3) / 16.0f, 1e-4);
    EXPECT_NEAR(cell.centroid().y, (10.5f + 10 * 3 + (11 + 12 + 13) * 4) / 16.0f, 1e-4);
    EXPECT_EQ(cell.centreSite(), &world.lattice.siteAt(11, 11));
}

TEST(CellAreaEnergy, DeltaCases)
{
    TestLattice world(10, 10);
    Cell& cell = world.newCell(1);
    cell.variables()[ACTUAL_AREA] = 50.0f;
    cell.variables()[GOAL_AREA] = 60.0f;
    cell.variables()[BULK_MODULUS] = 10.0f;
    // The result is the bulk modulus times the squared gap to the goal after the delta is applied:
    // 10 x (50 - 60)^2 = 1000, 10 x (51 - 60)^2 = 810 and 10 x (49 - 60)^2 = 1210.
    EXPECT_FLOAT_EQ(cell.areaEnergy(0), 1000.0f);
    EXPECT_FLOAT_EQ(cell.areaEnergy(1), 810.0f);
    EXPECT_FLOAT_EQ(cell.areaEnergy(-1), 1210.0f);

    // Any delta outside -1, 0 and 1 returns -1 and prints a message, to standard output unless the
    // lattice names another stream.
    testing::internal::CaptureStdout();
    EXPECT_FLOAT_EQ(cell.areaEnergy(2), -1.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Wrong flag type Error.\n");

    // The medium has no area energy for any delta.
    EXPECT_FLOAT_EQ(world.lattice.medium().areaEnergy(1), 0.0f);
}

TEST(CellAreaEnergy, WrongDeltaIsReportedWhereTheLatticeOwnerChose)
{
    TestLattice world(10, 10);
    Cell& cell = world.newCell(1);
    std::ostringstream diagnostics;
    // setDiagnostics sends the message to the given stream. Setting nullptr discards the message,
    // so stdout stays empty and the stream holds exactly one line.
    world.lattice.setDiagnostics(&diagnostics);
    testing::internal::CaptureStdout();
    EXPECT_FLOAT_EQ(cell.areaEnergy(-2), -1.0f);
    world.lattice.setDiagnostics(nullptr);
    EXPECT_FLOAT_EQ(cell.areaEnergy(3), -1.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(diagnostics.str(), "Wrong flag type Error.\n") << "once: the null stream discards";
}

TEST(CellReport, FullText)
{
    TestLattice world(20, 20);
    // With 22 variables, the two names go with slots 20 and 21, which the report prints as x and
    // yy.
    world.host.userVariables = {"x", "yy"};
    world.host.variableCount = 22;
    world.host.gradients = {"g"};
    world.host.gradientValues.assign(world.lattice.sites().size(), 0.25f);
    Cell& cell = world.newCell(2);
    Cell& other = world.newCell(1);
    // The 2 x 2 cell borders the other cell on its east side and the medium elsewhere: 4 edge
    // sites and 8 membranes in 2 entries.
    world.fill(cell, 4, 4, 2, 2);
    world.fill(other, 6, 4, 1, 2);
    world.markAllBorders();
    world.lattice.rebuildMembranes();
    cell.variables()[GOAL_AREA] = 60.0f;
    cell.variables()[MITOSIS_FLAG] = 1.0f;
    cell.variables()[RED] = 10.0f;
    cell.variables()[GREEN] = 20.5f;
    cell.variables()[BLUE] = 30.0f;
    cell.variables()[20] = 1.5f;
    cell.variables()[21] = -2.0f;
    cell.setDesiredVector({3.0f, 4.0f});
    cell.setPpScale({1.5f, 0.75f});
    cell.setTouchingObstructed(true);

    // Numbers print without trailing zeros, and the desired vector (3, 4) has magnitude 5.
    std::string expected = "Cell No. " + std::to_string(cell.id()) + "\n"
        "  touching obstructed = 1\n"
        "State:         Default_Yellow\n"
        "Goal Area:           60\n"
        "Actual Area:          4\n"
        "Mitosis Flag:           1\n"
        "RGB:          (10, 20.5, 30)\n"
        "Desired_Vector:    (3, 4)\n"
        "Desired_Vector Mag:    5\n"
        "Edges:          4\n"
        "Presumed Scale:      (1.5,0.75)\n"
        "Neighbor Cell IDs: \n";
    // Neighbour ids follow the order of the membrane entries, so the expected text is built from
    // that list.
    for (const MembraneEntry& entry : cell.membranes().entries)
        expected += "   ID No.  " + std::to_string(entry.other->id()) + "\n";
    expected +=
        " Number of Membranes:  8\n"
        "User_Defined_Variables:\n"
        "  x:  1.5\n"
        "  yy:  -2\n"
        "Gradient_Variables:\n"
        "  g:  0.25\n";
    EXPECT_EQ(cell.membranes().entries.size(), 2u);
    EXPECT_EQ(cell.report(), expected);
}

TEST(CellReport, NoUserOrGradientVariables)
{
    TestLattice world(10, 10);
    Cell& cell = world.newCell(1);
    const std::string text = cell.report();
    // Both headers appear even with nothing listed under them.
    const std::string tail = "User_Defined_Variables:\nGradient_Variables:\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // The medium's report is its label alone.
    EXPECT_EQ(world.lattice.medium().report(), "[Substrate Medium]\n");
}

TEST(CellColours, FillAndOutline)
{
    struct Case {
        int state;
        bool custom;
        bool monitored;
        float red, green, blue;
        Rgba fill, outline;
    };
    // Fill and outline follow the state unless custom colour is on. A monitored cell always gets
    // outline (255, 0, 0), and its fill becomes (220, 50, 50) only when custom colour is on.
    const Case cases[] = {
        {0, false, false, 0, 0, 0, {205, 205, 205, 255}, {50, 50, 200, 255}},
        {1, false, false, 0, 0, 0, {165, 205, 205, 255}, {90, 50, 200, 255}},
        {4, false, false, 0, 0, 0, {85, 175, 175, 255}, {170, 80, 200, 255}},
        {5, false, false, 0, 0, 0, {65, 205, 205, 255}, {220, 220, 200, 255}},
        {8, false, false, 0, 0, 0, {185, 75, 175, 255}, {220, 220, 200, 255}},
        {9, false, false, 0, 0, 0, {255, 20, 20, 255}, {220, 220, 200, 255}},
        {2, false, true, 0, 0, 0, {145, 195, 195, 255}, {255, 0, 0, 255}},
        // Custom colours: truncated, low 8 bits, no clamping; outline 80 darker but not below 0.
        {1, true, false, 100.9f, 300.0f, 50.0f, {100, 44, 50, 200}, {20, 220, 0, 255}},
        {1, true, false, -1.0f, 256.0f, 90.5f, {255, 0, 90, 200}, {0, 176, 10, 255}},
        {1, true, true, 10.0f, 20.0f, 30.0f, {220, 50, 50, 255}, {255, 0, 0, 255}},
    };
    TestLattice world(10, 10);
    // Custom fills wrap to 8 bits with alpha 200, so 300 gives 44 and -1 gives 255. The outline
    // subtracts 80 before wrapping and floors at 0: green 300 - 80 = 220, blue 50 - 80 gives 0.
    for (const Case& c : cases) {
        Cell& cell = world.newCell(c.state);
        cell.setCustomColour(c.custom);
        cell.setMonitored(c.monitored);
        cell.variables()[RED] = c.red;
        cell.variables()[GREEN] = c.green;
        cell.variables()[BLUE] = c.blue;
        SCOPED_TRACE(c.state);
        EXPECT_EQ(cell.fillColour(), c.fill);
        EXPECT_EQ(cell.outlineColour(), c.outline);
    }
}

TEST(CellMembraneQueries, ByOwnerAndState)
{
    TestLattice world(30, 30);
    Lattice& lattice = world.lattice;
    Cell& centre = world.newCell(1);
    Cell& east = world.newCell(2);
    Cell& south = world.newCell(2);
    world.fill(centre, 10, 10, 3, 3);
    world.fill(east, 13, 10, 2, 3);
    world.fill(south, 10, 13, 2, 2);
    world.markAllBorders();
    lattice.rebuildMembranes();
    const MembraneList& list = centre.membranes();
    // The 3 x 3 centre has a 12-link perimeter: 3 links to the east cell and 2 to the south cell,
    // both state 2, and 7 to the medium, state 0.
    EXPECT_EQ(list.membraneTotal(), 12);
    EXPECT_EQ(list.membranesWithState(2), 5);
    EXPECT_EQ(list.ownersWithState(2), 2);
    EXPECT_EQ(list.membranesWithState(0), 7);
    EXPECT_EQ(list.ownersWithState(0), 1);
    EXPECT_EQ(list.membranesWithState(1), 0);
    // neighbourOwners yields one owner per entry, in entry order.
    const std::vector<Cell*> owners = list.neighbourOwners();
    ASSERT_EQ(owners.size(), 3u);
    for (std::size_t i = 0; i < owners.size(); ++i)
        EXPECT_EQ(owners[i], list.entries[i].other);
}

TEST(CellOuterEdges, BorderingMediumOrObstructionOnly)
{
    TestLattice world(30, 30);
    Lattice& lattice = world.lattice;
    Cell& cell = world.newCell(1);
    Cell& wall = world.newCell(world.host.obstruction);
    Cell& friendly = world.newCell(2);
    world.fill(cell, 10, 10, 3, 1);
    // Left end against the wall, right end against a plain cell; the
    // medium above and below every site.
    world.fill(wall, 9, 9, 1, 3);
    world.fill(friendly, 13, 9, 1, 3);
    world.fill(wall, 10, 9, 3, 1);
    world.fill(friendly, 10, 11, 3, 1);
    world.markAllBorders();
    lattice.rebuildMembranes();
    // Outer edge sites are edge sites bordering the medium or a cell in the host's obstruction
    // state. The state-2 cell does not count, and here the wall covers row 9 above the line.
    ASSERT_EQ(cell.edgeSites().size(), 3u);
    const std::vector<Site*> outer = cell.outerEdgeSites();
    // Every site touches the wall above; none touches the medium.
    EXPECT_EQ(outer.size(), 3u);

    // Without the wall on top only the west end, next to the wall, remains.
    world.fill(friendly, 10, 9, 3, 1);
    world.markAllBorders();
    lattice.rebuildMembranes();
    const std::vector<Site*> westOnly = cell.outerEdgeSites();
    ASSERT_EQ(westOnly.size(), 1u);
    EXPECT_EQ(westOnly[0], &lattice.siteAt(10, 10));
}

TEST(CellRules, EvaluateGoesToTheWorld)
{
    TestLattice world(10, 10);
    Cell& cell = world.newCell(1);
    std::ostringstream debug;
    cell.evaluateRules(debug);
    world.lattice.medium().evaluateRules(debug);
    // Only the cell's call reaches the host's rules; the medium's call runs none, so the count is
    // 1.
    EXPECT_EQ(world.host.rulesRun, 1);
}
