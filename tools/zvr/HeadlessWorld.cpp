/*
 * Builds the program's dish without a window and wraps the calls the command-line tools need:
 * compiling rules, loading a field, iterating with an optional trace, following a cell, and saving
 * or restoring snapshots. The references field, world, settings and sliders all point into dish,
 * so a change made through any of them acts on the world that iterate steps. The rule file name
 * and watched cells are kept here only so that saveState can store them and loadState can restore
 * them. The constructor seeds the program-wide generator, so it must come before any random draw.
 */
#include "tools/zvr/HeadlessWorld.h"

#include "lattice/RandomGenerator.h"
#include "rules/RuleFile.h"
#include "world/CellSorterGrid.h"
#include "world/FieldImageFile.h"

#include <SFML/Graphics/Image.hpp>

#include <iostream>

namespace {

// First line of a message, without its line break.
std::string firstLine(const std::string& text)
{
    const std::size_t end = text.find('\n');
    // A text without a line break is returned whole; "a\nb" gives "a".
    return end == std::string::npos ? text : text.substr(0, end);
}

} // namespace

std::string HeadlessWorld::latticeRefusal(int width, int height)
{
    // Both sides are checked against the same bounds: 320 x 15 is refused because 15 is below
    // minSide.
    if (width >= minSide && width <= maxSide && height >= minSide && height <= maxSide)
        return "";
    return "--lattice " + std::to_string(width) + " " + std::to_string(height) + ": each side must lie between " +
           std::to_string(minSide) + " and " + std::to_string(maxSide) + " sites";
}

HeadlessWorld::HeadlessWorld(std::uint32_t seed, int width, int height)
    // Standard output carries the tool's reports, which scripts read; the
    // core's diagnostics are for a person.
    : dish(width, height, &std::cerr), field(dish.field()), world(dish.world()), settings(dish.settings()),
      sliders(dish.sliders())
{
    // Setting up the dish draws no random numbers, so seeding here still
    // comes before the first draw.
    randomGenerator().seed(seed);
}

bool HeadlessWorld::compileRuleFile(const std::string& fileName, std::string& message)
{
    std::string text;
    // readTextFile fills `message` itself on failure, and the rules are left as they were.
    if (!readTextFile(fileName, text, message))
        return false;
    world.setRuleText(text);
    std::string errors;
    int errorLine = -1;
    if (!world.compileRules(errors, errorLine)) {
        message = fileName + " does not compile";
        if (errorLine >= 0)
            message += " (line " + std::to_string(errorLine + 1) + ")";
        message += ": " + firstLine(errors);
        // The failed text was already set into the world, so the defaults are loaded back.
        // ruleFileName keeps the last file that compiled.
        world.loadDefaultRules();
        return false;
    }
    ruleFileName = fileName;
    return true;
}

bool HeadlessWorld::loadField(const std::string& fileName, std::string& message)
{
    sf::Image picture;
    std::string reason;
    if (!FieldImageFile::read(fileName, picture, reason)) {
        message = "cannot read field image " + fileName + ": " + reason;
        return false;
    }
    field.loadImage(picture, fileName);
    return true;
}

std::string HeadlessWorld::gridRefusal(int rows, int cols) const
{
    if (cellSorterGridFits(rows, cols, world.width(), world.height()))
        return "";
    // The limits printed are the dish's height and width divided by cellSorterGridSpacing, rounded
    // down.
    return "--grid " + std::to_string(rows) + " " + std::to_string(cols) + " does not fit the " +
           std::to_string(world.width()) + " x " + std::to_string(world.height()) + " dish: at most " +
           std::to_string(world.height() / cellSorterGridSpacing) + " rows and " +
           std::to_string(world.width() / cellSorterGridSpacing) + " columns of cells " +
           std::to_string(cellSorterGridSpacing) + " sites apart";
}

void HeadlessWorld::iterate(std::ostream* trace)
{
    // The world counts this iteration when it runs it.
    if (trace)
        debug << "\n\nIteration No. " << world.iteration() + 1 << "\n";
    // The dish always writes its diagnostics into `debug`, whether or not they are traced.
    dish.step(debug);
    if (trace)
        *trace << debug.str();
    // Clearing the buffer after every step keeps it from growing over a run in which nothing is
    // traced.
    debug.str("");
}

bool HeadlessWorld::monitorCell(int id)
{
    // Linear search; the first cell with the id is taken.
    for (const auto& cell : world.cells()) {
        if (cell->id() == id) {
            cell->setMonitored(true);
            // Kept in `watched` so that saveState stores the traced cell with the dish.
            watched.monitored = CellHandle(*cell);
            settings.debugStarted = true;
            return true;
        }
    }
    return false;
}

bool HeadlessWorld::saveState(const std::string& fileName, std::string& message)
{
    // Built fresh from the current members on each save, so the snapshot records the state at the
    // time of the call.
    DishControls controls;
    controls.sliders = sliders;
    controls.useField = settings.useField;
    controls.ruleFileName = ruleFileName;
    controls.watched = watched;
    return WorldSnapshot::save(world, controls, fileName, message);
}

bool HeadlessWorld::loadState(const LoadedSnapshot& snapshot, std::string& message)
{
    DishControls controls;
    // The members below are assigned only after applyTo succeeds, so a refused snapshot leaves the
    // sliders, rule file name, strip count and watched cells as they were.
    if (!snapshot.applyTo(world, controls, message))
        return false;
    sliders = controls.sliders;
    settings.useField = controls.useField;
    ruleFileName = controls.ruleFileName;
    sweepStripsLoaded = controls.sweepStrips;
    watched = controls.watched;
    return true;
}
