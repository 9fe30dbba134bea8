#include "lattice/Cell.h"
#include "lattice/RandomGenerator.h"
#include "world/CellSorterGrid.h"
#include "world/Dish.h"
#include "world/LoadedSnapshot.h"
#include "world/StripSweep.h"
#include "world/WorldSnapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TemporaryFolder {
    std::filesystem::path path;
    TemporaryFolder()
    {
        path = std::filesystem::temp_directory_path() /
               ("strip-sweep-test-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::create_directories(path);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// The Blue/Yellow grid on a width x height dish, seeded as zvr seeds it,
// run `iterations` times with `strips` strips (0: the serial sweep) on
// `threads` threads.
// `flux` and `cellSize` (when positive) replace the sliders' temperature
// and target areas.
// With `evenPhaseFirst`, the even strips' logs are completed before the
// odd strips are swept, never beside them.
std::unique_ptr<Dish> ranDish(int width, int height, int rows, int cols, int strips, int threads, int iterations,
                              float flux = 0.0f, float cellSize = 0.0f, bool evenPhaseFirst = false)
{
    // Seeded, and with cell ids from the same start, as a fresh zvr run.
    randomGenerator().seed(4711);
    cellIdCounter = -1;
    auto dish = std::make_unique<Dish>(width, height, nullptr);
    if (flux > 0.0f)
        dish->sliders().flux = flux;
    if (cellSize > 0.0f) {
        dish->sliders().blueSize = cellSize;
        dish->sliders().yellowSize = cellSize;
    }
    placeNewGrid(dish->world(), rows, cols);
    dish->world().useStripSweep(strips, threads);
    if (evenPhaseFirst)
        dish->world().stripSweeper()->completeEvenPhaseFirst(true);
    std::ostringstream log;
    for (int i = 0; i < iterations; ++i)
        dish->step(log);
    return dish;
}

std::string savedBytes(Dish& dish, const std::filesystem::path& path)
{
    std::string message;
    EXPECT_TRUE(WorldSnapshot::save(dish.world(), DishControls{}, path.string(), message)) << message;
    return readAll(path);
}

// Every living cell's books as a text: id, area, centroid to the bit, and
// its owned sites in the order its list keeps them.
std::string cellBooks(const Petri& world)
{
    std::ostringstream text;
    text << std::hexfloat;
    for (const auto& cell : world.cells()) {
        text << cell->id() << " " << cell->variables()[ACTUAL_AREA] << " " << cell->centroid().x << " "
             << cell->centroid().y << ":";
        for (const Site* site : cell->ownedSites())
            text << " " << site->col << "," << site->row;
        text << "\n";
    }
    return text.str();
}

} // namespace

// The strip sweep's result depends on the seed and the strip count only:
// the same dish, byte for byte as saved (owners, cells with their areas and
// centroids, boundary set in its order, generator state), on one, two and
// three threads (more threads than strips of a phase do nothing else). The
// 512-site-wide dish has eight strips of 64 columns, and its cells span
// strip borders every iteration.
TEST(StripSweep, SameSeedOnOneTwoOrThreeThreadsGivesTheSameDishByteForByte)
{
    TemporaryFolder folder;
    const int strips = StripSweep::stripCountFor(512);
    ASSERT_EQ(strips, 8);
    std::string first;
    for (const int threads : {1, 2, 3}) {
        SCOPED_TRACE(threads);
        auto dish = ranDish(512, 256, 24, 48, strips, threads, 40);
        EXPECT_EQ(dish->world().validate(), "");
        const std::string bytes = savedBytes(*dish, folder.path / ("threads" + std::to_string(threads) + ".zvw"));
        ASSERT_FALSE(bytes.empty());
        if (first.empty())
            first = bytes;
        else
            EXPECT_TRUE(bytes == first) << "the dish depends on the thread count";
    }
    // And the sweep is not the serial one in disguise.
    auto serial = ranDish(512, 256, 24, 48, 0, 1, 40);
    EXPECT_FALSE(savedBytes(*serial, folder.path / "serial.zvw") == first);
}

// Cells a few strips wide and strips only eight columns wide: every cell
// spans strips and every strip border is crossed by copies. The lattice's
// books (owners, marks, the boundary set, each cell's area against its
// sites, membranes) must agree after every iteration, as after the serial
// sweep.
TEST(StripSweep, NarrowStripsKeepTheLatticeBooksWhereCellsSpanStrips)
{
    randomGenerator().seed(99);
    Dish dish(64, 48, nullptr);
    Petri& world = dish.world();
    placeNewGrid(world, 3, 5);
    world.useStripSweep(8, 2);
    std::ostringstream log;
    for (int i = 0; i < 60; ++i) {
        dish.step(log);
        ASSERT_EQ(world.validate(), "") << "after iteration " << i + 1;
    }
    EXPECT_GT(world.copyAttempts(), 0u) << "the strip sweep never ran";
}

// The logs of a phase are completed on several threads, each taking its
// own cells' part of every transfer, and the even phase's beside the odd
// strips: each cell must still meet its updates in the logs' order, so that
// its list of owned sites (which a snapshot does not keep, but divisions
// and removals read) is the same on any thread count and in either order,
// and every site's slot in its owner's list is right (validate). Cases:
// cells spanning eight-column strips; and a hot dish of cells aiming at two
// sites, where cells shrink to one site or none within a phase.
TEST(StripSweep, CellsKeepTheSameSiteListsOnAnyThreadCountAndCompletionOrder)
{
    const struct {
        const char* name;
        int width, height, rows, cols, strips, iterations;
        float flux, cellSize;
    } cases[] = {
        {"narrow strips", 64, 48, 3, 5, 8, 40, 0.0f, 0.0f},
        {"hot small cells", 128, 64, 8, 16, 8, 30, 60.0f, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string first;
        const struct {
            int threads;
            bool evenPhaseFirst;
        } runs[] = {{1, false}, {2, false}, {3, false}, {2, true}};
        for (const auto& run : runs) {
            SCOPED_TRACE(std::to_string(run.threads) + (run.evenPhaseFirst ? " threads, even phase first" : " threads"));
            auto dish = ranDish(c.width, c.height, c.rows, c.cols, c.strips, run.threads, c.iterations, c.flux, c.cellSize,
                                run.evenPhaseFirst);
            EXPECT_EQ(dish->world().validate(), "");
            const std::string books = cellBooks(dish->world());
            if (first.empty())
                first = books;
            else
                EXPECT_TRUE(books == first) << "the cells' lists depend on the thread count or the completion's order";
        }
        EXPECT_GT(first.size(), 0u);
    }
}

// Every thread prepares a copy step of its own from the same cells; a cell
// whose area term is not a number is still reported once, as the serial
// sweep reports it, whatever the thread count.
TEST(StripSweep, ANonFiniteAreaTermIsReportedOnceOnAnyThreadCount)
{
    for (const int threads : {1, 2, 3}) {
        SCOPED_TRACE(threads);
        std::ostringstream diagnostics;
        Dish dish(128, 64, &diagnostics);
        Petri& world = dish.world();
        placeNewGrid(world, 2, 4);
        world.useStripSweep(8, threads);
        Cell& cell = *world.cells().front();
        cell.variables()[BULK_MODULUS] = std::numeric_limits<float>::quiet_NaN();
        for (int sweep = 0; sweep < 3; ++sweep)
            world.copySweep();
        EXPECT_EQ(diagnostics.str(), "Cell No. " + std::to_string(cell.id()) +
                                         ": BULK_MODULUS is nan; the copy step refuses every copy it takes part in.\n");
    }
}

// A dish made by the strip sweep says so in its snapshot, and a resumed run
// learns it from there; a dish made by the serial sweep carries no entry at
// all, as every snapshot written before the strip sweep existed.
TEST(StripSweep, SnapshotsRecordTheSweepThatMadeThem)
{
    TemporaryFolder folder;
    for (const int strips : {0, 8}) {
        SCOPED_TRACE(strips);
        auto dish = ranDish(128, 64, 4, 8, strips, 1, 5);
        const std::filesystem::path path = folder.path / "dish.zvw";
        savedBytes(*dish, path);
        LoadedSnapshot snapshot;
        std::string message;
        ASSERT_TRUE(snapshot.read(path.string(), message)) << message;
        Dish loaded(128, 64, nullptr);
        DishControls controls;
        ASSERT_TRUE(snapshot.applyTo(loaded.world(), controls, message)) << message;
        EXPECT_EQ(controls.sweepStrips, strips);
        // Loading never switches the world's sweep itself: the window keeps
        // the serial one, zvr chooses.
        EXPECT_EQ(loaded.world().sweepStrips(), 0);
    }
}

TEST(StripSweep, StripCountsFollowTheLatticeWidth)
{
    const struct {
        int width;
        int strips;
    } cases[] = {{63, 0}, {64, 8}, {320, 8}, {512, 8}, {640, 10}, {1000, 14}, {2048, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(StripSweep::stripCountFor(c.width), c.strips);
        if (c.strips > 0) {
            EXPECT_EQ(StripSweep::refusal(c.width, c.strips, 2), "");
        }
    }
    EXPECT_NE(StripSweep::refusal(320, 9, 1), "") << "an odd count puts two strips of one phase side by side";
    EXPECT_NE(StripSweep::refusal(320, 6, 1), "");
    EXPECT_NE(StripSweep::refusal(320, 8, 0), "");
    EXPECT_NE(StripSweep::refusal(320, 8, StripSweep::maxThreads + 1), "");
}
