#include "tests/world/PetriTestWorld.h"

#include "lattice/RandomGenerator.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

void hostileToBlue(Petri& world)
{
    // Blue sites repel each other and like the medium: every blue site
    // visited wants to go, no blue cell wants to grow.
    const auto blue = static_cast<std::size_t>(world.blueState());
    world.rules().selfAdhesion[blue] = 1000.0f;
    world.rules().adhesionMatrix[blue][0] = 1000.0f;
    world.rules().adhesionMatrix[0][blue] = 1000.0f;
}

} // namespace

TEST(CopyStep, UnmarkedSitesAreNeverChanged)
{
    PetriTestWorld t(40);
    Petri& world = t.world;
    hostileToBlue(world);
    Cell& kept = t.block(world.blueState(), 20, 20, 1, 1);
    Cell& lost = t.block(world.blueState(), 60, 20, 1, 1);
    Site& keptSite = world.siteAt(20, 20);
    Site& lostSite = world.siteAt(60, 20);
    // Both are members of the set; only one carries the mark.
    world.boundarySites().insert(&keptSite);
    world.markBoundary(lostSite);
    for (int sweep = 0; sweep < 30; ++sweep)
        world.copySweep();
    EXPECT_EQ(keptSite.owner, &kept);
    EXPECT_EQ(lostSite.owner, &world.medium());
    EXPECT_FLOAT_EQ(lost.area(), 0.0f);
}

TEST(CopyStep, ObstructionCellsNeitherLoseNorGain)
{
    PetriTestWorld t(60);
    Petri& world = t.world;
    Cell& wall = t.block(world.obstructionState(), 20, 20, 6, 6);
    t.block(world.blueState(), 26, 20, 6, 6);
    t.markAllBorders();
    world.setTemperature(1000.0f);
    for (int sweep = 0; sweep < 60; ++sweep)
        world.copySweep();
    EXPECT_EQ(t.ownedCount(&wall), 36);
    for (int r = 20; r < 26; ++r)
        for (int c = 20; c < 26; ++c)
            EXPECT_EQ(world.siteAt(c, r).owner, &wall);
}

TEST(CopyStep, AreaFluctuatesAroundTheGoal)
{
    // Without adhesions only the area energy acts and the mean sits on the
    // goal; the default adhesions (a cell likes itself more than the medium)
    // push it a few sites above, never far.
    struct Case {
        bool zeroAdhesions;
        double low, high;
    };
    for (const Case c : {Case{true, 97.0, 103.0}, Case{false, 100.0, 120.0}}) {
        PetriTestWorld t(80);
        Petri& world = t.world;
        if (c.zeroAdhesions)
            t.setAllAdhesions(0.0f);
        Cell& cell = t.block(world.blueState(), 30, 30, 10, 10);
        t.markAllBorders();
        world.setTemperature(10.0f);
        double sum = 0.0;
        int samples = 0;
        for (int sweep = 0; sweep < 1500; ++sweep) {
            world.copySweep();
            ASSERT_GT(cell.area(), 70.0f);
            ASSERT_LT(cell.area(), 130.0f);
            if (sweep >= 300) {
                sum += cell.area();
                ++samples;
            }
        }
        const double mean = sum / samples;
        EXPECT_GE(mean, c.low);
        EXPECT_LE(mean, c.high);
        EXPECT_EQ(world.validate(), "");
    }
}

TEST(CopyStep, SiteThatWouldCutItsCellIsNeverGivenAway)
{
    // A one-site-wide bar round the whole torus: every site has its cell to
    // the north and south only, so none passes the connectivity test.
    PetriTestWorld t(40);
    Petri& world = t.world;
    hostileToBlue(world);
    Cell& bar = t.block(world.blueState(), 10, 0, 1, 40);
    t.block(world.yellowState(), 9, 0, 1, 40);
    t.block(world.yellowState(), 11, 0, 1, 40);
    t.markAllBorders();
    for (int sweep = 0; sweep < 30; ++sweep)
        world.copySweep();
    EXPECT_EQ(t.ownedCount(&bar), 40);
}

TEST(CopyStep, MediumIsACandidateEvenWithoutMediumNeighbours)
{
    struct Case {
        float mediumAdhesion;
        bool mediumGetsIn;
    };
    for (const Case c : {Case{1000.0f, false}, Case{-1000.0f, true}}) {
        PetriTestWorld t(8);
        Petri& world = t.world;
        t.block(world.blueState(), 0, 0, 160, 8);
        t.block(world.yellowState(), 160, 0, 160, 8);
        t.markAllBorders();
        for (int state : {world.blueState(), world.yellowState()}) {
            world.rules().adhesionMatrix[static_cast<std::size_t>(state)][0] = c.mediumAdhesion;
            world.rules().adhesionMatrix[0][static_cast<std::size_t>(state)] = c.mediumAdhesion;
        }
        for (int sweep = 0; sweep < 20; ++sweep)
            world.copySweep();
        EXPECT_EQ(t.ownedCount(&world.medium()) > 0, c.mediumGetsIn) << c.mediumAdhesion;
    }
}

TEST(CopyStep, EnergyCountsOwnBondsWithTheSelfValueAndOtherCellsWithTheMatrix)
{
    // Site (22, 20) at the east end of a blue row of three, a second blue
    // cell two rows below it, the medium elsewhere. Giving the site to the
    // medium changes the energy by 17 m + 10 - 2 a - c, where a is the blue
    // self adhesion, c the blue-blue and m the medium-medium entry (10 is
    // the area cost of losing a site at the goal).
    struct Case {
        float self, blueBlue, mediumMedium;
        bool accepted;
    };
    const Case cases[] = {
        {5.0f, 0.0f, 0.0f, true},  // exactly 0
        {4.9f, 0.0f, 0.0f, false},
        {0.0f, 10.0f, 0.0f, true}, // the other blue cell counts with the matrix
        {0.0f, 9.5f, 0.0f, false},
        {5.0f, 0.0f, 0.1f, false},
        {5.0f, 0.0f, -0.1f, true},
    };
    // The same with few states and with more than the copy step tallies in
    // a register.
    for (const char* text : {"", "STATE S1\nSTATE S2\nSTATE S3\nSTATE S4\nSTATE S5\nSTATE S6\n"})
    for (const Case& c : cases) {
        PetriTestWorld t(40);
        Petri& world = t.world;
        ASSERT_EQ(t.compile(text), "");
        t.setAllAdhesions(0.0f);
        const auto blue = static_cast<std::size_t>(world.blueState());
        world.rules().selfAdhesion[blue] = c.self;
        world.rules().adhesionMatrix[blue][blue] = c.blueBlue;
        world.rules().adhesionMatrix[0][0] = c.mediumMedium;
        world.setTemperature(0.0f);
        Cell& row = t.block(world.blueState(), 20, 20, 3, 1);
        t.block(world.blueState(), 22, 22, 1, 1);
        Site& site = world.siteAt(22, 20);
        SCOPED_TRACE(testing::Message() << world.rules().stateNames.size() << " states, case "
                                        << c.self + 10 * c.blueBlue + 100 * c.mediumMedium);
        EXPECT_EQ(world.tryCopy(site, world.medium()), c.accepted);
        EXPECT_EQ(site.owner, c.accepted ? &world.medium() : &row);
    }
}

TEST(CopyStep, UnfavourableCopiesPassWithTheBoltzmannProbability)
{
    // Losing a site at the goal area costs BULK_MODULUS; with adhesions all
    // 0 and BULK_MODULUS 1 at temperature 1 it passes with e^-1.
    PetriTestWorld t(40);
    Petri& world = t.world;
    t.setAllAdhesions(0.0f);
    Cell& cell = t.block(world.blueState(), 20, 20, 3, 3);
    cell.variables()[BULK_MODULUS] = 1.0f;
    Site& site = world.siteAt(22, 21);
    const int trials = 4000;
    int accepted = 0;
    for (int i = 0; i < trials; ++i) {
        if (world.tryCopy(site, world.medium())) {
            ++accepted;
            world.transferSite(site, cell);
        }
    }
    EXPECT_NEAR(static_cast<double>(accepted) / trials, 0.3679, 0.03);
}

TEST(CopyStep, MigrationBonusAtTheFrontAndTheBack)
{
    // Adhesions 0, BULK_MODULUS 1 and a goal half a site off: every copy
    // costs 2 in area energy; a desired vector (3, 0) pays 3 for sites in
    // its direction (gaining) or against it (losing).
    struct Case {
        float goalOffset; // goal area minus area
        int col, row;     // site tried
        bool gain;        // the cell takes the site (else the medium does)
        bool accepted;
    };
    const Case cases[] = {
        {-0.5f, 23, 21, true, true},   // east of the middle row: in front
        {-0.5f, 21, 19, true, false},  // north: no bonus
        {-0.5f, 19, 21, true, false},  // west: behind
        {0.5f, 20, 21, false, true},   // west end of the middle row: at the back
        {0.5f, 22, 21, false, false},  // east end: in front, no bonus for losing
        {0.5f, 21, 20, false, false},  // north middle
    };
    for (const Case& c : cases) {
        PetriTestWorld t(40);
        Petri& world = t.world;
        t.setAllAdhesions(0.0f);
        world.setTemperature(0.0f);
        Cell& cell = t.block(world.blueState(), 20, 20, 3, 3);
        cell.variables()[BULK_MODULUS] = 1.0f;
        cell.variables()[GOAL_AREA] = 9.0f + c.goalOffset;
        cell.setDesiredVector({3.0f, 0.0f});
        Site& site = world.siteAt(c.col, c.row);
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        EXPECT_EQ(world.tryCopy(site, c.gain ? cell : world.medium()), c.accepted);
    }
}

// A rule can make an area term NaN or infinite; the energy change of every
// copy the cell takes part in is then NaN, which no comparison accepts by
// itself. Such copies are refused (they were once all accepted, and two
// such cells took over the dish), and the diagnostics say once which cell's
// variable it was.
TEST(CopyStep, CopiesWhoseEnergyChangeIsNotANumberAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        CellVariable variable;
        float value;
        const char* report;
    };
    const Case cases[] = {
        {GOAL_AREA, nan, "GOAL_AREA is nan"},
        {GOAL_AREA, inf, "GOAL_AREA is inf"},
        {GOAL_AREA, -inf, "GOAL_AREA is -inf"},
        {BULK_MODULUS, nan, "BULK_MODULUS is nan"},
        {ACTUAL_AREA, nan, "ACTUAL_AREA is nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        PetriTestWorld t(40);
        Petri& world = t.world;
        std::ostringstream diagnostics;
        world.setDiagnostics(&diagnostics);
        world.setTemperature(10.0f);
        Cell& cell = t.block(world.blueState(), 20, 20, 3, 3);
        cell.variables()[c.variable] = c.value;
        // Neither gaining a site from the medium nor losing one to it.
        for (int i = 0; i < 50; ++i) {
            EXPECT_FALSE(world.tryCopy(world.siteAt(23, 21), cell));
            EXPECT_FALSE(world.tryCopy(world.siteAt(22, 21), world.medium()));
        }
        EXPECT_EQ(world.siteAt(23, 21).owner, &world.medium());
        EXPECT_EQ(world.siteAt(22, 21).owner, &cell);
        t.markAllBorders();
        for (int sweep = 0; sweep < 20; ++sweep)
            world.copySweep();
        EXPECT_EQ(t.ownedCount(&cell), 9);
        const std::string expected =
            "Cell No. " + std::to_string(cell.id()) + ": " + c.report + "; the copy step refuses every copy it takes part in.\n";
        EXPECT_EQ(diagnostics.str(), expected);
    }
}

TEST(CopyStep, DraggedCellFollowsTheTarget)
{
    for (const bool dragged : {true, false}) {
        // Which side sites a grown cell may give up at no cost depends on
        // the visiting order: fixed here, not left to the tests before.
        randomGenerator().seed(RandomGenerator::defaultSeed);
        PetriTestWorld t;
        Petri& world = t.world;
        t.setAllAdhesions(0.0f);
        world.setTemperature(0.0f); // only the shortcuts can change anything
        Cell& cell = t.block(world.blueState(), 100, 100, 5, 5);
        t.markAllBorders();
        cell.setDragged(dragged);
        t.settings.hoverSite = &world.siteAt(200, 102);
        world.copySweep();
        SCOPED_TRACE(dragged);
        EXPECT_EQ(world.siteAt(100, 102).owner, dragged ? &world.medium() : &cell); // behind
        EXPECT_EQ(world.siteAt(105, 102).owner, dragged ? &cell : &world.medium()); // ahead
        EXPECT_EQ(world.siteAt(102, 99).owner, &world.medium());                    // to the side
        EXPECT_EQ(world.siteAt(102, 100).owner, &cell);
    }
}

TEST(CopyStep, SweepCountsVisitsAndAttempts)
{
    PetriTestWorld t(40);
    Petri& world = t.world;
    t.block(world.blueState(), 20, 20, 5, 5);
    t.markAllBorders();
    const std::size_t boundary = world.boundarySites().size();
    world.copySweep();
    EXPECT_EQ(world.sitesVisited(), boundary);
    EXPECT_GT(world.copyAttempts(), 0u);
    EXPECT_LE(world.copyAttempts(), boundary);
}
