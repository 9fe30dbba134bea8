#include "tests/world/SnapshotTestDish.h"

#include "world/CellSorterGrid.h"
#include "world/LoadedSnapshot.h"
#include "world/SnapshotFile.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>

using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes readBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes a valid envelope checksum, as a file damaged past the outer check
// or made by another program would have.
void fixChecksum(Bytes& file)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, file.data(), 20);
    crc = crc32(crc, file.data() + SnapshotFile::headerSize, static_cast<uInt>(file.size() - SnapshotFile::headerSize));
    for (int i = 0; i < 4; ++i)
        file[20 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
}

// Replaces the file's payload with the zstd frame `frame`, with a length and
// checksum that match it, so that only the frame itself can be refused.
void useFrame(Bytes& file, const Bytes& frame)
{
    file.resize(SnapshotFile::headerSize);
    file.insert(file.end(), frame.begin(), frame.end());
    const std::uint64_t length = frame.size();
    for (int i = 0; i < 8; ++i)
        file[12 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    fixChecksum(file);
}

void putFloat(json::binary_t& blob, std::size_t index, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        blob[4 * index + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
}

float getFloat(const json::binary_t& blob, std::size_t index)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(blob[4 * index + static_cast<std::size_t>(i)]) << (8 * i);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

using FileEdit = std::function<void(Bytes&)>;
using DocumentEdit = std::function<void(json&)>;

struct RefusalCase {
    const char* name;
    // One of the two edits, on the bytes of the file or on its document.
    FileEdit editFile;
    DocumentEdit editDocument;
    // A piece of the message that says what is wrong.
    const char* says;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// A good snapshot to damage and a scratch path for the damaged one.
class SnapshotScratch : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string stem = std::filesystem::temp_directory_path() /
                                 ("zvw_refusal_" + std::to_string(::getpid()) + "_");
        good = stem + "good.zvw";
        bad = stem + "bad.zvw";
        // A dish with cells, a gradient layer and vector variables to get wrong.
        randomGenerator().seed(5);
        SnapshotTestDish source;
        source.compileExample("chemotaxis.zvr");
        source.place("Source", 60, 160, 160);
        source.place("Follower", 50, 160, 182);
        source.iterate(20);
        std::string message;
        ASSERT_TRUE(source.save(good, message)) << message;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove(good, ignored);
        std::filesystem::remove_all(bad, ignored);
    }

    std::string good;
    std::string bad;
};

// Writes `document` to `path` in a valid envelope and checks that a load
// refuses it, saying `phrase`, with the dish exactly as it was.
void expectDocumentRefused(const std::string& path, const Bytes& document, const char* phrase)
{
    std::string message;
    ASSERT_TRUE(SnapshotFile::write(path, document, message)) << message;
    SnapshotTestDish dish;
    const std::vector<std::string> before = dish.state();
    DishControls controls;
    EXPECT_FALSE(WorldSnapshot::load(path, dish.world, controls, message));
    EXPECT_NE(message.find(phrase), std::string::npos) << message;
    EXPECT_TRUE(sameState(before, dish.state()));
}

class WorldSnapshotRefusal : public SnapshotScratch, public ::testing::WithParamInterface<RefusalCase> {};

const std::vector<RefusalCase> refusals = {
    {"EmptyFile", [](Bytes& f) { f.clear(); }, nullptr, "too short"},
    {"TruncatedHeader", [](Bytes& f) { f.resize(10); }, nullptr, "too short"},
    {"TruncatedDocument", [](Bytes& f) { f.resize(f.size() - 100); }, nullptr, "truncated"},
    {"TrailingBytes", [](Bytes& f) { f.insert(f.end(), 8, 0); }, nullptr, "length"},
    {"NotASnapshot", [](Bytes& f) { f.assign(40, 'x'); }, nullptr, "not a dish snapshot"},
    {"FlippedMagic", [](Bytes& f) { f[1] ^= 0x20; }, nullptr, "not a dish snapshot"},
    {"OtherVersion",
     [](Bytes& f) {
         f[8] = 4;
         fixChecksum(f);
     },
     nullptr, "version 4"},
    {"VersionZero",
     [](Bytes& f) {
         f[8] = 0;
         fixChecksum(f);
     },
     nullptr, "version 0"},
    {"FlippedLength", [](Bytes& f) { f[12] ^= 0x01; }, nullptr, "damaged"},
    {"FlippedChecksum", [](Bytes& f) { f[21] ^= 0x80; }, nullptr, "checksum"},
    {"FlippedDocumentByte", [](Bytes& f) { f[f.size() / 2] ^= 0x10; }, nullptr, "checksum"},
    {"FlippedLastByte", [](Bytes& f) { f.back() ^= 0x01; }, nullptr, "checksum"},
    // Past the envelope's checksum, the compressed frame's own catches it.
    {"FlippedUnderValidChecksum",
     [](Bytes& f) {
         f[SnapshotFile::headerSize + (f.size() - SnapshotFile::headerSize) / 2] ^= 0x10;
         fixChecksum(f);
     },
     nullptr, "damaged"},
    // A frame that announces a terabyte: refused before allocating it.
    {"AbsurdDeclaredSize",
     [](Bytes& f) { useFrame(f, {0x28, 0xB5, 0x2F, 0xFD, 0xE4, 0, 0, 0, 0, 0, 1, 0, 0, 0x01, 0, 0, 0, 0, 0, 0}); },
     nullptr, "beyond the limit"},
    // A frame that declares 512 MiB in a few bytes: refused before the
    // document is allocated, not by zstd after filling it.
    {"DeclaredSizeBeyondTheFrame",
     [](Bytes& f) { useFrame(f, {0x28, 0xB5, 0x2F, 0xFD, 0xE4, 0, 0, 0, 0x20, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0}); },
     nullptr, "declares more than"},
    // The sliders go by name: a name the program lacks, or one of its
    // sliders left out, is refused rather than read from another's place.
    {"UnknownSlider", nullptr, [](json& d) { d["controls"]["sliders"]["blue-green"] = d["controls"]["sliders"]["flux"]; },
     "the slider \"blue-green\", which this program does not have"},
    {"MissingSlider", nullptr, [](json& d) { d["controls"]["sliders"].erase("blue-yellow"); },
     "no value for the slider \"blue-yellow\""},
    {"SlidersAsAList", nullptr, [](json& d) { d["controls"]["sliders"] = json::binary(Bytes(40, 0)); },
     "\"sliders\" is not a map"},
    {"SliderOfTwoValues", nullptr, [](json& d) { d["controls"]["sliders"]["flux"] = json::binary(Bytes(8, 0)); },
     "\"flux\" has the wrong length"},
    {"RulesNoLongerCompile", nullptr,
     [](json& d) { d["rules"]["text"] = "STATE Source\nNOT A RULE AT ALL\n"; }, "no longer compile"},
    // A lattice that disagrees with the sites the document holds, larger or
    // smaller: refused by reading alone, before zvr builds a world that size.
    {"LatticeLargerThanItsSites", nullptr,
     [](json& d) {
         d["width"] = 2048;
         d["height"] = 2048;
     },
     "\"owners\" has the wrong length"},
    {"LatticeSmallerThanItsSites", nullptr, [](json& d) { d["width"] = 160; }, "\"owners\" has the wrong length"},
    {"NoLattice", nullptr, [](json& d) { d["width"] = 0; }, "\"width\" is out of range"},
    {"SiteCountDisagrees", nullptr, [](json& d) { d["sites"]["owners"].get_binary().resize(4 * 320 * 319); },
     "\"owners\" has the wrong length"},
    {"GradientLayersDisagree", nullptr, [](json& d) { d["sites"]["gradient"].get_binary().resize(4 * 320 * 320 * 2); },
     "\"gradient\" has the wrong length"},
    {"OwnerOutOfRange", nullptr,
     [](json& d) { d["sites"]["owners"].get_binary()[0] = static_cast<std::uint8_t>(d["cells"].size() + 1); },
     "names cell"},
    {"AreaDisagrees", nullptr,
     [](json& d) {
         json::binary_t& variables = d["cells"][0]["variables"].get_binary();
         putFloat(variables, ACTUAL_AREA, getFloat(variables, ACTUAL_AREA) + 1.0f);
     },
     "area"},
    {"StateOutOfRange", nullptr,
     [](json& d) { putFloat(d["cells"][0]["variables"].get_binary(), CURRENT_STATE, 99.0f); }, "state the rules"},
    {"StateNotWhole", nullptr,
     [](json& d) { putFloat(d["cells"][1]["variables"].get_binary(), STATE_TO_CHANGE_INTO, 1.5f); },
     "state the rules"},
    {"CentroidOffTheLattice", nullptr,
     [](json& d) { putFloat(d["cells"][0]["shape"].get_binary(), 0, std::nanf("")); }, "centroid"},
    {"DuplicateId", nullptr, [](json& d) { d["cells"][1]["id"] = d["cells"][0]["id"]; }, "share an id"},
    {"IdBeyondCounter", nullptr, [](json& d) { d["cells"][1]["id"] = d["world"]["cellIdCounter"].get<int>() + 1; },
     "id counter"},
    // Indices are checked before they are used: one past the end, far past
    // it (a read there would crash), the painted cell as well.
    {"MonitoredOnePastTheEnd", nullptr, [](json& d) { d["world"]["monitored"] = d["cells"].size(); },
     "not in the cell list"},
    {"MonitoredFarOutOfRange", nullptr, [](json& d) { d["world"]["monitored"] = 100000000; }, "not in the cell list"},
    {"PlacingOutOfRange", nullptr, [](json& d) { d["world"]["placing"] = d["cells"].size(); }, "not in the cell list"},
    // Only the medium is in the medium's state: a cell in it or changing
    // into it would be counted as medium by the report and the rules.
    {"CellInTheMediumsState", nullptr,
     [](json& d) {
         json::binary_t& variables = d["cells"][0]["variables"].get_binary();
         putFloat(variables, CURRENT_STATE, 0.0f);
         putFloat(variables, STATE_TO_CHANGE_INTO, 0.0f);
     },
     "medium's state"},
    {"CellChangingIntoTheMediumsState", nullptr,
     [](json& d) { putFloat(d["cells"][1]["variables"].get_binary(), STATE_TO_CHANGE_INTO, 0.0f); },
     "medium's state"},
    // Counters one step from overflowing.
    {"IterationAtTheEndOfItsRange", nullptr, [](json& d) { d["world"]["iteration"] = 2147483647; },
     "iteration count 2147483647 is beyond the limit"},
    {"IdCounterAtTheEndOfItsRange", nullptr, [](json& d) { d["world"]["cellIdCounter"] = 2147483647; },
     "cell id counter 2147483647 is beyond the limit"},
    {"BoundaryMemberOutOfRange", nullptr,
     [](json& d) {
         json::binary_t& members = d["sites"]["boundaryMembers"].get_binary();
         members.insert(members.end(), {0xFF, 0xFF, 0xFF, 0x00});
     },
     "boundary set"},
    {"CentreSiteOutOfRange", nullptr, [](json& d) { d["cells"][0]["centreSite"] = 320 * 320; }, "centreSite"},
    {"VectorIndexOutOfRange", nullptr, [](json& d) { d["cells"][0]["cleavageVector"] = 1; }, "cleavageVector"},
    {"VariableCountDisagrees", nullptr, [](json& d) { d["cells"][0]["variables"].get_binary().resize(4 * 19); },
     "\"variables\" has the wrong length"},
    {"AbsurdFieldSize", nullptr, [](json& d) { d["field"]["width"] = 100000; }, "not a size a field can have"},
    {"MissingPart", nullptr, [](json& d) { d.erase("cells"); }, "cells"},
    {"WrongType", nullptr, [](json& d) { d["world"]["iteration"] = "many"; }, "iteration"},
};

} // namespace

// Every damaged or disagreeing snapshot is refused with one line saying why,
// and the dish, its controls, the generator and the id counter stay exactly
// as they were.
TEST_P(WorldSnapshotRefusal, RefusesAndChangesNothing)
{
    const RefusalCase& c = GetParam();
    if (c.editFile) {
        Bytes file = readBytes(good);
        c.editFile(file);
        writeBytes(bad, file);
    } else {
        Bytes document;
        std::string message;
        ASSERT_TRUE(SnapshotFile::read(good, document, message)) << message;
        json edited = json::from_cbor(document);
        c.editDocument(edited);
        ASSERT_TRUE(SnapshotFile::write(bad, json::to_cbor(edited), message)) << message;
    }

    randomGenerator().seed(11);
    SnapshotTestDish dish;
    placeNewGrid(dish.world, 3, 3);
    dish.sliders.flux = 7.0f;
    dish.iterate(5);
    const std::vector<std::string> before = dish.state();

    DishControls controls;
    controls.sliders.flux = 7.0f;
    controls.ruleFileName = "kept.zvr";
    std::string message;
    EXPECT_FALSE(WorldSnapshot::load(bad, dish.world, controls, message));
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // Reading alone refuses it, with the same words, before a caller builds
    // a world of the size the file declares.
    LoadedSnapshot snapshot;
    std::string readMessage;
    EXPECT_FALSE(snapshot.read(bad, readMessage));
    EXPECT_EQ(readMessage, message);
    EXPECT_EQ(controls.sliders.flux, 7.0f);
    EXPECT_EQ(controls.ruleFileName, "kept.zvr");
    EXPECT_TRUE(sameState(before, dish.state()));
}

INSTANTIATE_TEST_SUITE_P(Damage, WorldSnapshotRefusal, ::testing::ValuesIn(refusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// A document of millions of tiny entries, which the file holds in a few
// bytes each but a parsed tree in tens: refused before it is built.
TEST_F(WorldSnapshotRefusal, RefusesADocumentOfTooManyEntries)
{
    // A CBOR array announcing 20 million entries (eight-byte length), each
    // the integer 0.
    const std::uint64_t entries = 20u << 20;
    Bytes document = {0x9B};
    for (int i = 7; i >= 0; --i)
        document.push_back(static_cast<std::uint8_t>(entries >> (8 * i)));
    document.resize(document.size() + entries, 0x00);
    expectDocumentRefused(bad, document, "more entries");
}

// A document of a million nested one-element lists, a few bytes in the
// file: a parse into a tree would follow it down the stack. Refused while
// counting, before it is parsed.
TEST_F(WorldSnapshotRefusal, RefusesADocumentNestedTooDeep)
{
    Bytes document(1000000, 0x81);
    document.push_back(0x00);
    expectDocumentRefused(bad, document, "nests deeper");
}

struct SaveRefusalCase {
    const char* name;
    // Puts the dish into a state the loader refuses.
    std::function<void(Petri&)> spoil;
    // What both the save and the load say.
    const char* says;
};

void PrintTo(const SaveRefusalCase& c, std::ostream* out) { *out << c.name; }

class WorldSnapshotSaveRefusal : public SnapshotScratch, public ::testing::WithParamInterface<SaveRefusalCase> {};

// The text of a message after the file's name.
std::string afterPath(const std::string& message, const std::string& path)
{
    const std::size_t at = message.find(path);
    return at == std::string::npos ? message : message.substr(at + path.size());
}

// A save never writes what the loader would refuse: it refuses with the
// words the loader uses, and leaves the file that was there.
TEST_P(WorldSnapshotSaveRefusal, RefusesWhatLoadingWouldRefuseInTheSameWords)
{
    const SaveRefusalCase& c = GetParam();
    const Bytes kept = readBytes(good);

    randomGenerator().seed(5);
    SnapshotTestDish dish;
    dish.compileExample("chemotaxis.zvr");
    dish.place("Source", 60, 160, 160);
    dish.place("Follower", 50, 160, 182);
    dish.iterate(2);
    c.spoil(dish.world);
    std::string saveMessage;
    EXPECT_FALSE(dish.save(good, saveMessage));
    EXPECT_NE(saveMessage.find(c.says), std::string::npos) << saveMessage;
    EXPECT_EQ(saveMessage.find('\n'), std::string::npos) << saveMessage;
    EXPECT_EQ(readBytes(good), kept);

    // The same dish, written past the save's check, as the loader sees it.
    Bytes document;
    std::string message;
    ASSERT_TRUE(SnapshotFile::read(good, document, message)) << message;
    json edited = json::from_cbor(document);
    edited["world"]["iteration"] = dish.world.iteration();
    edited["world"]["cellIdCounter"] = cellIdCounter;
    for (std::size_t i = 0; i < dish.world.cells().size() && i < edited["cells"].size(); ++i) {
        const Cell& cell = *dish.world.cells()[i];
        edited["cells"][i]["id"] = cell.id();
        putFloat(edited["cells"][i]["variables"].get_binary(), CURRENT_STATE, cell.variables()[CURRENT_STATE]);
        putFloat(edited["cells"][i]["variables"].get_binary(), STATE_TO_CHANGE_INTO,
                 cell.variables()[STATE_TO_CHANGE_INTO]);
    }
    ASSERT_TRUE(SnapshotFile::write(bad, json::to_cbor(edited), message)) << message;
    LoadedSnapshot snapshot;
    EXPECT_FALSE(snapshot.read(bad, message));
    EXPECT_EQ(afterPath(saveMessage, good), afterPath(message, bad));
}

const std::vector<SaveRefusalCase> saveRefusals = {
    {"CellInTheMediumsState",
     [](Petri& w) {
         w.cells()[0]->variables()[CURRENT_STATE] = 0.0f;
         w.cells()[0]->variables()[STATE_TO_CHANGE_INTO] = 0.0f;
     },
     "medium's state"},
    {"IterationBeyondTheLimit", [](Petri& w) { w.setIteration(2147483000); }, "iteration count"},
};

INSTANTIATE_TEST_SUITE_P(Dishes, WorldSnapshotSaveRefusal, ::testing::ValuesIn(saveRefusals),
                         [](const ::testing::TestParamInfo<SaveRefusalCase>& info) {
                             return std::string(info.param.name);
                         });

// Paths that are no snapshot file at all: refused before anything is read.
TEST_F(WorldSnapshotRefusal, RefusesWhatIsNotARegularFile)
{
    std::filesystem::create_directory(bad);
    randomGenerator().seed(11);
    SnapshotTestDish dish;
    placeNewGrid(dish.world, 3, 3);
    const std::vector<std::string> before = dish.state();
    DishControls controls;
    std::string message;
    EXPECT_FALSE(WorldSnapshot::load(bad, dish.world, controls, message));
    EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
    EXPECT_FALSE(WorldSnapshot::load(bad + "/missing.zvw", dish.world, controls, message));
    EXPECT_NE(message.find("no such file"), std::string::npos) << message;
    EXPECT_TRUE(sameState(before, dish.state()));
}

// The intact file the damaged ones are made from loads: the refusals above
// are about the damage and nothing else.
TEST_F(WorldSnapshotRefusal, IntactSnapshotLoads)
{
    SnapshotTestDish dish;
    DishControls controls;
    std::string message;
    EXPECT_TRUE(WorldSnapshot::load(good, dish.world, controls, message)) << message;
    EXPECT_EQ(dish.world.cells().size(), 2u);
    EXPECT_EQ(dish.world.iteration(), 20);
    EXPECT_EQ(controls.ruleFileName, "chemotaxis.zvr");
}
