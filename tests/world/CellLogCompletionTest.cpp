#include "lattice/Cell.h"
#include "lattice/RandomGenerator.h"
#include "world/CellLogCompletion.h"
#include "world/CellSorterGrid.h"
#include "world/CopySweep.h"
#include "world/Dish.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A Blue/Yellow grid dish, seeded, after `iterations` iterations (at least
// one, which writes the sliders' adhesions and target areas into the
// world) at `temperature`.
std::unique_ptr<Dish> gridDish(int width, int height, int rows, int cols, float cellSize, float temperature,
                               int iterations)
{
    randomGenerator().seed(4711);
    cellIdCounter = -1;
    auto dish = std::make_unique<Dish>(width, height, nullptr);
    dish->sliders().blueSize = cellSize;
    dish->sliders().yellowSize = cellSize;
    dish->sliders().flux = temperature;
    placeNewGrid(dish->world(), rows, cols);
    std::ostringstream ignored;
    for (int i = 0; i < iterations; ++i)
        dish->step(ignored);
    return dish;
}

// `sweeps` logged sweeps over the whole lattice without completing the
// cells between them: the logs' copies in order, some sites changing hands
// more than once.
std::vector<CopySweep::ChangeLog> loggedSweeps(Petri& world, int sweeps, float temperature)
{
    CopySweep kernel(world, world.rules());
    kernel.setStateCount(world.rules().stateNames.size());
    CopySweep::Conditions conditions;
    conditions.temperature = temperature;
    std::vector<CopySweep::ChangeLog> logs(static_cast<std::size_t>(sweeps));
    for (int s = 0; s < sweeps; ++s) {
        kernel.preparePlaces(conditions);
        const std::vector<std::int32_t>& members = world.boundarySites().placeList();
        std::vector<std::uint32_t> places(members.begin(), members.end());
        RandomGenerator generator;
        generator.setState(1000u + static_cast<std::uint64_t>(s));
        kernel.sweepPlaces(places, generator, logs[static_cast<std::size_t>(s)]);
        world.applyBoundaryChanges(logs[static_cast<std::size_t>(s)].boundary);
    }
    return logs;
}

// Every cell's books to the bit: area, centroid, centre site and its list
// of sites in order; and every owned site's slot.
std::string books(const Petri& world)
{
    std::ostringstream text;
    text << std::hexfloat;
    const Site* first = world.sites().front();
    for (const auto& cell : world.cells()) {
        text << cell->id() << " " << cell->variables()[ACTUAL_AREA] << " " << cell->centroid().x << " "
             << cell->centroid().y << " @" << (cell->centreSite() ? cell->centreSite() - first : -1) << ":";
        for (const Site* site : cell->ownedSites())
            text << " " << site - first << "/" << site->ownerSlot;
        text << "\n";
    }
    return text.str();
}

} // namespace

// The cells come out of CellLogCompletion, cell by cell and in any number of
// groups, exactly as out of the logs completed copy by copy with
// Cell::removeSite and addSite: the same lists in the same order, the same
// areas and centroids to the bit, the same slots. Cases: cells of ordinary
// size over three uncompleted sweeps (sites changing hands more than once),
// and a hot dish of cells aiming at two sites, which shrink to one site or
// none on the way (the step that looks for the last site's neighbours).
TEST(CellLogCompletion, LeavesTheCellsAsCompletingTheLogsCopyByCopyDoes)
{
    const struct {
        const char* name;
        int width, height, rows, cols;
        float cellSize, temperature;
        int iterations, sweeps;
    } cases[] = {
        {"ordinary cells, three sweeps", 96, 64, 4, 6, 100.0f, 12.0f, 1, 3},
        {"hot small cells", 128, 64, 8, 16, 2.0f, 60.0f, 10, 2},
    };
    for (const auto& c : cases) {
        for (const int groups : {1, 2, 5}) {
            SCOPED_TRACE(std::string(c.name) + ", groups " + std::to_string(groups));
            auto byCopy = gridDish(c.width, c.height, c.rows, c.cols, c.cellSize, c.temperature, c.iterations);
            auto byCell = gridDish(c.width, c.height, c.rows, c.cols, c.cellSize, c.temperature, c.iterations);
            const std::vector<CopySweep::ChangeLog> copyLogs = loggedSweeps(byCopy->world(), c.sweeps, c.temperature);
            const std::vector<CopySweep::ChangeLog> cellLogs = loggedSweeps(byCell->world(), c.sweeps, c.temperature);

            Petri& copyWorld = byCopy->world();
            const std::vector<Cell*>& cellByTag = copyWorld.cellTags().cellsByTag();
            const std::uint32_t mediumTag = copyWorld.medium().tag();
            std::size_t transfers = 0;
            int downToOne = 0;
            for (const CopySweep::ChangeLog& log : copyLogs)
                for (const CopySweep::ChangeLog::Transfer& copy : log.transfers) {
                    ++transfers;
                    if (copy.fromTag != mediumTag) {
                        cellByTag[copy.fromTag]->removeSite(*copy.site);
                        downToOne += cellByTag[copy.fromTag]->variables()[ACTUAL_AREA] == 1.0f;
                    }
                    if (copy.toTag != mediumTag)
                        cellByTag[copy.toTag]->addSite(*copy.site);
                }
            copyWorld.noteStripTransfersCompleted();

            Petri& cellWorld = byCell->world();
            CellLogCompletion completion(cellWorld, groups);
            std::vector<const CopySweep::ChangeLog*> logs;
            for (const CopySweep::ChangeLog& log : cellLogs)
                logs.push_back(&log);
            completion.gather(logs);
            for (int g = 0; g < groups; ++g)
                completion.complete(g);
            for (int g = 0; g < groups; ++g)
                completion.finish(g);
            cellWorld.noteStripTransfersCompleted();

            EXPECT_GT(transfers, 100u) << copyWorld.cells().size() << " cells";
            if (c.cellSize < 10.0f)
                EXPECT_GT(downToOne, 0) << "no cell came down to one site";
            EXPECT_EQ(copyWorld.validate(), "");
            EXPECT_EQ(cellWorld.validate(), "");
            const std::string expected = books(copyWorld);
            EXPECT_TRUE(books(cellWorld) == expected) << "the cells differ from a copy-by-copy completion";
        }
    }
}
