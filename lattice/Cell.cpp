#include "lattice/Cell.h"

#include "lattice/CellHost.h"
#include "lattice/Lattice.h"
#include "lattice/Site.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

int cellIdCounter = -1;

namespace {

// A colour channel from a float variable: truncated, then its low 8 bits.
// Values beyond the integer range have no truncation; they read as 0.
std::uint8_t lowByte(float value)
{
    if (!(std::fabs(value) < 2147483648.0f))
        return 0;
    return static_cast<std::uint8_t>(static_cast<int>(value) & 0xFF);
}

constexpr Rgba statePalette[] = {
    {205, 205, 205, 255}, {165, 205, 205, 255}, {145, 195, 195, 255},
    {125, 185, 185, 255}, {85, 175, 175, 255},  {65, 205, 205, 255},
    {145, 95, 195, 255},  {125, 185, 85, 255},  {185, 75, 175, 255},
};

constexpr Rgba outlinePalette[] = {
    {50, 50, 200, 255}, {90, 50, 200, 255}, {110, 60, 200, 255},
    {130, 70, 200, 255}, {170, 80, 200, 255},
};

// The slots kept in the sites themselves.
struct OwnSlots {
    std::uint32_t slotOf(const Site& site) const { return site.ownerSlot; }
    void setSlot(Site& site, std::uint32_t slot) const { site.ownerSlot = slot; }
};

} // namespace

Cell::Cell(Lattice& home)
    : cellHost(&home.host()), homeLattice(&home), membraneList(this)
{
    initialise(cellHost->cellVariableCount(), cellHost->cellVectorCount(),
               cellHost->defaultPresumedLocation(), cellHost->defaultPresumedOrientation());
}

Cell::Cell(Lattice& home, int variableCount, int vectorCount, Vec2 location, float orientation)
    : cellHost(&home.host()), homeLattice(&home), membraneList(this)
{
    initialise(variableCount, vectorCount, location, orientation);
}

Cell::~Cell() { homeLattice->cellTags().release(tagNumber); }

void Cell::initialise(int variableCount, int vectorCount, Vec2 location, float orientation)
{
    tagNumber = homeLattice->cellTags().acquire(this);
    idNumber = cellIdCounter + 1;
    cellIdCounter = idNumber;
    presumedLocation = location;
    presumedOrientation = orientation;
    presumedScale = {1.0f, 1.0f};
    // Every store must at least hold the fixed variables the world reads.
    variableValues.assign(static_cast<std::size_t>(std::max(variableCount, firstUserVariable)), 0.0f);
    nextVariableValues = variableValues;
    vectorValues.assign(static_cast<std::size_t>(std::max(vectorCount, 0)), VectorValue{});
}

const MembraneList& Cell::refreshedMembranes() const
{
    homeLattice->refreshMembranes();
    return membraneList;
}

const std::vector<Site*>& Cell::refreshedEdgeSites() const
{
    homeLattice->refreshMembranes();
    return edgeSiteList;
}

bool Cell::refreshedTouchesMedium() const
{
    homeLattice->refreshMembranes();
    return mediumTouches != 0;
}

template <class Slots>
void Cell::addSiteWith(Site& site, Slots& slots)
{
    slots.setSlot(site, static_cast<std::uint32_t>(siteList.size()));
    siteList.push_back(&site);
    float& area = variableValues[ACTUAL_AREA];
    area += 1.0f;
    if (static_cast<int>(area) == 1) {
        // The first site enters at its centre, later ones at their corner.
        centroidPoint = {static_cast<float>(site.col) + 0.5f, static_cast<float>(site.row) + 0.5f};
        siteAtCentre = &site;
        return;
    }
    updateCentroid(site, area, 1.0f);
}

template <class Slots>
void Cell::removeSiteWith(Site& site, Slots& slots)
{
    // The last site of the list takes the place of the one that went.
    const std::size_t slot = slots.slotOf(site);
    if (slot < siteList.size() && siteList[slot] == &site) {
        Site* moved = siteList.back();
        siteList[slot] = moved;
        slots.setSlot(*moved, static_cast<std::uint32_t>(slot));
        siteList.pop_back();
    }
    float& area = variableValues[ACTUAL_AREA];
    area -= 1.0f;
    const int remaining = static_cast<int>(area);
    if (remaining == 0) {
        siteAtCentre = nullptr;
        return;
    }
    if (remaining == 1) {
        // Find the one site left: usually next to the one that went.
        Site* last = nullptr;
        for (Site* neighbour : homeLattice->neighbours(site)) {
            if (neighbour->owner == this) {
                last = neighbour;
                break;
            }
        }
        // Otherwise the first in the lattice's order: site records are
        // stored row by row, so that is the lowest address.
        if (last == nullptr)
            for (Site* candidate : siteList)
                if (candidate->owner == this && (last == nullptr || candidate < last))
                    last = candidate;
        if (last != nullptr) {
            centroidPoint = {static_cast<float>(last->col) + 0.5f, static_cast<float>(last->row) + 0.5f};
            siteAtCentre = last;
            return;
        }
        // The area says one site but none is owned: keep the old centroid.
        siteAtCentre = nullptr;
        return;
    }
    updateCentroid(site, area, -1.0f);
}

void Cell::addSite(Site& site)
{
    OwnSlots slots;
    addSiteWith(site, slots);
}

void Cell::removeSite(Site& site)
{
    OwnSlots slots;
    removeSiteWith(site, slots);
}

void Cell::addSiteKeeping(Site& site, SlotKeeper& slots) { addSiteWith(site, slots); }

void Cell::removeSiteKeeping(Site& site, SlotKeeper& slots) { removeSiteWith(site, slots); }

namespace {

// Cell::updateCentroid in general: the centroid `point` moved by one site
// entering (sign +1) or leaving (-1) across the wrap; returns the site under
// the new centroid. Out of line, so that the common case of updateCentroid
// keeps no registers for the calls of the wrap.
[[gnu::noinline]] Site* movedCentroid(Lattice& lattice, Vec2& point, const Site& site, float newArea, float sign)
{
    Vec2 corner{static_cast<float>(site.col), static_cast<float>(site.row)};
    const float halfWidth = static_cast<float>(lattice.width() / 2);
    const float halfHeight = static_cast<float>(lattice.height() / 2);
    const float sx = std::fabs(corner.x - point.x) > halfWidth ? halfWidth : 0.0f;
    const float sy = std::fabs(corner.y - point.y) > halfHeight ? halfHeight : 0.0f;
    // Bring the site and the centroid to the same side of the wrap. (A
    // corner lies inside the lattice, so a shift by zero leaves it as it
    // is: nearly every change skips that one.)
    if (sx != 0.0f || sy != 0.0f)
        lattice.shiftWrapped(corner, sx, sy);
    lattice.shiftWrapped(point, sx, sy);
    const float before = newArea - sign; // the area before this change
    point.y = (before * point.y + sign * corner.y) / newArea;
    point.x = (before * point.x + sign * corner.x) / newArea;
    lattice.unshiftWrapped(point, sx, sy);
    return &lattice.siteUnder(point);
}

} // namespace

void Cell::updateCentroid(const Site& site, float newArea, float sign)
{
    // Nearly always the site and the centroid lie on the same side of the
    // wrap and the centroid stays on the lattice: then movedCentroid shifts
    // by zero and neither wraps nor finds the site across an edge, and the
    // same operations are written out here. (The shift by +0 is kept: it
    // turns a centroid of -0 into +0; the shift back by -0 changes nothing.)
    // Anything else, NaN included, takes movedCentroid from the start.
    Lattice& lattice = *homeLattice;
    const float width = static_cast<float>(lattice.width());
    const float height = static_cast<float>(lattice.height());
    const Vec2 corner{static_cast<float>(site.col), static_cast<float>(site.row)};
    const Vec2 point{centroidPoint.x + 0.0f, centroidPoint.y + 0.0f};
    const bool sameSide = !(std::fabs(corner.x - centroidPoint.x) > static_cast<float>(lattice.width() / 2)) &&
                          !(std::fabs(corner.y - centroidPoint.y) > static_cast<float>(lattice.height() / 2));
    if (sameSide && point.x >= 0.0f && point.x < width && point.y >= 0.0f && point.y < height) {
        const float before = newArea - sign; // the area before this change
        const float y = (before * point.y + sign * corner.y) / newArea;
        const float x = (before * point.x + sign * corner.x) / newArea;
        if (x >= 0.0f && x < width && y >= 0.0f && y < height) {
            centroidPoint = {x, y};
            siteAtCentre = &lattice.siteAt(static_cast<int>(x), static_cast<int>(y));
            return;
        }
    }
    siteAtCentre = movedCentroid(lattice, centroidPoint, site, newArea, sign);
}

float Cell::areaEnergy(int delta) const
{
    if (delta < -1 || delta > 1)
        return wrongAreaDelta();
    return areaEnergyOf(variableValues[ACTUAL_AREA], variableValues[GOAL_AREA], variableValues[BULK_MODULUS], delta);
}

float Cell::wrongAreaDelta() const
{
    if (std::ostream* out = homeLattice->diagnostics())
        *out << "Wrong flag type Error.\n";
    return -1.0f;
}

void Cell::evaluateRules(std::ostream& debug) { cellHost->evaluateCellRules(*this, debug); }

std::string vectorText(Vec2 v)
{
    std::ostringstream text;
    text << "(" << v.x << ", " << v.y << ")";
    return text.str();
}

std::string Cell::report()
{
    std::ostringstream text;
    text << "Cell No. " << idNumber << "\n";
    text << "  touching obstructed = " << isTouchingObstructed << "\n";
    text << "State:         " << cellHost->stateNameOf(state()) << "\n";
    text << "Goal Area:           " << variableValues[GOAL_AREA] << "\n";
    text << "Actual Area:          " << variableValues[ACTUAL_AREA] << "\n";
    text << "Mitosis Flag:           " << variableValues[MITOSIS_FLAG] << "\n";
    text << "RGB:          (" << variableValues[RED] << ", " << variableValues[GREEN] << ", " << variableValues[BLUE] << ")\n";
    text << "Desired_Vector:    " << vectorText(desired) << "\n";
    text << "Desired_Vector Mag:    " << length(desired) << "\n";
    text << "Edges:          " << refreshedEdgeSites().size() << "\n";
    text << "Presumed Scale:      (" << presumedScale.x << "," << presumedScale.y << ")\n";
    text << "Neighbor Cell IDs: \n";
    for (const MembraneEntry& entry : refreshedMembranes().entries)
        text << "   ID No.  " << entry.other->id() << "\n";
    text << " Number of Membranes:  " << refreshedMembranes().membraneTotal() << "\n";
    text << "User_Defined_Variables:\n";
    for (const std::string& name : cellHost->userVariableNameList()) {
        const int index = cellHost->variableIndexOf(name);
        text << "  " << name << ":  ";
        if (index >= 0 && static_cast<std::size_t>(index) < variableValues.size())
            text << variableValues[static_cast<std::size_t>(index)];
        text << "\n";
    }
    text << "Gradient_Variables:\n";
    const std::vector<std::string>& gradients = cellHost->gradientNameList();
    for (std::size_t g = 0; g < gradients.size(); ++g)
        text << "  " << gradients[g] << ":  " << gradientAtCentroid(static_cast<int>(g)) << "\n";
    return text.str();
}

std::vector<Site*> Cell::outerEdgeSites()
{
    const int obstruction = cellHost->obstructionStateIndex();
    const Cell* medium = &homeLattice->medium();
    std::vector<Site*> outer;
    for (Site* site : refreshedEdgeSites()) {
        for (int direction = 0; direction < Site::directCount; ++direction) {
            const Cell* other = homeLattice->neighbours(*site)[static_cast<std::size_t>(direction)]->owner;
            if (other == medium || other->state() == obstruction) {
                outer.push_back(site);
                break;
            }
        }
    }
    return outer;
}

int Cell::countEdgeSitesInZone(int zone) const { return cellHost->countEdgeSitesInZone(*this, zone); }

float Cell::gradientAtCentroid(int gradient) const { return cellHost->gradientAtCentroid(*this, gradient); }

Rgba Cell::fillColour() const
{
    if (usesCustomColour) {
        if (isMonitored)
            return {220, 50, 50, 255};
        return {lowByte(variableValues[RED]), lowByte(variableValues[GREEN]), lowByte(variableValues[BLUE]), 200};
    }
    const int s = state();
    if (s >= 0 && s < static_cast<int>(std::size(statePalette)))
        return statePalette[s];
    return {255, 20, 20, 255};
}

Rgba Cell::outlineColour() const
{
    if (isMonitored)
        return {255, 0, 0, 255};
    if (usesCustomColour) {
        return {lowByte(std::max(0.0f, variableValues[RED] - 80.0f)), lowByte(std::max(0.0f, variableValues[GREEN] - 80.0f)),
                lowByte(std::max(0.0f, variableValues[BLUE] - 80.0f)), 255};
    }
    const int s = state();
    if (s >= 0 && s < static_cast<int>(std::size(outlinePalette)))
        return outlinePalette[s];
    return {220, 220, 200, 255};
}
