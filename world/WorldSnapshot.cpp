// Saving a dish: the world's whole state as one CBOR document, in the
// envelope of SnapshotFile. The layout is described in docs/world-snapshot.md;
// WorldSnapshotLoad.cpp reads it back.
#include "world/WorldSnapshot.h"

#include "lattice/RandomGenerator.h"
#include "world/Field.h"
#include "world/LoadedSnapshot.h"
#include "world/Petri.h"
#include "world/SnapshotCell.h"
#include "world/SnapshotFile.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstring>
#include <unordered_map>

using nlohmann::json;

namespace {

// Numbers go into byte strings rather than CBOR numbers: floats keep their
// exact bits (NaN payloads and signs included, which the reports print),
// and a lattice's worth of values stays compact and quick to write.
class Blob {
public:
    void put(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        put(bits);
    }
    void put(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void put(Vec2 value)
    {
        put(value.x);
        put(value.y);
    }
    void putByte(std::uint8_t value) { bytes.push_back(value); }
    void put(const std::vector<float>& values)
    {
        for (const float value : values)
            put(value);
    }
    // Room for `count` more words, for blobs whose size is known up front.
    void reserveWords(std::size_t count) { bytes.reserve(bytes.size() + 4 * count); }
    json done() { return json::binary(std::move(bytes)); }

private:
    std::vector<std::uint8_t> bytes;
};

json floats(const std::vector<float>& values)
{
    Blob blob;
    blob.put(values);
    return blob.done();
}

json oneFloat(float value)
{
    Blob blob;
    blob.put(value);
    return blob.done();
}

// Writes each field of a cell record (SnapshotCell::layout) by its kind.
class CellWriter {
public:
    explicit CellWriter(json& target) : record(target) {}

    void operator()(const char* key, int value, SnapshotCell::Integer, int) const { record[key] = value; }
    void operator()(const char* key, const std::vector<float>& values, SnapshotCell::Floats, int) const
    {
        record[key] = floats(values);
    }
    void operator()(const char* key, const std::vector<VectorValue>& values, SnapshotCell::Vectors, int) const
    {
        Blob blob;
        for (const VectorValue& v : values)
            for (const float* field : SnapshotCell::vectorFields(v))
                blob.put(*field);
        record[key] = blob.done();
    }
    template <std::size_t count>
    void operator()(const char* key, const std::array<const float*, count>& fields, SnapshotCell::FloatGroup,
                    int) const
    {
        Blob blob;
        for (const float* field : fields)
            blob.put(*field);
        record[key] = blob.done();
    }

private:
    json& record;
};

json cellRecord(const Cell& cell, const Lattice& lattice)
{
    const SnapshotCell data = SnapshotCell::of(cell, lattice);
    json record;
    SnapshotCell::layout(data, SnapshotCell::Bounds{}, CellWriter(record));
    return record;
}

json pixels(const sf::Image& image)
{
    const sf::Vector2u size = image.getSize();
    const std::uint8_t* data = image.getPixelsPtr();
    const std::size_t count = std::size_t{size.x} * size.y * 4;
    return json::binary(data == nullptr ? std::vector<std::uint8_t>() : std::vector<std::uint8_t>(data, data + count));
}

bool sameImage(const sf::Image& a, const sf::Image& b)
{
    if (a.getSize() != b.getSize())
        return false;
    const std::size_t count = std::size_t{a.getSize().x} * a.getSize().y * 4;
    return count == 0 || std::memcmp(a.getPixelsPtr(), b.getPixelsPtr(), count) == 0;
}

json fieldRecord(const Field& field)
{
    json record;
    record["width"] = field.canvas.getSize().x;
    record["height"] = field.canvas.getSize().y;
    record["canvas"] = pixels(field.canvas);
    // The zones are read from the copy taken at the last rebuild, which
    // differs from the canvas only while a painting is not yet taken up.
    record["zoneImage"] = sameImage(field.canvas, field.image) ? json(nullptr) : pixels(field.image);
    record["zonesCurrent"] = field.zonesCurrent;
    record["fileName"] = field.fileName;
    Blob defaults;
    defaults.put(field.defaultLocation);
    defaults.put(field.defaultOrientation);
    record["defaults"] = defaults.done();
    return record;
}

json rulesRecord(const Petri& world, const DishControls& controls)
{
    const RuleSet& rules = world.rules();
    std::string text;
    // Each line with its own line feed: loading splits at line feeds and a
    // final one adds no line, so the lines come back exactly.
    for (const std::string& line : rules.ruleLines)
        text += line + "\n";
    json record;
    record["text"] = text;
    record["fileName"] = controls.ruleFileName;
    // The controller writes the sliders into these tables, so they may
    // differ from what the text compiles to.
    record["selfAdhesion"] = floats(rules.selfAdhesion);
    Blob matrix;
    for (const std::vector<float>& row : rules.adhesionMatrix)
        matrix.put(row);
    record["adhesionMatrix"] = matrix.done();
    // For readers that do not compile the rules (python/zorvane.py); a load
    // takes the names from the text's own compile instead.
    record["stateNames"] = rules.stateNames;
    record["variableNames"] = rules.variableNames;
    return record;
}

json controlsRecord(const DishControls& controls)
{
    // By name, so that a slider added, removed or moved in the table is
    // found or missed by name rather than read from another's place.
    json sliders = json::object();
    for (const CellSorterSettings::Slider& slider : CellSorterSettings::sliders)
        sliders[slider.name] = oneFloat(controls.sliders.*slider.member);
    json record;
    record["sliders"] = std::move(sliders);
    record["useField"] = controls.useField;
    return record;
}

json sitesRecord(const Petri& world, const std::unordered_map<const Cell*, std::uint32_t>& numberOf)
{
    const auto& sites = world.sites();
    Blob owners;
    Blob gradient;
    Blob gradientNext;
    Blob fieldPositions;
    Blob marks;
    const std::size_t layers = world.gradientLayers();
    owners.reserveWords(sites.size());
    gradient.reserveWords(sites.size() * layers);
    gradientNext.reserveWords(sites.size() * layers);
    fieldPositions.reserveWords(2 * sites.size());
    for (const Site* site : sites) {
        const auto found = numberOf.find(site->owner);
        owners.put(found == numberOf.end() ? 0u : found->second);
        fieldPositions.put(site->fieldX);
        fieldPositions.put(site->fieldY);
        marks.putByte(world.onBoundary(*site) ? 1 : 0);
    }
    // Both tables are laid out site by site, as the records are.
    gradient.put(world.gradientTable());
    gradientNext.put(world.gradientNextTable());
    // The copy sweep shuffles the boundary set starting from its present
    // order, so the order is part of the state.
    Blob members;
    for (const Site* site : world.boundarySites())
        members.put(static_cast<std::uint32_t>(site->col + site->row * world.width()));
    json record;
    record["owners"] = owners.done();
    record["gradient"] = gradient.done();
    record["gradientNext"] = gradientNext.done();
    record["fieldPositions"] = fieldPositions.done();
    record["boundaryMarks"] = marks.done();
    record["boundaryMembers"] = members.done();
    return record;
}

} // namespace

bool WorldSnapshot::save(const Petri& world, const DishControls& controls, const std::string& path, std::string& message)
{
    // Cells are numbered by their place in the cell list from 1; 0 is the
    // medium, and anything else (which no site may have) reads as medium.
    std::unordered_map<const Cell*, std::uint32_t> numberOf;
    numberOf[&world.medium()] = 0;
    const auto& cells = world.cells();
    for (std::size_t i = 0; i < cells.size(); ++i)
        numberOf[cells[i].get()] = static_cast<std::uint32_t>(i + 1);
    const auto numberOrNone = [&](const Cell* cell) {
        const auto found = numberOf.find(cell);
        return cell == nullptr || found == numberOf.end() || found->second == 0 ? -1
                                                                                  : static_cast<int>(found->second) - 1;
    };

    json document;
    document["width"] = world.width();
    document["height"] = world.height();
    document["rules"] = rulesRecord(world, controls);
    document["field"] = fieldRecord(world.field());
    document["controls"] = controlsRecord(controls);
    json& state = document["world"];
    state["iteration"] = world.iteration();
    state["temperature"] = oneFloat(world.temperature());
    state["random"] = randomGenerator().stateValue();
    state["cellIdCounter"] = cellIdCounter;
    state["monitored"] = numberOrNone(controls.watched.monitored.resolve(world));
    state["placing"] = numberOrNone(controls.watched.placing.resolve(world));
    state["latticeChanged"] = world.latticeChanged();
    state["membranesDue"] = world.membranesAreDue();
    // Only a dish made by the strip sweep says so; a dish without the
    // entry was made by the serial sweep.
    if (world.sweepStrips() > 0)
        state["sweepStrips"] = world.sweepStrips();
    document["sites"] = sitesRecord(world, numberOf);
    document["medium"] = cellRecord(world.medium(), world);
    json list = json::array();
    for (const auto& cell : cells)
        list.push_back(cellRecord(*cell, world));
    document["cells"] = std::move(list);

    // What the loader would refuse is not written: a file that cannot be
    // loaded is no copy of the dish.
    const std::vector<std::uint8_t> bytes = json::to_cbor(document);
    const std::string refusal = LoadedSnapshot::refusalOf(bytes, document);
    if (!refusal.empty()) {
        message = "cannot save " + path + ": " + refusal;
        return false;
    }
    return SnapshotFile::write(path, bytes, message);
}
