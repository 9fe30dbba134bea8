#include "tools/zvr/HeadlessWorld.h"

#include "lattice/RandomGenerator.h"
#include "rules/RuleFile.h"
#include "world/Gradients.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>

#include <filesystem>

namespace {

// First line of a message, without its line break.
std::string firstLine(const std::string& text)
{
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

} // namespace

HeadlessWorld::HeadlessWorld(std::uint32_t seed)
{
    // Building the field and the world draws no random numbers, so seeding
    // here still comes before the first draw.
    randomGenerator().seed(seed);
    world.setTemperature(1.0f);
    world.setLab(&settings);
    world.loadDefaultRules();
}

bool HeadlessWorld::compileRuleFile(const std::string& fileName, std::string& message)
{
    std::string text;
    if (!readTextFile(fileName, text)) {
        message = "cannot read " + fileName;
        return false;
    }
    world.setRuleText(text);
    std::ostringstream errors;
    int errorLine = -1;
    world.compileRules(errors, errorLine);
    if (!errors.str().empty()) {
        message = fileName + " does not compile";
        if (errorLine >= 0)
            message += " (line " + std::to_string(errorLine + 1) + ")";
        message += ": " + firstLine(errors.str());
        world.loadDefaultRules();
        return false;
    }
    return true;
}

bool HeadlessWorld::loadField(const std::string& fileName, std::string& message)
{
    sf::Image picture;
    // The image codec reports failures on its own stream; the tool reports them itself.
    std::streambuf* previous = sf::err().rdbuf(nullptr);
    const bool loaded = !std::filesystem::is_directory(fileName) && picture.loadFromFile(fileName);
    sf::err().rdbuf(previous);
    if (!loaded || picture.getSize().x == 0 || picture.getSize().y == 0) {
        message = "cannot read field image " + fileName;
        return false;
    }
    field.loadImage(picture, fileName);
    return true;
}

void HeadlessWorld::iterate(std::ostream* trace)
{
    ++iterationCount;
    if (trace)
        debug << "\n\nIteration No. " << iterationCount << "\n";
    sliders.applyTo(world, settings);
    world.iterate(debug);
    smoothGradients(world);
    if (trace)
        *trace << debug.str();
    debug.str("");
}

bool HeadlessWorld::monitorCell(int id)
{
    for (const auto& cell : world.cells) {
        if (cell->id() == id) {
            cell->monitored = true;
            world.setMonitoredCell(cell.get());
            settings.debugStarted = true;
            return true;
        }
    }
    return false;
}
