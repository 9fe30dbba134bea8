#pragma once

#include "lattice/Cell.h"
#include "lattice/CellHost.h"
#include "lattice/Lattice.h"
#include "lattice/Site.h"
#include "lattice/Vec2.h"
#include "rules/RuleSet.h"
#include "rules/RuleWorld.h"
#include "world/CopySweep.h"
#include "world/StripSweep.h"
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
    // Columns of the window program's dish.
    static constexpr int worldWidth = 320;

    // An empty world of width x height sites on the given field. The
    // creator then calls setTemperature, setLab and loadDefaultRules().
    Petri(int width, int height, Field& field);
    // The window program's world: worldWidth x height sites.
    Petri(int height, Field& field) : Petri(worldWidth, height, field) {}
    ~Petri() override;

    // --- construction, rules and placement ---------------------------------
    void clearWorld();
    void setRuleText(const std::string& text);
    // Empties the dish and compiles the rule text. False, with the one
    // message and its line (as RuleSet::compile), when it does not compile.
    [[nodiscard]] bool compileRules(std::string& message, int& errorLine);
    void loadDefaultRules();
    // A new cell appended to `target`; it owns no site yet. Its lineage is
    // that of a placed cell (no parent, born at the present iteration
    // count); division sets the daughter's own.
    Cell& createCell(float goalArea, int state, std::vector<std::unique_ptr<Cell>>& target);
    void placeCellAt(int state, int size, int row, int col);
    // One touch of hand painting at `site`: the sites around it join
    // `placing`, the cell the stroke adds to, when it has `state` and
    // touches them; without such a cell a new one of `state` starts there if
    // the site and its neighbours are all medium. Returns the cell the
    // stroke adds to from now on, null when there is none. The caller holds
    // that cell between touches; the world keeps no note of it.
    Cell* paintCell(Site* site, int state, Cell* placing);
    void removeCell(Cell& cell);
    std::vector<Site*> sitesOf(const Cell& cell) const;
    // A site a cell is to hold after a move, by column and row.
    struct CellSite {
        Cell* cell = nullptr;
        int col = 0;
        int row = 0;
    };
    // Moves cells as wholes, as the user drops them: every site of `moved`
    // goes back to the medium, then each of `targets` (in their order) to
    // its cell, and the membranes are rebuilt. The targets must lie on the
    // lattice and belong to the medium or to `moved` before the move.
    void moveCells(const std::vector<Cell*>& moved, const std::vector<CellSite>& targets);

    // --- copy step ----------------------------------------------------------
    // One copy sweep with the world's temperature, obstruction state and
    // drag target.
    void copySweep();
    // One copy attempt of `candidate` into `site` under the same conditions;
    // true when the copy was made.
    bool tryCopy(Site& site, Cell& candidate);
    // Counters of the copy sweeps since construction, for measurements:
    // boundary sites visited and sites that reached the energy test.
    std::uint64_t sitesVisited() const;
    std::uint64_t copyAttempts() const;
    // From now on, copy sweeps by `strips` strips on `threads` threads
    // (StripSweep; see StripSweep::refusal for what is accepted), or, with
    // 0 strips, the serial sweep every world starts with. The window
    // program only ever uses the serial one.
    void useStripSweep(int strips, int threads);
    // The strip count of the sweep in use, 0 for the serial sweep.
    int sweepStrips() const { return stripSweep ? stripSweep->strips() : 0; }
    // The strip sweep in use, or null.
    const StripSweep* stripSweeper() const { return stripSweep.get(); }
    StripSweep* stripSweeper() { return stripSweep.get(); }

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
    // The gradient layers of the compiled rules. Their values are kept in
    // one table for the whole lattice, site by site in row-major order and
    // layer by layer within a site, rather than in a store of each site:
    // that spares two vectors a site and lets the smoothing run over
    // consecutive memory.
    std::size_t gradientLayers() const { return layerCount; }
    // The gradientLayers() values of a site.
    float* gradientsAt(const Site& site) { return gradientValues.data() + gradientStart(site); }
    const float* gradientsAt(const Site& site) const { return gradientValues.data() + gradientStart(site); }
    // Every site's values, as gradientsAt lays them out.
    std::vector<float>& gradientTable() { return gradientValues; }
    const std::vector<float>& gradientTable() const { return gradientValues; }
    // A second table of the same shape that snapshots carry along: all
    // zeros unless a snapshot brought other values.
    std::vector<float>& gradientNextTable() { return gradientNextValues; }
    const std::vector<float>& gradientNextTable() const { return gradientNextValues; }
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
    int obstructionStateIndex() const override { return obstructionIndex; }
    std::string stateNameOf(int state) const override;
    const std::vector<std::string>& userVariableNameList() const override { return ruleSet.userVariableNames; }
    int variableIndexOf(const std::string& name) const override;
    const std::vector<std::string>& gradientNameList() const override { return ruleSet.gradientNames; }
    void evaluateCellRules(Cell& cell, std::ostream& debug) override;

    // --- settings and state ---------------------------------------------------
    // "Membrane Flux": the temperature of the copy step's acceptance.
    float temperature() const { return temperatureSetting; }
    void setTemperature(float value) { temperatureSetting = value; }
    // The controller's settings the world reads while it iterates; a
    // default record until the creator sets one. The record must outlive
    // the world or be replaced first.
    const WorldSettings& lab() const { return *labSettings; }
    void setLab(WorldSettings* settings) { labSettings = settings; }
    // Iterations since the last clear.
    int iteration() const { return iterationCount; }
    // Sets the count, for a dish restored from a snapshot.
    void setIteration(int count) { iterationCount = count; }
    // How often the dish has been emptied (clearWorld: Clear, a new grid, a
    // compile, a loaded dish), so that a series of measures knows when the
    // dish it follows was replaced.
    int clearCount() const { return clears; }
    // The compiled rules. Mutable because the controller overwrites the
    // cell-sorter adhesions every frame.
    RuleSet& rules() { return ruleSet; }
    const RuleSet& rules() const { return ruleSet; }
    // The painted field the world lives on.
    Field& field() { return dishField; }
    const Field& field() const { return dishField; }
    // State indices of "Default_Blue", "Default_Yellow" and "OBSTRUCTION" in
    // the compiled rules.
    int blueState() const { return blueStateIndex; }
    int yellowState() const { return yellowStateIndex; }
    int obstructionState() const { return obstructionIndex; }
    // Daughters of the current mitosis pass, waiting to join the cell list.
    const std::vector<std::unique_ptr<Cell>>& newborn() const { return daughters; }

private:
    // Marks the membranes due when the lattice changed since the last time.
    void checkpoint();
    void prepareCellsForIteration();
    void removeDeadCells();
    // The conditions of a copy sweep as the world and its settings stand.
    CopySweep::Conditions copyConditions() const;
    // Both gradient tables sized to the rules' layers, all values zero.
    void resetGradients();
    std::size_t gradientStart(const Site& site) const
    {
        return (static_cast<std::size_t>(site.col) + static_cast<std::size_t>(site.row) * static_cast<std::size_t>(width())) * layerCount;
    }

    std::vector<std::pair<Cell*, int>> emitRequests;
    std::size_t layerCount = 0;
    std::vector<float> gradientValues;
    std::vector<float> gradientNextValues;
    // Per-variable flows of one cell in exchangeGapJunctions, kept between
    // calls to spare an allocation per iteration.
    std::vector<float> gapInflow;
    std::vector<float> gapOutflow;
    // Sites reached by a division's flood from its seed, by site index: all
    // clear between divisions, so a division clears only what it marked.
    std::vector<std::uint8_t> divisionMarks;
    int blueStateIndex = 0;
    int yellowStateIndex = 0;
    int obstructionIndex = 0;
    Field& dishField;
    RuleSet ruleSet;
    int iterationCount = 0;
    int clears = 0;
    float temperatureSetting = 0.0f;
    WorldSettings* labSettings;
    std::vector<std::unique_ptr<Cell>> daughters;
    WorldSettings defaultSettings;
    CopySweep copyStep;
    std::unique_ptr<StripSweep> stripSweep;
};
