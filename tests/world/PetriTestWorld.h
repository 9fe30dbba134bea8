#pragma once

#include "world/Field.h"
#include "world/Petri.h"
#include "world/WorldSettings.h"

#include <sstream>
#include <string>

// A world as the program builds it (320 columns, temperature 1, default
// rules), with its own settings record. Height is reduced where a test
// wants a small lattice; a test of another width gives both sides, and the
// field then takes the lattice's size.
struct PetriTestWorld {
    Field field;
    Petri world;
    WorldSettings settings;

    explicit PetriTestWorld(int height = 320) : field(Petri::worldWidth), world(height, field) { setUp(); }
    PetriTestWorld(int width, int height) : field(width, height), world(width, height, field) { setUp(); }

    void setUp()
    {
        world.setTemperature(1.0f);
        world.setLab(&settings);
        world.loadDefaultRules();
    }

    // Compiles `text`; returns the error text (empty on success), so that
    // a failing test shows it.
    std::string compile(const std::string& text)
    {
        world.setRuleText(text);
        std::string errors;
        int line = -1;
        if (!world.compileRules(errors, line) && errors.empty())
            errors = "failed without a message";
        return errors;
    }

    // A cell that owns the given rectangle, handed over row by row.
    Cell& block(int state, int col, int row, int cols, int rows)
    {
        Cell& cell = world.createCell(static_cast<float>(cols * rows), state, world.cells());
        for (int r = row; r < row + rows; ++r)
            for (int c = col; c < col + cols; ++c)
                world.transferSite(world.siteAt(c, r), cell);
        return cell;
    }

    // Marks every site that borders another owner, as the copy step would
    // have left a grown lattice.
    void markAllBorders()
    {
        for (Site* site : world.sites()) {
            for (int d = 0; d < Site::directCount; ++d) {
                if (world.neighbours(*site)[static_cast<std::size_t>(d)]->owner != site->owner) {
                    world.markBoundary(*site);
                    break;
                }
            }
        }
    }

    int ownedCount(const Cell* owner) const
    {
        int count = 0;
        for (const Site* site : world.sites())
            count += site->owner == owner;
        return count;
    }

    // Every adhesion and self adhesion set to one value.
    void setAllAdhesions(float value)
    {
        for (auto& row : world.rules().adhesionMatrix)
            for (float& entry : row)
                entry = value;
        for (float& entry : world.rules().selfAdhesion)
            entry = value;
    }
};
