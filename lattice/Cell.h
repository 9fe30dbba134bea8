#pragma once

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
    // This cell's number in its lattice's tag tables (see CellTags), unique
    // among the cells that exist at the same time.
    std::uint32_t tag() const { return tagNumber; }

    // trunc(CURRENT_STATE).
    int state() const { return static_cast<int>(variables[CURRENT_STATE]); }
    float area() const { return variables[ACTUAL_AREA]; }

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

    bool customColour = false;
    Vec2 scaleInside;
    Vec2 scaleOutside;
    float scaleAdjust = 0.0f;
    int ppMoveVector = -1;
    bool touchingObstructed = false;
    CellHost* world;
    Lattice* lattice;
    MembraneList membranes;
    float ppOrientation = 0.0f;
    Vec2 ppScale{1.0f, 1.0f};
    Vec2 ppLocation;
    int touchesMedium = 0;
    bool monitored = false;
    bool dragged = false;
    Vec2 desiredVector;
    std::vector<Site*> edgeSites;
    std::vector<float> variables;
    std::vector<float> variablesNext;
    std::vector<VectorValue> vectors;
    int cleavageVector = -1;
    std::uint8_t daughterSide = 0;
    Vec2 centroid;
    Site* centreSite = nullptr;

protected:
    // Fixed store sizes and presumed frame, for the medium, which must not
    // ask a half-built world for anything.
    Cell(Lattice& lattice, int variableCount, int vectorCount, Vec2 location, float orientation);

private:
    int idNumber = 0;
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
