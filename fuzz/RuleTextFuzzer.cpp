// Feeds arbitrary bytes to the rule compiler as a rule text; whatever
// compiles is then evaluated for a few cells of every state against a
// stand-in world, so the interpreter sees every rule the compiler accepts.

#include "lattice/Cell.h"
#include "lattice/CellHost.h"
#include "lattice/Lattice.h"
#include "lattice/Site.h"
#include "rules/CompileListing.h"
#include "rules/RuleSet.h"
#include "rules/RuleWorld.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Takes input bytes as a rule text, compiles it, and checks what the compiler and the rule
// interpreter produce. A failed compile must report a line feed-terminated message and a line that
// is -1 or inside ruleLines, and both then go through compileListing. A successful compile gets a
// FuzzHost and a FuzzWorld that share the same RuleSet, a 6 by 6 lattice holding two cells, and
// one evaluation pass for each state and entering flag. FuzzHost answers cell queries from the
// RuleSet's tables or with fixed values. FuzzWorld answers with fixed values and traps whenever an
// index it is handed falls outside those tables.
class FuzzHost : public CellHost {
public:
    // This must point at a RuleSet that outlives the host, and it must be set before any override
    // runs, because the table-backed overrides dereference it without a check.
    const RuleSet* rules = nullptr;
    int cellVariableCount() const override { return static_cast<int>(rules->variableNames.size()); }
    int cellVectorCount() const override { return static_cast<int>(rules->vectorNames.size()); }
    Vec2 defaultPresumedLocation() const override { return {2.0f, 2.0f}; }
    float defaultPresumedOrientation() const override { return 0.0f; }
    int obstructionStateIndex() const override { return rules->stateIndex("OBSTRUCTION"); }
    // at() throws std::out_of_range for a state outside stateNames instead of reading past the
    // end.
    std::string stateNameOf(int state) const override { return rules->stateNames.at(static_cast<std::size_t>(state)); }
    const std::vector<std::string>& userVariableNameList() const override { return rules->userVariableNames; }
    int variableIndexOf(const std::string& name) const override { return rules->variableIndex(name); }
    const std::vector<std::string>& gradientNameList() const override { return rules->gradientNames; }
    float gradientAtCentroid(const Cell&, int) const override { return 0.5f; }
    int countEdgeSitesInZone(const Cell&, int) const override { return 1; }
    void evaluateCellRules(Cell&, std::ostream&) override {}
};

// Checks every index the interpreter hands to the world against the tables.
class FuzzWorld : public RuleWorld {
public:
    const RuleSet* rules = nullptr;
    // It traps instead of returning, so each failed range check ends the run as a crash.
    void check(bool ok) const
    {
        if (!ok)
            __builtin_trap();
    }
    int fieldZoneAt(Vec2) const override { return 2; }
    // Column parity splits sites into zones 0 and 1, so sites in neighbouring columns report
    // different zones.
    int zoneInFrame(const Cell&, const Site& site) const override { return site.col % 2; }
    int countEdgeSitesInZone(const Cell&, int zone) const override
    {
        check(zone >= 0 && zone <= 5);
        // The count equals the zone, so zone 3 reports three edge sites.
        return zone;
    }
    float gradientAtCentroid(const Cell&, int gradient) const override
    {
        check(gradient >= 0 && static_cast<std::size_t>(gradient) < rules->gradientNames.size());
        // The value grows with the index, so gradient 2 reads 0.5.
        return 0.25f * static_cast<float>(gradient);
    }
    Vec2 offsetToSite(Vec2 point, const Site& site) const override
    {
        // The offset is the site minus the point in column and row units: point (2, 2) and a site
        // at column 3, row 1 give (1, -1).
        return {static_cast<float>(site.col) - point.x, static_cast<float>(site.row) - point.y};
    }
    Vec2 directionToZone(const Cell&, int zone) const override
    {
        check(zone >= 0 && zone <= 5);
        return {1.0f, 0.0f};
    }
    Vec2 directionToState(const Cell&, int state) const override
    {
        check(state >= 0 && static_cast<std::size_t>(state) < rules->stateNames.size());
        return {0.0f, 1.0f};
    }
    Vec2 gradientDirection(const Cell&, int gradient) const override
    {
        check(gradient >= 0 && static_cast<std::size_t>(gradient) < rules->gradientNames.size());
        return {0.6f, 0.8f};
    }
    Vec2 directionByGapJunction(const Cell&, int variable) const override
    {
        check(variable >= 20 && static_cast<std::size_t>(variable) < rules->variableNames.size());
        return {-1.0f, 0.0f};
    }
    void requestEmission(Cell&, int gradient) override
    {
        check(gradient >= 0 && static_cast<std::size_t>(gradient) < rules->gradientNames.size());
    }
};

// This relies on the condition enumerators lying contiguously from Field to KindNameComparison, so
// reordering StatementKind changes what passes.
bool isConditionKind(StatementKind kind)
{
    return kind >= StatementKind::Field && kind <= StatementKind::KindNameComparison;
}

// The same contiguity rule holds for commands, from Emit through Assignment.
bool isCommandKind(StatementKind kind)
{
    return kind >= StatementKind::Emit && kind <= StatementKind::Assignment;
}

// The interpreter dispatches on the kind alone: every compiled condition
// must carry a condition kind and every command a command kind.
void checkKinds(const RuleSet& rules, const FuzzWorld& world)
{
    for (const StateRules& state : rules.stateRules)
        for (const Rule& rule : state.rules) {
            for (const CompiledNode& node : rule.conditions)
                world.check(isConditionKind(node.kind));
            for (const CompiledNode& node : rule.commands)
                world.check(isCommandKind(node.kind));
        }
}

void evaluateEveryState(const RuleSet& rules)
{
    FuzzHost host;
    host.rules = &rules;
    FuzzWorld world;
    world.rules = &rules;
    // This runs before any evaluation, so a node with the wrong kind traps here before the
    // interpreter dispatches on it.
    checkKinds(rules, world);
    Lattice lattice(6, 6, host);
    auto cell = std::make_unique<Cell>(lattice);
    auto neighbour = std::make_unique<Cell>(lattice);
    // The cell gets two sites and the neighbour gets one site next to them, so the cell has
    // membrane shared with another cell.
    lattice.transferSite(lattice.siteAt(1, 1), *cell);
    lattice.transferSite(lattice.siteAt(2, 1), *cell);
    lattice.transferSite(lattice.siteAt(3, 1), *neighbour);
    // Membranes follow site ownership, so they are rebuilt after all the transfers and before any
    // rule reads them.
    lattice.rebuildMembranes();

    // This collects whatever the rules print; nothing reads it.
    std::ostringstream trace;
    for (std::size_t state = 0; state < rules.stateNames.size(); ++state) {
        // Each state is evaluated once as just entered and once as already occupied.
        for (float flag : {0.0f, 1.0f}) {
            cell->variables()[CURRENT_STATE] = static_cast<float>(state);
            cell->variables()[ENTERING_STATE_FLAG] = flag;
            // Both values of the last argument are run on the same cell, one after the other.
            rules.evaluate(*cell, world, trace, true);
            rules.evaluate(*cell, world, trace, false);
            // Whatever the rules set, the follow-up state and the daughter state must name
            // existing states, and the cleavage and move vectors must be -1 or an index into
            // vectorNames.
            const int next = static_cast<int>(cell->variables()[STATE_TO_CHANGE_INTO]);
            const int daughter = static_cast<int>(cell->variables()[MITOSIS_STATE_TO_CHANGE_INTO]);
            world.check(next >= 0 && static_cast<std::size_t>(next) < rules.stateNames.size());
            world.check(daughter >= 0 && static_cast<std::size_t>(daughter) < rules.stateNames.size());
            world.check(cell->cleavageVector() >= -1 &&
                        cell->cleavageVector() < static_cast<int>(rules.vectorNames.size()));
            world.check(cell->ppMoveVector() >= -1 &&
                        cell->ppMoveVector() < static_cast<int>(rules.vectorNames.size()));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // This copies exactly size bytes, including any embedded zero bytes.
    const std::string text(reinterpret_cast<const char*>(data), size);
    RuleSet rules;
    rules.loadText(text);
    std::string message;
    int line = -1;
    const bool compiled = rules.compile(message, line);
    // A failed compile reports one line feed-terminated message and a line
    // inside the text it compiled (which then holds the built-in lines).
    if (!compiled) {
        if (message.empty() || message.back() != '\n' ||
            line < -1 || line >= static_cast<int>(rules.ruleLines.size()))
            __builtin_trap();
        // Failed compiles still run the listing code with the reported line and message.
        compileListing(rules.ruleLines, line, message);
        return 0;
    }
    evaluateEveryState(rules);
    return 0;
}
