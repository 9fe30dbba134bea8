// Fixed-seed runs of zvr whose reports, traces and pictures must stay the
// same byte for byte: the guard for work on speed and memory layout, which
// must never change a result.
//
// The expected outputs live in tests/tools/zvr/golden/ beside this file:
// NAME.out is what the run wrote to standard output; NAME.pixels is a
// checksum of the pixels of the picture it wrote, where it wrote one.
//
// A --json run opens with a provenance line ({"run": ...}), which the
// fixture splits off: NAME.out holds the reports only.
//
// Re-recording is only for a change that is meant to change results (a
// model change, a new report field), never for an optimisation. Build the
// zvr of that change and run
//     ZVR_GOLDEN_RECORD=1 build/tests/tools/zvr/test_zvr --gtest_filter='ZvrGolden.*'
// which rewrites the files in the source tree (the test then reports itself
// skipped); review the difference with git diff before committing it.
#include "tests/tools/zvr/ZvrFixture.h"

#include <SFML/Graphics/Image.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct GoldenRun {
    // File name of the expected output, without extension.
    const char* name;
    // Arguments after "zvr"; a picture, if any, is written to NAME.png.
    const char* arguments;
    bool picture;
};

// Short runs that between them pass through the Blue/Yellow grid at two
// sizes, the JSON and table reports with the cell list, a growing tissue
// with divisions, the rule trace, gradients, the bench's boundary count and
// the dish picture; and the strip sweep on two threads, with the grid and
// with divisions.
const GoldenRun goldenRuns[] = {
    {"grid20cells", "run --grid 20 20 --iterations 200 --every 100 --cells --seed 11", false},
    {"grid20json", "run --grid 20 20 --iterations 400 --every 100 --json --seed 99 --flux 20", false},
    {"grid35json", "run --grid 35 35 --iterations 200 --every 100 --json --seed 12 --blue-yellow 6 --image grid35json.png",
     true},
    {"growth", "run growth.zvr --place Green 40 160 160 --iterations 400 --every 100 --cells --json", false},
    {"growthtrace", "run growth.zvr --place Green 40 160 160 --iterations 100 --every 50 --trace 1", false},
    {"chemotaxis",
     "run chemotaxis.zvr --place Source 60 160 160 --place Follower 50 160 182 --place Follower 50 178 160 "
     "--iterations 300 --every 100 --cells --image chemotaxis.png",
     true},
    {"strips", "run --lattice 256 192 --grid 12 16 --iterations 60 --every 20 --cells --json --seed 5 --sweep strips --threads 2",
     false},
    {"stripsgrowth",
     "run growth.zvr --lattice 256 256 --place Green 40 128 128 --iterations 200 --every 100 --cells --sweep strips --threads 2",
     false},
};

const std::filesystem::path goldenDirectory = GOLDEN_DIR;

bool recording() { return std::getenv("ZVR_GOLDEN_RECORD") != nullptr; }

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// FNV-1a over the picture's size and RGBA bytes: the pixels, not the PNG
// encoding, are the result.
std::string pixelChecksum(const sf::Image& picture)
{
    std::uint64_t hash = 14695981039346656037ULL;
    const auto add = [&hash](std::uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    };
    const sf::Vector2u size = picture.getSize();
    for (const unsigned dimension : {size.x, size.y})
        for (int shift = 0; shift < 32; shift += 8)
            add(static_cast<std::uint8_t>(dimension >> shift));
    const std::uint8_t* pixels = picture.getPixelsPtr();
    const std::size_t bytes = static_cast<std::size_t>(size.x) * size.y * 4;
    for (std::size_t i = 0; i < bytes; ++i)
        add(pixels[i]);
    char text[32];
    std::snprintf(text, sizeof text, "%ux%u %016llx\n", size.x, size.y, static_cast<unsigned long long>(hash));
    return text;
}

// The first line where two texts part, for a message that shows where.
std::string firstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream a(expected);
    std::istringstream b(actual);
    std::string lineA;
    std::string lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB)
            return "same lines, different bytes (line ends?)";
        if (moreA != moreB || lineA != lineB) {
            const auto clip = [](const std::string& s) { return s.size() > 300 ? s.substr(0, 300) + "..." : s; };
            return "line " + std::to_string(line) + "\n  expected: " + (moreA ? clip(lineA) : "(end)") +
                   "\n  actual:   " + (moreB ? clip(lineB) : "(end)");
        }
    }
}

} // namespace

class ZvrGolden : public ZvrFixture {
protected:
    void SetUp() override
    {
        ZvrFixture::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR))
            std::filesystem::copy(entry.path(), directory / entry.path().filename());
    }
};

TEST_F(ZvrGolden, FixedSeedRunsMatchTheirRecordedOutputs)
{
    for (const GoldenRun& golden : goldenRuns) {
        SCOPED_TRACE(std::string(golden.name) + ": zvr " + golden.arguments);
        const RunResult result = run(golden.arguments, 120);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        // The reports are compared without the provenance line of a --json
        // run, which names the build's version and the command line.
        const bool json = std::string(golden.arguments).find("--json") != std::string::npos;
        EXPECT_EQ(!result.provenance.empty(), json) << result.provenance;
        const std::filesystem::path expectedOut = goldenDirectory / (std::string(golden.name) + ".out");
        const std::filesystem::path expectedPixels = goldenDirectory / (std::string(golden.name) + ".pixels");
        std::string pixels;
        if (golden.picture) {
            sf::Image picture;
            ASSERT_TRUE(picture.loadFromFile((directory / (std::string(golden.name) + ".png")).string()));
            pixels = pixelChecksum(picture);
        }
        if (recording()) {
            writeFile(expectedOut, result.out);
            if (golden.picture)
                writeFile(expectedPixels, pixels);
            continue;
        }
        const std::string expected = readFile(expectedOut);
        ASSERT_FALSE(expected.empty()) << "no recorded output " << expectedOut;
        EXPECT_TRUE(result.out == expected) << golden.name << " differs from " << expectedOut << " at "
                                            << firstDifference(expected, result.out);
        if (golden.picture) {
            EXPECT_EQ(pixels, readFile(expectedPixels)) << golden.name << ": the picture differs";
        }
    }
    if (recording())
        GTEST_SKIP() << "recorded into " << goldenDirectory;
}

TEST_F(ZvrGolden, BenchVisitsTheRecordedBoundary)
{
    // The bench's timings vary; how many sites its sweeps visit does not.
    const RunResult result = run("bench --grid 20 20 --iterations 200 --json", 120);
    ASSERT_EQ(result.status, 0) << result.err;
    const double mean = nlohmann::json::parse(result.out).at("meanBoundarySites").get<double>();
    std::ostringstream text;
    text.precision(17);
    text << mean << "\n";
    const std::filesystem::path expected = goldenDirectory / "bench20.meanBoundarySites";
    if (recording()) {
        writeFile(expected, text.str());
        GTEST_SKIP() << "recorded into " << expected;
    }
    EXPECT_EQ(text.str(), readFile(expected)) << "bench --grid 20 20: the sweeps visit another boundary";
}
