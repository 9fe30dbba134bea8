// The cell lists of one frame, checked vertex by vertex: which squares,
// lines and pieces the site pass emits and in which colours.

#include "DishFixture.h"

#include "world/DishPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace {

const sf::Color sideLine(DishPalette::sideLine.r, DishPalette::sideLine.g, DishPalette::sideLine.b);
const sf::Color selectedRed(255, 55, 55, 240);
const sf::Color transparent(0, 0, 0, 0);

sf::Color colourOf(Rgba c) { return sf::Color(c.r, c.g, c.b, c.a); }

sf::Color borderOf(const Cell& cell)
{
    const Rgba o = cell.outlineColour();
    return sf::Color(static_cast<sf::Uint8>(o.r * 0.3), static_cast<sf::Uint8>(o.g * 0.3),
                     static_cast<sf::Uint8>(o.b * 0.3), 255);
}

// A side of a site as a line segment in pixels, rounded so that equal
// segments compare equal whichever end comes first.
using Segment = std::tuple<int, int, int, int>;

Segment segment(sf::Vector2f a, sf::Vector2f b)
{
    const auto r = [](float v) { return static_cast<int>(std::lround(v * 8.0f)); };
    Segment one{r(a.x), r(a.y), r(b.x), r(b.y)};
    Segment other{r(b.x), r(b.y), r(a.x), r(a.y)};
    return std::min(one, other);
}

// Two 3 x 3 cells of the same state side by side: a at columns 10-12, b at
// 13-15, rows 10-12, every border site marked.
struct TwoCells : DishFixture {
    Cell& a;
    Cell& b;

    TwoCells()
        : a(test.block(world.blueState(), 10, 10, 3, 3)), b(test.block(world.blueState(), 13, 10, 3, 3))
    {
        test.markAllBorders();
    }
};

} // namespace

TEST(DishCells, PlainBoundarySitesAreOutlineSquaresWithLinesOnlyTowardOtherOwners)
{
    TwoCells dish;
    dish.renderer.buildCells(dish.world, dish.frame);
    const auto quads = piecesOf(dish.renderer.quads(), 4);
    const auto lines = piecesOf(dish.renderer.lines(), 2);
    EXPECT_EQ(dish.renderer.triangles().getVertexCount(), 0u);

    std::set<Segment> drawn;
    for (const auto& line : lines) {
        EXPECT_EQ(line[0].color, sideLine);
        EXPECT_EQ(line[1].color, sideLine);
        drawn.insert(segment(line[0].position, line[1].position));
    }

    std::multiset<Segment> expected;
    for (const Cell* cell : {&dish.a, &dish.b}) {
        for (const Site* site : dish.world.sitesOf(*cell)) {
            const float c = static_cast<float>(site->col);
            const float r = static_cast<float>(site->row);
            const auto square = findSquare(quads, DishFixture::pixel(c, r), DishFixture::pixel(c + 1, r + 1));
            ASSERT_NE(square, nullptr) << site->col << "," << site->row;
            const sf::Color want = dish.world.onBoundary(*site) ? colourOf(cell->outlineColour()) : colourOf(cell->fillColour());
            for (const sf::Vertex& v : *square)
                EXPECT_EQ(v.color, want) << site->col << "," << site->row;

            // Sides in slot order: north, east, south, west.
            const sf::Vector2f corners[4][2] = {
                {DishFixture::pixel(c, r), DishFixture::pixel(c + 1, r)},
                {DishFixture::pixel(c + 1, r), DishFixture::pixel(c + 1, r + 1)},
                {DishFixture::pixel(c, r + 1), DishFixture::pixel(c + 1, r + 1)},
                {DishFixture::pixel(c, r), DishFixture::pixel(c, r + 1)},
            };
            for (int slot = 0; slot < 4; ++slot) {
                const bool other = dish.world.neighbours(*site)[static_cast<std::size_t>(slot)]->owner != cell;
                const Segment side = segment(corners[slot][0], corners[slot][1]);
                EXPECT_EQ(drawn.count(side) == 1, other) << site->col << "," << site->row << " side " << slot;
                if (other)
                    expected.insert(side);
            }
        }
    }
    // The shared side of the two cells is drawn from both: same state,
    // different owners.
    EXPECT_EQ(expected.count(segment(DishFixture::pixel(13, 11), DishFixture::pixel(13, 12))), 2u);
    EXPECT_EQ(lines.size(), expected.size());
    // Nothing but the 18 sites' squares (no nuclei in plain graphics).
    EXPECT_EQ(quads.size(), 18u);
}

TEST(DishCells, FancyBorderSeparatesTouchingCellsOfTheSameState)
{
    TwoCells dish;
    dish.frame.fancyGraphics = true;
    dish.renderer.buildCells(dish.world, dish.frame);
    const sf::Color border = borderOf(dish.a);
    ASSERT_EQ(border, borderOf(dish.b));
    ASSERT_NE(border, colourOf(dish.a.fillColour()));

    // Every vertex on the line between the cells takes the border shade.
    const float shared = DishFixture::pixel(13, 0).x;
    int onLine = 0;
    for (const sf::VertexArray* list : {&dish.renderer.quads(), &dish.renderer.triangles()}) {
        for (std::size_t i = 0; i < list->getVertexCount(); ++i) {
            const sf::Vertex& v = (*list)[i];
            if (std::fabs(v.position.x - shared) > 0.01f)
                continue;
            // Nuclei hang from centroids, away from this line.
            ++onLine;
            EXPECT_EQ(v.color, border) << v.position.x << "," << v.position.y;
        }
    }
    EXPECT_GT(onLine, 0);
}

TEST(DishCells, OneSiteCellIsARoundedBlob)
{
    DishFixture dish;
    Cell& cell = dish.dot(dish.world.blueState(), 7, 5);
    dish.test.markAllBorders();
    dish.frame.fancyGraphics = true;
    dish.renderer.buildCells(dish.world, dish.frame);

    const sf::Color fill = colourOf(cell.fillColour());
    const sf::Color border = borderOf(cell);
    const auto triangles = piecesOf(dish.renderer.triangles(), 3);
    const auto quads = piecesOf(dish.renderer.quads(), 4);
    // Four cut corners; four strips, the centre square and the nucleus.
    ASSERT_EQ(triangles.size(), 4u);
    ASSERT_EQ(quads.size(), 6u);

    // Each cut runs from one side a third along to the other: two border
    // vertices on the site's sides, a third from the corner, and the fill
    // at the inner corner of the centre square.
    const sf::Vector2f siteCorner[4] = {DishFixture::pixel(7, 5), DishFixture::pixel(8, 5), DishFixture::pixel(8, 6),
                                        DishFixture::pixel(7, 6)};
    for (int c = 0; c < 4; ++c) {
        const auto& t = triangles[static_cast<std::size_t>(c)];
        int borders = 0;
        for (const sf::Vertex& v : t) {
            const float dx = std::fabs(v.position.x - siteCorner[c].x) / DishFixture::size;
            const float dy = std::fabs(v.position.y - siteCorner[c].y) / DishFixture::size;
            if (v.color == border) {
                ++borders;
                // On a side (one coordinate 0) a third along it.
                EXPECT_NEAR(std::min(dx, dy), 0.0f, 0.002f);
                EXPECT_NEAR(std::max(dx, dy), 0.333f, 0.002f);
            } else {
                EXPECT_EQ(v.color, fill);
                EXPECT_NEAR(dx, 0.333f, 0.002f);
                EXPECT_NEAR(dy, 0.333f, 0.002f);
            }
        }
        EXPECT_EQ(borders, 2) << "corner " << c;
    }

    // The centre square in fill, then the nucleus from the centroid in the
    // outline colour.
    const auto centre = findSquare(quads, DishFixture::pixel(7.333f, 5.333f), DishFixture::pixel(7.666f, 5.666f));
    ASSERT_NE(centre, nullptr);
    ASSERT_TRUE(std::equal(centre->begin(), centre->end(), quads[4].begin(),
                           [](const sf::Vertex& x, const sf::Vertex& y) { return x.position == y.position; }));
    for (const sf::Vertex& v : *centre)
        EXPECT_EQ(v.color, fill);
    const auto nucleus = findSquare(quads, DishFixture::pixel(7.5f, 5.5f), DishFixture::pixel(8.5f, 6.5f));
    ASSERT_NE(nucleus, nullptr);
    for (const sf::Vertex& v : *nucleus)
        EXPECT_EQ(v.color, colourOf(cell.outlineColour()));
}

TEST(DishCells, SelectedCellsAreHollowWithRedBordersOnlyWhileManipulating)
{
    for (const bool fancy : {false, true}) {
        for (const bool manipulating : {false, true}) {
            SCOPED_TRACE(std::string(fancy ? "fancy" : "plain") + (manipulating ? ", manipulating" : ""));
            TwoCells dish;
            const std::vector<const Cell*> selection{&dish.a};
            dish.frame.fancyGraphics = fancy;
            dish.frame.manipulating = manipulating;
            dish.frame.selectedCells = &selection;
            dish.renderer.buildCells(dish.world, dish.frame);
            const auto quads = piecesOf(dish.renderer.quads(), 4);

            const bool hollow = manipulating;
            const auto insideA = findSquare(quads, DishFixture::pixel(11, 11), DishFixture::pixel(12, 12));
            const auto insideB = findSquare(quads, DishFixture::pixel(14, 11), DishFixture::pixel(15, 12));
            ASSERT_NE(insideA, nullptr);
            ASSERT_NE(insideB, nullptr);
            EXPECT_EQ((*insideA)[0].color, hollow ? transparent : colourOf(dish.a.fillColour()));
            EXPECT_EQ((*insideB)[0].color, colourOf(dish.b.fillColour()));

            // Red shades only a's border, and only in fancy graphics; plain
            // boundary squares keep the outline colour.
            int red = 0;
            int ownBorder = 0;
            for (const sf::VertexArray* list : {&dish.renderer.quads(), &dish.renderer.triangles()}) {
                for (std::size_t i = 0; i < list->getVertexCount(); ++i) {
                    const sf::Vertex& v = (*list)[i];
                    if (v.color == selectedRed) {
                        ++red;
                        EXPECT_LT(v.position.x, DishFixture::pixel(13.34f, 0).x);
                    }
                    if (v.color == borderOf(dish.a) && v.position.x < DishFixture::pixel(12.6f, 0).x)
                        ++ownBorder;
                }
            }
            EXPECT_EQ(red > 0, fancy && hollow);
            EXPECT_EQ(ownBorder > 0, fancy && !hollow);
            if (!fancy) {
                const auto edgeA = findSquare(quads, DishFixture::pixel(10, 10), DishFixture::pixel(11, 11));
                ASSERT_NE(edgeA, nullptr);
                EXPECT_EQ((*edgeA)[0].color, colourOf(dish.a.outlineColour()));
            }
        }
    }
}

TEST(DishCells, DrawingOrientationsLeavesInnerSitesUndrawn)
{
    for (const bool fancy : {false, true}) {
        TwoCells dish;
        dish.frame.fancyGraphics = fancy;
        dish.frame.drawOrientations = true;
        dish.renderer.buildCells(dish.world, dish.frame);
        const auto quads = piecesOf(dish.renderer.quads(), 4);
        EXPECT_EQ(findSquare(quads, DishFixture::pixel(11, 11), DishFixture::pixel(12, 12)), nullptr) << fancy;
        EXPECT_EQ(findSquare(quads, DishFixture::pixel(14, 11), DishFixture::pixel(15, 12)), nullptr) << fancy;
        if (!fancy) {
            EXPECT_EQ(quads.size(), 16u);
        }
    }
}

TEST(DishCells, ListsKeptBetweenFramesHoldOnlyTheLatestFrame)
{
    // A renderer that built a bigger frame before must end up with exactly
    // what a fresh one builds.
    TwoCells dish;
    dish.frame.fancyGraphics = true;
    dish.renderer.buildCells(dish.world, dish.frame);
    const std::size_t bigger = dish.renderer.quads().getVertexCount();

    dish.world.removeCell(dish.b);
    dish.frame.fancyGraphics = false;
    dish.renderer.buildCells(dish.world, dish.frame);
    DishRenderer fresh;
    fresh.buildCells(dish.world, dish.frame);

    for (const auto& [used, clean] : {std::pair{&dish.renderer.quads(), &fresh.quads()},
                                      std::pair{&dish.renderer.lines(), &fresh.lines()},
                                      std::pair{&dish.renderer.triangles(), &fresh.triangles()}}) {
        ASSERT_EQ(used->getVertexCount(), clean->getVertexCount());
        for (std::size_t i = 0; i < used->getVertexCount(); ++i) {
            EXPECT_EQ((*used)[i].position, (*clean)[i].position) << i;
            EXPECT_EQ((*used)[i].color, (*clean)[i].color) << i;
        }
    }
    EXPECT_LT(dish.renderer.quads().getVertexCount(), bigger);
    EXPECT_GT(dish.renderer.quads().getVertexCount(), 0u);
}
