#include "tests/world/SnapshotTestDish.h"

#include "world/CellSorterGrid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

std::string scratchPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("zvw_" + std::to_string(::getpid()) + "_" + name)).string();
}

float gradientTotal(const Petri& world)
{
    float total = 0.0f;
    for (const Site* site : world.sites())
        for (float g : site->gradient)
            total += g;
    return total;
}

// Cell count and gradient total of a dish at one moment.
struct Progress {
    std::size_t cells = 0;
    float gradient = 0.0f;
};

Progress progressOf(const Petri& world) { return {world.cells().size(), gradientTotal(world)}; }

struct ContinuationCase {
    const char* name;
    std::uint32_t seed;
    std::function<void(SnapshotTestDish&)> setUp;
    int before; // iterations before the save
    int after;  // iterations after it
    // Checks that what the case is about happens on both sides of the save.
    std::function<void(Progress start, Progress atSave, Progress atEnd)> happens;
};

// The case's name where a failure names the parameter.
void PrintTo(const ContinuationCase& c, std::ostream* out) { *out << c.name; }

class WorldSnapshotContinuation : public ::testing::TestWithParam<ContinuationCase> {};

void growsOnBothSides(Progress start, Progress atSave, Progress atEnd)
{
    EXPECT_LT(start.cells, atSave.cells);
    EXPECT_LT(atSave.cells, atEnd.cells);
}

// Emission sets the emitting sites to 1 every iteration and diffusion all
// but keeps the total, so the total keeps rising while a cell emits.
void emitsOnBothSides(Progress start, Progress atSave, Progress atEnd)
{
    EXPECT_EQ(start.gradient, 0.0f);
    EXPECT_LT(start.gradient, atSave.gradient);
    EXPECT_LT(atSave.gradient, atEnd.gradient);
}

} // namespace

// N iterations, save, load into a fresh world whose generator and id
// counter have moved on, M more: the same state, to the bit, as N + M
// iterations without a break.
TEST_P(WorldSnapshotContinuation, ResumedRunMatchesUninterruptedRun)
{
    const ContinuationCase& c = GetParam();
    const std::string path = scratchPath(std::string(c.name) + WorldSnapshot::extension);

    randomGenerator().seed(c.seed);
    auto whole = std::make_unique<SnapshotTestDish>();
    c.setUp(*whole);
    const Progress start = progressOf(whole->world);
    whole->iterate(c.before);
    std::string message;
    ASSERT_TRUE(whole->save(path, message)) << message;
    const Progress atSave = progressOf(whole->world);
    const std::vector<std::string> savedState = whole->state();

    // A fresh dish in a process that has moved on: other draws, other ids
    // handed out, other sliders and cells.
    randomGenerator().seed(c.seed + 1);
    cellIdCounter += 1000;
    auto resumed = std::make_unique<SnapshotTestDish>();
    resumed->sliders.flux = 3.0f;
    resumed->settings.useField = !whole->settings.useField;
    placeNewGrid(resumed->world, 2, 2);
    ASSERT_TRUE(resumed->load(path, message)) << message;
    std::filesystem::remove(path);
    EXPECT_TRUE(sameState(savedState, resumed->state()));

    // Both dishes draw from the one program-wide generator and id counter:
    // each continues from what the load restored.
    const std::uint64_t generatorAtLoad = randomGenerator().stateValue();
    const int idCounterAtLoad = cellIdCounter;
    whole->iterate(c.after);
    const std::vector<std::string> wholeState = whole->state();
    randomGenerator().setState(generatorAtLoad);
    cellIdCounter = idCounterAtLoad;
    resumed->iterate(c.after);
    EXPECT_TRUE(sameState(wholeState, resumed->state()));
    if (c.happens)
        c.happens(start, atSave, progressOf(whole->world));
}

INSTANTIATE_TEST_SUITE_P(
    Dishes, WorldSnapshotContinuation,
    ::testing::Values(
        ContinuationCase{"BlueYellowGrid", 7,
                         [](SnapshotTestDish& d) { placeNewGrid(d.world, 10, 10); }, 150, 150, nullptr},
        ContinuationCase{"Growth", 143223,
                         [](SnapshotTestDish& d) {
                             d.compileExample("growth.zvr");
                             d.place("Green", 40, 160, 160);
                         },
                         200, 150, growsOnBothSides},
        ContinuationCase{"Chemotaxis", 143223,
                         [](SnapshotTestDish& d) {
                             d.compileExample("chemotaxis.zvr");
                             d.place("Source", 60, 160, 160);
                             d.place("Follower", 50, 160, 182);
                             d.place("Follower", 50, 178, 160);
                         },
                         150, 150, emitsOnBothSides},
        ContinuationCase{"FieldWalk", 143223,
                         [](SnapshotTestDish& d) {
                             d.compileExample("fieldwalk.zvr");
                             d.loadExampleField("fieldwalk.png");
                             d.settings.useField = true;
                             d.place("Walker", 60, 100, 100);
                             d.place("Walker", 60, 220, 220);
                         },
                         100, 100, nullptr}),
    [](const ::testing::TestParamInfo<ContinuationCase>& info) { return std::string(info.param.name); });
