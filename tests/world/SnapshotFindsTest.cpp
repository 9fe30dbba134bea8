// Hostile and damaged snapshot files, each a small file under
// tests/world/snapshots/: the ones made to show a fault of the loader and
// the ones the snapshot fuzzer (fuzz/SnapshotFuzzer.cpp) found. Each is
// read as zvr reads it and, when it is accepted, applied to a world of its
// size, iterated, saved and read back, as the fuzzer drives it.
#include "tests/world/SnapshotTestDish.h"

#include "world/LoadedSnapshot.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

struct FoundFile {
    const char* file;
    // A piece of the refusal, or nullptr for a file that loads.
    const char* says;
};

void PrintTo(const FoundFile& c, std::ostream* out) { *out << c.file; }

class SnapshotFinds : public ::testing::TestWithParam<FoundFile> {};

const std::vector<FoundFile> finds = {
    {"intact.zvw", nullptr},
    {"nested-a-million-deep.zvw", "nests deeper than any dish does"},
    {"monitored-far-out-of-range.zvw", "the monitored or the painted cell is not in the cell list"},
    {"monitored-one-past-the-end.zvw", "the monitored or the painted cell is not in the cell list"},
    {"cell-in-the-mediums-state.zvw", "cell 1 is in or changes into the medium's state"},
    {"iteration-at-int-max.zvw", "iteration count 2147483647 is beyond the limit"},
    {"lattice-2048-without-its-sites.zvw", "\"owners\" has the wrong length"},
    {"frame-declares-512-mib.zvw", "declares more than its 20 bytes can hold"},
};

} // namespace

TEST_P(SnapshotFinds, IsRefusedWithOneLineOrLoadsRunsAndSavesAgain)
{
    const FoundFile& c = GetParam();
    const std::string path = std::string(SNAPSHOT_FILES_DIR) + "/" + c.file;
    LoadedSnapshot snapshot;
    std::string message;
    const bool read = snapshot.read(path, message);
    if (c.says != nullptr) {
        EXPECT_FALSE(read);
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        return;
    }
    ASSERT_TRUE(read) << message;
    Field field(snapshot.width(), snapshot.height());
    Petri world(snapshot.width(), snapshot.height(), field);
    WorldSettings settings;
    world.setDiagnostics(nullptr);
    world.setTemperature(1.0f);
    world.setLab(&settings);
    world.loadDefaultRules();
    DishControls controls;
    ASSERT_TRUE(snapshot.applyTo(world, controls, message)) << message;
    std::ostringstream debug;
    for (int i = 0; i < 3; ++i)
        world.iterate(debug);
    const std::string saved = std::filesystem::temp_directory_path() /
                              ("zvw_finds_" + std::to_string(::getpid()) + ".zvw");
    ASSERT_TRUE(WorldSnapshot::save(world, controls, saved, message)) << message;
    LoadedSnapshot again;
    EXPECT_TRUE(again.read(saved, message)) << message;
    std::filesystem::remove(saved);
}

INSTANTIATE_TEST_SUITE_P(Files, SnapshotFinds, ::testing::ValuesIn(finds),
                         [](const ::testing::TestParamInfo<FoundFile>& info) {
                             std::string name;
                             for (const char* p = info.param.file; *p != '\0' && *p != '.'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });
