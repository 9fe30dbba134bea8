#pragma once

#include "lattice/Vec2.h"

#include <ostream>
#include <string>
#include <vector>

class Cell;

// What a cell needs from the world it lives in: the sizes of its stores,
// the names its report prints, the field's defaults for a new presumed
// frame, and the queries that only the world can answer.
class CellHost {
public:
    virtual ~CellHost() = default;

    // Entries of the compiled variable and vector-variable tables.
    virtual int cellVariableCount() const = 0;
    virtual int cellVectorCount() const = 0;

    virtual Vec2 defaultPresumedLocation() const = 0;
    virtual float defaultPresumedOrientation() const = 0;

    // State index of "OBSTRUCTION" in the compiled rules.
    virtual int obstructionStateIndex() const = 0;

    // Name tables of the compiled rules, for the report.
    virtual std::string stateNameOf(int state) const = 0;
    virtual const std::vector<std::string>& userVariableNameList() const = 0;
    virtual int variableIndexOf(const std::string& name) const = 0; // -1 when unknown
    virtual const std::vector<std::string>& gradientNameList() const = 0;

    virtual float gradientAtCentroid(const Cell& cell, int gradient) const = 0;
    virtual int countEdgeSitesInZone(const Cell& cell, int zone) const = 0;

    // Runs the rules of the cell's current state.
    virtual void evaluateCellRules(Cell& cell, std::ostream& debug) = 0;
};
