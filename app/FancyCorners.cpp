#include "app/FancyCorners.h"

namespace {

constexpr std::uint8_t F(int point) { return static_cast<std::uint8_t>(point); }
constexpr std::uint8_t B(int point) { return static_cast<std::uint8_t>(point | FancyCorners::borderBit); }

using Piece = FancyCorners::Piece;

Piece quad(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) { return {4, {a, b, c, d}}; }
Piece triangle(std::uint8_t a, std::uint8_t b, std::uint8_t c) { return {3, {a, b, c, 0}}; }

// The north-west corner: its corner square is points 1, 3, 20, 19 and its
// strip along the north side 3, 4, 21, 20. Colours shade from the border
// on the outer side to the fill inwards; a corner open on both sides is cut
// along its diagonal, and a notch next to a same-owner diagonal is filled
// by a triangle reaching into the neighbour.
std::vector<Piece> northWestPieces(bool e, bool o, bool d)
{
    if (!e && !o)
        return {triangle(B(19), B(3), F(20)), quad(B(3), B(4), F(21), F(20))};
    if (e && !o && !d)
        return {quad(B(1), F(3), F(20), B(19)), quad(F(3), F(4), F(21), F(20))};
    if (e && !o && d)
        return {quad(F(1), F(3), F(20), B(19)), quad(F(3), F(4), F(21), F(20)), triangle(B(0), F(1), B(19))};
    if (!e && o && !d)
        return {quad(B(1), B(3), F(20), F(19)), quad(B(3), B(4), F(21), F(20))};
    if (!e && o && d)
        return {quad(F(1), B(3), F(20), F(19)), quad(B(3), B(4), F(21), F(20)), triangle(B(2), B(3), F(1))};
    return {quad(F(1), F(3), F(20), F(19)), quad(F(3), F(4), F(21), F(20))};
}

} // namespace

int FancyCorners::turnedPoint(int point)
{
    // The ring 0-19 runs five points per side, so a quarter turn is five
    // steps along it; the centre square's corners 20, 21, 23, 22 cycle.
    if (point < 20)
        return (point + 5) % 20;
    static constexpr int centre[4] = {21, 23, 20, 22}; // images of 20, 21, 22, 23
    return centre[point - 20];
}

std::vector<FancyCorners::Piece> FancyCorners::cornerPieces(Corner corner, bool e, bool o, bool d)
{
    std::vector<Piece> pieces = northWestPieces(e, o, d);
    for (Piece& piece : pieces) {
        for (int v = 0; v < piece.count; ++v) {
            int point = piece.vertex[v] & pointMask;
            for (int turn = 0; turn < corner; ++turn)
                point = turnedPoint(point);
            piece.vertex[v] = static_cast<std::uint8_t>((piece.vertex[v] & borderBit) | point);
        }
    }
    return pieces;
}

FancyCorners::FancyCorners()
{
    for (unsigned mask = 0; mask < m_sites.size(); ++mask) {
        SitePieces& site = m_sites[mask];
        const auto same = [mask](int slot) { return ((mask >> slot) & 1u) != 0; };
        for (int c = NorthWest; c <= SouthWest; ++c) {
            const Corner corner = static_cast<Corner>(c);
            for (const Piece& piece :
                 cornerPieces(corner, same(sideSlot(corner)), same(otherSideSlot(corner)), same(diagonalSlot(corner)))) {
                if (piece.count == 4) {
                    for (int v = 0; v < 4; ++v)
                        site.quads[site.quadVertexCount++] = piece.vertex[v];
                } else {
                    for (int v = 0; v < 3; ++v)
                        site.triangles[site.triangleVertexCount++] = piece.vertex[v];
                }
            }
        }
        for (int point : {20, 21, 23, 22})
            site.quads[site.quadVertexCount++] = F(point);
    }
}
