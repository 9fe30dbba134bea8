// Careless or hostile arguments must be refused in bounded time with one
// line and status 2, before the world is run; what the core has to say to a
// person must not end up among the reports that scripts read.
#include "tests/tools/zvr/ZvrFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

std::string bigEndian(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// A PNG signature and an IHDR chunk announcing the size, 8-bit grey, and no
// pixel data: the picture would take gigabytes to decode.
std::string pngHeader(std::uint32_t width, std::uint32_t height)
{
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + "IHDR" + bigEndian(width) + bigEndian(height) +
           std::string("\x08\x00\x00\x00\x00", 5) + bigEndian(0);
}

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

} // namespace

using ZvrBadInput = ZvrFixture;

TEST_F(ZvrBadInput, OversizedFieldsAndGridsAreRefusedAtOnce)
{
    write("huge.png", pngHeader(16000, 16000));
    std::filesystem::create_directories(directory / "folder.png");
    const struct {
        const char* arguments;
        const char* mentions;
    } cases[] = {
        {"run --field huge.png", "16000 x 16000"},
        {"run --field folder.png", "directory"},
        {"run --field /dev/zero", "device"},
        // 268435456 x 8 wraps a 32-bit count to a negative number; this
        // grid once took 4 GB and placed 40 cells.
        {"run --grid 268435456 1", "at most 40 rows and 40 columns"},
        {"run --grid 1 536870913", "does not fit"},
        {"run --grid 41 40 --json", "does not fit"},
        {"bench --grid 268435456 1", "at most 40 rows"},
        {"bench --grid 40 41", "does not fit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto start = std::chrono::steady_clock::now();
        const RunResult result = run(c.arguments);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(lineCount(result.err), 1) << result.err;
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
    }
}

TEST_F(ZvrBadInput, LargestGridAndAHugeCellSizeStillRun)
{
    // The largest grid that fits is no refusal; a cell size beyond the
    // lattice grows the cell over every site and no further.
    const RunResult grid = run("run --grid 40 40 --iterations 1 --json");
    EXPECT_EQ(grid.status, 0) << grid.err;
    EXPECT_NE(grid.out.find("\"cells\":1600"), std::string::npos) << grid.out;

    const RunResult cell = run("run --place Default_Blue 2147483647 10 10 --iterations 2 --json");
    EXPECT_EQ(cell.status, 0) << cell.err;
    EXPECT_NE(cell.out.find("\"area\":102400"), std::string::npos) << cell.out;
}

TEST_F(ZvrBadInput, DivisionReportGoesToStandardErrorNotAmongTheJsonLines)
{
    // One cell over the whole torus, cut along a line so nearly horizontal
    // that it wraps round onto the rows above and below the centre: every
    // direct neighbour of the centre lies on it, the division finds no seed
    // and writes its report, in every iteration.
    write("whole.zvr", "V_VAR axis\nSTATE Whole\nSET_VEC{axis}[1,0.0032]; MITOSIS[axis];\n");
    const RunResult result = run("run whole.zvr --place Whole 102400 160 160 --iterations 3 --every 1 --json");
    ASSERT_EQ(result.status, 0) << result.err;
    std::istringstream lines(result.out);
    std::string line;
    int reports = 0;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
        ++reports;
    }
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(result.out.find("found_good_seed"), std::string::npos);
    int seedReports = 0;
    for (std::size_t at = result.err.find("Error with found_good_seed\n"); at != std::string::npos;
         at = result.err.find("Error with found_good_seed\n", at + 1))
        ++seedReports;
    EXPECT_EQ(seedReports, 3) << result.err;
}

// A sweep that cannot be had is refused with status 2 before anything runs
// or is written, by run, bench and sweep alike (sweep reads run's options).
TEST_F(ZvrBadInput, SweepChoicesThatCannotBeHadAreRefusedBeforeAnyRun)
{
    const struct {
        const char* arguments;
        const char* mentions;
    } cases[] = {
        {"run --sweep parallel", "parallel"},
        {"bench --sweep Strips", "Strips"},
        {"run --sweep strips --threads 0", "--threads"},
        {"bench --sweep strips --threads 65", "--threads"},
        {"run --sweep strips --lattice 60 320", "at least 64 sites wide"},
        {"bench --sweep strips --lattice 48 48 --grid 2 2", "at least 64 sites wide"},
        {"run --threads 2", "--threads goes with --sweep strips"},
        {"sweep --out made --set flux=5 --seeds 1 --sweep parallel", "parallel"},
        {"sweep --out made --set flux=5 --seeds 1 --sweep strips --lattice 60 60", "at least 64 sites wide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const RunResult result = run(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(directory / "made"));
}
