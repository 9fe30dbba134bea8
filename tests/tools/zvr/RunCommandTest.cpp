/*
 * Tests the zvr tool's run and bench commands end to end: each test writes any input files into
 * the fixture's scratch directory, calls the fixture's run with a command line, and checks the
 * exit status, stdout, stderr and any files written. Status 0 means the run finished, and 2 means
 * it refused, which it must do with exactly one error line and no output. The two helpers read the
 * `--json` output, one JSON document per line, and count stderr's lines. Pictures are loaded back
 * with SFML to check their size and pixels.
 */
#include "tests/tools/zvr/ZvrFixture.h"

#include <SFML/Graphics/Image.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Splits the text at newlines and parses each piece. json::parse throws on an empty or malformed
// piece, so any stray non-JSON line fails the test.
std::vector<json> jsonLines(const std::string& text)
{
    std::vector<json> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(json::parse(line));
    return lines;
}

// Counts newline characters, not pieces of text: a message with no trailing newline counts 0, and
// "one line" means exactly one '\n'.
int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

} // namespace

using ZvrRun = ZvrFixture;
using RunResult = ZvrFixture::RunResult;
using ZvrBench = ZvrFixture;

TEST_F(ZvrRun, RefusesBadInputWithOneLineAndStatusTwoBeforeRunning)
{
    write("broken.zvr", "STATE A\nFIELD[9] :: END\n");
    write("rules.zvr", "STATE Grower\n");
    write("notapicture.png", "plain text");
    // Each case pairs the arguments with a piece of text that the single error line must contain,
    // such as the bad value or the option's name.
    const struct {
        const char* arguments;
        const char* mentions;
    } cases[] = {
        {"run missing.zvr", "missing.zvr"},
        {"run broken.zvr", "broken.zvr"},
        {"run --place Nowhere 64 10 10", "Nowhere"},
        {"run rules.zvr --place Grower 64 10 400", "400"},
        {"run --place MEDIUM 64 10 10", "MEDIUM"},
        {"run --place Default_Blue x 10 10", "x"},
        {"run --grid 4 4 --grid-state Nowhere", "Nowhere"},
        {"run --field notapicture.png", "notapicture.png"},
        {"run --iterations -3", "--iterations"},
        {"run --grid 2 2 --image dish.txt", "--image"},
        {"run --place Default_Blue 64 10 10 --trace 99", "99"},
        {"run --trace 1 --json", "--trace"},
        {"run --lattice 15 100", "between 16 and 2048"},
        {"run --lattice 100 2049", "between 16 and 2048"},
        {"run --lattice 100 60 --grid 8 10", "at most 7 rows and 12 columns"},
        {"run --lattice 100 60 --place Default_Blue 64 60 10", "60"},
        {"run --lattice 2048 2048 --image big.png --scale 5", "--scale 5"},
        {"bench --lattice 8 8", "between 16 and 2048"},
        {"bench --lattice 64 64 --grid 9 2", "at most 8 rows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const RunResult result = run(c.arguments);
        EXPECT_EQ(result.status, 2);
        // An empty stdout shows the refusal came before any report was printed.
        EXPECT_EQ(result.out, "") << "nothing may be half-run";
        EXPECT_EQ(lineCount(result.err), 1) << result.err;
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
    }
}

TEST_F(ZvrRun, JsonReportsCountStatesCellsAndMembranes)
{
    // 20 iterations reported every 10 give exactly two reports, at iterations 10 and 20.
    const RunResult result = run("run --grid 3 3 --iterations 20 --every 10 --cells --json");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto reports = jsonLines(result.out);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].at("iteration"), 10);
    EXPECT_EQ(reports[1].at("iteration"), 20);

    const json& last = reports[1];
    const int blue = last.at("states").at("Default_Blue").at("cells");
    const int yellow = last.at("states").at("Default_Yellow").at("cells");
    // A 3 by 3 grid makes 9 cells, split between the blue and yellow states.
    EXPECT_EQ(blue + yellow, 9);
    EXPECT_EQ(last.at("cells"), 9);
    ASSERT_EQ(last.at("cellList").size(), 9u);

    // Summing the per-cell areas must give the same total as the per-state areas. Each cell's
    // ACTUAL_AREA variable must equal its reported area.
    int area = 0;
    for (const auto& cell : last.at("cellList")) {
        area += cell.at("area").get<int>();
        EXPECT_EQ(cell.at("variables").at("ACTUAL_AREA").get<double>(), cell.at("area").get<double>());
    }
    EXPECT_EQ(area, last.at("states").at("Default_Blue").at("area").get<int>() +
                        last.at("states").at("Default_Yellow").at("area").get<int>());

    // Membranes between two cells are counted from both sides.
    const auto& membranes = last.at("membranes");
    // The blue-yellow pair is present only if such cells touch, so symmetry is checked only then.
    if (membranes.contains("Default_Blue|Default_Yellow")) {
        EXPECT_EQ(membranes.at("Default_Blue|Default_Yellow"), membranes.at("Default_Yellow|Default_Blue"));
    }
    // value() defaults a missing pair to 0, so the check only needs some cell of either colour to
    // border the medium.
    EXPECT_GT(membranes.value("Default_Blue|MEDIUM", 0) + membranes.value("Default_Yellow|MEDIUM", 0), 0);
}

// A rule may send a cell into the medium's state: the report still counts
// it, under the medium's name, in the table and as JSON.
TEST_F(ZvrRun, ReportCountsACellInTheMediumsState)
{
    // The only state's rule sends the cell into MEDIUM, so the one placed cell ends up counted
    // under MEDIUM.
    write("turncoat.zvr", "STATE Turncoat\n:: CHANGE_STATE{MEDIUM};\n");
    // The empty format string leaves out `--json` and checks the table output.
    for (const char* format : {"--json", ""}) {
        SCOPED_TRACE(format);
        const RunResult result =
            run(std::string("run turncoat.zvr --place Turncoat 40 40 40 --iterations 3 --cells ") + format);
        ASSERT_EQ(result.status, 0) << result.err;
        if (std::string(format) == "--json") {
            const auto reports = jsonLines(result.out);
            // A run of 3 iterations with no `--every` writes one report.
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].at("states").at("MEDIUM").at("cells"), 1);
            EXPECT_EQ(reports[0].at("states").at("Turncoat").at("cells"), 0);
        } else {
            EXPECT_NE(result.out.find("MEDIUM"), std::string::npos) << result.out;
        }
    }
}

// JSON has no NaN or infinities: they are written as the strings "NaN" and
// "inf" (both were once written as null, one like the other), and finite
// values stay numbers. (Rules clamp negative values to 0, so -inf is left to
// the writer's own test.)
TEST_F(ZvrRun, JsonWritesNotANumberAndInfinityAsDistinctStrings)
{
    // big becomes infinite (INF times 10). odd is infinity minus infinity, which is NaN. plain
    // stays a finite 2.5.
    write("odd.zvr", "U_VAR big\nU_VAR odd\nU_VAR plain\n"
                     "STATE A\n"
                     ":: big = INF; big *= 10; odd = big; odd -= big; plain = 2.5;\n");
    const RunResult result = run("run odd.zvr --place A 40 100 100 --iterations 2 --cells --json");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto reports = jsonLines(result.out);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].at("cellList").size(), 1u);
    const json& variables = reports[0].at("cellList")[0].at("variables");
    EXPECT_EQ(variables.at("big"), "inf");
    EXPECT_EQ(variables.at("odd"), "NaN");
    EXPECT_EQ(variables.at("plain"), 2.5);
    // The cell's position stays a JSON number, so only non-finite values become strings.
    EXPECT_TRUE(reports[0].at("cellList")[0].at("x").is_number());
}

TEST_F(ZvrRun, SameSeedSameRunOtherSeedOtherRun)
{
    const RunResult a = run("run --grid 4 4 --iterations 30 --cells --json --seed 5");
    const RunResult b = run("run --grid 4 4 --iterations 30 --cells --json --seed 5");
    const RunResult c = run("run --grid 4 4 --iterations 30 --cells --json --seed 6");
    ASSERT_EQ(a.status, 0);
    // Same seed, byte-identical output. Seed 6 must change at least one byte of the 30-iteration
    // reports.
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out);
}

TEST_F(ZvrRun, ImageShowsTheDishAtItsScale)
{
    const RunResult result = run("run --place Default_Blue 64 100 100 --iterations 1 --image dish.png --scale 2");
    ASSERT_EQ(result.status, 0) << result.err;
    sf::Image picture;
    ASSERT_TRUE(picture.loadFromFile((directory / "dish.png").string()));
    // 640 pixels at scale 2 means 320 lattice sites a side.
    EXPECT_EQ(picture.getSize(), sf::Vector2u(640, 640));
    // The medium far from the cell and the cell's inside differ in colour.
    EXPECT_NE(picture.getPixel(10, 10), picture.getPixel(200, 200));
    // Two far corners of medium must share one colour.
    EXPECT_EQ(picture.getPixel(10, 10), picture.getPixel(600, 20));
}

TEST_F(ZvrRun, ImageReplacesTheTargetOnlyWhenWrittenWholeAndLeavesNoTemporary)
{
    // A directory named like the target cannot be replaced by a file. The run is refused and the
    // directory left in place.
    std::filesystem::create_directory(directory / "folder.png");
    const RunResult refused = run("run --iterations 1 --image folder.png");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("folder.png"), std::string::npos) << refused.err;
    EXPECT_TRUE(std::filesystem::is_directory(directory / "folder.png"));

    // An existing file that is no picture is replaced by a readable PNG.
    write("dish.png", "an older picture");
    const RunResult written = run("run --place Default_Blue 64 100 100 --iterations 1 --image dish.png");
    ASSERT_EQ(written.status, 0) << written.err;
    sf::Image picture;
    EXPECT_TRUE(picture.loadFromFile((directory / "dish.png").string()));
    // rfind(".", 0) == 0 is true only for names starting with a dot, so this fails on any hidden
    // temporary file left behind.
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        EXPECT_NE(entry.path().filename().string().rfind(".", 0), 0u) << "left behind: " << entry.path();
}

TEST_F(ZvrRun, OutputTargetsThatCannotBeWrittenAreRefusedBeforeTheFirstIteration)
{
    std::filesystem::create_directory(directory / "folder.png");
    std::filesystem::create_directory(directory / "folder.zvw");
    const struct {
        const char* target;
        const char* says;
    } cases[] = {
        {"--image nofolder/dish.png", "cannot write nofolder/dish.png"},
        {"--image folder.png", "cannot write folder.png"},
        {"--save-state nofolder/dish.zvw", "cannot save nofolder/dish.zvw"},
        {"--save-state folder.zvw", "cannot save folder.zvw"},
        {"--output nofolder/reports.jsonl", "cannot write nofolder/reports.jsonl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Days of iterations: only a refusal before the first ends it in time.
        const RunResult result = run("run --grid 3 3 --iterations 2000000000 " + std::string(c.target), 60);
        ASSERT_NE(result.status, 124) << "the target was tried only after the run";
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(lineCount(result.err), 1) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    // Refusals must also leave no dot-named temporary files.
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        EXPECT_NE(entry.path().filename().string().rfind(".", 0), 0u) << "left behind: " << entry.path();
}

TEST_F(ZvrRun, PictureOutputAndSnapshotNamesOf255BytesAreWritten)
{
    // The longest names the file system takes: their temporary names must
    // be shortened to fit.
    const std::string image = std::string(251, 'i') + ".png";
    // Each name totals 255 bytes: 251 + ".png", 249 + ".jsonl", 251 + ".zvw".
    const std::string output = std::string(249, 'o') + ".jsonl";
    const std::string snapshot = std::string(251, 's') + ".zvw";
    const RunResult result = run("run --place Default_Blue 64 100 100 --iterations 2 --json --image " + image +
                                 " --output " + output + " --save-state " + snapshot);
    ASSERT_EQ(result.status, 0) << result.err;
    sf::Image picture;
    EXPECT_TRUE(picture.loadFromFile((directory / image).string()));
    // The run's provenance line, then its one report.
    const std::vector<json> lines = jsonLines(readAll(directory / output));
    // Two iterations with no `--every` give one report, after the provenance line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].contains("run"));
    EXPECT_EQ(lines[1].at("iteration"), 2);
    // The snapshot only has to exist and be non-empty here; its contents are checked by resuming
    // it elsewhere.
    EXPECT_GT(std::filesystem::file_size(directory / snapshot), 0u);
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        EXPECT_NE(entry.path().filename().string().rfind(".", 0), 0u) << "left behind: " << entry.path();
}

TEST_F(ZvrRun, LatticeSizesTheDishItsGridAndItsPicture)
{
    // A grid that fills the narrow side: centred, it reaches both edges.
    const RunResult result =
        run("run --lattice 96 40 --grid 5 6 --iterations 3 --cells --json --image dish.png --place Default_Blue 20 "
            "39 95");
    ASSERT_EQ(result.status, 0) << result.err;
    const json report = json::parse(result.out);
    // The 5 by 6 grid makes 30 cells, and the extra placement adds one, giving 31.
    EXPECT_EQ(report.at("cells"), 31);
    for (const json& cell : report.at("cellList")) {
        // Every cell centre must lie inside the 96-wide, 40-tall lattice, including the one placed
        // at 39 and 95, one below each side.
        EXPECT_GE(cell.at("x").get<double>(), 0.0);
        EXPECT_LT(cell.at("x").get<double>(), 96.0);
        EXPECT_GE(cell.at("y").get<double>(), 0.0);
        EXPECT_LT(cell.at("y").get<double>(), 40.0);
    }
    sf::Image picture;
    ASSERT_TRUE(picture.loadFromFile((directory / "dish.png").string()));
    // With no `--scale` the picture has one pixel per site, so it is the lattice's size.
    EXPECT_EQ(picture.getSize(), sf::Vector2u(96, 40));
}

TEST_F(ZvrRun, TraceFollowsOneCellWithIterationHeaders)
{
    // `--trace 2` follows the second cell placed, whose ID is 2.
    const RunResult result = run("run --place Default_Blue 30 100 100 --place Default_Yellow 30 140 140 "
                                 "--trace 2 --iterations 2");
    ASSERT_EQ(result.status, 0) << result.err;
    // The cell's entering condition passes only in its first iteration. There it sets its colour
    // and goal area, and in iteration 2 the same condition fails.
    const std::string expectedStart = "\n\nIteration No. 1\n"
                                      "Evaluating Cell ID. No. 2\n"
                                      "Condition: ENTERING_STATE:  PASSED\n"
                                      "\nCommands:\n"
                                      "Command: RGB(227,226,98):    set RGB to (227, 226, 98)\n"
                                      "Command: GOAL_AREA=60:    Setting GOAL_AREA to 60.\n"
                                      "\n\nIteration No. 2\n"
                                      "Evaluating Cell ID. No. 2\n"
                                      "Condition: ENTERING_STATE:  FAILED\n";
    EXPECT_EQ(result.out.substr(0, expectedStart.size()), expectedStart);
    // No line may mention cell 1, so only the traced cell's rules are printed.
    EXPECT_EQ(result.out.find("Cell ID. No. 1"), std::string::npos) << "only the traced cell is traced";
}

TEST_F(ZvrBench, JsonHasEveryFigure)
{
    // `--json` makes bench print its figures as one JSON line.
    const RunResult result = run("bench --grid 4 4 --iterations 20 --json");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = jsonLines(result.out);
    ASSERT_EQ(lines.size(), 1u);
    for (const char* member : {"iterationsPerSecond", "copyAttemptsPerSecond", "sitesVisitedPerSecond",
                               "sitesVisitedPerCpuSecond", "meanBoundarySites", "msPerFrameAtSpeed12"}) {
        ASSERT_TRUE(lines[0].contains(member)) << member;
        // Each figure must be present and above zero, so a figure that was never measured, left at
        // 0, fails.
        EXPECT_GT(lines[0].at(member).get<double>(), 0.0) << member;
    }
}
