#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The shaded outline of a boundary site in fancy graphics: quads and
// triangles through the 24 outline points of a site, each vertex in the
// owner's fill or border colour. Every corner looks at three neighbours and
// picks its pieces from one table, written for the north-west corner and
// turned clockwise for the other three.
class FancyCorners {
public:
    static constexpr int pointCount = 24;
    // A vertex is stored in one byte: the outline point index in the low
    // bits and this bit when it takes the border colour.
    static constexpr std::uint8_t borderBit = 0x80;
    static constexpr std::uint8_t pointMask = 0x1F;

    // Corners in drawing order; each is the north-west one turned clockwise
    // by its number of quarter turns.
    enum Corner { NorthWest = 0, NorthEast = 1, SouthEast = 2, SouthWest = 3 };

    // One quad (4 vertices) or triangle (3), vertices as above.
    struct Piece {
        int count = 0;
        std::array<std::uint8_t, 4> vertex{};
    };

    // Everything a boundary site emits, for one pattern of same-owner
    // neighbours: the corner quads in corner order followed by the centre
    // square, and the corner triangles, as flat vertex lists.
    struct SitePieces {
        std::uint8_t quadVertexCount = 0;
        std::uint8_t triangleVertexCount = 0;
        std::array<std::uint8_t, 9 * 4> quads{};
        std::array<std::uint8_t, 4 * 3> triangles{};
    };

    FancyCorners();

    // The pieces of one corner, in table order. e, o, d: whether the
    // corner's side neighbour, other-side neighbour and diagonal neighbour
    // belong to the site's owner.
    static std::vector<Piece> cornerPieces(Corner corner, bool e, bool o, bool d);

    // Neighbour slots (0-3 north, east, south, west; 4-7 north-west,
    // north-east, south-east, south-west) that a corner looks at.
    static int sideSlot(Corner corner) { return corner; }
    static int otherSideSlot(Corner corner) { return (corner + 3) % 4; }
    static int diagonalSlot(Corner corner) { return 4 + corner; }

    // An outline point turned a quarter clockwise about the site centre.
    static int turnedPoint(int point);

    // The whole site for a mask of same-owner neighbours (bit k = slot k,
    // slots 0-7). A table lookup, so the site pass does no corner logic.
    const SitePieces& site(unsigned sameMask) const { return m_sites[sameMask & 0xFFu]; }

private:
    std::array<SitePieces, 256> m_sites;
};
