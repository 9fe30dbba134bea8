#include "PetriTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const char* const coupledRules = "U_VAR x\nV_VAR v\nGAP_JUNCTIONS\n<A,B,x>(0.1)\nSTATE A\nSTATE B\n";

struct MigrationWorld : PetriTestWorld {
    MigrationWorld() : PetriTestWorld(80)
    {
        EXPECT_EQ(compile(coupledRules), "");
        a = world.rules().stateIndex("A");
        b = world.rules().stateIndex("B");
        x = static_cast<std::size_t>(world.rules().variableIndex("x"));
    }

    // Marks the borders and rebuilds the derived lists, as the checkpoints do.
    void settle()
    {
        markAllBorders();
        world.rebuildMembranes();
        world.setLatticeChanged(false);
    }

    int a = 0, b = 0;
    std::size_t x = 0;
};

void expectDirection(Vec2 actual, Vec2 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

} // namespace

TEST(Migration, DesiredVectorSumsTheForcesAgainstTheVectors)
{
    struct Case {
        VectorValue v;
        Vec2 expected;
    };
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f, 2.0f, 0.0f}, {-2.0f, 0.0f}},
        {{1.0f, 0.0f, 90.0f, 2.0f, 0.0f}, {0.0f, -2.0f}}, // offset turns the vector first
        {{3.0f, 4.0f, 0.0f, 1.0f, 0.0f}, {-3.0f, -4.0f}}, // not normalised
        {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f}},   // no force
        {{0.0f, 0.0f, 0.0f, 5.0f, 0.0f}, {0.0f, 0.0f}},   // no direction
        {{0.0f, 1.0f, 0.0f, -1.5f, 0.0f}, {0.0f, 1.5f}},  // negative force pulls along
    };
    for (const Case& c : cases) {
        MigrationWorld w;
        Cell& cell = w.block(w.a, 10, 10, 4, 4);
        cell.setDesiredVector(Vec2(9.0f, 9.0f)); // stale value from an earlier iteration
        cell.vectors()[0] = c.v;
        w.world.computeDesiredVectors();
        expectDirection(cell.desiredVector(), c.expected, "vector " + std::to_string(c.v.x) + "," + std::to_string(c.v.y));
    }
}

TEST(Migration, DirectionToStatePointsAtTheBorderWithThatState)
{
    MigrationWorld w;
    Cell& cell = w.block(w.a, 20, 20, 5, 5);
    w.block(w.b, 25, 20, 3, 5); // east
    w.settle();
    expectDirection(w.world.directionToState(cell, w.b), normalised(w.world.offsetToSite(cell.centroid(), w.world.siteAt(24, 20))
                                                                      + w.world.offsetToSite(cell.centroid(), w.world.siteAt(24, 21))
                                                                      + w.world.offsetToSite(cell.centroid(), w.world.siteAt(24, 22))
                                                                      + w.world.offsetToSite(cell.centroid(), w.world.siteAt(24, 23))
                                                                      + w.world.offsetToSite(cell.centroid(), w.world.siteAt(24, 24))),
                    "towards B");
    const Vec2 towardsB = w.world.directionToState(cell, w.b);
    EXPECT_GT(towardsB.x, 0.99f);
    // The medium is state 0; it lies everywhere but east.
    EXPECT_LT(w.world.directionToState(cell, 0).x, -0.5f);
    // Nobody of the cell's own state touches it.
    EXPECT_EQ(w.world.directionToState(cell, w.a), Vec2());
}

TEST(Migration, DirectionToStateCountsEachEdgeSiteOnce)
{
    // A one-site-wide cell between B on both sides of the same edge sites:
    // a site touching B twice still adds its offset once.
    MigrationWorld w;
    Cell& cell = w.block(w.a, 20, 20, 6, 1);
    w.block(w.b, 20, 19, 6, 1); // north
    w.block(w.b, 20, 21, 3, 1); // south, under the west half only
    w.settle();
    Vec2 expected;
    for (int col = 20; col < 26; ++col)
        expected += w.world.offsetToSite(cell.centroid(), w.world.siteAt(col, 20));
    expectDirection(w.world.directionToState(cell, w.b), normalised(expected), "once per edge site");
}

TEST(Migration, GapJunctionDirectionWeighsPartnersByTheirValue)
{
    struct Case {
        float east, west; // x of the B cells on either side
        float expectedSign;
    };
    for (const Case c : {Case{5.0f, 0.0f, 1.0f}, Case{1.0f, 3.0f, -1.0f}, Case{0.0f, 2.0f, -1.0f}}) {
        MigrationWorld w;
        Cell& cell = w.block(w.a, 20, 20, 5, 5);
        Cell& east = w.block(w.b, 25, 20, 3, 5);
        Cell& west = w.block(w.b, 17, 20, 3, 5);
        east.variables()[w.x] = c.east;
        west.variables()[w.x] = c.west;
        w.settle();
        const Vec2 direction = w.world.directionByGapJunction(cell, static_cast<int>(w.x));
        EXPECT_NEAR(direction.x, c.expectedSign, 0.05f) << c.east << " / " << c.west;
        EXPECT_NEAR(length(direction), 1.0f, 1e-4f);
    }
}

TEST(Migration, GapJunctionDirectionIgnoresUncoupledOwners)
{
    MigrationWorld w;
    Cell& cell = w.block(w.a, 20, 20, 5, 5);
    Cell& sameState = w.block(w.a, 25, 20, 3, 5); // A-A has no junction
    sameState.variables()[w.x] = 9.0f;
    w.settle();
    EXPECT_EQ(w.world.directionByGapJunction(cell, static_cast<int>(w.x)), Vec2());
    // Another variable index than the coupled one selects nobody.
    EXPECT_EQ(w.world.directionByGapJunction(cell, GOAL_AREA), Vec2());
    // Out-of-table indices read nothing.
    EXPECT_EQ(w.world.directionByGapJunction(cell, 500), Vec2());
    EXPECT_EQ(w.world.directionByGapJunction(cell, -1), Vec2());
}

TEST(Migration, GapJunctionDirectionMeasuresToTheSharedSide)
{
    // A single partner site north of one edge site: the offset goes to the
    // middle of the shared side, half a site north of the site's corner.
    MigrationWorld w;
    Cell& cell = w.block(w.a, 20, 20, 5, 5);
    Cell& partner = w.block(w.b, 22, 19, 1, 1);
    partner.variables()[w.x] = 2.0f;
    w.settle();
    Vec2 expected = w.world.offsetToSite(cell.centroid(), w.world.siteAt(22, 20));
    expected.y -= 0.5f;
    expectDirection(w.world.directionByGapJunction(cell, static_cast<int>(w.x)), normalised(expected), "shared side");
}

TEST(Migration, DirectionToZoneLooksThroughThePresumedFrame)
{
    struct Case {
        float orientation;
        float expectedSign; // of x
    };
    for (const Case c : {Case{0.0f, 1.0f}, Case{180.0f, -1.0f}}) {
        MigrationWorld w;
        // Zone 2 right of field column 160.
        for (int row = 0; row <= w.field.lastRow; ++row)
            for (int col = 160; col <= w.field.lastColumn; ++col)
                w.field.zones[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = 2;
        Cell& cell = w.block(w.a, 20, 20, 7, 7);
        cell.setPpLocation(Vec2(159.0f, 159.0f));
        cell.setPpOrientation(c.orientation);
        w.settle();
        const Vec2 direction = w.world.directionToZone(cell, 2);
        EXPECT_NEAR(direction.x, c.expectedSign, 0.1f) << c.orientation;
        EXPECT_NEAR(length(direction), 1.0f, 1e-4f);
    }
}

TEST(Migration, DirectionToZoneIsZeroWhenAllOrNoEdgesAreInIt)
{
    MigrationWorld w;
    for (auto& row : w.field.zones)
        for (int& zone : row)
            zone = 2;
    Cell& cell = w.block(w.a, 20, 20, 5, 5);
    w.settle();
    ASSERT_FALSE(cell.edgeSites().empty());
    EXPECT_EQ(w.world.directionToZone(cell, 2), Vec2());
    EXPECT_EQ(w.world.directionToZone(cell, 3), Vec2());
    // A cell without edge sites has all of them in every zone.
    Cell& bare = w.world.createCell(10.0f, w.a, w.world.cells());
    EXPECT_EQ(w.world.directionToZone(bare, 0), Vec2());
}
