#pragma once

#include "lattice/Cell.h"
#include "lattice/CellHost.h"
#include "lattice/Lattice.h"
#include "lattice/Site.h"
#include "lattice/Vec2.h"
#include "rules/RuleSet.h"
#include "rules/RuleWorld.h"
#include "world/CopySweep.h"
#include "world/WorldSettings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class Field;

// The simulated dish: the lattice with its medium and cells, the compiled
// rules and the painted field, and one iteration of the model.
//
// CellHost comes first among the bases so that it exists before the lattice
// (and its medium) are built with a reference to it.
class Petri : public CellHost, public RuleWorld, public Lattice {
public:
    static constexpr int worldWidth = 320;
    static constexpr int outlinePointCount = 24;

    // An empty world of 320 x height sites on the given field. The creator
    // then sets `temperature`, `lab` and calls loadDefaultRules().
    Petri(int height, Field& field);
    ~Petri() override;

    // --- construction, rules and placement ---------------------------------
    void clearWorld();
    void setRuleText(const std::string& text);
    void compileRules(std::ostream& errorStream, int& errorLine);
    void loadDefaultRules();
    // A new cell appended to `target`; it owns no site yet.
    Cell& createCell(float goalArea, int state, std::vector<std::unique_ptr<Cell>>& target);
    void placeCellAt(int state, int size, int row, int col);
    void paintCell(Site* site, int state);
    void removeCell(Cell& cell);
    std::vector<Site*> sitesOf(const Cell& cell) const;

    // --- copy step ----------------------------------------------------------
    // One copy sweep with the world's temperature, obstruction state and
    // drag target.
    void copySweep();
    // One copy attempt of `candidate` into `site` under the same conditions;
    // true when the copy was made.
    bool tryCopy(Site& site, Cell& candidate);
    // Counters of the copy sweeps since construction, for measurements:
    // boundary sites visited and sites that reached the energy test.
    std::uint64_t sitesVisited() const { return copyStep.sitesVisited(); }
    std::uint64_t copyAttempts() const { return copyStep.copyAttempts(); }

    // --- iteration ----------------------------------------------------------
    void iterate(std::ostream& debug);
    void exchangeGapJunctions();

    // --- mitosis ------------------------------------------------------------
    void divide(Cell& cell);

    // --- migration and presumed position ------------------------------------
    void updateFieldFrame(Cell& cell);
    int zoneInFrame(const Cell& cell, const Site& site) const override;
    void applyScaleAdjust();
    void relaxScale();
    void applyLocationMove();
    void computeDesiredVectors();
    void alignPresumedPositions();
    Vec2 directionToState(const Cell& cell, int state) const override;
    Vec2 directionByGapJunction(const Cell& cell, int variableIndex) const override;
    Vec2 directionToZone(const Cell& cell, int zone) const override;
    int countEdgeSitesInZone(const Cell& cell, int zone) const override;

    // --- gradients ----------------------------------------------------------
    void applyEmissions();
    float gradientAtCentroid(const Cell& cell, int gradient) const override;
    Vec2 gradientDirection(const Cell& cell, int gradient) const override;

    // --- what the rule interpreter asks of the world -------------------------
    int fieldZoneAt(Vec2 position) const override;
    Vec2 offsetToSite(Vec2 point, const Site& site) const override { return Lattice::offsetToSite(point, site); }
    void requestEmission(Cell& cell, int gradient) override;

    // --- what a cell asks of its world --------------------------------------
    int cellVariableCount() const override;
    int cellVectorCount() const override;
    Vec2 defaultPresumedLocation() const override;
    float defaultPresumedOrientation() const override;
    int obstructionStateIndex() const override { return obstructionState; }
    std::string stateNameOf(int state) const override;
    const std::vector<std::string>& userVariableNameList() const override { return rules.userVariableNames; }
    int variableIndexOf(const std::string& name) const override;
    const std::vector<std::string>& gradientNameList() const override { return rules.gradientNames; }
    void evaluateCellRules(Cell& cell, std::ostream& debug) override;

    std::vector<std::pair<Cell*, int>> emitRequests;
    std::array<Vec2, outlinePointCount> outlinePoints;
    int blueState = 0;
    int yellowState = 0;
    int obstructionState = 0;
    Field& field;
    RuleSet rules;
    int iteration = 0;
    Vec2 mouseLattice;
    float temperature = 0.0f;
    // The controller's settings; a default record until the creator sets it.
    WorldSettings* lab;
    std::vector<std::unique_ptr<Cell>> newborn;
    Cell* placingCell = nullptr;
    Cell* monitoredCell = nullptr;

private:
    // Marks the membranes due when the lattice changed since the last time.
    void checkpoint();
    void prepareCellsForIteration();
    void removeDeadCells();
    // The conditions of a copy sweep as the world and its settings stand.
    CopySweep::Conditions copyConditions() const;

    WorldSettings defaultSettings;
    CopySweep copyStep;
};
