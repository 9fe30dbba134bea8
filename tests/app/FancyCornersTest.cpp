// The fancy outline of a boundary site against a reference built from the
// north-west table alone: every corner is that table turned clockwise about
// the site centre with (x, y) -> (1 - y, x), and must come out the same
// whichever way a configuration of neighbours is turned on the lattice.

#include "DishFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

struct RefVertex {
    sf::Vector2f point; // site units from the site's top-left corner
    bool border;
};
using RefPiece = std::vector<RefVertex>;

// The outline points, as the table gives them.
const sf::Vector2f outline[24] = {
    {-0.333f, 0}, {0, 0},         {0, -0.333f},     {0.333f, 0},      {0.666f, 0},      {1, -0.333f},
    {1, 0},       {1.333f, 0},    {1, 0.333f},      {1, 0.666f},      {1.333f, 1},      {1, 1},
    {1, 1.333f},  {0.666f, 1},    {0.333f, 1},      {0, 1.333f},      {0, 1},           {-0.333f, 1},
    {0, 0.666f},  {0, 0.333f},    {0.333f, 0.333f}, {0.666f, 0.333f}, {0.333f, 0.666f}, {0.666f, 0.666f},
};

RefPiece piece(std::initializer_list<std::pair<int, char>> vertices)
{
    RefPiece p;
    for (const auto& [index, shade] : vertices)
        p.push_back({outline[index], shade == 'B'});
    return p;
}

// The north-west corner's pieces: quads and triangles, for E (north), O
// (west) and D (north-west) belonging to the site's owner.
void northWest(bool e, bool o, bool d, std::vector<RefPiece>& quads, std::vector<RefPiece>& triangles)
{
    if (!e && !o) {
        triangles.push_back(piece({{19, 'B'}, {3, 'B'}, {20, 'F'}}));
        quads.push_back(piece({{3, 'B'}, {4, 'B'}, {21, 'F'}, {20, 'F'}}));
    } else if (e && !o && !d) {
        quads.push_back(piece({{1, 'B'}, {3, 'F'}, {20, 'F'}, {19, 'B'}}));
        quads.push_back(piece({{3, 'F'}, {4, 'F'}, {21, 'F'}, {20, 'F'}}));
    } else if (e && !o && d) {
        quads.push_back(piece({{1, 'F'}, {3, 'F'}, {20, 'F'}, {19, 'B'}}));
        quads.push_back(piece({{3, 'F'}, {4, 'F'}, {21, 'F'}, {20, 'F'}}));
        triangles.push_back(piece({{0, 'B'}, {1, 'F'}, {19, 'B'}}));
    } else if (!e && o && !d) {
        quads.push_back(piece({{1, 'B'}, {3, 'B'}, {20, 'F'}, {19, 'F'}}));
        quads.push_back(piece({{3, 'B'}, {4, 'B'}, {21, 'F'}, {20, 'F'}}));
    } else if (!e && o && d) {
        quads.push_back(piece({{1, 'F'}, {3, 'B'}, {20, 'F'}, {19, 'F'}}));
        quads.push_back(piece({{3, 'B'}, {4, 'B'}, {21, 'F'}, {20, 'F'}}));
        triangles.push_back(piece({{2, 'B'}, {3, 'B'}, {1, 'F'}}));
    } else {
        quads.push_back(piece({{1, 'F'}, {3, 'F'}, {20, 'F'}, {19, 'F'}}));
        quads.push_back(piece({{3, 'F'}, {4, 'F'}, {21, 'F'}, {20, 'F'}}));
    }
}

RefPiece turned(RefPiece p, int quarterTurns)
{
    for (int t = 0; t < quarterTurns; ++t)
        for (RefVertex& v : p)
            v.point = {1.0f - v.point.y, v.point.x};
    return p;
}

// Neighbour offsets by slot 0-7: N, E, S, W, NW, NE, SE, SW.
const int slotDx[8] = {0, 1, 0, -1, -1, 1, 1, -1};
const int slotDy[8] = {-1, 0, 1, 0, -1, -1, 1, 1};

// The slot a neighbour reaches after the whole pattern is turned a quarter
// clockwise: N -> E -> S -> W, NW -> NE -> SE -> SW.
int turnedSlot(int slot) { return slot < 4 ? (slot + 1) % 4 : 4 + (slot - 3) % 4; }

// A piece matches when its vertices agree in position and shade, in the
// same circular order (the first vertex may differ).
bool same(const std::vector<sf::Vertex>& drawn, const RefPiece& ref, sf::Vector2f origin, sf::Color fill,
          sf::Color border)
{
    const std::size_t n = ref.size();
    for (std::size_t shift = 0; shift < n; ++shift) {
        bool all = true;
        for (std::size_t k = 0; k < n && all; ++k) {
            const RefVertex& r = ref[(k + shift) % n];
            const sf::Vector2f want{origin.x + r.point.x * DishFixture::size, origin.y + r.point.y * DishFixture::size};
            // The table's 0.666 and 1.333 are not the turned 0.667 and
            // 1.333 exactly: a thousandth of a site apart at most.
            all = near(drawn[k].position, want, 0.0021f * DishFixture::size) &&
                  drawn[k].color == (r.border ? border : fill);
        }
        if (all)
            return true;
    }
    return false;
}

} // namespace

TEST(FancyCorners, EveryCornerIsTheNorthWestTableTurnedForEveryTurnOfTheLattice)
{
    // All 256 patterns of the eight adjacent neighbours, each checked
    // whole: the four corners and the centre square.
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        DishFixture dish;
        const int col = 20;
        const int row = 10;
        Cell& cell = dish.dot(dish.world.blueState, col, row);
        for (int slot = 0; slot < 8; ++slot)
            if (pattern & (1u << slot))
                dish.world.transferSite(dish.world.siteAt(col + slotDx[slot], row + slotDy[slot]), cell);
        // Only the centre site is marked, and inner squares are left out
        // while orientations are drawn: the lists hold this site alone,
        // then the nucleus.
        dish.world.clearBoundaryMarks();
        dish.world.markBoundary(dish.world.siteAt(col, row));
        dish.frame.fancyGraphics = true;
        dish.frame.drawOrientations = true;
        dish.renderer.buildCells(dish.world, dish.frame);

        std::vector<RefPiece> quads;
        std::vector<RefPiece> triangles;
        for (int corner = 0; corner < 4; ++corner) {
            // The corner's E, O and D, found by turning the north-west
            // corner's slots (north, west, north-west) `corner` times.
            int e = 0, o = 3, d = 4;
            for (int t = 0; t < corner; ++t) {
                e = turnedSlot(e);
                o = turnedSlot(o);
                d = turnedSlot(d);
            }
            std::vector<RefPiece> cornerQuads;
            std::vector<RefPiece> cornerTriangles;
            northWest(pattern & (1u << e), pattern & (1u << o), pattern & (1u << d), cornerQuads, cornerTriangles);
            for (const RefPiece& p : cornerQuads)
                quads.push_back(turned(p, corner));
            for (const RefPiece& p : cornerTriangles)
                triangles.push_back(turned(p, corner));
        }
        quads.push_back(piece({{20, 'F'}, {21, 'F'}, {23, 'F'}, {22, 'F'}}));

        const sf::Color fill(cell.fillColour().r, cell.fillColour().g, cell.fillColour().b, cell.fillColour().a);
        const Rgba o = cell.outlineColour();
        const sf::Color border(static_cast<sf::Uint8>(o.r * 0.3), static_cast<sf::Uint8>(o.g * 0.3),
                               static_cast<sf::Uint8>(o.b * 0.3), 255);
        const sf::Vector2f origin = DishFixture::pixel(col, row);
        const auto drawnQuads = piecesOf(dish.renderer.quads(), 4);
        const auto drawnTriangles = piecesOf(dish.renderer.triangles(), 3);
        SCOPED_TRACE("pattern " + std::to_string(pattern));
        ASSERT_EQ(drawnQuads.size(), quads.size() + 1); // and the nucleus
        ASSERT_EQ(drawnTriangles.size(), triangles.size());
        for (std::size_t i = 0; i < quads.size(); ++i)
            EXPECT_TRUE(same(drawnQuads[i], quads[i], origin, fill, border)) << "quad " << i;
        for (std::size_t i = 0; i < triangles.size(); ++i)
            EXPECT_TRUE(same(drawnTriangles[i], triangles[i], origin, fill, border)) << "triangle " << i;
    }
}

TEST(FancyCorners, TurningANeighbourPatternTurnsTheOutline)
{
    // The same rule seen on the lattice, without the reference table: a
    // pattern and the pattern turned a quarter clockwise give outlines that
    // map onto each other by (x, y) -> (1 - y, x) about the site.
    const unsigned patterns[] = {0x00, 0x01, 0x11, 0x09, 0x19, 0x0B, 0x5A, 0x3F};
    for (unsigned pattern : patterns) {
        unsigned turnedPattern = 0;
        for (int slot = 0; slot < 8; ++slot)
            if (pattern & (1u << slot))
                turnedPattern |= 1u << turnedSlot(slot);

        std::vector<std::vector<std::vector<sf::Vertex>>> outlines;
        for (unsigned p : {pattern, turnedPattern}) {
            DishFixture dish;
            Cell& cell = dish.dot(dish.world.blueState, 20, 10);
            for (int slot = 0; slot < 8; ++slot)
                if (p & (1u << slot))
                    dish.world.transferSite(dish.world.siteAt(20 + slotDx[slot], 10 + slotDy[slot]), cell);
            dish.world.clearBoundaryMarks();
            dish.world.markBoundary(dish.world.siteAt(20, 10));
            dish.frame.fancyGraphics = true;
            dish.frame.drawOrientations = true;
            dish.renderer.buildCells(dish.world, dish.frame);
            auto pieces = piecesOf(dish.renderer.quads(), 4);
            pieces.pop_back(); // nucleus
            pieces.pop_back(); // centre square
            const auto triangles = piecesOf(dish.renderer.triangles(), 3);
            pieces.insert(pieces.end(), triangles.begin(), triangles.end());
            outlines.push_back(pieces);
        }
        SCOPED_TRACE("pattern " + std::to_string(pattern));
        ASSERT_EQ(outlines[0].size(), outlines[1].size());

        // Every piece of the first, turned, is a piece of the second.
        const sf::Vector2f origin = DishFixture::pixel(20, 10);
        for (const auto& drawn : outlines[0]) {
            std::vector<sf::Vertex> turnedPiece = drawn;
            for (sf::Vertex& v : turnedPiece) {
                const float x = (v.position.x - origin.x) / DishFixture::size;
                const float y = (v.position.y - origin.y) / DishFixture::size;
                v.position = {origin.x + (1.0f - y) * DishFixture::size, origin.y + x * DishFixture::size};
            }
            bool found = false;
            for (const auto& candidate : outlines[1]) {
                if (candidate.size() != turnedPiece.size())
                    continue;
                bool match = false;
                for (std::size_t shift = 0; shift < candidate.size() && !match; ++shift) {
                    match = true;
                    for (std::size_t k = 0; k < candidate.size() && match; ++k) {
                        const sf::Vertex& w = turnedPiece[(k + shift) % candidate.size()];
                        match = near(candidate[k].position, w.position, 0.0021f * DishFixture::size) &&
                                candidate[k].color == w.color;
                    }
                }
                found = found || match;
            }
            EXPECT_TRUE(found);
        }
    }
}
