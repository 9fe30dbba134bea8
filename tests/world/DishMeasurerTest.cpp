#include "world/DishMeasurer.h"

#include "tests/world/PetriTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

// A small dish built cell by cell, and its measures.
struct MeasureDish {
    PetriTestWorld dish;
    int blue;
    int yellow;

    MeasureDish(int width, int height) : dish(width, height)
    {
        blue = dish.world.blueState();
        yellow = dish.world.yellowState();
    }

    Cell& block(int state, int col, int row, int cols, int rows) { return dish.block(state, col, row, cols, rows); }

    MeasureSet measure(DishMeasurer::Options options = {})
    {
        DishMeasurer measurer(dish.world.width(), dish.world.height(), options);
        return measurer.measure(dish.world);
    }
};

long long boundary(const MeasureSet& set, int a, int b)
{
    for (const auto& [pair, edges] : set.boundaryLength)
        if (pair == std::make_pair(a, b))
            return edges;
    ADD_FAILURE() << "no boundary entry " << a << "|" << b;
    return -1;
}

const MeasureSet::Clusters& clustersOf(const MeasureSet& set, int state)
{
    for (const auto& [s, figures] : set.clusters)
        if (s == state)
            return figures;
    static const MeasureSet::Clusters none;
    ADD_FAILURE() << "no clusters for state " << state;
    return none;
}

// An expected optional figure: NAN stands for null.
void expectFigure(const std::optional<double>& actual, double expected, const std::string& what)
{
    if (std::isnan(expected)) {
        EXPECT_FALSE(actual.has_value()) << what << " should be null, is " << actual.value_or(0.0);
        return;
    }
    ASSERT_TRUE(actual.has_value()) << what << " is null, expected " << expected;
    EXPECT_NEAR(*actual, expected, 1e-9) << what;
}

constexpr double null = NAN;

// Scalar figures of one hand-worked dish.
struct HandCase {
    std::string name;
    int width;
    int height;
    std::function<void(MeasureDish&)> build;
    double heterotypicShare;
    double sortingIndex;
    double segregationIndex;
    long long blueYellow;
    long long blueMedium;
    double interfaceLengthScale;
    int aggregates;
    double largestShare;
    int holes;
    long long holeSites;
    double areaMean;
    double perimeterMean;
    double circularityMean;
    double aspectMean;
    double neighboursMean;
    double bulkMean;
    double interiorMean;
};

class HandWorkedDish : public testing::TestWithParam<HandCase> {};

TEST_P(HandWorkedDish, HasTheMeasuresWorkedOutByHand)
{
    const HandCase& c = GetParam();
    MeasureDish d(c.width, c.height);
    c.build(d);
    const MeasureSet set = d.measure();

    expectFigure(set.heterotypicShare, c.heterotypicShare, "heterotypic share");
    expectFigure(set.sortingIndex, c.sortingIndex, "sorting index");
    expectFigure(set.segregationIndex, c.segregationIndex, "segregation index");
    EXPECT_EQ(boundary(set, d.blue, d.yellow), c.blueYellow);
    EXPECT_EQ(boundary(set, d.blue, 0), c.blueMedium);
    expectFigure(set.interfaceLengthScale, c.interfaceLengthScale, "interface length scale");
    EXPECT_EQ(set.aggregateCount, c.aggregates);
    expectFigure(set.aggregateLargestShare, c.largestShare, "largest aggregate share");
    EXPECT_EQ(set.holeCount, c.holes);
    EXPECT_EQ(set.holeSites, c.holeSites);
    expectFigure(set.shape.areaMean, c.areaMean, "area mean");
    expectFigure(set.shape.perimeterMean, c.perimeterMean, "perimeter mean");
    expectFigure(set.shape.circularityMean, c.circularityMean, "circularity mean");
    expectFigure(set.shape.aspectMean, c.aspectMean, "aspect mean");
    expectFigure(set.neighbours.mean, c.neighboursMean, "neighbours mean");
    expectFigure(set.neighbours.bulkMean, c.bulkMean, "bulk neighbours mean");
    expectFigure(set.neighbours.interiorMean, c.interiorMean, "interior neighbours mean");
    // The first report is the motion reference: no cell has moved yet.
    ASSERT_TRUE(set.msd.referenceIteration.has_value());
    if (set.msd.all)
        EXPECT_EQ(*set.msd.all, 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandWorkedDish,
    testing::Values(
        // A lone 4 x 4 cell: no contact with a cell, so every contact ratio is
        // null; one state, so the random mix is 0 too.
        HandCase{"one_cell", 16, 16, [](MeasureDish& d) { d.block(d.blue, 3, 3, 4, 4); }, null, null, null, 0, 16,
                 null, 1, 1.0, 0, 0, 16, 16, 4 * pi * 16 / 256.0, 1.0, 0, null, null},
        // Columns 0-1 and 8-9 of a 10-wide dish meet only across the seam:
        // 2 unit edges. One cell of each state: h_rand = 1, h = 1, S = 0.
        HandCase{"two_cells_touching_across_the_wrap", 10, 8,
                 [](MeasureDish& d) {
                     d.block(d.blue, 0, 0, 2, 2);
                     d.block(d.yellow, 8, 0, 2, 2);
                 },
                 1.0, 0.0, 1.0, 2, 6, 8.0 / 2.0, 1, 1.0, 0, 0, 4, 8, 4 * pi * 4 / 64.0, 1.0, 1, null, null},
        // Four 4 x 4 cells tile an 8 x 8 torus, blue on one diagonal: every
        // contact is blue-yellow (16 edges a pair of columns or rows, 2 such
        // pairs each way) and diagonal cells meet only at corners.
        // h_rand = 1 - 4 / 12, so S = 1 - 3/2. No medium: all interior.
        HandCase{"checkerboard_of_four_cells", 8, 8,
                 [](MeasureDish& d) {
                     d.block(d.blue, 0, 0, 4, 4);
                     d.block(d.yellow, 4, 0, 4, 4);
                     d.block(d.yellow, 0, 4, 4, 4);
                     d.block(d.blue, 4, 4, 4, 4);
                 },
                 1.0, -0.5, 1.0, 32, 0, 64.0 / 32.0, 1, 1.0, 0, 0, 16, 16, 4 * pi * 16 / 256.0, 1.0, 2, 2, 2},
        // A 5 x 5 cell with its centre site left to the medium: a hole of one
        // site, 4 more membrane units.
        HandCase{"cell_with_a_medium_hole", 12, 12,
                 [](MeasureDish& d) {
                     d.block(d.blue, 3, 3, 5, 5);
                     d.dish.world.transferSite(d.dish.world.siteAt(5, 5), d.dish.world.medium());
                 },
                 null, null, null, 0, 24, null, 1, 1.0, 1, 1, 24, 24, 4 * pi * 24 / 576.0, 1.0, 0, null, null},
        // Two blue cells meeting at one corner only: two clusters of one.
        HandCase{"clusters_touching_only_at_a_corner", 10, 10,
                 [](MeasureDish& d) {
                     d.block(d.blue, 0, 0, 2, 2);
                     d.block(d.blue, 2, 2, 2, 2);
                 },
                 null, null, null, 0, 16, null, 2, 0.5, 0, 0, 4, 8, 4 * pi * 4 / 64.0, 1.0, 0, null, null},
        // A 1 x 3 cell: its inertia has one zero eigenvalue, so no aspect.
        HandCase{"straight_line_cell", 10, 10, [](MeasureDish& d) { d.block(d.blue, 2, 2, 3, 1); }, null, null, null,
                 0, 8, null, 1, 1.0, 0, 0, 3, 8, 4 * pi * 3 / 64.0, null, 0, null, null}),
    [](const testing::TestParamInfo<HandCase>& info) { return info.param.name; });

TEST(DishMeasurer, ClustersPerStateFollowEdgeContactWithinTheState)
{
    MeasureDish d(16, 16);
    d.block(d.blue, 0, 0, 2, 2);
    d.block(d.blue, 2, 2, 2, 2); // corner contact with the first only
    d.block(d.blue, 2, 0, 2, 2); // edges with both: joins them
    d.block(d.yellow, 8, 8, 2, 2);
    d.block(d.blue, 12, 12, 2, 2); // alone
    const MeasureSet set = d.measure();
    const MeasureSet::Clusters& blue = clustersOf(set, d.blue);
    EXPECT_EQ(blue.count, 2);
    EXPECT_EQ(blue.largest, 3);
    expectFigure(blue.meanSize, 2.0, "blue mean size");
    expectFigure(blue.weightedMeanSize, 10.0 / 4.0, "blue weighted mean size");
    const MeasureSet::Clusters& yellow = clustersOf(set, d.yellow);
    EXPECT_EQ(yellow.count, 1);
    EXPECT_EQ(yellow.largest, 1);
    EXPECT_EQ(set.aggregateCount, 3);
    expectFigure(set.aggregateLargestShare, 3.0 / 5.0, "largest aggregate share");
}

// Two cells, one stripe each: phi = +1 on columns 0-3, -1 on 4-7 of an 8 x 8
// torus, so C(rx, ry) = 1 - |rx| / 2 and mu = 0. Bin 1 holds (+-1, 0),
// (0, +-1), (+-1, +-1): C_1 = 5/8; bin 2 holds twelve displacements, C_2 = 4/12;
// bin 3 sixteen, C_3 = 1/16; bin 4 twenty-two, C_4 = -7/22. The structure
// factor of a square wave of period 8 lives at n = +-1 and +-3 along x, with
// weights 1/sin^2(pi n / 8).
TEST(DishMeasurer, TwoStripesHaveTheKnownCorrelationCrossingsAndStructureLength)
{
    MeasureDish d(8, 8);
    d.block(d.blue, 0, 0, 4, 8);
    d.block(d.yellow, 4, 0, 4, 8);
    const MeasureSet set = d.measure();
    EXPECT_EQ(set.contrastA, d.blue);
    EXPECT_EQ(set.contrastB, d.yellow);
    const auto& g = set.correlation.g;
    ASSERT_EQ(g.size(), 5u);
    const double expected[] = {1.0, 5.0 / 8.0, 4.0 / 12.0, 1.0 / 16.0, -7.0 / 22.0};
    for (std::size_t b = 0; b < 5; ++b)
        expectFigure(g[b], expected[b], "g_" + std::to_string(b));
    const double e = 1.0 / std::exp(1.0);
    expectFigure(set.correlation.xiE, 1.0 + (5.0 / 8.0 - e) / (5.0 / 8.0 - 4.0 / 12.0), "xi_e");
    expectFigure(set.correlation.xi0, 3.0 + (1.0 / 16.0) / (1.0 / 16.0 + 7.0 / 22.0), "xi_0");
    const double a = 1.0 / std::pow(std::sin(pi / 8.0), 2);
    const double b = 1.0 / std::pow(std::sin(3.0 * pi / 8.0), 2);
    const double k1 = (pi / 4.0) * (a + 3.0 * b) / (a + b);
    expectFigure(set.correlation.structureLength, 2.0 * pi / k1, "structure length");
    // 64 sites of the pair over 16 blue-yellow edges (8 inside, 8 across the seam).
    expectFigure(set.interfaceLengthScale, 4.0, "interface length scale");
}

TEST(DishMeasurer, OneStateAndEmptyDishesGiveNullWhereTheDefinitionDivides)
{
    MeasureDish oneState(16, 16);
    oneState.block(oneState.blue, 0, 0, 4, 4);
    oneState.block(oneState.blue, 4, 0, 4, 4);
    const MeasureSet set = oneState.measure();
    expectFigure(set.heterotypicShare, 0.0, "heterotypic share");
    expectFigure(set.sortingIndex, null, "sorting index (random mix 0)");
    expectFigure(set.segregationIndex, 0.0, "segregation index");
    ASSERT_TRUE(set.correlation.mu.has_value());
    EXPECT_EQ(std::abs(*set.correlation.mu), 1.0);
    expectFigure(set.correlation.xiE, null, "xi_e (mu^2 = 1)");
    expectFigure(set.correlation.xi0, null, "xi_0 (mu^2 = 1)");
    expectFigure(set.correlation.structureLength, null, "structure length (no contrast)");
    expectFigure(set.interfaceLengthScale, null, "interface length scale (no blue-yellow edge)");

    MeasureDish empty(16, 16);
    const MeasureSet none = empty.measure();
    expectFigure(none.heterotypicShare, null, "heterotypic share");
    expectFigure(none.sortingIndex, null, "sorting index");
    expectFigure(none.segregationIndex, null, "segregation index");
    expectFigure(none.correlation.mu, null, "mu");
    expectFigure(none.aggregateLargestShare, null, "largest aggregate share");
    expectFigure(none.shape.areaMean, null, "area mean");
    expectFigure(none.neighbours.mean, null, "neighbours mean");
    expectFigure(none.msd.all, null, "msd");
    EXPECT_EQ(none.holeCount, 0);
}

// A random mix of many cells: h close to h_rand, so S close to 0 - but
// defined; with the mix's two states the random share is 1/2 or more.
TEST(DishMeasurer, ARandomMixHasASortingIndexNearZero)
{
    MeasureDish d(32, 32);
    // Cells of 2 x 2 on a checker of states whose pattern is scrambled by a
    // fixed sequence, so that like and unlike contacts are balanced.
    const int pattern[] = {0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 1};
    int k = 0;
    for (int row = 0; row < 32; row += 2)
        for (int col = 0; col < 32; col += 2)
            d.block(pattern[(k++ * 7 + row) % 16] ? d.blue : d.yellow, col, row, 2, 2);
    const MeasureSet set = d.measure();
    ASSERT_TRUE(set.sortingIndex.has_value());
    EXPECT_LT(std::abs(*set.sortingIndex), 0.25);
    ASSERT_TRUE(set.heterotypicShare.has_value());
    EXPECT_GT(*set.heterotypicShare, 0.3);
}

TEST(DishMeasurer, MotionIsMeasuredFromTheReferenceAcrossTheWrapAndLeavesLaterCellsOut)
{
    MeasureDish d(10, 10);
    Cell& mover = d.block(d.blue, 0, 0, 1, 1);
    DishMeasurer::Options options;
    options.msdFrom = 1;
    DishMeasurer measurer(10, 10, options);
    d.dish.world.setIteration(0);
    const MeasureSet before = measurer.measure(d.dish.world);
    EXPECT_FALSE(before.msd.referenceIteration.has_value());
    EXPECT_FALSE(before.msd.all.has_value());

    d.dish.world.setIteration(1);
    const MeasureSet reference = measurer.measure(d.dish.world);
    ASSERT_TRUE(reference.msd.referenceIteration.has_value());
    EXPECT_EQ(*reference.msd.referenceIteration, 1);
    expectFigure(reference.msd.all, 0.0, "msd at the reference");

    // Step left across the seam, twice: unwrapped displacement -2.
    for (const int col : {9, 8}) {
        d.dish.world.transferSite(d.dish.world.siteAt(col, 0), mover);
        d.dish.world.transferSite(d.dish.world.siteAt(col + 1 == 10 ? 0 : col + 1, 0), d.dish.world.medium());
    }
    d.block(d.yellow, 4, 4, 1, 1); // born after the reference
    d.dish.world.setIteration(2);
    const MeasureSet later = measurer.measure(d.dish.world);
    expectFigure(later.msd.all, 4.0, "msd");
    expectFigure(later.msd.driftCorrected, 0.0, "drift-corrected msd of one cell");
    ASSERT_EQ(later.msd.byState.count(d.blue), 1u);
    EXPECT_DOUBLE_EQ(later.msd.byState.at(d.blue), 4.0);
    EXPECT_EQ(later.msd.byState.count(d.yellow), 0u);
}

} // namespace
