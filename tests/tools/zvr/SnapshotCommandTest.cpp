#include "tests/tools/zvr/ZvrFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct ResumeCase {
    const char* name;
    // What places the dish: rule file and placements, or a grid.
    std::string setUp;
    int before;
    int after;
    // What the runs write at every report.
    std::string output;
};

void PrintTo(const ResumeCase& c, std::ostream* out) { *out << c.name; }

const std::string examples = EXAMPLES_DIR;

class ZvrResume : public ZvrFixture, public ::testing::WithParamInterface<ResumeCase> {};
using ZvrSnapshot = ZvrFixture;

int count(const std::string& text, const std::string& piece)
{
    int found = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++found;
    return found;
}

} // namespace

// run --save-state, then run --load-state, prints exactly what one run of
// the whole length prints, and draws the same picture.
TEST_P(ZvrResume, SavedAndResumedRunMatchesOneRun)
{
    const ResumeCase& c = GetParam();
    const RunResult whole = run("run " + c.setUp + " --iterations " + std::to_string(c.before + c.after) + " " +
                                c.output + " --image whole.png");
    ASSERT_EQ(whole.status, 0) << whole.err;
    const RunResult first =
        run("run " + c.setUp + " --iterations " + std::to_string(c.before) + " " + c.output + " --save-state dish.zvw");
    ASSERT_EQ(first.status, 0) << first.err;
    const RunResult second = run("run --load-state dish.zvw --iterations " + std::to_string(c.after) + " " + c.output +
                                 " --image resumed.png");
    ASSERT_EQ(second.status, 0) << second.err;

    EXPECT_EQ(first.out + second.out, whole.out);
    EXPECT_EQ(second.err, "");
    const std::string picture = readAll(directory / "whole.png");
    EXPECT_FALSE(picture.empty());
    EXPECT_TRUE(picture == readAll(directory / "resumed.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ZvrResume,
    ::testing::Values(
        ResumeCase{"BlueYellowGrid", "--grid 10 10 --seed 7 --flux 20", 200, 200, "--every 100 --cells --json"},
        ResumeCase{"Growth", "'" + examples + "/growth.zvr' --place Green 40 160 160", 200, 150,
                   "--every 50 --cells --json"},
        ResumeCase{"GrowthTrace", "'" + examples + "/growth.zvr' --place Green 40 160 160", 100, 60, "--every 20 --trace 1"},
        ResumeCase{"Chemotaxis",
                   "'" + examples + "/chemotaxis.zvr' --place Source 60 160 160 --place Follower 50 160 182 "
                                    "--place Follower 50 178 160",
                   100, 100, "--every 50 --cells"},
        // The resumed run names no lattice: the snapshot brings its size.
        ResumeCase{"OtherLattice", "--lattice 96 64 --grid 5 5 --seed 3", 100, 100, "--every 50 --cells --json"},
        // Nor a sweep: the snapshot says the strip sweep made the dish, and
        // the run continues with it (on another thread count, which changes
        // nothing).
        ResumeCase{"StripSweep", "--grid 10 10 --seed 7 --sweep strips --threads 2", 100, 100,
                   "--every 50 --cells --json"},
        ResumeCase{"GrowthStripSweep", "'" + examples + "/growth.zvr' --place Green 40 160 160 --sweep strips", 150,
                   100, "--every 50 --cells --json"}),
    [](const ::testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

// The growth run divides on both sides of the save: the cell count rises
// before it and after it.
TEST_F(ZvrSnapshot, GrowthDividesOnBothSidesOfTheSave)
{
    const std::string setUp = "run '" + examples + "/growth.zvr' --place Green 40 160 160 --json";
    const RunResult first = run(setUp + " --iterations 200 --save-state dish.zvw");
    const RunResult second = run("run --load-state dish.zvw --iterations 150 --json");
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    const auto cells = [](const std::string& out) {
        const std::size_t at = out.find("\"cells\":");
        return std::stoi(out.substr(at + 8));
    };
    EXPECT_GT(cells(first.out), 1);
    EXPECT_GT(cells(second.out), cells(first.out));
    EXPECT_EQ(count(second.out, "\"iteration\":350"), 1);
}

// A snapshot brings its rules, field, sliders, cells and generator state:
// the options that would say otherwise are refused with one line.
TEST_F(ZvrSnapshot, RefusesOptionsThatContradictTheSnapshot)
{
    write("rules.zvr", "STATE Grower\n");
    ASSERT_EQ(run("run --grid 2 2 --iterations 1 --save-state dish.zvw").status, 0);
    const struct {
        const char* option;
        const char* named;
    } cases[] = {
        {"rules.zvr", "a rule file"},         {"--grid 2 2", "--grid"},
        {"--grid-state Default_Blue", "--grid-state"}, {"--place Default_Blue 20 5 5", "--place"},
        {"--field picture.png", "--field"},   {"--use-field", "--use-field"},
        {"--seed 3", "--seed"},               {"--flux 5", "--flux"},
        {"--blue-size 30", "--blue-size"},    {"--yellow-medium 1", "--yellow-medium"},
        {"--lattice 64 64", "320 x 320"},
    };
    for (const auto& c : cases) {
        const RunResult result = run(std::string("run --load-state dish.zvw ") + c.option);
        EXPECT_EQ(result.status, 2) << c.option;
        EXPECT_EQ(result.out, "") << c.option;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
        EXPECT_EQ(count(result.err, "\n"), 1) << result.err;
    }
}

TEST_F(ZvrSnapshot, RefusesSnapshotsItCannotReadOrWrite)
{
    write("damaged.zvw", "not a snapshot at all, only text");
    const RunResult damaged = run("run --load-state damaged.zvw");
    EXPECT_EQ(damaged.status, 2);
    EXPECT_EQ(damaged.out, "");
    EXPECT_NE(damaged.err.find("not a dish snapshot"), std::string::npos) << damaged.err;
    EXPECT_EQ(count(damaged.err, "\n"), 1) << damaged.err;

    const RunResult missingFolder = run("run --grid 2 2 --iterations 1 --save-state nowhere/dish.zvw");
    EXPECT_EQ(missingFolder.status, 2);
    EXPECT_NE(missingFolder.err.find("cannot save nowhere/dish.zvw"), std::string::npos) << missingFolder.err;

    // The rename over a folder fails after the temporary file was written:
    // it must not be left behind.
    std::filesystem::create_directory(directory / "taken.zvw");
    const RunResult taken = run("run --grid 2 2 --iterations 1 --save-state taken.zvw");
    EXPECT_EQ(taken.status, 2);
    EXPECT_NE(taken.err.find("cannot save taken.zvw"), std::string::npos) << taken.err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"damaged.zvw", "stderr.txt", "stdout.txt", "taken.zvw"}));
}
