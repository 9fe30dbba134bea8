/*
 * Copies a live cell into a plain SnapshotCell record and back. of reads each piece of state
 * through the cell's accessors, packs three booleans into flag bits and stores the centre site as
 * an index, column plus row times lattice width, or -1 for none. restoreInto writes the same
 * fields back, turning the index into a site pointer from the world's site list.
 */
#include "world/SnapshotCell.h"

#include "world/Petri.h"

SnapshotCell SnapshotCell::of(const Cell& cell, const Lattice& lattice)
{
    SnapshotCell record;
    record.id = cell.id();
    record.variables = cell.variables();
    record.variablesNext = cell.variablesNext();
    record.vectors = cell.vectors();
    record.centroid = cell.centroid();
    record.ppLocation = cell.ppLocation();
    record.ppOrientation = cell.ppOrientation();
    record.ppScale = cell.ppScale();
    record.scaleInside = cell.scaleInside();
    record.scaleOutside = cell.scaleOutside();
    record.scaleAdjust = cell.scaleAdjust();
    record.desiredVector = cell.desiredVector();
    const Site* centre = cell.centreSite();
    // Column 3 of row 2 on a lattice 10 wide is stored as 23.
    record.centreSite = centre == nullptr ? -1 : centre->col + centre->row * lattice.width();
    record.ppMoveVector = cell.ppMoveVector();
    record.cleavageVector = cell.cleavageVector();
    record.daughterSide = cell.daughterSide();
    // The drag mark is left out: a drag belongs to the pointer and the
    // controller that holds it, and a restored mark would have no one to
    // let go of it.
    record.flags = (cell.monitored() ? monitoredFlag : 0) | (cell.customColour() ? customColourFlag : 0) |
                   (cell.touchingObstructed() ? touchingObstructedFlag : 0);
    record.parent = cell.parentId();
    record.birth = cell.birthIteration();
    return record;
}

void SnapshotCell::restoreInto(Cell& cell, Petri& world) const
{
    cell.restoreId(id);
    cell.variables() = variables;
    cell.variablesNext() = variablesNext;
    cell.vectors() = vectors;
    cell.setCentroid(centroid);
    cell.setPpLocation(ppLocation);
    cell.setPpOrientation(ppOrientation);
    cell.setPpScale(ppScale);
    cell.setScaleInside(scaleInside);
    cell.setScaleOutside(scaleOutside);
    cell.setScaleAdjust(scaleAdjust);
    cell.setDesiredVector(desiredVector);
    // The index must already lie within the world's site list; -1 restores no centre site.
    cell.setCentreSite(centreSite < 0 ? nullptr : world.sites()[static_cast<std::size_t>(centreSite)]);
    cell.setPpMoveVector(ppMoveVector);
    cell.setCleavageVector(cleavageVector);
    cell.setDaughterSide(static_cast<std::uint8_t>(daughterSide));
    cell.setMonitored((flags & monitoredFlag) != 0);
    cell.setCustomColour((flags & customColourFlag) != 0);
    cell.setTouchingObstructed((flags & touchingObstructedFlag) != 0);
    cell.setDragged(false);
    cell.setLineage(parent, birth);
}
