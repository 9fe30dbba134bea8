#pragma once

#include "lattice/Vec2.h"

class Cell;
class Site;

// What the rule interpreter needs from the world around a cell. The world
// implements it; the interpreter never sees the world's own type.
class RuleWorld {
public:
    virtual ~RuleWorld() = default;

    // Zone of the painted field at a position in field coordinates (0 outside).
    virtual int fieldZoneAt(Vec2 position) const = 0;

    // Zone under a site seen through the cell's presumed frame.
    virtual int zoneInFrame(const Cell& cell, const Site& site) const = 0;

    // Number of the cell's edge sites whose zone in its presumed frame is `zone`.
    virtual int countEdgeSitesInZone(const Cell& cell, int zone) const = 0;

    // Value of gradient `gradient` at the site under the cell's centroid.
    virtual float gradientAtCentroid(const Cell& cell, int gradient) const = 0;

    // Displacement from a point to the site's corner, the short way round the torus.
    virtual Vec2 offsetToSite(Vec2 point, const Site& site) const = 0;

    // Unit directions for SET_VEC; (0, 0) where there is no direction.
    virtual Vec2 directionToZone(const Cell& cell, int zone) const = 0;
    virtual Vec2 directionToState(const Cell& cell, int state) const = 0;
    virtual Vec2 gradientDirection(const Cell& cell, int gradient) const = 0;
    virtual Vec2 directionByGapJunction(const Cell& cell, int variableIndex) const = 0;

    // EMIT: the cell asks to emit into gradient `gradient` this iteration.
    virtual void requestEmission(Cell& cell, int gradient) = 0;
};
