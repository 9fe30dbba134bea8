#pragma once

#include "lattice/Builtins.h"
#include "lattice/CellVariables.h"
#include "lattice/MembraneList.h"
#include "lattice/Rgba.h"
#include "lattice/Vec2.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class CellHost;
class Lattice;
class Site;

// Ids are handed out once per program run and never reused: the medium
// of the first world takes 0, the first cell 1.
extern int cellIdCounter;

// One biological cell: the sites it owns (counted in ACTUAL_AREA), its
// variable stores, its presumed frame and the lists derived from its
// boundary. The medium derives from it and switches all of that off.
class Cell {
public:
    // A cell of the lattice's world, stores sized to the compiled tables.
    explicit Cell(Lattice& lattice);
    virtual ~Cell();

    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    virtual void addSite(Site& site);
    virtual void removeSite(Site& site);
    // Where a cell finds each owned site's slot in ownedSites(): normally
    // Site::ownerSlot. A caller that brings several cells up to date at once,
    // on several threads, keeps the slots of the sites it hands between them
    // elsewhere, since two cells' updates would otherwise write one site's
    // slot from two threads.
    class SlotKeeper {
    public:
        virtual std::uint32_t slotOf(const Site& site) = 0;
        virtual void setSlot(Site& site, std::uint32_t slot) = 0;

    protected:
        ~SlotKeeper() = default;
    };
    // addSite and removeSite of an ordinary cell (never the medium) with
    // the sites' slots read and written through `slots` instead of
    // Site::ownerSlot: the same list, area and centroid, step for step.
    void addSiteKeeping(Site& site, SlotKeeper& slots);
    void removeSiteKeeping(Site& site, SlotKeeper& slots);
    // Area energy now (delta 0), after gaining (+1) or losing (-1) a site;
    // any other delta is reported as an error and gives -1.
    virtual float areaEnergy(int delta) const;
    // The area energy of a cell with the given area, goal and bulk modulus,
    // for delta 0, +1 or -1 (anything negative counts as -1). With
    // d = area - goal: d^2 B, (d^2 + 2d + 1) B and (d^2 - 2d + 1) B; kept in
    // these expanded forms, which round as the model's figures always have.
    // Shared by areaEnergy and the copy step, which reads the three values
    // from its own per-cell records.
    static float areaEnergyOf(float actualArea, float goalArea, float bulkModulus, int delta)
    {
        const float d = actualArea - goalArea;
        if (delta == 0)
            return d * d * bulkModulus;
        if (delta > 0)
            return (d * d + 2.0f * d + 1.0f) * bulkModulus;
        return (d * d - 2.0f * d + 1.0f) * bulkModulus;
    }
    virtual void evaluateRules(std::ostream& debug);
    // The monitor text of the cell. Not const: it reads the refreshed
    // membranes and edge sites.
    virtual std::string report();

    // Identification number, unique in the program run (see cellIdCounter).
    int id() const { return idNumber; }
    // Gives the cell back the id it had in a saved dish. The caller keeps
    // ids unique and sets cellIdCounter so that new cells follow on.
    void restoreId(int value) { idNumber = value; }
    // The id of the cell whose division made this one; 0 for a cell placed
    // (by hand, a grid, --place or a label picture).
    int parentId() const { return parentNumber; }
    // The world's iteration count when the cell came to be: the iteration
    // it was born in, or the count at the time it was placed.
    int birthIteration() const { return birthCount; }
    void setLineage(int parent, int birth)
    {
        parentNumber = parent;
        birthCount = birth;
    }
    // This cell's number in its lattice's tag tables (see CellTags), unique
    // among the cells that exist at the same time.
    std::uint32_t tag() const { return tagNumber; }

    // trunc(CURRENT_STATE).
    int state() const { return static_cast<int>(variableValues[CURRENT_STATE]); }
    float area() const { return variableValues[ACTUAL_AREA]; }

    // The lists derived from the boundary, as a rebuild now would give them:
    // the lattice rebuilds every cell's lists first when they are due (see
    // Lattice::refreshMembranes), which is why the names say "refreshed".
    const MembraneList& refreshedMembranes() const;
    const std::vector<Site*>& refreshedEdgeSites() const;
    bool refreshedTouchesMedium() const;

    // Edge sites with a direct neighbour owned by the medium or by an
    // obstruction cell. Not const: it reads refreshedEdgeSites().
    std::vector<Site*> outerEdgeSites();
    int countEdgeSitesInZone(int zone) const;
    float gradientAtCentroid(int gradient) const;

    Rgba fillColour() const;
    Rgba outlineColour() const;

    // --- variable stores ----------------------------------------------------
    // The cell variables by index (CellVariables.h); the rules write them.
    std::vector<float>& variables() { return variableValues; }
    const std::vector<float>& variables() const { return variableValues; }
    // The values the rules assign during an evaluation, copied into
    // variables() when it ends.
    std::vector<float>& variablesNext() { return nextVariableValues; }
    const std::vector<float>& variablesNext() const { return nextVariableValues; }
    // The cell's vector variables by index.
    std::vector<VectorValue>& vectors() { return vectorValues; }
    const std::vector<VectorValue>& vectors() const { return vectorValues; }

    // --- shape ------------------------------------------------------------
    // The sites the cell owns, in the order the transfers left them (not
    // the lattice's). addSite and removeSite keep it, so that a division or
    // a removal finds the cell's sites without walking the lattice. Empty
    // for the medium, which owns whatever no cell owns.
    const std::vector<Site*>& ownedSites() const { return siteList; }
    // Forgets the owned sites, for a lattice that has just handed every
    // site back to the medium without transfers.
    void forgetOwnedSites() { siteList.clear(); }
    // Ask for what addSite and removeSite read, ahead of a run of them over
    // scattered cells: the cell's own fields first, then, once those have
    // arrived, the end of its site list and its area.
    void prefetchRecord() const
    {
        prefetchForWrite(&siteList);
        prefetchForWrite(&centroidPoint);
    }
    void prefetchSiteBookkeeping() const
    {
        if (!siteList.empty())
            prefetchForWrite(&siteList.back());
        prefetchForWrite(variableValues.data() + ACTUAL_AREA);
    }
    // Mean position of the owned sites' centres, kept as sites come and go.
    Vec2 centroid() const { return centroidPoint; }
    void setCentroid(Vec2 value) { centroidPoint = value; }
    // The site under the centroid; null while the cell owns no site.
    Site* centreSite() const { return siteAtCentre; }
    void setCentreSite(Site* site) { siteAtCentre = site; }
    // The membrane list, edge sites and medium mark as the last rebuild
    // left them; readers that need them current use the refreshed* forms.
    MembraneList& membranes() { return membraneList; }
    const MembraneList& membranes() const { return membraneList; }
    std::vector<Site*>& edgeSites() { return edgeSiteList; }
    const std::vector<Site*>& edgeSites() const { return edgeSiteList; }
    // Nonzero when a site of the cell touches the medium.
    int touchesMedium() const { return mediumTouches; }
    void setTouchesMedium(int value) { mediumTouches = value; }

    // --- presumed frame -----------------------------------------------------
    Vec2 ppLocation() const { return presumedLocation; }
    void setPpLocation(Vec2 value) { presumedLocation = value; }
    float ppOrientation() const { return presumedOrientation; }
    void setPpOrientation(float value) { presumedOrientation = value; }
    Vec2 ppScale() const { return presumedScale; }
    void setPpScale(Vec2 value) { presumedScale = value; }
    // The vector variable whose direction moves the frame; -1 for none.
    int ppMoveVector() const { return presumedMoveVector; }
    void setPpMoveVector(int index) { presumedMoveVector = index; }
    // The frame's scale measured inside and outside the cell, and how much
    // of their difference one adjustment applies.
    Vec2 scaleInside() const { return insideScale; }
    void setScaleInside(Vec2 value) { insideScale = value; }
    Vec2 scaleOutside() const { return outsideScale; }
    void setScaleOutside(Vec2 value) { outsideScale = value; }
    float scaleAdjust() const { return scaleAdjustment; }
    void setScaleAdjust(float value) { scaleAdjustment = value; }

    // --- motion and division ------------------------------------------------
    // Where the cell wants to go, as the rules set it.
    Vec2 desiredVector() const { return desired; }
    void setDesiredVector(Vec2 value) { desired = value; }
    // Whether an edge site touches an obstruction cell.
    bool touchingObstructed() const { return isTouchingObstructed; }
    void setTouchingObstructed(bool value) { isTouchingObstructed = value; }
    // The vector variable that gives the cleavage direction; -1 for none.
    int cleavageVector() const { return cleavageVectorIndex; }
    void setCleavageVector(int index) { cleavageVectorIndex = index; }
    // Which side of the cleavage line the daughter takes (0 or 1).
    std::uint8_t daughterSide() const { return daughterSideMark; }
    void setDaughterSide(std::uint8_t side) { daughterSideMark = side; }

    // --- user interface marks -----------------------------------------------
    // Watched by the monitor (its rules are traced when debugging).
    bool monitored() const { return isMonitored; }
    void setMonitored(bool value) { isMonitored = value; }
    // Held by the mouse.
    bool dragged() const { return isDragged; }
    void setDragged(bool value) { isDragged = value; }
    // Drawn in the colour its variables give rather than its state's.
    bool customColour() const { return usesCustomColour; }
    void setCustomColour(bool value) { usesCustomColour = value; }

    // The world and the lattice the cell lives in, fixed at construction.
    CellHost* world() const { return cellHost; }
    Lattice* lattice() const { return homeLattice; }

protected:
    // Fixed store sizes and presumed frame, for the medium, which must not
    // ask a half-built world for anything.
    Cell(Lattice& lattice, int variableCount, int vectorCount, Vec2 location, float orientation);

private:
    template <class Slots>
    void addSiteWith(Site& site, Slots& slots);
    template <class Slots>
    void removeSiteWith(Site& site, Slots& slots);

    CellHost* cellHost;
    Lattice* homeLattice;
    bool usesCustomColour = false;
    Vec2 insideScale;
    Vec2 outsideScale;
    float scaleAdjustment = 0.0f;
    int presumedMoveVector = -1;
    bool isTouchingObstructed = false;
    MembraneList membraneList;
    float presumedOrientation = 0.0f;
    Vec2 presumedScale{1.0f, 1.0f};
    Vec2 presumedLocation;
    int mediumTouches = 0;
    bool isMonitored = false;
    bool isDragged = false;
    Vec2 desired;
    std::vector<Site*> edgeSiteList;
    std::vector<Site*> siteList;
    std::vector<float> variableValues;
    std::vector<float> nextVariableValues;
    std::vector<VectorValue> vectorValues;
    int cleavageVectorIndex = -1;
    std::uint8_t daughterSideMark = 0;
    Vec2 centroidPoint;
    Site* siteAtCentre = nullptr;
    int idNumber = 0;
    int parentNumber = 0;
    int birthCount = 0;
    std::uint32_t tagNumber = 0;

    // Reports an area delta other than -1, 0 and +1 on the lattice's
    // diagnostic stream; returns -1.
    float wrongAreaDelta() const;
    void initialise(int variableCount, int vectorCount, Vec2 location, float orientation);
    // Moves the centroid by one site entering (+1) or leaving (-1), the
    // same way round the torus as the centroid.
    void updateCentroid(const Site& site, float newArea, float sign);
};

// "(x, y)" with default float formatting.
std::string vectorText(Vec2 v);
