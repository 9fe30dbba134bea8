/*
 * Advances the dish by one iteration. iterate first applies pending state changes and resets
 * per-iteration values, then sets goal areas by state and runs each cell's rules. It then works
 * through death marks, frame scales and moves, emissions, the gap junction exchange and the copy
 * sweep, followed by division and removal of dead cells. When the field is in use, it updates the
 * presumed frames last. checkpoint follows each step that may change the lattice, so a membrane
 * refresh is marked due before later steps read membranes.
 */
#include "world/Petri.h"

#include <algorithm>
#include <cstddef>
#include <vector>

void Petri::checkpoint()
{
    if (!latticeChanged())
        return;
    markMembranesDue();
    setLatticeChanged(false);
}

void Petri::prepareCellsForIteration()
{
    // A pending state change takes effect here and raises the entering flag, which iterate clears
    // again just before division, so it lasts one iteration.
    for (auto& entry : cells()) {
        Cell& cell = *entry;
        std::vector<float>& v = cell.variables();
        if (v[CURRENT_STATE] != v[STATE_TO_CHANGE_INTO]) {
            v[CURRENT_STATE] = v[STATE_TO_CHANGE_INTO];
            v[ENTERING_STATE_FLAG] = 1.0f;
        }
        // Vector variables hold only what this iteration's rules give them.
        for (VectorValue& vector : cell.vectors())
            vector = VectorValue{};
        // The rules see the current frame scale through these two variables and may rewrite them;
        // a move or cleavage index of -1 means none until a rule chooses one.
        v[PP_SCALED_WIDTH] = cell.ppScale().x;
        v[PP_SCALED_HEIGHT] = cell.ppScale().y;
        cell.setScaleInside({});
        cell.setScaleOutside({});
        cell.setPpMoveVector(-1);
        cell.setCleavageVector(-1);
    }
}

void Petri::iterate(std::ostream& debug)
{
    ++iterationCount;
    checkpoint();
    prepareCellsForIteration();
    emitRequests.clear();

    for (auto& entry : cells()) {
        Cell& cell = *entry;
        const int state = cell.state();
        if (state == blueStateIndex)
            cell.variables()[GOAL_AREA] = labSettings->blueTargetArea;
        else if (state == yellowStateIndex)
            cell.variables()[GOAL_AREA] = labSettings->yellowTargetArea;
    }

    // The rules never add or remove cells, so the list is stable here.
    for (std::size_t i = 0; i < cells().size(); ++i)
        cells()[i]->evaluateRules(debug);

    // A cell whose actual area is below 5 is marked to die and is taken out later in this
    // iteration by removeDeadCells.
    for (auto& entry : cells())
        if (entry->variables()[ACTUAL_AREA] < 5.0f)
            entry->variables()[DIE_FLAG] = 1.0f;

    for (auto& entry : cells()) {
        Cell& cell = *entry;
        cell.setPpScale({cell.variables()[PP_SCALED_WIDTH], cell.ppScale().y});
        cell.setPpScale({cell.ppScale().x, cell.variables()[PP_SCALED_HEIGHT]});
        // Both scales are held at 0.01 or more, so a rule writing 0 or a negative width leaves
        // 0.01.
        if (cell.ppScale().x <= 0.01f)
            cell.setPpScale({0.01f, cell.ppScale().y});
        if (cell.ppScale().y <= 0.01f)
            cell.setPpScale({cell.ppScale().x, 0.01f});
    }

    applyScaleAdjust();
    relaxScale();
    applyLocationMove();
    computeDesiredVectors();
    if (!emitRequests.empty())
        applyEmissions();
    exchangeGapJunctions();
    copySweep();
    checkpoint();

    for (auto& entry : cells())
        entry->variables()[ENTERING_STATE_FLAG] = 0.0f;

    // Daughters wait in `newborn` so that this pass does not visit them.
    const std::size_t count = cells().size();
    // The mitosis flag counts only when it truncates to exactly 1: 1.7 divides, 2.0 does not.
    for (std::size_t i = 0; i < count; ++i)
        if (static_cast<int>(cells()[i]->variables()[MITOSIS_FLAG]) == 1)
            divide(*cells()[i]);
    for (auto& daughter : daughters)
        cells().push_back(std::move(daughter));
    daughters.clear();
    checkpoint();

    removeDeadCells();
    checkpoint();

    if (labSettings->useField) {
        for (std::size_t i = 0; i < cells().size(); ++i)
            if (cells()[i]->state() != obstructionIndex)
                updateFieldFrame(*cells()[i]);
        alignPresumedPositions();
    }
}

void Petri::removeDeadCells()
{
    // Pointers are gathered first, so removeCell, which changes the cell list, is never called
    // while that list is being walked.
    std::vector<Cell*> dead;
    for (auto& entry : cells())
        if (static_cast<int>(entry->variables()[DIE_FLAG]) != 0)
            dead.push_back(entry.get());
    for (Cell* cell : dead)
        removeCell(*cell);
}

void Petri::exchangeGapJunctions()
{
    const std::size_t userCount = ruleSet.userVariableNames.size();
    if (userCount == 0)
        return;
    const std::size_t first = static_cast<std::size_t>(firstUserVariable);
    const std::size_t last = first + userCount;
    const GapJunctionTable& table = ruleSet.gapJunctionTable;
    // Flows by variable, summed over the cell's membranes in list order;
    // only the couplings a pair has are visited, so a variable without
    // one keeps its value.
    gapInflow.assign(last, 0.0f);
    gapOutflow.assign(last, 0.0f);
    for (auto& entry : cells()) {
        Cell& cell = *entry;
        const std::vector<float>& own = cell.variables();
        // The buffers are sized to `last` so a variable's index addresses them directly; only the
        // user range is cleared for each cell.
        std::fill(gapInflow.begin() + static_cast<std::ptrdiff_t>(first), gapInflow.end(), 0.0f);
        std::fill(gapOutflow.begin() + static_cast<std::ptrdiff_t>(first), gapOutflow.end(), 0.0f);
        const auto state = static_cast<std::size_t>(cell.state());
        for (const MembraneEntry& membrane : cell.refreshedMembranes().entries) {
            const Cell* other = membrane.other;
            if (other == &medium() || table.empty())
                continue;
            const float units = static_cast<float>(membrane.count);
            for (const GapJunctionTable::Coupling& coupling : table.couplings(state, static_cast<std::size_t>(other->state()))) {
                const std::size_t i = coupling.variable;
                if (i < first || i >= last)
                    continue;
                // With own 10, other 4, coupling value 0.1 and 3 membranes, outflow is 3 and
                // inflow 1.2, leaving 8.2.
                gapOutflow[i] += own[i] * coupling.value * units;
                gapInflow[i] += other->variables()[i] * coupling.value * units;
            }
        }
        // Results go to variablesNext and are copied back only after every cell is done, so each
        // cell's flows use the others' values from before the exchange.
        for (std::size_t i = first; i < last; ++i)
            cell.variablesNext()[i] = own[i] + gapInflow[i] - gapOutflow[i];
    }
    for (auto& entry : cells())
        for (std::size_t i = first; i < last; ++i)
            entry->variables()[i] = entry->variablesNext()[i];
}
