#include "PetriTestWorld.h"

#include "world/CellGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Sites {
    const char* name;
    // Sites as (column, row) on a 20 x 16 lattice.
    std::vector<std::pair<int, int>> sites;
    float x;
    float y;
    // Membrane units with the medium, in the 4-neighbourhood.
    int perimeter;
};

void PrintTo(const Sites& c, std::ostream* out) { *out << c.name; }

class CellGeometryCase : public ::testing::TestWithParam<Sites> {};

} // namespace

// The centroid is the mean of the site centres, taken across the lattice's
// edges the short way round; the perimeter counts membrane units, on a
// lattice whose boundary marks were never set (as after a placement).
TEST_P(CellGeometryCase, CentroidIsTheMeanOfSiteCentresOnTheTorus)
{
    const Sites& c = GetParam();
    PetriTestWorld test(20, 16);
    Cell& cell = test.world.createCell(1.0f, test.world.blueState(), test.world.cells());
    for (const auto& [col, row] : c.sites)
        test.world.transferSite(test.world.siteAt(col, row), cell);
    const std::vector<Vec2> centroids = CellGeometry::siteCentroids(test.world);
    ASSERT_EQ(centroids.size(), 1u);
    EXPECT_FLOAT_EQ(centroids[0].x, c.x);
    EXPECT_FLOAT_EQ(centroids[0].y, c.y);
    EXPECT_EQ(CellGeometry::perimeters(test.world), std::vector<int>{c.perimeter});
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CellGeometryCase,
    ::testing::Values(Sites{"OneSite", {{3, 4}}, 3.5f, 4.5f, 4},
                      Sites{"Square", {{5, 5}, {6, 5}, {5, 6}, {6, 6}}, 6.0f, 6.0f, 8},
                      // Columns 19 and 0: the centre lies on the edge between them.
                      Sites{"OverTheLeftEdge", {{19, 8}, {0, 8}}, 0.0f, 8.5f, 6},
                      Sites{"OverTheTopEdge", {{4, 15}, {4, 0}, {4, 1}}, 4.5f, 0.5f, 8},
                      Sites{"OverBothEdges", {{19, 15}, {0, 15}, {19, 0}, {0, 0}}, 0.0f, 0.0f, 8}),
    [](const ::testing::TestParamInfo<Sites>& info) { return std::string(info.param.name); });
