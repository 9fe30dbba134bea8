#include "world/CellGeometry.h"

#include "tests/world/PetriTestWorld.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct GeometryCase {
    const char* name;
    // Sites of the one cell, as (col, row), on a 10 x 8 lattice.
    std::vector<std::pair<int, int>> sites;
    double x;
    double y;
    int perimeter;
};

class CellGeometryOfOneCell : public testing::TestWithParam<GeometryCase> {};

TEST_P(CellGeometryOfOneCell, GivesTheTorusMeanOfSiteCentresAndTheMembraneUnits)
{
    const GeometryCase& c = GetParam();
    PetriTestWorld dish(10, 8);
    Cell& cell = dish.world.createCell(1.0f, dish.world.blueState(), dish.world.cells());
    for (const auto& [col, row] : c.sites)
        dish.world.transferSite(dish.world.siteAt(col, row), cell);

    const CellGeometry geometry(dish.world);
    ASSERT_EQ(geometry.places().size(), 1u);
    const CellPlace& place = geometry.places()[0];
    EXPECT_EQ(place.cell, &cell);
    EXPECT_EQ(place.area, static_cast<int>(c.sites.size()));
    EXPECT_DOUBLE_EQ(place.x, c.x);
    EXPECT_DOUBLE_EQ(place.y, c.y);
    EXPECT_EQ(place.perimeter, c.perimeter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CellGeometryOfOneCell,
    testing::Values(
        GeometryCase{"single_site", {{3, 2}}, 3.5, 2.5, 4},
        GeometryCase{"square_inside", {{2, 2}, {3, 2}, {2, 3}, {3, 3}}, 3.0, 3.0, 8},
        // Columns 9 and 0: the centre lies on the seam, at x = 0 (not 5).
        GeometryCase{"pair_across_the_side_seam", {{9, 4}, {0, 4}}, 0.0, 4.5, 6},
        // Rows 7 and 0 and 1: reference row 0 (first in row-major order),
        // offsets 0, +1, -1, mean 0.
        GeometryCase{"column_across_the_top_seam", {{5, 0}, {5, 1}, {5, 7}}, 5.5, 0.5, 8},
        // Three sites on a 10-wide row: offsets from column 0 are 0, +1 and
        // wrap(9 - 0) = -1, so the mean is the reference itself.
        GeometryCase{"row_in_the_corner", {{0, 0}, {1, 0}, {9, 0}}, 0.5, 0.5, 8}),
    [](const testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

TEST(CellGeometry, MinimalImageFollowsTheFloorDefinition)
{
    struct Row {
        double d;
        double side;
        double wrapped;
    };
    const Row rows[] = {{0.0, 10.0, 0.0}, {4.0, 10.0, 4.0}, {5.0, 10.0, -5.0}, {-5.0, 10.0, -5.0},
                        {6.0, 10.0, -4.0}, {-6.0, 10.0, 4.0}, {9.5, 10.0, -0.5}, {-9.5, 10.0, 0.5}};
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(CellGeometry::minimalImage(row.d, row.side), row.wrapped) << row.d;
}

TEST(CellGeometry, KnowsNeighbouringCellsByTagAndCountsTheirSharedEdgesInBothPerimeters)
{
    PetriTestWorld dish(10, 8);
    Cell& left = dish.block(dish.world.blueState(), 0, 0, 2, 2);
    Cell& right = dish.block(dish.world.yellowState(), 2, 0, 2, 2);
    const CellGeometry geometry(dish.world);
    ASSERT_EQ(geometry.places().size(), 2u);
    EXPECT_EQ(geometry.indexOfTag(left.tag()), 0);
    EXPECT_EQ(geometry.indexOfTag(right.tag()), 1);
    EXPECT_EQ(geometry.indexOfTag(dish.world.medium().tag()), -1);
    EXPECT_EQ(geometry.places()[0].perimeter, 8);
    EXPECT_EQ(geometry.places()[1].perimeter, 8);
    // A 2 x 2 block: offsets +-0.5 on each axis, four sites.
    EXPECT_DOUBLE_EQ(geometry.places()[0].inertiaXX, 1.0);
    EXPECT_DOUBLE_EQ(geometry.places()[0].inertiaYY, 1.0);
    EXPECT_DOUBLE_EQ(geometry.places()[0].inertiaXY, 0.0);
}

} // namespace
