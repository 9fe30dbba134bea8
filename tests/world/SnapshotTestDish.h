/*
 * Test helper that drives a 320 x 320 Dish the way the program does and carries the controls a
 * snapshot stores (sliders, useField, rule file name and watched cells). save() and load() move
 * those controls through WorldSnapshot together with the world. state() flattens the world, the
 * field, the cells and the lattice into text lines, writing floats as raw bits, so that sameState
 * can compare two dishes exactly and report the first line where they differ.
 */
#pragma once

#include "lattice/RandomGenerator.h"
#include "rules/RuleFile.h"
#include "world/CellSorterSettings.h"
#include "world/Dish.h"
#include "world/Field.h"
#include "world/FieldImageFile.h"
#include "world/Petri.h"
#include "world/WatchedCells.h"
#include "world/WorldSettings.h"
#include "world/WorldSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// A dish driven as the program drives it (Dish::step), which can save itself
// and load a snapshot, and describe its whole state for comparison.
struct SnapshotTestDish {
    // Declared before the references below; members are initialised in declaration order, so the
    // dish must come first for them to bind.
    Dish dish{320, 320, nullptr};
    Field& field = dish.field();
    Petri& world = dish.world();
    WorldSettings& settings = dish.settings();
    CellSorterSettings& sliders = dish.sliders();
    // Set only by compileExample after a successful compile, and written into each snapshot's
    // controls.
    std::string ruleFileName;
    // The monitored and hand-painted cells, held as the window holds them.
    WatchedCells watched;

    // Compiles an example's rule file; fails the test when it does not.
    void compileExample(const std::string& name)
    {
        std::string text;
        std::string reason;
        // ASSERT_ in a void helper returns only from this helper, so the calling test keeps
        // running after a failure here.
        ASSERT_TRUE(readTextFile(std::string(EXAMPLES_DIR) + "/" + name, text, reason)) << reason;
        world.setRuleText(text);
        std::string errors;
        int line = -1;
        ASSERT_TRUE(world.compileRules(errors, line)) << errors;
        ruleFileName = name;
    }

    void loadExampleField(const std::string& name)
    {
        sf::Image picture;
        std::string reason;
        ASSERT_TRUE(FieldImageFile::read(std::string(EXAMPLES_DIR) + "/" + name, picture, reason)) << reason;
        field.loadImage(picture, name);
    }

    void place(const std::string& state, int size, int row, int col)
    {
        // The state is looked up by name, and the arguments are passed on in (size, row, col)
        // order.
        world.placeCellAt(world.rules().stateIndex(state), size, row, col);
    }

    void iterate(int times)
    {
        std::ostringstream debug;
        // dish.step is what the program runs, so the sliders apply too; the debug text is thrown
        // away.
        for (int i = 0; i < times; ++i)
            dish.step(debug);
    }

    DishControls controls() const
    {
        DishControls c;
        c.sliders = sliders;
        c.useField = settings.useField;
        c.ruleFileName = ruleFileName;
        c.watched = watched;
        return c;
    }

    bool save(const std::string& path, std::string& message)
    {
        return WorldSnapshot::save(world, controls(), path, message);
    }

    bool load(const std::string& path, std::string& message)
    {
        // Starts from the current controls, and copies them back only on success, so after a
        // failed load the helper's own copies are unchanged.
        DishControls c = controls();
        if (!WorldSnapshot::load(path, world, c, message))
            return false;
        sliders = c.sliders;
        settings.useField = c.useField;
        ruleFileName = c.ruleFileName;
        watched = c.watched;
        return true;
    }

    // The whole state, one fact per line: everything a later iteration,
    // report or picture can depend on, floats by their bits.
    std::vector<std::string> state()
    {
        std::vector<std::string> lines;
        std::ostringstream line;
        // Ends the current line, stores it and clears the stream for the next fact.
        const auto next = [&] {
            lines.push_back(line.str());
            line.str("");
        };
        const auto bits = [&](float value) {
            // memcpy gets the float's exact 32 bits, so -0 and 0 differ and two values that print
            // alike still compare apart.
            std::uint32_t b;
            std::memcpy(&b, &value, sizeof b);
            line << std::hex << b << std::dec << ' ';
        };
        // -1 stands for no cell, for example when a watched handle resolves to nothing.
        const auto idOf = [](const Cell* cell) { return cell == nullptr ? -1 : cell->id(); };
        // The iteration, the random generator's state and the id counter are included, so two
        // dishes match only if their next iterations would draw alike.
        line << "iteration " << world.iteration() << " random " << randomGenerator().stateValue() << " idCounter "
             << cellIdCounter << " medium " << world.medium().id() << " monitored " << idOf(watched.monitored.resolve(world))
             << " placing " << idOf(watched.placing.resolve(world)) << " changed " << world.latticeChanged() << " temperature ";
        bits(world.temperature());
        next();
        line << "controls ";
        for (float v : {sliders.flux, sliders.blueSize, sliders.yellowSize, sliders.blueSelf, sliders.yellowSelf,
                        sliders.blueBlue, sliders.yellowYellow, sliders.blueYellow, sliders.blueMedium,
                        sliders.yellowMedium})
            bits(v);
        line << settings.useField << ' ' << ruleFileName;
        next();
        for (const std::string& ruleLine : world.rules().ruleLines) {
            line << "rule " << ruleLine;
            next();
        }
        line << "adhesions ";
        for (float v : world.rules().selfAdhesion)
            bits(v);
        for (const auto& row : world.rules().adhesionMatrix)
            for (float v : row)
                bits(v);
        next();
        line << "field " << field.fileName << ' ' << field.canvas.getSize().x << 'x' << field.canvas.getSize().y << ' '
             << field.zonesCurrent << ' ' << field.lastColumn << ' ' << field.lastRow << ' ';
        bits(field.defaultLocation.x);
        bits(field.defaultLocation.y);
        bits(field.defaultOrientation);
        next();
        // One line per zone row, with each zone's digits written one after another.
        for (const auto& row : field.zones) {
            for (int zone : row)
                line << zone;
            next();
        }
        // The canvas and the zone picture by a polynomial hash of their bytes.
        for (const sf::Image* picture : {&field.canvas, &field.image}) {
            const std::uint8_t* pixels = picture->getPixelsPtr();
            std::uint64_t hash = 0;
            // Four bytes per pixel over the whole picture. The 64-bit hash wraps on overflow, so
            // two pictures can differ only in what the hash sees.
            for (std::size_t i = 0; i < 4u * picture->getSize().x * picture->getSize().y; ++i)
                hash = hash * 1099511628211u + pixels[i];
            line << "picture " << hash;
            next();
        }
        // Each cell's report, its current and next variables, its vectors and its frame values,
        // separated by "| ".
        const auto cellLines = [&](Cell& cell) {
            line << "cell " << cell.id() << '\n' << cell.report();
            for (float v : cell.variables())
                bits(v);
            line << "| ";
            for (float v : cell.variablesNext())
                bits(v);
            line << "| ";
            for (const VectorValue& v : cell.vectors())
                for (float f : {v.x, v.y, v.offset_angle, v.force, v.translation})
                    bits(f);
            line << "| ";
            for (float f : {cell.centroid().x, cell.centroid().y, cell.ppLocation().x, cell.ppLocation().y,
                            cell.ppOrientation(), cell.ppScale().x, cell.ppScale().y, cell.scaleInside().x,
                            cell.scaleInside().y, cell.scaleOutside().x, cell.scaleOutside().y, cell.scaleAdjust(),
                            cell.desiredVector().x, cell.desiredVector().y})
                bits(f);
            const Site* centre = cell.centreSite();
            // A cell with no centre site writes -1,-1.
            line << "| " << (centre ? centre->col : -1) << ',' << (centre ? centre->row : -1) << ' '
                 << cell.ppMoveVector() << ' ' << cell.cleavageVector() << ' ' << int(cell.daughterSide()) << ' '
                 << cell.monitored() << cell.dragged() << cell.customColour() << cell.touchingObstructed();
            next();
        };
        // The medium comes first, then cells in list order, so a dish with the same cells in
        // another order compares different.
        cellLines(world.medium());
        for (auto& cell : world.cells())
            cellLines(*cell);
        for (int row = 0; row < world.height(); ++row) {
            line << "row ";
            for (int col = 0; col < world.width(); ++col) {
                const Site* site = &world.siteAt(col, row);
                // The owner's id, with a star for a boundary site, then each gradient layer's
                // current and next value and the site's field position.
                line << site->owner->id() << (world.onBoundary(*site) ? "* " : " ");
                for (std::size_t k = 0; k < world.gradientLayers(); ++k)
                    bits(world.gradientsAt(*site)[k]);
                for (std::size_t k = 0; k < world.gradientLayers(); ++k)
                    bits(world.gradientNextTable()[static_cast<std::size_t>(col + row * world.width()) * world.gradientLayers() + k]);
                bits(site->fieldX);
                bits(site->fieldY);
            }
            next();
        }
        line << "boundary";
        // Boundary sites are written in the order they are stored.
        for (const Site* site : world.boundarySites())
            line << ' ' << site->col << ',' << site->row;
        next();
        return lines;
    }
};

// Equal states, or the first line where they part.
inline ::testing::AssertionResult sameState(const std::vector<std::string>& expected,
                                            const std::vector<std::string>& actual)
{
    // Only the shared prefix is compared line by line; a length difference is reported afterwards.
    for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
        if (expected[i] != actual[i]) {
            const auto at = static_cast<std::size_t>(
                std::mismatch(expected[i].begin(), expected[i].end(), actual[i].begin(), actual[i].end()).first -
                expected[i].begin());
            // Shows up to 160 characters starting 60 before the first differing one. For example,
            // at = 100 shows characters 40 to 199, and at = 30 starts from 0.
            const std::size_t from = at < 60 ? 0 : at - 60;
            return ::testing::AssertionFailure() << "line " << i << " differs at " << at << ":\n  expected: ..."
                                                 << expected[i].substr(from, 160) << "\n  actual:   ..."
                                                 << actual[i].substr(from, 160);
        }
    // Reached when one state is a prefix of the other.
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << expected.size() << " lines expected, " << actual.size() << " found";
    return ::testing::AssertionSuccess();
}
