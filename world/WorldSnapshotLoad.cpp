// Loading a dish: the document is read whole into plain records and checked
// against itself and against the rules its text compiles to; only when every
// check has passed is the world touched, by steps that cannot fail. Saving
// runs the same checks on what it is about to write.
#include "world/LoadedSnapshot.h"
#include "world/WorldSnapshot.h"

#include "lattice/RandomGenerator.h"
#include "rules/RuleSet.h"
#include "world/Field.h"
#include "world/FieldImageFile.h"
#include "world/Petri.h"
#include "world/SnapshotCell.h"
#include "world/SnapshotFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

using nlohmann::json;

namespace {

struct DishData {
    int width = 0;
    int height = 0;
    std::string ruleText;
    std::vector<float> selfAdhesion;
    std::vector<float> adhesionMatrix;
    unsigned fieldWidth = 0;
    unsigned fieldHeight = 0;
    std::vector<std::uint8_t> canvas;
    std::vector<std::uint8_t> zoneImage; // empty: the same as the canvas
    bool zonesCurrent = false;
    std::string fieldName;
    std::vector<float> fieldDefaults;
    DishControls controls;
    int iteration = 0;
    float temperature = 0.0f;
    std::uint64_t random = 0;
    int idCounter = 0;
    int monitored = -1;
    int placing = -1;
    bool latticeChanged = false;
    bool membranesDue = false;
    std::vector<std::uint32_t> owners;
    std::vector<float> gradient;
    std::vector<float> gradientNext;
    std::vector<float> fieldPositions;
    std::vector<std::uint8_t> boundaryMarks;
    std::vector<std::uint32_t> boundaryMembers;
    SnapshotCell medium;
    std::vector<SnapshotCell> cells;
};

// The largest iteration count and cell id counter a dish may hold: both go
// up by one at a time in a plain int, and a snapshot near its end would
// overflow it a few steps later. Half the range leaves a run more than a
// billion iterations of room, far more than any run makes.
constexpr int maxCount = std::numeric_limits<int>::max() / 2;

// What a record says that cannot be read as the layout wants; caught once
// at the top and turned into the message, like the library's own errors.
struct Malformed {
    std::string what;
};

const json::binary_t& bytesAt(const json& record, const char* key)
{
    const json& value = record.at(key);
    if (!value.is_binary())
        throw Malformed{std::string("\"") + key + "\" is not a byte string"};
    return value.get_binary();
}

std::uint32_t word(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// The byte string at `key` as 32-bit words; its length must be a multiple
// of four and, when `expected` is given, that many words.
std::vector<std::uint32_t> wordsAt(const json& record, const char* key,
                                   std::size_t expected = std::numeric_limits<std::size_t>::max())
{
    const json::binary_t& bytes = bytesAt(record, key);
    if (bytes.size() % 4 != 0 ||
        (expected != std::numeric_limits<std::size_t>::max() && bytes.size() / 4 != expected))
        throw Malformed{std::string("\"") + key + "\" has the wrong length"};
    std::vector<std::uint32_t> words(bytes.size() / 4);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = word(bytes.data() + 4 * i);
    return words;
}

std::vector<float> floatsAt(const json& record, const char* key,
                            std::size_t expected = std::numeric_limits<std::size_t>::max())
{
    const std::vector<std::uint32_t> words = wordsAt(record, key, expected);
    std::vector<float> values(words.size());
    if (!words.empty())
        std::memcpy(values.data(), words.data(), words.size() * sizeof(float));
    return values;
}

std::int64_t integerAt(const json& record, const char* key, std::int64_t low, std::int64_t high)
{
    const json& value = record.at(key);
    if (!value.is_number_integer())
        throw Malformed{std::string("\"") + key + "\" is not an integer"};
    // An unsigned value beyond the signed range would wrap in get<int64_t>.
    const bool tooLarge = value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(high);
    const std::int64_t number = tooLarge ? high : value.get<std::int64_t>();
    if (tooLarge || number < low || number > high)
        throw Malformed{std::string("\"") + key + "\" is out of range"};
    return number;
}

int intAt(const json& record, const char* key, int low = std::numeric_limits<int>::min(),
          int high = std::numeric_limits<int>::max())
{
    return static_cast<int>(integerAt(record, key, low, high));
}

bool boolAt(const json& record, const char* key)
{
    const json& value = record.at(key);
    if (!value.is_boolean())
        throw Malformed{std::string("\"") + key + "\" is not true or false"};
    return value.get<bool>();
}

std::string textAt(const json& record, const char* key)
{
    const json& value = record.at(key);
    if (!value.is_string())
        throw Malformed{std::string("\"") + key + "\" is not a text"};
    return value.get<std::string>();
}

// Reads each field of a cell record (SnapshotCell::layout) by its kind,
// held to the layout's bounds. Fields newer than the file's format version
// keep their defaults: a version 1 file's cells read as placed (no lineage).
class CellReader {
public:
    CellReader(const json& source, std::uint32_t formatVersion) : record(source), version(formatVersion) {}

    void operator()(const char* key, int& field, SnapshotCell::Integer range, std::uint32_t since) const
    {
        if (version >= since)
            field = intAt(record, key, range.low, range.high);
    }
    void operator()(const char* key, std::vector<float>& field, SnapshotCell::Floats kind, std::uint32_t since) const
    {
        if (version >= since)
            field = floatsAt(record, key, kind.count);
    }
    void operator()(const char* key, std::vector<VectorValue>& field, SnapshotCell::Vectors kind,
                    std::uint32_t since) const
    {
        if (version < since)
            return;
        const std::size_t each = SnapshotCell::floatsPerVector;
        const std::vector<float> values = floatsAt(record, key, kind.count * each);
        field.assign(kind.count, VectorValue{});
        for (std::size_t i = 0; i < kind.count; ++i) {
            const auto fields = SnapshotCell::vectorFields(field[i]);
            static_assert(fields.size() == SnapshotCell::floatsPerVector);
            for (std::size_t j = 0; j < each; ++j)
                *fields[j] = values[i * each + j];
        }
    }
    template <std::size_t count>
    void operator()(const char* key, const std::array<float*, count>& fields, SnapshotCell::FloatGroup,
                    std::uint32_t since) const
    {
        if (version < since)
            return;
        const std::vector<float> values = floatsAt(record, key, count);
        for (std::size_t i = 0; i < count; ++i)
            *fields[i] = values[i];
    }

private:
    const json& record;
    std::uint32_t version;
};

SnapshotCell readCell(const json& record, const SnapshotCell::Bounds& bounds, std::uint32_t version)
{
    SnapshotCell cell;
    SnapshotCell::layout(cell, bounds, CellReader(record, version));
    return cell;
}

// Checks the rule text compiles and reads the tables that must agree with
// what it compiles to. The compile runs on a rule set of its own, so the
// world's rules are untouched.
bool readRules(const json& record, DishData& dish, RuleSet& compiled, std::string& problem)
{
    dish.ruleText = textAt(record, "text");
    dish.controls.ruleFileName = textAt(record, "fileName");
    std::string errors;
    int errorLine = -1;
    if (!compiled.compileText(dish.ruleText, errors, errorLine)) {
        const std::string first = errors.substr(0, errors.find('\n'));
        problem = "its rules no longer compile";
        if (errorLine >= 0)
            problem += " (line " + std::to_string(errorLine + 1) + ")";
        problem += ": " + first;
        return false;
    }
    const std::size_t states = compiled.selfAdhesion.size();
    dish.selfAdhesion = floatsAt(record, "selfAdhesion", states);
    std::size_t matrixSize = 0;
    for (const std::vector<float>& row : compiled.adhesionMatrix)
        matrixSize += row.size();
    dish.adhesionMatrix = floatsAt(record, "adhesionMatrix", matrixSize);
    return true;
}

bool readField(const json& record, DishData& dish, std::string& problem)
{
    const int width = intAt(record, "width", 0);
    const int height = intAt(record, "height", 0);
    if (width < 1 || height < 1 || width > static_cast<int>(FieldImageFile::maxSide) ||
        height > static_cast<int>(FieldImageFile::maxSide)) {
        problem = "its field picture of " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels is not a size a field can have";
        return false;
    }
    dish.fieldWidth = static_cast<unsigned>(width);
    dish.fieldHeight = static_cast<unsigned>(height);
    const std::size_t bytes = std::size_t{dish.fieldWidth} * dish.fieldHeight * 4;
    if (bytesAt(record, "canvas").size() != bytes)
        throw Malformed{"\"canvas\" has the wrong length"};
    if (!record.at("zoneImage").is_null() && bytesAt(record, "zoneImage").size() != bytes)
        throw Malformed{"\"zoneImage\" has the wrong length"};
    dish.canvas = bytesAt(record, "canvas");
    if (!record.at("zoneImage").is_null())
        dish.zoneImage = bytesAt(record, "zoneImage");
    dish.zonesCurrent = boolAt(record, "zonesCurrent");
    dish.fieldName = textAt(record, "fileName");
    dish.fieldDefaults = floatsAt(record, "defaults", 3);
    return true;
}

// Files of format versions 1 and 2 hold the sliders as one list in the
// table's order; later ones name each, and every name must be one of the
// table's, each of which must be there.
bool readControls(const json& record, std::uint32_t version, DishControls& controls, std::string& problem)
{
    CellSorterSettings& sliders = controls.sliders;
    if (version < 3) {
        const std::vector<float> values = floatsAt(record, "sliders", CellSorterSettings::sliders.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            sliders.*CellSorterSettings::sliders[i].member = values[i];
    } else {
        const json& named = record.at("sliders");
        if (!named.is_object())
            throw Malformed{"\"sliders\" is not a map of names to values"};
        for (const auto& entry : named.items()) {
            const auto known = std::find_if(CellSorterSettings::sliders.begin(), CellSorterSettings::sliders.end(),
                                            [&](const CellSorterSettings::Slider& slider) {
                                                return entry.key() == slider.name;
                                            });
            if (known == CellSorterSettings::sliders.end()) {
                problem = "it sets the slider \"" + entry.key() + "\", which this program does not have";
                return false;
            }
        }
        for (const CellSorterSettings::Slider& slider : CellSorterSettings::sliders) {
            if (!named.contains(slider.name)) {
                problem = std::string("it holds no value for the slider \"") + slider.name + "\"";
                return false;
            }
            sliders.*slider.member = floatsAt(named, slider.name, 1)[0];
        }
    }
    controls.useField = boolAt(record, "useField");
    return true;
}

// Whether a state variable names one of the compiled states: the world
// indexes its tables with it.
bool isStateIndex(float value, std::size_t stateCount)
{
    return value >= 0.0f && value < static_cast<float>(stateCount) && value == std::floor(value);
}

// Whether a cell may be in or change into this state: any the rules
// declare, but not the medium's (0), which only the medium is in.
bool isCellState(float value, std::size_t stateCount)
{
    return isStateIndex(value, stateCount) && value >= 1.0f;
}

// Whether the values the world turns into sites or table indices can be:
// the states a cell is in, changes into and gives its daughters, and its
// centroid, which always lies on the lattice.
bool checkCellValues(const DishData& dish, std::size_t stateCount, std::string& problem)
{
    if (dish.medium.variables[CURRENT_STATE] != 0.0f) {
        problem = "the medium is not in state 0";
        return false;
    }
    for (const SnapshotCell& cell : dish.cells) {
        const std::vector<float>& v = cell.variables;
        if (!isStateIndex(v[CURRENT_STATE], stateCount) || !isStateIndex(v[STATE_TO_CHANGE_INTO], stateCount) ||
            !isStateIndex(v[MITOSIS_STATE_TO_CHANGE_INTO], stateCount)) {
            problem = "cell " + std::to_string(cell.id) + " is in a state the rules do not have";
            return false;
        }
        if (!isCellState(v[CURRENT_STATE], stateCount) || !isCellState(v[STATE_TO_CHANGE_INTO], stateCount)) {
            problem = "cell " + std::to_string(cell.id) + " is in or changes into the medium's state";
            return false;
        }
        const float x = cell.centroid.x;
        const float y = cell.centroid.y;
        if (!(x >= 0.0f && x < static_cast<float>(dish.width) && y >= 0.0f && y < static_cast<float>(dish.height))) {
            problem = "cell " + std::to_string(cell.id) + " has its centroid off the lattice";
            return false;
        }
    }
    return true;
}

// Checks that sites, cells and the boundary set agree with each other.
bool checkConsistency(const DishData& dish, std::string& problem)
{
    const std::size_t cellCount = dish.cells.size();
    const std::size_t siteCount = dish.owners.size();
    std::vector<std::size_t> area(cellCount + 1, 0);
    for (const std::uint32_t owner : dish.owners) {
        if (owner > cellCount) {
            problem = "a site names cell " + std::to_string(owner) + " of " + std::to_string(cellCount);
            return false;
        }
        ++area[owner];
    }
    std::vector<int> ids;
    ids.push_back(dish.medium.id);
    for (std::size_t i = 0; i < cellCount; ++i) {
        const SnapshotCell& cell = dish.cells[i];
        if (cell.variables[ACTUAL_AREA] != static_cast<float>(area[i + 1])) {
            problem = "cell " + std::to_string(cell.id) + " has an area that disagrees with the sites it owns";
            return false;
        }
        ids.push_back(cell.id);
    }
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) {
        problem = "two cells share an id";
        return false;
    }
    if (ids.back() > dish.idCounter) {
        problem = "a cell id lies beyond the id counter";
        return false;
    }
    std::vector<std::uint8_t> member(siteCount, 0);
    for (const std::uint32_t site : dish.boundaryMembers) {
        if (site >= siteCount || member[site] != 0) {
            problem = "the boundary set names a site twice or outside the lattice";
            return false;
        }
        member[site] = 1;
    }
    for (std::size_t site = 0; site < siteCount; ++site) {
        if (dish.boundaryMarks[site] > 1 || (dish.boundaryMarks[site] == 1 && member[site] == 0)) {
            problem = "a boundary mark lies outside the boundary set";
            return false;
        }
    }
    return true;
}

// Reads and checks the whole document on its own: everything but whether
// its lattice is the world's. False with `problem` saying why. Sizes are
// checked against each other before anything is multiplied or copied by
// them: the lattice against its per-site lists (so it can be no larger than
// the document), every index against what it indexes before it is used.
bool readDish(const json& document, std::uint32_t version, DishData& dish, RuleSet& compiled, std::string& problem)
{
    dish.width = intAt(document, "width", 1);
    dish.height = intAt(document, "height", 1);
    const std::size_t siteCount = static_cast<std::size_t>(dish.width) * static_cast<std::size_t>(dish.height);
    const json& sites = document.at("sites");
    dish.owners = wordsAt(sites, "owners", siteCount);
    if (bytesAt(sites, "boundaryMarks").size() != siteCount)
        throw Malformed{"\"boundaryMarks\" has the wrong length"};
    dish.fieldPositions = floatsAt(sites, "fieldPositions", siteCount * 2);
    dish.boundaryMarks = bytesAt(sites, "boundaryMarks");

    if (!readRules(document.at("rules"), dish, compiled, problem))
        return false;
    if (!readField(document.at("field"), dish, problem))
        return false;
    if (!readControls(document.at("controls"), version, dish.controls, problem))
        return false;

    const json& state = document.at("world");
    dish.iteration = intAt(state, "iteration", 0);
    if (dish.iteration > maxCount) {
        problem = "its iteration count " + std::to_string(dish.iteration) + " is beyond the limit of " +
                  std::to_string(maxCount);
        return false;
    }
    dish.temperature = floatsAt(state, "temperature", 1)[0];
    if (!state.at("random").is_number_unsigned())
        throw Malformed{"\"random\" is not an unsigned integer"};
    dish.random = state.at("random").get<std::uint64_t>();
    dish.idCounter = intAt(state, "cellIdCounter", 0);
    if (dish.idCounter > maxCount) {
        problem = "its cell id counter " + std::to_string(dish.idCounter) + " is beyond the limit of " +
                  std::to_string(maxCount);
        return false;
    }
    dish.monitored = intAt(state, "monitored", -1);
    dish.placing = intAt(state, "placing", -1);
    dish.latticeChanged = boolAt(state, "latticeChanged");
    dish.membranesDue = boolAt(state, "membranesDue");
    if (state.contains("sweepStrips")) {
        dish.controls.sweepStrips = intAt(state, "sweepStrips", 1);
        if (!StripSweep::refusal(dish.width, dish.controls.sweepStrips, 1).empty()) {
            problem = "its strip sweep of " + std::to_string(dish.controls.sweepStrips) +
                      " strips does not fit its lattice";
            return false;
        }
    }

    // The owners list bounds the site count by the document's size, so the
    // products below cannot overflow.
    const std::size_t layers = compiled.gradientNames.size();
    dish.gradient = floatsAt(sites, "gradient", siteCount * layers);
    dish.gradientNext = floatsAt(sites, "gradientNext", siteCount * layers);
    dish.boundaryMembers = wordsAt(sites, "boundaryMembers");

    const int siteLimit = static_cast<int>(siteCount);
    dish.medium = readCell(document.at("medium"), {Medium::storeSize, Medium::storeSize, siteLimit}, version);
    const SnapshotCell::Bounds bounds{
        std::max(compiled.variableNames.size(), static_cast<std::size_t>(firstUserVariable)),
        compiled.vectorNames.size(), siteLimit};
    const json& cells = document.at("cells");
    if (!cells.is_array() || cells.size() > siteCount)
        throw Malformed{"\"cells\" is not a list of at most one cell per site"};
    dish.cells.reserve(cells.size());
    for (const json& record : cells)
        dish.cells.push_back(readCell(record, bounds, version));
    const int cellCount = static_cast<int>(dish.cells.size());
    if (dish.monitored >= cellCount || dish.placing >= cellCount) {
        problem = "the monitored or the painted cell is not in the cell list";
        return false;
    }
    if (dish.monitored >= 0 &&
        (dish.cells[static_cast<std::size_t>(dish.monitored)].flags & SnapshotCell::monitoredFlag) == 0) {
        problem = "the monitored cell is not marked as monitored";
        return false;
    }
    return checkCellValues(dish, compiled.stateNames.size(), problem) && checkConsistency(dish, problem);
}

void restoreField(Field& field, const DishData& dish)
{
    const std::vector<std::uint8_t>& zoneSource = dish.zoneImage.empty() ? dish.canvas : dish.zoneImage;
    // rebuildZones derives the zones and the overlay from the canvas, so
    // it runs on the picture the zones were taken from; the canvas proper
    // (with any painting not yet taken up) goes in afterwards.
    field.canvas.create(dish.fieldWidth, dish.fieldHeight, zoneSource.data());
    field.rebuildZones();
    field.canvas.create(dish.fieldWidth, dish.fieldHeight, dish.canvas.data());
    field.zonesCurrent = dish.zonesCurrent;
    field.lastColumn = static_cast<int>(dish.fieldWidth) - 1;
    field.lastRow = static_cast<int>(dish.fieldHeight) - 1;
    field.fileName = dish.fieldName;
    field.defaultLocation = {dish.fieldDefaults[0], dish.fieldDefaults[1]};
    field.defaultOrientation = dish.fieldDefaults[2];
}

// Replaces the world's state by the checked dish. Nothing here can fail.
void restoreWorld(Petri& world, const DishData& dish)
{
    restoreField(world.field(), dish);
    world.setRuleText(dish.ruleText);
    std::string ignored; // the text compiled on its own already
    int errorLine = -1;
    static_cast<void>(world.compileRules(ignored, errorLine)); // also empties the dish
    RuleSet& rules = world.rules();
    rules.selfAdhesion = dish.selfAdhesion;
    std::size_t next = 0;
    for (std::vector<float>& row : rules.adhesionMatrix)
        for (float& value : row)
            value = dish.adhesionMatrix[next++];

    dish.medium.restoreInto(world.medium(), world);
    for (std::size_t i = 0; i < dish.cells.size(); ++i)
        world.cells().push_back(std::make_unique<Cell>(world));

    const auto& sites = world.sites();
    const std::size_t layers = world.rules().gradientNames.size();
    for (std::size_t i = 0; i < sites.size(); ++i) {
        Site& site = *sites[i];
        if (dish.owners[i] != 0)
            world.transferSite(site, *world.cells()[dish.owners[i] - 1]);
        site.fieldX = dish.fieldPositions[2 * i];
        site.fieldY = dish.fieldPositions[2 * i + 1];
    }
    // The tables have the snapshot's layout (layers a site, row-major).
    std::copy_n(dish.gradient.begin(), sites.size() * layers, world.gradientTable().begin());
    std::copy_n(dish.gradientNext.begin(), sites.size() * layers, world.gradientNextTable().begin());
    // The transfers moved areas and centroids step by step; the stored
    // values are the ones the saved run had reached.
    for (std::size_t i = 0; i < dish.cells.size(); ++i)
        dish.cells[i].restoreInto(*world.cells()[i], world);

    world.clearBoundaryMarks();
    world.boundarySites().clear();
    for (const std::uint32_t member : dish.boundaryMembers)
        world.boundarySites().insert(sites[member]);
    for (std::size_t i = 0; i < sites.size(); ++i)
        if (dish.boundaryMarks[i] != 0)
            world.markBoundary(*sites[i]);

    // Membrane lists are derived from the owners alone; a list that was due
    // stays due, so that its first reader rebuilds it as it would have.
    world.rebuildMembranes();
    if (dish.membranesDue)
        world.markMembranesDue();
    world.setLatticeChanged(dish.latticeChanged);

    world.setIteration(dish.iteration);
    world.setTemperature(dish.temperature);
    cellIdCounter = dish.idCounter;
    randomGenerator().setState(dish.random);
}

// Counts the entries of a CBOR document and follows its depth without
// building it, so that a document of millions of tiny entries (a few bytes
// each in the file, some tens in memory once parsed) or of nesting deeper
// than a dish has (which a recursive parse or a tree's destructor would
// follow down the stack) is refused before it is turned into a tree.
class EntryCounter : public nlohmann::json_sax<json> {
public:
    // A real dish has a dozen entries per cell and far fewer cells than
    // sites; the rest of it lies in byte strings, which count once each.
    static constexpr std::size_t limit = 16u << 20;
    // A dish nests three deep (the document, its cell list, a cell); the
    // margin leaves room for the layout to grow.
    static constexpr int depthLimit = 32;

    bool overLimit() const { return count > limit; }
    bool tooDeep() const { return depth > depthLimit; }

    bool null() override { return counted(); }
    bool boolean(bool) override { return counted(); }
    bool number_integer(number_integer_t) override { return counted(); }
    bool number_unsigned(number_unsigned_t) override { return counted(); }
    bool number_float(number_float_t, const string_t&) override { return counted(); }
    bool string(string_t&) override { return counted(); }
    bool binary(binary_t&) override { return counted(); }
    bool start_object(std::size_t) override { return entered(); }
    bool key(string_t&) override { return counted(); }
    bool end_object() override { return left(); }
    bool start_array(std::size_t) override { return entered(); }
    bool end_array() override { return left(); }
    // Malformed documents are left to the real parse, which says why.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool counted() { return ++count <= limit; }
    bool entered() { return ++depth <= depthLimit && counted(); }
    bool left()
    {
        --depth;
        return true;
    }

    std::size_t count = 0;
    int depth = 0;
};

// Why a document is refused, without the file's name, which each message
// puts in its own place.
struct Refusal {
    enum class Kind {
        Limit,     // beyond what any dish can be
        Malformed, // not of the layout
        Problem,   // of the layout, but disagreeing with itself
    };
    Kind kind = Kind::Problem;
    std::string text;

    std::string whenLoading(const std::string& path) const
    {
        switch (kind) {
        case Kind::Limit:
            return path + " is refused: " + text;
        case Kind::Malformed:
            return path + " is not a valid dish snapshot: " + text;
        case Kind::Problem:
            break;
        }
        return "cannot load " + path + ": " + text;
    }
};

// Runs `read`, turning what a malformed document throws into the refusal.
template <typename Read>
bool readGuarded(Refusal& refusal, Read read)
{
    try {
        return read();
    } catch (const json::exception& error) {
        refusal.kind = Refusal::Kind::Malformed;
        refusal.text = error.what();
    } catch (const Malformed& error) {
        refusal.kind = Refusal::Kind::Malformed;
        refusal.text = error.what;
    }
    return false;
}

// Counts the entries and depth of the CBOR `bytes`. False with the refusal
// when there are too many or they nest too deep.
bool checkExtent(const std::vector<std::uint8_t>& bytes, Refusal& refusal)
{
    EntryCounter counter;
    if (!readGuarded(refusal, [&] { return json::sax_parse(bytes, &counter, json::input_format_t::cbor), true; }))
        return false;
    refusal.kind = Refusal::Kind::Limit;
    if (counter.tooDeep()) {
        refusal.text = "it nests deeper than any dish does";
        return false;
    }
    if (counter.overLimit()) {
        refusal.text = "it holds more entries than any dish can have";
        return false;
    }
    return true;
}

// Reads and checks the parsed `document`, of format `version`, into `dish`.
// False with the refusal.
bool checkDocument(const json& document, std::uint32_t version, DishData& dish, Refusal& refusal)
{
    return readGuarded(refusal, [&] {
        RuleSet compiled;
        std::string problem;
        if (readDish(document, version, dish, compiled, problem))
            return true;
        refusal.kind = Refusal::Kind::Problem;
        refusal.text = problem;
        return false;
    });
}

} // namespace

struct LoadedSnapshot::Dish {
    DishData data;
};

LoadedSnapshot::LoadedSnapshot() = default;
LoadedSnapshot::~LoadedSnapshot() = default;

bool LoadedSnapshot::read(const std::string& fileName, std::string& message)
{
    auto read = std::make_unique<Dish>();
    {
        std::vector<std::uint8_t> bytes;
        std::uint32_t version = 0;
        if (!SnapshotFile::read(fileName, bytes, version, message))
            return false;
        Refusal refusal;
        json document;
        const bool checked = checkExtent(bytes, refusal) && readGuarded(refusal, [&] {
            document = json::from_cbor(bytes);
            return true;
        });
        // The encoded document is not needed past here.
        std::vector<std::uint8_t>().swap(bytes);
        if (!checked || !checkDocument(document, version, read->data, refusal)) {
            message = refusal.whenLoading(fileName);
            return false;
        }
    }
    path = fileName;
    latticeWidth = read->data.width;
    latticeHeight = read->data.height;
    dish = std::move(read);
    return true;
}

bool LoadedSnapshot::applyTo(Petri& world, DishControls& controls, std::string& message) const
{
    if (!dish) {
        message = "no dish snapshot has been read";
        return false;
    }
    if (latticeWidth != world.width() || latticeHeight != world.height()) {
        message = "cannot load " + path + ": it holds a dish of " + std::to_string(latticeWidth) + " x " +
                  std::to_string(latticeHeight) + " sites, this world has " + std::to_string(world.width()) + " x " +
                  std::to_string(world.height());
        return false;
    }
    restoreWorld(world, dish->data);
    controls = dish->data.controls;
    // The file names the two cells by their place in the cell list, which
    // restoreWorld kept; read() checked that both places exist.
    const auto handleAt = [&world](int place) {
        return place < 0 ? CellHandle() : CellHandle(*world.cells()[static_cast<std::size_t>(place)]);
    };
    controls.watched.monitored = handleAt(dish->data.monitored);
    controls.watched.placing = handleAt(dish->data.placing);
    return true;
}

std::string LoadedSnapshot::refusalOf(const std::vector<std::uint8_t>& bytes, const json& document)
{
    Refusal refusal;
    DishData dish;
    if (checkExtent(bytes, refusal) && checkDocument(document, SnapshotFile::formatVersion, dish, refusal))
        return "";
    return refusal.text;
}

bool WorldSnapshot::load(const std::string& path, Petri& world, DishControls& controls, std::string& message)
{
    LoadedSnapshot snapshot;
    return snapshot.read(path, message) && snapshot.applyTo(world, controls, message);
}
