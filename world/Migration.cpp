// The directions that SET_VEC points a cell's vector variables in.
#include "world/Petri.h"

#include "lattice/CellVariables.h"

#include <cstddef>

// Each edge site that touches a cell in the wanted state adds its offset from the centroid once,
// however many such neighbours it has, because of the break. Edge sites that touch none add
// nothing.
Vec2 Petri::directionToState(const Cell& cell, int state) const
{
    Vec2 sum;
    for (const Site* edge : cell.refreshedEdgeSites()) {
        for (int slot = 0; slot < Site::directCount; ++slot) {
            const Cell* owner = neighbours(*edge)[static_cast<std::size_t>(slot)]->owner;
            if (owner != &cell && owner->state() == state) {
                sum += offsetToSite(cell.centroid(), *edge);
                break;
            }
        }
    }
    return normalised(sum);
}

Vec2 Petri::directionByGapJunction(const Cell& cell, int variableIndex) const
{
    const auto& table = ruleSet.gapJunctionTable;
    const int ownState = cell.state();
    // A negative variable index, or a state of the cell outside the table, gives the zero vector.
    if (variableIndex < 0 || ownState < 0 || static_cast<std::size_t>(ownState) >= table.size())
        return Vec2();
    const auto variable = static_cast<std::size_t>(variableIndex);
    // Half a site from the edge site's corner towards north, east, south, west.
    static constexpr float towardsX[Site::directCount] = {0.0f, 0.5f, 0.0f, -0.5f};
    static constexpr float towardsY[Site::directCount] = {-0.5f, 0.0f, 0.5f, 0.0f};

    Vec2 sum;
    for (const Site* edge : cell.refreshedEdgeSites()) {
        for (int slot = 0; slot < Site::directCount; ++slot) {
            const Cell* partner = neighbours(*edge)[static_cast<std::size_t>(slot)]->owner;
            if (partner == &cell || partner == &medium())
                continue;
            const int partnerState = partner->state();
            // Partners whose state lies outside the table, or that lack the variable, are skipped
            // without stopping the sum.
            if (partnerState < 0 || static_cast<std::size_t>(partnerState) >= table.size()
                || variable >= partner->variables().size())
                continue;
            // The coupling only selects the partners; their value weighs them.
            if (table.coupling(static_cast<std::size_t>(ownState), static_cast<std::size_t>(partnerState), variable) == 0.0f)
                continue;
            // The shift moves the point from the edge site to the face it shares with the partner
            // in that slot. Two partners on different faces of one edge site then pull in
            // different directions.
            Vec2 d = offsetToSite(cell.centroid(), *edge);
            d.x += towardsX[slot];
            d.y += towardsY[slot];
            // A negative partner value reverses its term, so that partner pushes the cell away
            // instead of pulling it.
            sum += d * partner->variables()[variable];
        }
    }
    return normalised(sum);
}

Vec2 Petri::directionToZone(const Cell& cell, int zone) const
{
    Vec2 sum;
    std::size_t inZone = 0;
    for (const Site* edge : cell.refreshedEdgeSites()) {
        // Only edge sites whose zone, judged in the cell's frame, equals the wanted zone add their
        // offset.
        if (zoneInFrame(cell, *edge) == zone) {
            sum += offsetToSite(cell.centroid(), *edge);
            ++inZone;
        }
    }
    // A cell wholly inside the zone has nowhere to go.
    if (inZone == cell.refreshedEdgeSites().size())
        return Vec2();
    return normalised(sum);
}
