/*
 * Sets up rule interpreter tests so they run against real cells on a small lattice, with every
 * world query answered by the test. FakeRuleWorld returns values held in its public fields and
 * logs each request in vectors. RulesCellHost sizes each cell's stores from the compiled RuleSet.
 * InterpreterTest ties the two together, and compile must come first: it points the host at the
 * rules, builds the 12 by 12 lattice and hands that lattice to the world. Only after compile can
 * newCell, variable, vector, evaluate and rebuildBorders be used.
 */
#pragma once

#include "lattice/Cell.h"
#include "lattice/CellHost.h"
#include "lattice/Lattice.h"
#include "lattice/Site.h"
#include "rules/RuleSet.h"
#include "rules/RuleWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The world as the rule interpreter sees it, with answers set by the test
// and every request recorded.
class FakeRuleWorld : public RuleWorld {
public:
    int fieldZone = 0;
    std::map<int, int> edgeSitesInZone;
    std::vector<float> gradients;
    Vec2 zoneDirection{0.6f, 0.8f};
    Vec2 stateDirection{-1.0f, 0.0f};
    Vec2 gradientDirectionValue{0.0f, -1.0f};
    Vec2 gapJunctionDirection{0.5f, 0.25f};
    // With the 12 by 12 lattice that compile builds, the default leaves every site in zone 0 until
    // a test lowers it.
    int insideFromColumn = 1000; // zoneInFrame is 1 from this column on
    // Set by compile; offsetToSite forwards to it, so that query needs compile to have run first.
    const Lattice* lattice = nullptr;

    // These logs are mutable so the const query overrides can record their arguments; tests read
    // them back in call order to see what the interpreter asked.
    mutable std::vector<Vec2> fieldQueries;
    mutable std::vector<int> askedZones;
    mutable std::vector<int> askedStates;
    mutable std::vector<int> askedGradients;
    mutable std::vector<int> askedVariables;
    // Not mutable because requestEmission is non-const; each request is kept as the cell's address
    // and the gradient index.
    std::vector<std::pair<Cell*, int>> emissions;

    int fieldZoneAt(Vec2 position) const override
    {
        fieldQueries.push_back(position);
        return fieldZone;
    }
    int zoneInFrame(const Cell&, const Site& site) const override
    {
        return site.col >= insideFromColumn ? 1 : 0;
    }
    int countEdgeSitesInZone(const Cell&, int zone) const override
    {
        const auto found = edgeSitesInZone.find(zone);
        // A zone the test left out of the map counts as zero edge sites, so an empty map answers 0
        // for every zone.
        return found == edgeSitesInZone.end() ? 0 : found->second;
    }
    float gradientAtCentroid(const Cell&, int gradient) const override
    {
        // at() throws for a gradient index past the end of gradients, so a test must fill an entry
        // for every gradient its rules read.
        return gradients.at(static_cast<std::size_t>(gradient));
    }
    Vec2 offsetToSite(Vec2 point, const Site& site) const override
    {
        return lattice->offsetToSite(point, site);
    }
    Vec2 directionToZone(const Cell&, int zone) const override
    {
        askedZones.push_back(zone);
        return zoneDirection;
    }
    Vec2 directionToState(const Cell&, int state) const override
    {
        askedStates.push_back(state);
        return stateDirection;
    }
    Vec2 gradientDirection(const Cell&, int gradient) const override
    {
        askedGradients.push_back(gradient);
        return gradientDirectionValue;
    }
    Vec2 directionByGapJunction(const Cell&, int variableIndex) const override
    {
        askedVariables.push_back(variableIndex);
        return gapJunctionDirection;
    }
    void requestEmission(Cell& cell, int gradient) override { emissions.push_back({&cell, gradient}); }
};

// Cell stores sized from the compiled rules.
class RulesCellHost : public CellHost {
public:
    // Set by InterpreterTest::compile; the overrides that read the rules dereference it.
    const RuleSet* rules = nullptr;

    int cellVariableCount() const override { return static_cast<int>(rules->variableNames.size()); }
    int cellVectorCount() const override { return static_cast<int>(rules->vectorNames.size()); }
    Vec2 defaultPresumedLocation() const override { return {4.5f, 6.25f}; }
    float defaultPresumedOrientation() const override { return 0.0f; }
    // Looked up by name on each call, so it follows whichever rule text was compiled last.
    int obstructionStateIndex() const override { return rules->stateIndex("OBSTRUCTION"); }
    std::string stateNameOf(int state) const override
    {
        return rules->stateNames.at(static_cast<std::size_t>(state));
    }
    const std::vector<std::string>& userVariableNameList() const override { return rules->userVariableNames; }
    int variableIndexOf(const std::string& name) const override { return rules->variableIndex(name); }
    const std::vector<std::string>& gradientNameList() const override { return rules->gradientNames; }
    // The host's own queries give neutral answers; the values a rule sees come from FakeRuleWorld.
    float gradientAtCentroid(const Cell&, int) const override { return 0.0f; }
    int countEdgeSitesInZone(const Cell&, int) const override { return 0; }
    void evaluateCellRules(Cell&, std::ostream&) override {}
};

// Compiles a rule text, makes real cells on a small lattice and runs the
// interpreter on them against the fake world.
class InterpreterTest : public ::testing::Test {
protected:
    ::testing::AssertionResult compile(const std::string& text)
    {
        std::string error;
        // Starts at -1, so a failure that never sets a line reports "at line -1".
        int line = -1;
        // On failure the lattice and host are left as they were, and the message with its line
        // becomes the test's failure text.
        if (!rules.compileText(text, error, line))
            return ::testing::AssertionFailure() << error << " at line " << line;
        host.rules = &rules;
        // The lattice is built only after host.rules is set, because the host answers from the
        // compiled rules; each compile replaces the lattice and every cell on it.
        lattice = std::make_unique<Lattice>(12, 12, host);
        world.lattice = lattice.get();
        return ::testing::AssertionSuccess();
    }

    Cell& newCell(const std::string& state)
    {
        // The lattice's cell list owns the cell through unique_ptr, so the returned reference
        // stays valid as more cells are added.
        lattice->cells().push_back(std::make_unique<Cell>(*lattice));
        Cell& cell = *lattice->cells().back();
        // The state is stored as its index, converted to float, in the CURRENT_STATE slot.
        cell.variables()[CURRENT_STATE] = static_cast<float>(rules.stateIndex(state));
        return cell;
    }

    float& variable(Cell& cell, const std::string& name)
    {
        // at() makes an index outside the cell's store throw instead of reading past it.
        return cell.variables().at(static_cast<std::size_t>(rules.variableIndex(name)));
    }

    VectorValue& vector(Cell& cell, const std::string& name)
    {
        return cell.vectors().at(static_cast<std::size_t>(rules.vectorIndex(name)));
    }

    // Runs the cell's rules once with the trace on and returns the trace.
    std::string evaluate(Cell& cell)
    {
        std::ostringstream trace;
        // The final true turns tracing on; the collected text is returned so tests can compare it
        // with an expected trace.
        rules.evaluate(cell, world, trace, true);
        return trace.str();
    }

    // Marks every site that borders another owner, as the copy step would
    // have left them, and rebuilds the membranes and edge lists.
    void rebuildBorders()
    {
        for (Site* site : lattice->sites()) {
            for (int d = 0; d < Site::directCount; ++d) {
                // A site is marked as soon as one direct neighbour has another owner; the break
                // keeps it from being marked once per differing neighbour.
                if (lattice->neighbours(*site)[static_cast<std::size_t>(d)]->owner != site->owner) {
                    lattice->markBoundary(*site);
                    break;
                }
            }
        }
        // Called only after every mark is made, so the membranes are built from the complete
        // boundary.
        lattice->rebuildMembranes();
    }

    // The expected opening line of a cell's trace, built from the cell's id.
    std::string header(const Cell& cell) { return "Evaluating Cell ID. No. " + std::to_string(cell.id()) + "\n"; }

    RuleSet rules;
    RulesCellHost host;
    FakeRuleWorld world;
    // Declared last so it is destroyed first, before the host it was built with.
    std::unique_ptr<Lattice> lattice;
};
