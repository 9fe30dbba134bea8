/*
 * The dish world: a Lattice of sites together with the cells, the rule set and the copy sweeps
 * that act on them. Rule text is loaded by setRuleText and takes effect only through compileRules.
 * compileRules first clears the world, then resizes the gradient layers and the sweeps' state
 * counts. Cells are created into a list the caller chooses, grown from a site or painted, and
 * removed by giving their sites back to the medium. Each change of ownership here goes through
 * transferSite. A copy sweep runs either copyStep or a StripSweep when one is set, both with the
 * same Conditions.
 */
#include "world/Petri.h"

#include "world/Field.h"

#include <algorithm>
#include <functional>
#include <sstream>

Petri::Petri(int width, int height, Field& substrate)
    : Lattice(width, height, *this, substrate.defaultLocation, substrate.defaultOrientation),
      dishField(substrate), labSettings(&defaultSettings), copyStep(*this, ruleSet)
{
}

Petri::~Petri() = default;

void Petri::clearWorld()
{
    ++clears;
    iterationCount = 0;
    cells().clear();
    daughters.clear();
    // No cell is left for a request or a membrane list to name.
    emitRequests.clear();
    releaseRetiredCells();
    clearBoundaryMarks();
    resetGradients();
    medium().membranes().clear();
    returnAllSitesToMedium();
    // The boundary set keeps its members on purpose: the copy step skips
    // the unmarked ones and they count again once a cell owns them.
}

void Petri::resetGradients()
{
    // Both buffers hold layerCount values per site. For example, 1000 sites and 3 gradient names
    // give 3000 floats in each, all zero.
    layerCount = ruleSet.gradientNames.size();
    const std::size_t values = sites().size() * layerCount;
    gradientValues.assign(values, 0.0f);
    gradientNextValues.assign(values, 0.0f);
}

void Petri::setRuleText(const std::string& text) { ruleSet.loadText(text); }

bool Petri::compileRules(std::string& message, int& errorLine)
{
    // The world is cleared even when compiling fails. In that case the state indices and gradient
    // sizes keep their old values, while the sweeps' state counts still follow the current state
    // names.
    clearWorld();
    const bool compiled = ruleSet.compile(message, errorLine);
    if (compiled) {
        blueStateIndex = ruleSet.stateIndex("Default_Blue");
        yellowStateIndex = ruleSet.stateIndex("Default_Yellow");
        obstructionIndex = ruleSet.stateIndex("OBSTRUCTION");
        resetGradients();
    }
    copyStep.setStateCount(ruleSet.stateNames.size());
    if (stripSweep)
        stripSweep->setStateCount(ruleSet.stateNames.size());
    return compiled;
}

CopySweep::Conditions Petri::copyConditions() const
{
    CopySweep::Conditions conditions;
    conditions.temperature = temperatureSetting;
    conditions.obstructionState = obstructionIndex;
    // dragTarget is the site under the pointer, read from the lab settings on every call.
    conditions.dragTarget = labSettings->hoverSite;
    return conditions;
}

void Petri::copySweep()
{
    if (stripSweep)
        stripSweep->run(copyConditions());
    else
        copyStep.run(copyConditions());
}

void Petri::useStripSweep(int strips, int threads)
{
    // Any strip sweep is always discarded first, so strips of 0 or fewer return copySweep to the
    // single copyStep.
    stripSweep.reset();
    if (strips <= 0)
        return;
    stripSweep = std::make_unique<StripSweep>(*this, ruleSet, strips, threads);
    stripSweep->setStateCount(ruleSet.stateNames.size());
}

std::uint64_t Petri::sitesVisited() const
{
    // Both counters are summed. A strip sweep made again by useStripSweep starts its counts
    // afresh.
    return copyStep.sitesVisited() + (stripSweep ? stripSweep->sitesVisited() : 0);
}

std::uint64_t Petri::copyAttempts() const
{
    return copyStep.copyAttempts() + (stripSweep ? stripSweep->copyAttempts() : 0);
}

// A single copy always goes through copyStep, even while a strip sweep is set.
bool Petri::tryCopy(Site& site, Cell& candidate) { return copyStep.tryCopy(site, candidate, copyConditions()); }

void Petri::loadDefaultRules()
{
    setRuleText("");
    // The built-in lines alone always compile.
    std::string message;
    int errorLine = -1;
    // The result is discarded; clearWorld has already run inside compileRules.
    static_cast<void>(compileRules(message, errorLine));
}

Cell& Petri::createCell(float goalArea, int state, std::vector<std::unique_ptr<Cell>>& target)
{
    // The new cell is owned by the target list, and the unique_ptr keeps the returned reference
    // valid while that list grows.
    target.push_back(std::make_unique<Cell>(*this));
    Cell& cell = *target.back();
    cell.variables()[CURRENT_STATE] = static_cast<float>(state);
    cell.variables()[STATE_TO_CHANGE_INTO] = static_cast<float>(state);
    cell.variables()[GOAL_AREA] = goalArea;
    cell.variables()[BULK_MODULUS] = 10.0f;
    cell.variables()[ENTERING_STATE_FLAG] = 1.0f;
    // Parent 0 and the current iteration. divide overwrites this for daughters.
    cell.setLineage(0, iterationCount);
    return cell;
}

// A start outside the lattice creates nothing.
void Petri::placeCellAt(int state, int size, int row, int col)
{
    if (col < 0 || col >= width() || row < 0 || row >= height())
        return;
    Site& start = siteAt(col, row);
    Cell& cell = createCell(static_cast<float>(size), state, cells());
    transferSite(start, cell);
    int count = 1;
    // Breadth-first growth through direct neighbours, taking sites from
    // whoever owns them, until the size is reached.
    std::vector<Site*> queue{&start};
    // Growth takes sites from any owner, including other cells. For size 5 the cell gets the start
    // and its four direct neighbours, then returns. When the lattice runs out first, the loop ends
    // at a smaller size.
    for (std::size_t head = 0; head < queue.size(); ++head) {
        Site* site = queue[head];
        for (int direction = 0; direction < Site::directCount; ++direction) {
            Site* neighbour = neighbours(*site)[static_cast<std::size_t>(direction)];
            // Sites already taken are skipped, so no site is queued twice.
            if (neighbour->owner == &cell)
                continue;
            transferSite(*neighbour, cell);
            ++count;
            if (count >= size)
                return;
            queue.push_back(neighbour);
        }
    }
}

Cell* Petri::paintCell(Site* site, int state, Cell* placing)
{
    if (site == nullptr)
        return placing;
    // A stroke keeps extending the same cell only while its state matches. Any other state starts
    // fresh.
    if (placing != nullptr && placing->variables()[CURRENT_STATE] != static_cast<float>(state))
        placing = nullptr;

    if (placing == nullptr) {
        // A new cell starts only where the site and all its neighbours belong to the medium.
        // Otherwise the stroke yields nullptr.
        if (site->owner != &medium())
            return nullptr;
        for (Site* neighbour : neighbours(*site))
            if (neighbour->owner != &medium())
                return nullptr;
        placing = &createCell(100.0f, state, cells());
        transferSite(*site, *placing);
        for (Site* neighbour : neighbours(*site))
            transferSite(*neighbour, *placing);
    } else {
        bool touches = false;
        for (Site* neighbour : neighbours(*site))
            touches = touches || neighbour->owner == placing;
        // A site that does not touch the cell leaves the cell as it is.
        if (!touches)
            return placing;
        // Extending takes only medium sites, never sites of another cell.
        if (site->owner == &medium())
            transferSite(*site, *placing);
        for (Site* neighbour : neighbours(*site))
            if (neighbour->owner == &medium())
                transferSite(*neighbour, *placing);
    }
    // Setting goal area to actual area keeps the painted size from being changed by the area
    // target.
    placing->variables()[GOAL_AREA] = placing->variables()[ACTUAL_AREA];
    return placing;
}

void Petri::removeCell(Cell& cell)
{
    // The sites go back to the medium even when the cell is not in cells(). In that case nothing
    // more is done.
    for (Site* site : sitesOf(cell))
        transferSite(*site, medium());
    auto found = std::find_if(cells().begin(), cells().end(),
                              [&cell](const std::unique_ptr<Cell>& entry) { return entry.get() == &cell; });
    if (found == cells().end())
        return;
    // Membrane lists of former neighbours may name it until the next rebuild.
    retireCell(std::move(*found));
    cells().erase(found);
}

void Petri::moveCells(const std::vector<Cell*>& moved, const std::vector<CellSite>& targets)
{
    // Every moved cell is emptied before any target is placed, so a target may take a site that
    // another moved cell held before.
    for (Cell* cell : moved)
        for (Site* site : sitesOf(*cell))
            transferSite(*site, medium());
    for (const CellSite& target : targets)
        transferSite(*sites()[static_cast<std::size_t>(target.row) * static_cast<std::size_t>(width()) +
                             static_cast<std::size_t>(target.col)],
                     *target.cell);
    rebuildMembranes();
}

std::vector<Site*> Petri::sitesOf(const Cell& cell) const
{
    std::vector<Site*> owned;
    // For the medium, sites are found by scanning the whole lattice.
    if (&cell == &medium()) {
        for (Site* site : sites())
            if (site->owner == &cell)
                owned.push_back(site);
        return owned;
    }
    // The cell's own list, in the lattice's order: the records are stored
    // row by row, so that is the order of their addresses.
    owned = cell.ownedSites();
    std::sort(owned.begin(), owned.end(), std::less<Site*>());
    return owned;
}

int Petri::fieldZoneAt(Vec2 position) const { return dishField.fieldZoneAt(position); }

void Petri::requestEmission(Cell& cell, int gradient) { emitRequests.emplace_back(&cell, gradient); }

int Petri::cellVariableCount() const { return static_cast<int>(ruleSet.variableNames.size()); }

int Petri::cellVectorCount() const { return static_cast<int>(ruleSet.vectorNames.size()); }

Vec2 Petri::defaultPresumedLocation() const { return dishField.defaultLocation; }

float Petri::defaultPresumedOrientation() const { return dishField.defaultOrientation; }

std::string Petri::stateNameOf(int state) const
{
    // A state outside the rule set's names gives an empty string.
    if (state < 0 || static_cast<std::size_t>(state) >= ruleSet.stateNames.size())
        return "";
    return ruleSet.stateNames[static_cast<std::size_t>(state)];
}

int Petri::variableIndexOf(const std::string& name) const { return ruleSet.variableIndex(name); }

void Petri::evaluateCellRules(Cell& cell, std::ostream& debug)
{
    // Debug output is requested only for a monitored cell and only once debugging has started in
    // the lab settings.
    ruleSet.evaluate(cell, *this, debug, cell.monitored() && labSettings->debugStarted);
}
