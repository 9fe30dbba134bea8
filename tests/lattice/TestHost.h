#pragma once

#include "lattice/Cell.h"
#include "lattice/CellHost.h"
#include "lattice/Lattice.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A world stand-in for the lattice tests: fixed name tables, gradient
// values kept here by site, no rules.
class TestHost : public CellHost {
public:
    int variableCount = firstUserVariable;
    int vectorCount = 0;
    int obstruction = 3;
    std::vector<std::string> states{"MEDIUM", "Default_Blue", "Default_Yellow", "OBSTRUCTION"};
    std::vector<std::string> userVariables;
    std::vector<std::string> gradients;
    // gradients.size() values a site, site by site in row-major order.
    std::vector<float> gradientValues;
    Lattice* lattice = nullptr;
    int rulesRun = 0;

    int cellVariableCount() const override { return variableCount; }
    int cellVectorCount() const override { return vectorCount; }
    Vec2 defaultPresumedLocation() const override { return {159.0f, 159.0f}; }
    float defaultPresumedOrientation() const override { return 0.0f; }
    int obstructionStateIndex() const override { return obstruction; }
    std::string stateNameOf(int state) const override { return states.at(static_cast<std::size_t>(state)); }
    const std::vector<std::string>& userVariableNameList() const override { return userVariables; }
    int variableIndexOf(const std::string& name) const override
    {
        for (std::size_t i = 0; i < userVariables.size(); ++i)
            if (userVariables[i] == name)
                return firstUserVariable + static_cast<int>(i);
        return -1;
    }
    const std::vector<std::string>& gradientNameList() const override { return gradients; }
    float gradientAtCentroid(const Cell& cell, int gradient) const override
    {
        const auto index = static_cast<std::size_t>(static_cast<int>(cell.centroid().x) + static_cast<int>(cell.centroid().y) * lattice->width());
        return gradientValues.at(index * gradients.size() + static_cast<std::size_t>(gradient));
    }
    int countEdgeSitesInZone(const Cell&, int) const override { return 0; }
    void evaluateCellRules(Cell&, std::ostream&) override { ++rulesRun; }
};

// A lattice with its host, and helpers to lay out cells by hand.
struct TestLattice {
    TestHost host;
    Lattice lattice;

    TestLattice(int width, int height) : lattice(width, height, host) { host.lattice = &lattice; }

    Cell& newCell(int state)
    {
        lattice.cells().push_back(std::make_unique<Cell>(lattice));
        Cell& cell = *lattice.cells().back();
        cell.variables()[CURRENT_STATE] = static_cast<float>(state);
        return cell;
    }

    // Hands a rectangle of sites to the owner, row by row.
    void fill(Cell& owner, int col, int row, int cols, int rows)
    {
        for (int r = row; r < row + rows; ++r)
            for (int c = col; c < col + cols; ++c)
                lattice.transferSite(lattice.siteAt(c, r), owner);
    }

    // Marks every site that borders another owner, as a lattice grown by
    // the copy step would have it.
    void markAllBorders()
    {
        for (Site* site : lattice.sites()) {
            for (int d = 0; d < Site::directCount; ++d) {
                if (lattice.neighbours(*site)[static_cast<std::size_t>(d)]->owner != site->owner) {
                    lattice.markBoundary(*site);
                    break;
                }
            }
        }
    }
};
