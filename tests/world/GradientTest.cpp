/*
 * Tests the gradient layers that G_VAR declarations give every site. smoothGradients replaces each
 * layer value with the average of the four neighbours' old values on a wrapping lattice and drops
 * results below a small floor. requestEmission followed by applyEmissions sets each site of a
 * requesting cell to 1 in the requested layer. gradientAtCentroid and gradientDirection sample
 * those values for one cell. Each test builds a fresh world, writes values through value(), runs
 * one of these calls and checks individual sites.
 */
#include "world/Gradients.h"

#include "PetriTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Two G_VAR declarations give each site two layers, indices 0 and 1, and the Emitter state gives
// the tests a rule state to place cells in.
const char* const twoGradients = "G_VAR signal\nG_VAR other\nSTATE Emitter\n";

// A small world with two gradient layers.
struct GradientWorld : PetriTestWorld {
    // The world is 40 rows high, and an empty string from compile is what these tests treat as
    // success.
    GradientWorld() : PetriTestWorld(40) { EXPECT_EQ(compile(twoGradients), ""); }

    // Returns a reference into the site's layer array, so tests write through it as well as read
    // it; layer 0 is the default.
    float& value(int col, int row, int layer = 0)
    {
        return world.gradientsAt(world.siteAt(col, row))[static_cast<std::size_t>(layer)];
    }

    int emitter() { return world.rules().stateIndex("Emitter"); }
};

} // namespace

TEST(Gradient, SmoothingSpreadsALoneValueToItsFourNeighbours)
{
    GradientWorld w;
    // A lone 1.0 should give each of its four neighbours 1.0 / 4 = 0.25 and leave diagonal and
    // two-away sites at 0.
    w.value(10, 10) = 1.0f;
    w.value(20, 20, 1) = 0.8f;
    smoothGradients(w.world);

    EXPECT_EQ(w.value(10, 10), 0.0f); // the site's own value does not count
    EXPECT_EQ(w.value(10, 9), 0.25f);
    EXPECT_EQ(w.value(11, 10), 0.25f);
    EXPECT_EQ(w.value(10, 11), 0.25f);
    EXPECT_EQ(w.value(9, 10), 0.25f);
    EXPECT_EQ(w.value(9, 9), 0.0f);
    EXPECT_EQ(w.value(10, 8), 0.0f);
    // Layers are independent.
    EXPECT_EQ(w.value(10, 9, 1), 0.0f);
    // The 0.8 in layer 1 becomes 0.8 / 4 = 0.2 at its neighbours, with nothing leaking into layer
    // 0.
    EXPECT_EQ(w.value(20, 19, 1), 0.2f);
    EXPECT_EQ(w.value(20, 19, 0), 0.0f);

    // The four quarters add back to the single 1.0, so one smoothing step keeps the layer's total
    // here.
    double total = 0.0;
    for (const Site* site : w.world.sites())
        total += w.world.gradientsAt(*site)[0];
    EXPECT_DOUBLE_EQ(total, 1.0);
}

TEST(Gradient, SmoothingReadsOnlyTheOldValues)
{
    // Two neighbours each see the other's old value, not its new one.
    GradientWorld w;
    w.value(5, 5) = 1.0f;
    w.value(6, 5) = 1.0f;
    smoothGradients(w.world);
    // Each site gets a quarter of the other's old 1.0. Reading a value that was already updated
    // would give (6,5) a quarter of 0.25 instead.
    EXPECT_EQ(w.value(5, 5), 0.25f);
    EXPECT_EQ(w.value(6, 5), 0.25f);
    EXPECT_EQ(w.value(4, 5), 0.25f);
    EXPECT_EQ(w.value(7, 5), 0.25f);
    EXPECT_EQ(w.value(5, 4), 0.25f);
    EXPECT_EQ(w.value(6, 6), 0.25f);
}

TEST(Gradient, SmoothingWrapsAroundTheTorus)
{
    GradientWorld w;
    w.value(0, 0) = 1.0f;
    smoothGradients(w.world);
    // Column 319 is the west neighbour of column 0 and row 39 is the north neighbour of row 0, so
    // both edges wrap.
    EXPECT_EQ(w.value(319, 0), 0.25f);
    EXPECT_EQ(w.value(0, 39), 0.25f);
    EXPECT_EQ(w.value(1, 0), 0.25f);
    EXPECT_EQ(w.value(0, 1), 0.25f);
}

TEST(Gradient, SmoothingDropsValuesBelowTheFloor)
{
    struct Case {
        float neighbourValue; // the one non-zero neighbour of the observed site
        float expected;
    };
    // The observed site's only non-zero neighbour gives it a quarter of that value: 0.000404 / 4 =
    // 0.000101 stays, 0.00039 / 4 falls under the floor, -1 / 4 is negative and is dropped, and
    // 0.004 / 4 = 0.001 stays.
    const Case cases[] = {
        {0.000404f, 0.000101f}, // just above the floor: kept
        {0.0004f, 0.0f},        // the float nearest 0.0001 lies below it in double precision
        {0.00039f, 0.0f},
        {-1.0f, 0.0f},        // negative values vanish too
        {0.004f, 0.001f},
    };
    for (const Case& c : cases) {
        GradientWorld w;
        // (10,9) is the north neighbour of the observed site (10,10).
        w.value(10, 9) = c.neighbourValue;
        smoothGradients(w.world);
        EXPECT_FLOAT_EQ(w.value(10, 10), c.expected) << c.neighbourValue;
    }
}

TEST(Gradient, SmoothingWithoutLayersChangesNothing)
{
    // Without G_VAR rules there are no layers, and smoothing must leave both value tables empty
    // rather than allocate or index them.
    PetriTestWorld w(20);
    ASSERT_EQ(w.world.gradientLayers(), 0u);
    smoothGradients(w.world);
    EXPECT_TRUE(w.world.gradientTable().empty());
    EXPECT_TRUE(w.world.gradientNextTable().empty());
}

TEST(Gradient, EmissionFillsTheEmittingCellAndNothingElse)
{
    GradientWorld w;
    Cell& source = w.block(w.emitter(), 10, 10, 6, 5);
    // The bystander starts at column 16, right after the source's last column, so the two touch
    // but only the source is asked to emit.
    Cell& bystander = w.block(w.emitter(), 16, 10, 3, 3);
    w.value(30, 30) = 0.5f;
    w.world.requestEmission(source, 0);
    w.world.requestEmission(source, 0); // twice has the effect of once
    w.world.applyEmissions();

    int ones = 0;
    for (const Site* site : w.world.sites()) {
        if (site->owner == &source) {
            EXPECT_EQ(w.world.gradientsAt(*site)[0], 1.0f);
            EXPECT_EQ(w.world.gradientsAt(*site)[1], 0.0f);
            ++ones;
        } else if (site->owner == &bystander) {
            EXPECT_EQ(w.world.gradientsAt(*site)[0], 0.0f);
        }
    }
    // The 6 by 5 source block owns 30 sites, and every one of them must read 1 in layer 0.
    EXPECT_EQ(ones, 30);
    // Emission only writes the emitter's sites, so earlier values elsewhere survive.
    EXPECT_EQ(w.value(30, 30), 0.5f);
    EXPECT_EQ(w.value(9, 10), 0.0f);
}

TEST(Gradient, EmissionOverwritesRatherThanAdds)
{
    GradientWorld w;
    Cell& source = w.block(w.emitter(), 10, 10, 3, 3);
    w.value(11, 11) = 7.0f;
    w.value(12, 12, 1) = 0.3f;
    w.world.requestEmission(source, 0);
    w.world.requestEmission(source, 1);
    w.world.applyEmissions();
    // Emission overwrites: 7.0 becomes 1.0, not 8.0, and a second request in layer 1 applies as
    // well.
    EXPECT_EQ(w.value(11, 11), 1.0f);
    EXPECT_EQ(w.value(12, 12, 1), 1.0f);
    EXPECT_EQ(w.value(10, 10, 1), 1.0f);
}

TEST(Gradient, AfterDiffusionTheInsideOfAnEmitterKeepsItsValue)
{
    GradientWorld w;
    Cell& source = w.block(w.emitter(), 10, 10, 6, 5);
    w.world.requestEmission(source, 0);
    w.world.applyEmissions();
    // Every site of the emitter holds 1 before smoothing, so a site's result is the number of its
    // neighbours inside the cell divided by 4.
    smoothGradients(w.world);
    EXPECT_EQ(w.value(12, 12), 1.0f);   // all four neighbours are the cell's
    EXPECT_EQ(w.value(10, 12), 0.75f);  // west side borders the medium
    EXPECT_EQ(w.value(10, 10), 0.5f);   // corner
    EXPECT_EQ(w.value(9, 12), 0.25f);   // just outside
}

TEST(Gradient, GradientAtCentroidReadsTheSiteUnderTheCentroid)
{
    GradientWorld w;
    Cell& cell = w.block(w.emitter(), 10, 10, 4, 4);
    // Truncating the centroid's coordinates picks the site that gradientAtCentroid reads.
    const int col = static_cast<int>(cell.centroid().x);
    const int row = static_cast<int>(cell.centroid().y);
    w.value(col, row, 1) = 0.625f;
    EXPECT_EQ(w.world.gradientAtCentroid(cell, 1), 0.625f);
    EXPECT_EQ(cell.gradientAtCentroid(1), 0.625f);
    EXPECT_EQ(w.world.gradientAtCentroid(cell, 0), 0.0f);
    // Indices outside the layers read nothing rather than faulting.
    EXPECT_EQ(w.world.gradientAtCentroid(cell, 2), 0.0f);
    // Both a layer past the last one and a negative layer return 0.
    EXPECT_EQ(w.world.gradientAtCentroid(cell, -1), 0.0f);
}

TEST(Gradient, DirectionFollowsTheFourNeighboursOfTheCentreSite)
{
    struct Case {
        int slot; // which neighbour of the centre holds the value
        float value;
        Vec2 expected;
    };
    // The slot indexes neighbours(): 0 north, 1 east, 2 south, 3 west. The result has unit length,
    // so 0.5 and 0.2 both give length 1.
    const Case cases[] = {
        {1, 0.5f, {1.0f, 0.0f}},  // east
        {3, 0.5f, {-1.0f, 0.0f}}, // west
        {0, 0.2f, {0.0f, -1.0f}}, // north: up the screen is negative y
        {2, 0.2f, {0.0f, 1.0f}},  // south
        {1, 0.0f, {0.0f, 0.0f}},  // flat: no direction
    };
    for (const Case& c : cases) {
        GradientWorld w;
        Cell& cell = w.block(w.emitter(), 10, 10, 5, 5);
        ASSERT_NE(cell.centreSite(), nullptr);
        // Writes layer 0 at the chosen neighbour of the cell's centre site.
        w.world.gradientsAt(*w.world.neighbours(*cell.centreSite())[static_cast<std::size_t>(c.slot)])[0] = c.value;
        const Vec2 direction = w.world.gradientDirection(cell, 0);
        EXPECT_NEAR(direction.x, c.expected.x, 1e-6f) << "slot " << c.slot;
        EXPECT_NEAR(direction.y, c.expected.y, 1e-6f) << "slot " << c.slot;
    }

    GradientWorld w;
    Cell& cell = w.block(w.emitter(), 10, 10, 5, 5);
    // An east value of 0.3 and a south value of 0.4 give (0.3, 0.4), which has length 0.5 and
    // normalises to (0.6, 0.8).
    w.world.gradientsAt(*w.world.neighbours(*cell.centreSite())[1])[0] = 0.3f;
    w.world.gradientsAt(*w.world.neighbours(*cell.centreSite())[2])[0] = 0.4f;
    const Vec2 diagonal = w.world.gradientDirection(cell, 0);
    EXPECT_NEAR(diagonal.x, 0.6f, 1e-6f);
    EXPECT_NEAR(diagonal.y, 0.8f, 1e-6f);
}

TEST(Gradient, DirectionOfACellWithoutSitesIsZero)
{
    GradientWorld w;
    // A cell created directly owns no sites, so it has no centre site to read from.
    Cell& cell = w.world.createCell(10.0f, w.emitter(), w.world.cells());
    ASSERT_EQ(cell.centreSite(), nullptr);
    EXPECT_EQ(w.world.gradientDirection(cell, 0), Vec2());
}

TEST(Gradient, SmoothingMatchesTheNeighbourAverageEverywhere)
{
    // Irregular values in every layer, checked site by site against the
    // average of the four neighbours' old values, wrap-around rows and
    // columns included.
    for (const int height : {1, 2, 3, 40}) {
        PetriTestWorld w(height);
        ASSERT_EQ(w.compile("G_VAR a\nG_VAR b\nG_VAR c\n"), "");
        std::vector<std::vector<float>> before;
        for (Site* site : w.world.sites()) {
            for (std::size_t k = 0; k < 3; ++k)
                w.world.gradientsAt(*site)[k] = static_cast<float>((site->col * 31 + site->row * 17 + static_cast<int>(k) * 7) % 23) / 9.0f;
            before.emplace_back(w.world.gradientsAt(*site), w.world.gradientsAt(*site) + 3);
        }
        const auto oldValue = [&](const Site* site, std::size_t k) {
            // Indexing by col + row * width relies on sites() listing the sites in row-major
            // order, the order in which before was filled.
            return before[static_cast<std::size_t>(site->col + site->row * w.world.width())][k];
        };
        smoothGradients(w.world);
        for (const Site* site : w.world.sites())
            for (std::size_t k = 0; k < 3; ++k) {
                // The expected value adds neighbours 0 to 3 and then takes a quarter, and it is
                // compared exactly.
                const float expected = (oldValue(w.world.neighbours(*site)[0], k) + oldValue(w.world.neighbours(*site)[1], k)
                                        + oldValue(w.world.neighbours(*site)[2], k) + oldValue(w.world.neighbours(*site)[3], k))
                    * 0.25f;
                ASSERT_EQ(w.world.gradientsAt(*site)[k], expected) << "height " << height << " at " << site->col << "," << site->row;
            }
    }
}

TEST(Gradient, EmissionIntoAMissingLayerWritesNothing)
{
    // Rules without G_VARs leave the sites without layers; a stray request
    // must not write past them.
    PetriTestWorld w(20);
    // The blue state comes without any G_VAR rules, so this cell's sites have no layers at all.
    Cell& cell = w.block(w.world.blueState(), 5, 5, 3, 3);
    // Requests for layer 0 and for layer -1 must both be ignored, since neither layer exists.
    w.world.requestEmission(cell, 0);
    w.world.requestEmission(cell, -1);
    w.world.applyEmissions();
    EXPECT_TRUE(w.world.gradientTable().empty());
    EXPECT_EQ(w.world.gradientDirection(cell, 0), Vec2());
    EXPECT_EQ(w.world.gradientAtCentroid(cell, 0), 0.0f);
}
