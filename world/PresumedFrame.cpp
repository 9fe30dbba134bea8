// Presumed frames: how a cell maps the lattice around it onto the painted
// field, and how field-active cells keep their frames in step.
#include "world/Petri.h"

#include "lattice/CellVariables.h"
#include "lattice/RandomGenerator.h"
#include "world/Field.h"
#include "world/FrameMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// Orientation, scale and location of a presumed frame, so that trial frames
// can be measured without touching the cell; the turn is worked out once
// per frame, not once per site.
struct Frame {
    // The rotation is built from the orientation once here, and every site mapped through the
    // frame reuses it.
    Frame(float orientationDegrees, Vec2 frameScale, Vec2 frameLocation)
        : orientation(orientationDegrees), scale(frameScale), location(frameLocation), turn(orientationDegrees)
    {
    }

    float orientation;
    Vec2 scale;
    Vec2 location;
    Rotation turn;
};

// Passed to turnToward once for each eligible neighbour membrane of a rim cell in
// alignPresumedPositions.
constexpr float orientationPull = 0.015f;
// Fraction of the gap to the neighbours' mean scale closed per pass: a scale of 1 beside a mean of
// 2 becomes 1.15.
constexpr float scalePull = 0.15f;
// A cell turns towards its neighbours only when it has at least this many membranes with state 0.
constexpr int minimumMediumMembranes = 4;
// Random frames tried per cell in the location and orientation search.
constexpr int searchTrials = 30;
// The search varies orientation by up to this many degrees either side when a neighbour is turned
// far away, and by narrowSearchDegrees otherwise.
constexpr float wideSearchDegrees = 10.0f;
constexpr float narrowSearchDegrees = 2.0f;
// Shortest angle between orientations, in degrees, beyond which needsWideSearch asks for the wide
// range.
constexpr float largeTurnDegrees = 45.0f;

Frame frameOf(const Cell& cell) { return Frame(cell.ppOrientation(), cell.ppScale(), cell.ppLocation()); }

bool isFieldActive(const Cell& cell) { return cell.variables()[FIELD_ACTIVE_FLAG] != 0.0f; }

// The column is the x coordinate and the row the y.
Vec2 cornerOf(const Site& site) { return Vec2(static_cast<float>(site.col), static_cast<float>(site.row)); }

// Field coordinates of a site's corner through a frame anchored at `centroid`.
Vec2 throughFrame(const Lattice& lattice, const Frame& frame, Vec2 centroid, const Site& site)
{
    // The torus offset from the centroid to the corner is turned by the frame, divided by its
    // scale and shifted by its location: a turned offset of (4, 2) with scale (2, 1) and location
    // (10, 10) lands at (12, 12).
    const Vec2 d = frame.turn(lattice.torusDelta(cornerOf(site), centroid));
    return Vec2(d.x / frame.scale.x + frame.location.x, d.y / frame.scale.y + frame.location.y);
}

// Sites bordering the cell's edge that belong to other field-active cells,
// each once, in lattice order.
std::vector<Site*> fieldActiveNeighbourSites(const Lattice& lattice, const Cell& cell)
{
    std::vector<Site*> found;
    for (const Site* edge : cell.refreshedEdgeSites()) {
        for (int slot = 0; slot < Site::directCount; ++slot) {
            Site* neighbour = lattice.neighbours(*edge)[static_cast<std::size_t>(slot)];
            const Cell* owner = neighbour->owner;
            // The cell's own sites, the medium and cells whose field flag is clear are all left
            // out.
            if (owner != &cell && owner != &lattice.medium() && isFieldActive(*owner))
                found.push_back(neighbour);
        }
    }
    // A site can border several of the cell's edge sites and be pushed more than once; sorting by
    // row and column puts the copies side by side for unique to drop.
    std::sort(found.begin(), found.end(), [](const Site* a, const Site* b) {
        return a->row != b->row ? a->row < b->row : a->col < b->col;
    });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// How far the neighbours' own field positions lie from where the trial
// frame would put them.
float fieldMisfit(const Lattice& lattice, const Frame& frame, Vec2 centroid, const std::vector<Site*>& neighbours)
{
    float misfit = 0.0f;
    for (const Site* n : neighbours) {
        const Vec2 p = throughFrame(lattice, frame, centroid, *n);
        // The misfit sums the absolute x and y gaps, so each neighbour site weighs alike and zero
        // means full agreement.
        misfit += std::fabs(p.y - n->fieldY) + std::fabs(p.x - n->fieldX);
    }
    return misfit;
}

// A neighbour whose orientation is far from the cell's calls for a wider search.
bool needsWideSearch(float orientation, const std::vector<Site*>& neighbours)
{
    for (const Site* n : neighbours) {
        float theta = orientation;
        float phi = n->owner->ppOrientation();
        // Negative angles are shifted by one turn so both lie in the same range before comparing:
        // 350 and 10 are 340 apart, taken as 20, which stays narrow, while 100 and 160 are 60
        // apart and call for the wide search.
        if (theta < 0.0f)
            theta += 360.0f;
        if (phi < 0.0f)
            phi += 360.0f;
        if (theta == phi)
            continue;
        const float difference = theta - phi;
        float apart = std::fabs(difference);
        if (apart > 180.0f)
            apart = 360.0f - apart;
        if (std::fabs(difference) == 180.0f || apart > largeTurnDegrees)
            return true;
    }
    return false;
}

} // namespace

void Petri::updateFieldFrame(Cell& cell)
{
    // The obstruction flag is worked out afresh on each call, and the scan stops at the first edge
    // site that touches an obstruction.
    cell.setTouchingObstructed(false);
    for (const Site* edge : cell.refreshedEdgeSites()) {
        for (int slot = 0; slot < Site::directCount; ++slot)
            if (neighbours(*edge)[static_cast<std::size_t>(slot)]->owner->state() == obstructionIndex)
                cell.setTouchingObstructed(true);
        if (cell.touchingObstructed())
            break;
    }
    const Frame frame = frameOf(cell);
    // Each edge site stores where the cell's current frame maps it; these are the positions other
    // cells' fieldMisfit compares their trial frames against.
    for (Site* edge : cell.refreshedEdgeSites()) {
        const Vec2 position = throughFrame(*this, frame, cell.centroid(), *edge);
        edge->fieldX = position.x;
        edge->fieldY = position.y;
    }
}

int Petri::zoneInFrame(const Cell& cell, const Site& site) const
{
    // The field zone under the site's corner as seen through the cell's current frame.
    return dishField.fieldZoneAt(throughFrame(*this, frameOf(cell), cell.centroid(), site));
}

int Petri::countEdgeSitesInZone(const Cell& cell, int zone) const
{
    int count = 0;
    // The comparison adds as 0 or 1, so this counts the edge sites the frame maps into `zone`.
    for (const Site* edge : cell.refreshedEdgeSites())
        count += zoneInFrame(cell, *edge) == zone;
    return count;
}

void Petri::applyScaleAdjust()
{
    for (const auto& owned : cells()) {
        Cell& cell = *owned;
        // Cells whose rules set neither scale vector this iteration keep their scale.
        if (cell.scaleInside().isZero() && cell.scaleOutside().isZero())
            continue;
        // Both vectors are made unit length and turned into the frame's orientation, so only their
        // direction counts.
        cell.setScaleOutside(rotated(normalised(cell.scaleOutside()), cell.ppOrientation()));
        cell.setScaleInside(rotated(normalised(cell.scaleInside()), cell.ppOrientation()));
        // Each axis grows by scaleAdjust times the gap between the outside and inside components:
        // with scaleAdjust 0.1, outside (1, 0) and inside zero at orientation 0, the x scale grows
        // by a tenth.
        cell.setPpScale({cell.ppScale().x * (1.0f + cell.scaleAdjust() * (std::fabs(cell.scaleOutside().x) - std::fabs(cell.scaleInside().x))), cell.ppScale().y});
        cell.setPpScale({cell.ppScale().x, cell.ppScale().y * (1.0f + cell.scaleAdjust() * (std::fabs(cell.scaleOutside().y) - std::fabs(cell.scaleInside().y)))});
    }
}

void Petri::relaxScale()
{
    // The step is taken in double precision, then stored back in floats.
    constexpr double rate = 0.001;
    for (const auto& owned : cells()) {
        Vec2 scale = owned->ppScale();
        // Each iteration moves the two scales a thousandth of their difference towards each other:
        // (2, 1) becomes (1.999, 1.001). The larger one stays larger, so at most one branch
        // changes the scale.
        if (scale.x > scale.y) {
            const double step = (static_cast<double>(scale.x) - scale.y) * rate;
            scale.x = static_cast<float>(scale.x - step);
            scale.y = static_cast<float>(scale.y + step);
        }
        if (scale.y > scale.x) {
            const double step = (static_cast<double>(scale.y) - scale.x) * rate;
            scale.x = static_cast<float>(scale.x + step);
            scale.y = static_cast<float>(scale.y - step);
        }
        owned->setPpScale(scale);
    }
}

void Petri::applyLocationMove()
{
    for (const auto& owned : cells()) {
        Cell& cell = *owned;
        // An index of -1, as prepareCellsForIteration sets it, or one beyond the vector list means
        // no move this iteration.
        if (cell.ppMoveVector() < 0 || cell.ppMoveVector() >= static_cast<int>(cell.vectors().size()))
            continue;
        const VectorValue& move = cell.vectors()[static_cast<std::size_t>(cell.ppMoveVector())];
        const Vec2 direction(move.x, move.y);
        if (direction.isZero() || move.translation == 0.0f)
            continue;
        // The vector's own offset angle plays no part in moving the frame.
        const Vec2 u = rotated(normalised(direction), cell.ppOrientation());
        // The step is in frame units: translation 2 along a turned direction (1, 0) with an x
        // scale of 0.5 moves the location by 1 in x.
        cell.setPpLocation({cell.ppLocation().x + (move.translation * u.x * cell.ppScale().x), cell.ppLocation().y});
        cell.setPpLocation({cell.ppLocation().x, cell.ppLocation().y + (move.translation * u.y * cell.ppScale().y)});
    }
}

void Petri::computeDesiredVectors()
{
    for (const auto& owned : cells()) {
        Cell& cell = *owned;
        // The desired vector is rebuilt from zero as the negated, force-weighted sum of the vector
        // variables, each turned by its own offset angle: force 2 on (1, 0) at angle 0 adds (-2,
        // 0).
        cell.setDesiredVector(Vec2());
        for (const VectorValue& v : cell.vectors()) {
            if (v.force == 0.0f || (v.x == 0.0f && v.y == 0.0f))
                continue;
            const Vec2 w = rotated(Vec2(v.x, v.y), v.offset_angle);
            cell.setDesiredVector({cell.desiredVector().x + (-v.force * w.x), cell.desiredVector().y});
            cell.setDesiredVector({cell.desiredVector().x, cell.desiredVector().y + (-v.force * w.y)});
        }
    }
}

void Petri::alignPresumedPositions()
{
    std::vector<Cell*> order;
    order.reserve(cells().size());
    for (const auto& owned : cells())
        order.push_back(owned.get());
    // Fisher-Yates, as the copy sweep shuffles.
    for (std::size_t i = 1; i < order.size(); ++i)
        std::swap(order[i], order[static_cast<std::size_t>(randomInteger()) % (i + 1)]);

    // Orientation: cells on the tissue's rim turn towards their neighbours.
    for (Cell* cell : order) {
        // Each eligible neighbour membrane pulls the orientation once, so a longer shared border
        // pulls harder.
        if (!isFieldActive(*cell) || cell->refreshedMembranes().membranesWithState(0) < minimumMediumMembranes)
            continue;
        for (const MembraneEntry& entry : cell->refreshedMembranes().entries) {
            const Cell* other = entry.other;
            if (other == &medium() || !isFieldActive(*other) || other->state() == obstructionIndex)
                continue;
            cell->setPpOrientation(turnToward(cell->ppOrientation(), other->ppOrientation(), orientationPull));
        }
        // The new frame is applied to the edge sites at once, so cells later in the shuffled order
        // measure against the updated positions.
        updateFieldFrame(*cell);
    }

    // Scale: every site of a neighbour counts once, so a neighbour weighs
    // by the length of the shared border.
    for (Cell* cell : order) {
        if (!isFieldActive(*cell))
            continue;
        const std::vector<Site*> neighbours = fieldActiveNeighbourSites(*this, *cell);
        if (neighbours.empty())
            continue;
        Vec2 sum;
        for (const Site* n : neighbours)
            sum += n->owner->ppScale();
        const float count = static_cast<float>(neighbours.size());
        const Vec2 mean(sum.x / count, sum.y / count);
        cell->setPpScale({cell->ppScale().x + ((mean.x - cell->ppScale().x) * scalePull), cell->ppScale().y});
        cell->setPpScale({cell->ppScale().x, cell->ppScale().y + ((mean.y - cell->ppScale().y) * scalePull)});
        updateFieldFrame(*cell);
    }

    // Location and orientation: random trials around the current frame,
    // keeping the one that best agrees with the neighbours' field positions.
    for (Cell* cell : order) {
        if (!isFieldActive(*cell))
            continue;
        const std::vector<Site*> neighbours = fieldActiveNeighbourSites(*this, *cell);
        if (neighbours.empty())
            continue;
        const Frame current = frameOf(*cell);
        // The current frame sets the mark to beat; a trial replaces it only when strictly better,
        // and the scale is never varied.
        float best = fieldMisfit(*this, current, cell->centroid(), neighbours);
        const float range = needsWideSearch(current.orientation, neighbours) ? wideSearchDegrees : narrowSearchDegrees;
        Frame bestFrame = current;
        bool improved = false;
        for (int trial = 0; trial < searchTrials; ++trial) {
            Vec2 location = current.location;
            // Each offset is randomInteger() divided by 6553.4, less 2.5; a draw of 16384 shifts
            // the location by about 0.0001.
            location.x += static_cast<float>(randomInteger()) / 6553.4f - 2.5f;
            location.y += static_cast<float>(randomInteger()) / 6553.4f - 2.5f;
            // A draw is scaled by twice the range and the range is taken off, so a draw of 0 gives
            // the current orientation minus the range.
            const float orientation = current.orientation + static_cast<float>(randomInteger()) * (2.0f * range) / 32767.0f - range;
            const Frame candidate(orientation, current.scale, location);
            const float misfit = fieldMisfit(*this, candidate, cell->centroid(), neighbours);
            if (misfit < best) {
                best = misfit;
                bestFrame = candidate;
                improved = true;
            }
        }
        // The cell is changed only when some trial beat the current frame.
        if (improved) {
            cell->setPpOrientation(bestFrame.orientation);
            cell->setPpLocation(bestFrame.location);
            updateFieldFrame(*cell);
        }
    }
}
