/*
 * Tests the presumed frame, which is each cell's guess of where it sits on the field. The frame is
 * an orientation in degrees, a per-axis scale and a location; it maps lattice sites to field
 * positions (fieldX, fieldY), and those positions choose the field zone a site reads. The tests
 * build small worlds through FrameWorld and call settle() so that edge sites exist. They set frame
 * values by hand, call one Petri step (mapping, relaxing, scale adjusting, moving or aligning) and
 * check the resulting numbers against worked cases.
 */
#include "PetriTestWorld.h"
#include "world/FrameMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace {

// Declares the Tissue state that the constructor looks up; compile() returning an empty string
// means the text compiled without error.
const char* const fieldRules = "V_VAR v\nSTATE Tissue\n";

// A PetriTestWorld with the Tissue state compiled in, plus helpers for settling the lattice and
// for marking cells as field-active.
struct FrameWorld : PetriTestWorld {
    FrameWorld() : PetriTestWorld(80)
    {
        EXPECT_EQ(compile(fieldRules), "");
        tissue = world.rules().stateIndex("Tissue");
    }

    void settle()
    {
        // Borders must be marked and membranes rebuilt before the frame tests read a cell's edge
        // sites; the lattice-changed flag is then cleared so the setup itself does not count as a
        // change.
        markAllBorders();
        world.rebuildMembranes();
        world.setLatticeChanged(false);
    }

    Cell& fieldActive(int col, int row, int cols, int rows)
    {
        Cell& cell = block(tissue, col, row, cols, rows);
        // Only cells with this flag set take part in alignPresumedPositions, as
        // AlignmentIgnoresCellsThatAreNotFieldActive shows.
        cell.variables()[FIELD_ACTIVE_FLAG] = 1.0f;
        return cell;
    }

    int tissue = 0;
};

// Where a cell's frame puts a site's corner on the field.
Vec2 fieldPositionThrough(const Petri& world, const Cell& cell, const Site& site)
{
    // Takes the shortest torus offset from the centroid to the site's corner, turns it by the
    // frame's orientation, divides each axis by the frame's scale and adds the frame's location.
    // For example, corner (101, 40) with centroid (100.5, 40.5), orientation 0, scale 1 and
    // location (159, 159) gives (159.5, 158.5).
    const Vec2 d = rotated(world.torusDelta(Vec2(static_cast<float>(site.col), static_cast<float>(site.row)), cell.centroid()),
                           cell.ppOrientation());
    return Vec2(d.x / cell.ppScale().x + cell.ppLocation().x, d.y / cell.ppScale().y + cell.ppLocation().y);
}

void expectNear(Vec2 actual, Vec2 expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

} // namespace

TEST(PresumedFrame, EdgeSitesMapThroughTheFrame)
{
    struct Case {
        float orientation;
        Vec2 scale;
        Vec2 location;
        Vec2 centroid;
        // Each expected value is that trace. At 90° the offset (0.5, -0.5) turns to (0.5, 0.5).
        // With scale (2, 0.5) it becomes (0.25, -1). At 180° it becomes (-0.5, 0.5).
        Vec2 expected; // field position of site (101, 40)
    };
    const Case cases[] = {
        {0.0f, {1.0f, 1.0f}, {159.0f, 159.0f}, {100.5f, 40.5f}, {159.5f, 158.5f}},
        {90.0f, {1.0f, 1.0f}, {159.0f, 159.0f}, {100.5f, 40.5f}, {159.5f, 159.5f}},
        {0.0f, {2.0f, 0.5f}, {159.0f, 159.0f}, {100.5f, 40.5f}, {159.25f, 158.0f}},
        {0.0f, {1.0f, 1.0f}, {10.0f, 20.0f}, {100.5f, 40.5f}, {10.5f, 19.5f}},
        {180.0f, {1.0f, 1.0f}, {159.0f, 159.0f}, {100.5f, 40.5f}, {158.5f, 159.5f}},
        // The offset is taken the short way round the torus.
        {0.0f, {1.0f, 1.0f}, {159.0f, 159.0f}, {420.5f - 320.0f, 40.5f}, {159.5f, 158.5f}},
    };
    for (const Case& c : cases) {
        FrameWorld w;
        // A 2 x 1 block, so site (101, 40) is an edge site whose corner lies half a cell right of
        // and above the centroid.
        Cell& cell = w.block(w.tissue, 100, 40, 2, 1);
        w.settle();
        cell.setCentroid(c.centroid);
        cell.setPpOrientation(c.orientation);
        cell.setPpScale(c.scale);
        cell.setPpLocation(c.location);
        // Writes fieldX and fieldY on the cell's sites; nothing is read until this call.
        w.world.updateFieldFrame(cell);
        const Site& site = w.world.siteAt(101, 40);
        expectNear(Vec2(site.fieldX, site.fieldY), c.expected, 1e-4f, "orientation " + std::to_string(c.orientation));
    }
}

TEST(PresumedFrame, FrameMapsAcrossTheWrap)
{
    FrameWorld w;
    Cell& cell = w.block(w.tissue, 319, 5, 1, 1);
    // Gives the cell column 0 as well, so its two sites straddle the wrap seam.
    w.world.transferSite(w.world.siteAt(0, 5), cell);
    w.settle();
    cell.setCentroid(Vec2(319.5f, 5.5f));
    cell.setPpLocation(Vec2(50.0f, 50.0f));
    w.world.updateFieldFrame(cell);
    const Site& wrapped = w.world.siteAt(0, 5);
    // From centroid 319.5 to column 0 the short offset is +0.5, not -319.5, so the site lands just
    // beside the location at (50.5, 49.5).
    expectNear(Vec2(wrapped.fieldX, wrapped.fieldY), Vec2(50.5f, 49.5f), 1e-4f, "across the wrap");
}

TEST(PresumedFrame, ZoneInFrameReadsTheFieldUnderTheMappedSite)
{
    FrameWorld w;
    Cell& cell = w.block(w.tissue, 100, 40, 2, 1);
    w.settle();
    cell.setCentroid(Vec2(100.5f, 40.5f));
    cell.setPpLocation(Vec2(159.0f, 159.0f));
    // Zones are indexed [row][col]. At orientation 0 the site maps to (159.5, 158.5), which falls
    // in the cell of row 158 and column 159. At 90° it maps to (159.5, 159.5), which falls in row
    // 159.
    w.field.zones[158][159] = 3;
    w.field.zones[159][159] = 4;
    const Site& site = w.world.siteAt(101, 40);
    // zoneInFrame maps through the current frame itself, since updateFieldFrame is never called
    // here.
    EXPECT_EQ(w.world.zoneInFrame(cell, site), 3);
    cell.setPpOrientation(90.0f);
    EXPECT_EQ(w.world.zoneInFrame(cell, site), 4);
    // Off the field there is no zone.
    cell.setPpLocation(Vec2(319.6f, 0.0f));
    // Location (319.6, 0) puts the site at (320.1, -0.5), and location (-5, 100) puts it at (-4.5,
    // 99.5); both are outside the zone grid, so zone 0 comes back.
    EXPECT_EQ(w.world.zoneInFrame(cell, site), 0);
    cell.setPpLocation(Vec2(-5.0f, 100.0f));
    EXPECT_EQ(w.world.zoneInFrame(cell, site), 0);
}

TEST(PresumedFrame, CountEdgeSitesInZone)
{
    FrameWorld w;
    // Columns 0 to 158 of every row are zone 1, and the rest stay zone 0.
    for (int row = 0; row <= w.field.lastRow; ++row)
        for (int col = 0; col < 159; ++col)
            w.field.zones[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = 1;
    Cell& cell = w.block(w.tissue, 20, 20, 6, 6);
    w.settle();
    // A 6 x 6 cell mapped around x = 159 has edge sites on both sides of the zone boundary. The
    // two counts must then be non-zero and add up to all edge sites.
    cell.setPpLocation(Vec2(159.0f, 159.0f));
    // The count is reached both through the Cell and through the Petri to check that the two
    // agree.
    const int inOne = cell.countEdgeSitesInZone(1);
    const int inZero = w.world.countEdgeSitesInZone(cell, 0);
    EXPECT_EQ(inOne + inZero, static_cast<int>(cell.edgeSites().size()));
    EXPECT_GT(inOne, 0);
    EXPECT_GT(inZero, 0);
    EXPECT_EQ(w.world.countEdgeSitesInZone(cell, 2), 0);
    // Moved far left, every edge site lies in zone 1.
    cell.setPpLocation(Vec2(50.0f, 159.0f));
    EXPECT_EQ(w.world.countEdgeSitesInZone(cell, 1), static_cast<int>(cell.edgeSites().size()));
}

TEST(PresumedFrame, TouchingObstructedSeesDirectNeighboursOnly)
{
    FrameWorld w;
    Cell& cell = w.block(w.tissue, 20, 20, 4, 4);
    // The wall shares the cell's right side, so the two are face-adjacent.
    Cell& wall = w.block(w.world.obstructionState(), 24, 20, 2, 4);
    Cell& far = w.block(w.tissue, 40, 40, 4, 4);
    Cell& diagonal = w.block(w.tissue, 60, 20, 4, 4);
    // This block meets diagonal only at the corner between (63, 23) and (64, 24), so only diagonal
    // neighbours would see it.
    w.block(w.world.obstructionState(), 64, 24, 2, 2); // touches only a corner
    w.settle();
    // touchingObstructed is read after updateFieldFrame for each cell, so that call is where the
    // flag gets set.
    w.world.updateFieldFrame(cell);
    w.world.updateFieldFrame(far);
    w.world.updateFieldFrame(diagonal);
    w.world.updateFieldFrame(wall);
    EXPECT_TRUE(cell.touchingObstructed());
    EXPECT_FALSE(far.touchingObstructed());
    EXPECT_FALSE(diagonal.touchingObstructed());
    // An obstruction cell's own edge sites border its own state.
    EXPECT_TRUE(wall.touchingObstructed());
    // Cleared again when the wall is gone.
    w.world.removeCell(wall);
    w.settle();
    // Without a fresh updateFieldFrame after removal and settling, the flag would still hold its
    // old value.
    w.world.updateFieldFrame(cell);
    EXPECT_FALSE(cell.touchingObstructed());
}

TEST(PresumedFrame, RelaxScaleMovesATenthOfAPercentTowardsEven)
{
    struct Case {
        Vec2 before, after;
    };
    // Each axis moves towards the other by 0.001 times their difference, so the sum stays the
    // same. For (0.01, 3.01) the difference is 3, the step is 0.003, and the result is (0.013,
    // 3.007). Equal axes do not move.
    const Case cases[] = {
        {{2.0f, 1.0f}, {1.999f, 1.001f}},
        {{1.0f, 2.0f}, {1.001f, 1.999f}},
        {{1.5f, 1.5f}, {1.5f, 1.5f}},
        {{0.01f, 3.01f}, {0.013f, 3.007f}},
    };
    for (const Case& c : cases) {
        FrameWorld w;
        Cell& cell = w.block(w.tissue, 10, 10, 3, 3);
        cell.setPpScale(c.before);
        w.world.relaxScale();
        EXPECT_FLOAT_EQ(cell.ppScale().x, c.after.x);
        EXPECT_FLOAT_EQ(cell.ppScale().y, c.after.y);
    }
}

TEST(PresumedFrame, ScaleAdjustGrowsTheAxisThatSticksOut)
{
    struct Case {
        Vec2 outside, inside;
        float orientation;
        Vec2 scale;
    };
    // With adjust 0.1, the axis along which the gathered outside vector points grows by 0.1, and
    // the axis of the inside vector shrinks by 0.1. The sign is ignored. At 90° the vectors are
    // read in the turned frame, so x becomes y. Equal outside and inside cancel.
    const Case cases[] = {
        {{3.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, {1.1f, 1.0f}},  // out along x
        {{0.0f, -2.0f}, {0.0f, 0.0f}, 0.0f, {1.0f, 1.1f}}, // out along y, sign does not matter
        {{3.0f, 0.0f}, {0.0f, 0.0f}, 90.0f, {1.0f, 1.1f}}, // the frame's turn moves it to y
        {{0.0f, 0.0f}, {5.0f, 0.0f}, 0.0f, {0.9f, 1.0f}},  // inside along x shrinks x
        {{1.0f, 0.0f}, {1.0f, 0.0f}, 0.0f, {1.0f, 1.0f}},  // both cancel
    };
    for (const Case& c : cases) {
        FrameWorld w;
        Cell& cell = w.block(w.tissue, 10, 10, 3, 3);
        cell.setScaleOutside(c.outside);
        cell.setScaleInside(c.inside);
        cell.setScaleAdjust(0.1f);
        cell.setPpOrientation(c.orientation);
        w.world.applyScaleAdjust();
        expectNear(cell.ppScale(), c.scale, 1e-4f, "outside " + std::to_string(c.outside.x) + "," + std::to_string(c.outside.y));
        // After applying, the outside vector is left at unit length, or at zero when it was zero.
        EXPECT_NEAR(length(cell.scaleOutside()), c.outside.isZero() ? 0.0f : 1.0f, 1e-5f);
    }
    // Nothing gathered, nothing changes, whatever the amount.
    FrameWorld w;
    Cell& idle = w.block(w.tissue, 10, 10, 3, 3);
    idle.setScaleAdjust(5.0f);
    w.world.applyScaleAdjust();
    // With zero outside and inside vectors, even an adjust of 5 leaves the default scale (1, 1).
    EXPECT_EQ(idle.ppScale(), Vec2(1.0f, 1.0f));
}

TEST(PresumedFrame, LocationMovesAlongTheChosenVector)
{
    struct Case {
        int moveVector;
        VectorValue v;
        float orientation;
        Vec2 scale;
        Vec2 moved;
    };
    // VectorValue reads {x, y, offset_angle, force, translation}. The move uses only the direction
    // of (x, y), turned by the frame's orientation, times translation, times the scale of the axis
    // it then lies on. For example, (1, 0) at 90° becomes (0, 1), times 1, times y scale 3, which
    // gives (0, 3). Case 4 shows that a length of 4 is ignored and a translation of -1 reverses
    // the move.
    const Case cases[] = {
        {0, {0.0f, 3.0f, 0.0f, 0.0f, 2.0f}, 0.0f, {1.5f, 1.5f}, {0.0f, 3.0f}},
        {0, {0.0f, 3.0f, 45.0f, 0.0f, 2.0f}, 0.0f, {1.5f, 1.5f}, {0.0f, 3.0f}}, // offset angle ignored
        {0, {1.0f, 0.0f, 0.0f, 0.0f, 1.0f}, 90.0f, {2.0f, 3.0f}, {0.0f, 3.0f}},
        {0, {4.0f, 0.0f, 0.0f, 0.0f, -1.0f}, 0.0f, {1.0f, 1.0f}, {-1.0f, 0.0f}},
        {-1, {1.0f, 0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, {1.0f, 1.0f}, {0.0f, 0.0f}}, // no vector chosen
        {0, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, {1.0f, 1.0f}, {0.0f, 0.0f}},  // no translation
        {0, {0.0f, 0.0f, 0.0f, 0.0f, 3.0f}, 0.0f, {1.0f, 1.0f}, {0.0f, 0.0f}},  // no direction
    };
    for (const Case& c : cases) {
        FrameWorld w;
        Cell& cell = w.block(w.tissue, 10, 10, 3, 3);
        cell.setPpLocation(Vec2(100.0f, 100.0f));
        cell.setPpOrientation(c.orientation);
        cell.setPpScale(c.scale);
        // -1 means no vector is chosen, and the location stays put.
        cell.setPpMoveVector(c.moveVector);
        cell.vectors()[0] = c.v;
        w.world.applyLocationMove();
        expectNear(cell.ppLocation() - Vec2(100.0f, 100.0f), c.moved, 1e-4f,
                   "vector " + std::to_string(c.v.x) + "," + std::to_string(c.v.y));
    }
}

TEST(PresumedFrame, AlignmentLeavesAnAgreeingTissueAlone)
{
    FrameWorld w;
    Cell& left = w.fieldActive(20, 20, 5, 5);
    Cell& right = w.fieldActive(25, 20, 5, 5);
    w.settle();
    // Frames that agree: same turn and scale, locations as far apart as the centroids.
    left.setPpLocation(Vec2(100.0f, 100.0f));
    // The locations are exactly as far apart as the centroids, so the two frames map shared edges
    // to the same place and alignment has nothing to correct.
    right.setPpLocation(left.ppLocation() + (right.centroid() - left.centroid()));
    w.world.updateFieldFrame(left);
    w.world.updateFieldFrame(right);
    w.world.alignPresumedPositions();
    EXPECT_EQ(left.ppLocation(), Vec2(100.0f, 100.0f));
    EXPECT_EQ(right.ppLocation(), left.ppLocation() + (right.centroid() - left.centroid()));
    EXPECT_EQ(left.ppOrientation(), 0.0f);
    EXPECT_EQ(right.ppOrientation(), 0.0f);
    EXPECT_EQ(left.ppScale(), Vec2(1.0f, 1.0f));
}

TEST(PresumedFrame, AlignmentIgnoresCellsThatAreNotFieldActive)
{
    FrameWorld w;
    Cell& left = w.block(w.tissue, 20, 20, 5, 5);
    Cell& right = w.fieldActive(25, 20, 5, 5);
    w.settle();
    left.setPpScale(Vec2(3.0f, 3.0f));
    left.setPpOrientation(90.0f);
    left.setPpLocation(Vec2(10.0f, 10.0f));
    right.setPpLocation(Vec2(200.0f, 30.0f));
    w.world.updateFieldFrame(left);
    w.world.updateFieldFrame(right);
    w.world.alignPresumedPositions();
    EXPECT_EQ(left.ppScale(), Vec2(3.0f, 3.0f));
    EXPECT_EQ(left.ppOrientation(), 90.0f);
    EXPECT_EQ(left.ppLocation(), Vec2(10.0f, 10.0f));
    // The active cell has no active neighbour to agree with.
    EXPECT_EQ(right.ppScale(), Vec2(1.0f, 1.0f));
    EXPECT_EQ(right.ppOrientation(), 0.0f);
    EXPECT_EQ(right.ppLocation(), Vec2(200.0f, 30.0f));
}

TEST(PresumedFrame, AlignmentPullsScalesTogether)
{
    FrameWorld w;
    Cell& left = w.fieldActive(20, 20, 5, 5);
    Cell& right = w.fieldActive(25, 20, 5, 5);
    w.settle();
    left.setPpScale(Vec2(2.0f, 2.0f));
    w.world.updateFieldFrame(left);
    w.world.updateFieldFrame(right);
    w.world.alignPresumedPositions();
    // Whichever goes first moves 15 % towards the other, which then moves
    // 15 % towards the new value.
    const bool leftFirst = std::fabs(left.ppScale().x - 1.85f) < 1e-5f;
    if (leftFirst) {
        EXPECT_NEAR(right.ppScale().x, 1.1275f, 1e-5f);
    } else {
        EXPECT_NEAR(right.ppScale().x, 1.15f, 1e-5f);
        EXPECT_NEAR(left.ppScale().x, 1.8725f, 1e-5f);
    }
    // Both axes of each scale stay equal, so alignment pulls a scale as a whole.
    EXPECT_EQ(left.ppScale().x, left.ppScale().y);
    EXPECT_EQ(right.ppScale().x, right.ppScale().y);
}

TEST(PresumedFrame, RepeatedAlignmentBringsDisagreeingFramesTogether)
{
    FrameWorld w;
    Cell& left = w.fieldActive(20, 20, 6, 6);
    Cell& right = w.fieldActive(26, 20, 6, 6);
    w.settle();
    left.setPpLocation(Vec2(100.0f, 100.0f));
    // Shifted by (4, -3) and turned 60° away from agreement with left.
    right.setPpLocation(left.ppLocation() + (right.centroid() - left.centroid()) + Vec2(4.0f, -3.0f));
    right.setPpOrientation(60.0f);
    w.world.updateFieldFrame(left);
    w.world.updateFieldFrame(right);

    const auto disagreement = [&] {
        // How far the left frame would put the right cell's edge sites from
        // where the right frame puts them.
        float sum = 0.0f;
        for (const Site* site : right.edgeSites()) {
            const Vec2 inLeft = fieldPositionThrough(w.world, left, *site);
            sum += std::fabs(inLeft.x - site->fieldX) + std::fabs(inLeft.y - site->fieldY);
        }
        return sum;
    };
    const float before = disagreement();
    // The turn difference is taken as a raw difference; after alignment it is folded to the
    // shorter way round the circle.
    const float turnBefore = std::fabs(right.ppOrientation() - left.ppOrientation());
    for (int i = 0; i < 60; ++i)
        w.world.alignPresumedPositions();
    EXPECT_LT(disagreement(), before * 0.5f);
    float turnAfter = std::fabs(right.ppOrientation() - left.ppOrientation());
    turnAfter = std::min(turnAfter, 360.0f - turnAfter);
    EXPECT_LT(turnAfter, turnBefore);
}

TEST(PresumedFrame, IterationAlignsOnlyWithUseField)
{
    for (const bool useField : {false, true}) {
        FrameWorld w;
        Cell& left = w.fieldActive(20, 20, 5, 5);
        Cell& right = w.fieldActive(25, 20, 5, 5);
        w.settle();
        left.setPpScale(Vec2(2.0f, 2.0f));
        // The scale variables are set equal to each cell's ppScale before the iteration.
        left.variables()[PP_SCALED_WIDTH] = 2.0f;
        left.variables()[PP_SCALED_HEIGHT] = 2.0f;
        right.variables()[PP_SCALED_WIDTH] = 1.0f;
        right.variables()[PP_SCALED_HEIGHT] = 1.0f;
        w.settings.useField = useField;
        w.world.setTemperature(0.0f);
        w.setAllAdhesions(0.0f);
        std::ostringstream debug;
        w.world.iterate(debug);
        // Without useField the scales stay at 2 and 1. With it, each moves more than 0.1 towards
        // the other, so alignment runs inside iterate only when useField is set.
        EXPECT_EQ(left.ppScale().x < 1.9f, useField) << "use field " << useField;
        EXPECT_EQ(right.ppScale().x > 1.1f, useField) << "use field " << useField;
    }
}
