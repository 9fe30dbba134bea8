#pragma once

#include "lattice/Cell.h"
#include "lattice/CellHost.h"
#include "lattice/Lattice.h"
#include "lattice/Site.h"
#include "lattice/Vec2.h"
#include "rules/RuleSet.h"
#include "rules/RuleWorld.h"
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
    void copySweep();
    bool tryCopy(Site& site, Cell& candidate);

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
    int energyNeighbourCount = Site::neighbourCount;
    std::vector<float> stateCounts;
    Vec2 mouseLattice;
    float temperature = 0.0f;
    // The controller's settings; a default record until the creator sets it.
    WorldSettings* lab;
    std::vector<std::unique_ptr<Cell>> newborn;
    Cell* placingCell = nullptr;
    Cell* monitoredCell = nullptr;
    // Drawing switch copied from the user interface; only the drawing reads it.
    bool fancyGraphics = false;

    // Counters of the copy sweeps since construction, for measurements:
    // boundary sites visited and sites that reached tryCopy.
    std::uint64_t sitesVisited = 0;
    std::uint64_t copyAttempts = 0;

    // The copy step's compact record of a cell (see sweepCells).
    struct SweepCell {
        float actualArea = 0.0f;
        float goalArea = 0.0f;
        float bulkModulus = 0.0f;
        int state = 0;
    };

private:
    // Marks the membranes due when the lattice changed since the last time.
    void checkpoint();
    void prepareCellsForIteration();
    void removeDeadCells();
    // Fills the copy step's per-tag tables from the cells.
    void noteStatesForSweep();
    // tryCopy with the per-tag tables current; inlined into the
    // sweep, which calls it for nearly every site it visits.
    // `place`: the site's place in the owner tables.
    [[gnu::always_inline]] inline bool tryCopyAmong(std::size_t place, Site& site, std::uint32_t candidateTag);
    // The sweep's pick among the candidate list of the site at `place`
    // (around: the tags of its direct neighbours' owners), where the list
    // is needed: obstruction cells present, or a drag target. noPick when
    // a drag shortcut has already handed the site over.
    std::uint32_t pickFromList(std::size_t place, Site& site, std::uint32_t ownerTag, const std::uint32_t* around);
    static constexpr std::uint32_t noPick = 0xFFFFFFFFu;
    // Brings the copy-step records' areas in step after a transfer.
    void noteAreasAfterTransfer(std::uint32_t fromTag, std::uint32_t toTag);

    // Sum of sweepKeys over the owners of the 20 neighbours of the site at
    // `place` in the owner tables.
    std::uint64_t neighbourKeySum(std::size_t place) const;

    // The copy step tallies neighbour states through sweepKeys for up to
    // this many states (bytes 0-5; bytes 6 and 7 count the bonds), in
    // stateTally beyond.
    static constexpr int keyedStateCount = 6;
    static constexpr int ownBondByte = 6;
    static constexpr int candidateBondByte = 7;
    bool keyedTally = false;
    // The tally key of each cell by tag: one in the byte of its state,
    // so that summing the keys of a neighbourhood counts its owners by state
    // in one register.
    std::vector<std::uint64_t> sweepKeys;
    // What the copy attempt reads of each cell, by tag, in one small record
    // so that an attempt need not touch the cell objects. The medium's area
    // terms are zeros; ACTUAL_AREA follows every transfer of the sweep.
    std::vector<SweepCell> sweepCells;
    // Whether any cell is in the obstruction state.
    bool obstructionsPresent = false;
    // Whether any cell has a desired vector (no migration bonus otherwise).
    bool migrationPresent = false;
    // How far ahead the sweep fetches the site record a copy would write.
    static constexpr std::size_t recordLookAhead = 16;
    // How far ahead it fetches the boundary mark of a visit.
    static constexpr std::size_t tableLookAhead = 8;
    // Logarithms of the 32768 possible draws / 32767, for the acceptance test.
    const double* logDraw = nullptr;
    std::vector<int> stateTally;

    WorldSettings defaultSettings;
    // Reused between sweeps so that a sweep allocates nothing.
    // Per member: index of its site record in the high half, owner-table
    // place in the low half.
    std::vector<std::uint64_t> sweepOrder;
};
