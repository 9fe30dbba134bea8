#include "tests/world/SnapshotTestDish.h"

#include "world/CellSorterGrid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

std::string scratchPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("zvw_" + std::to_string(::getpid()) + "_" + name)).string();
}

float gradientTotal(const Petri& world)
{
    float total = 0.0f;
    for (float g : world.gradientTable())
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

// What the window leaves between iterations: a field painted but not yet
// taken up by the zones, a monitored cell, a cell being hand-painted, rule
// text with blank lines and sliders written into the adhesion tables. All
// of it comes back, and the dishes go on alike.
TEST(WorldSnapshot, RestoresWhatTheWindowLeavesBetweenIterations)
{
    const std::string path = scratchPath(std::string("window") + WorldSnapshot::extension);
    randomGenerator().seed(21);
    SnapshotTestDish saved;
    saved.world.setRuleText("\n// blank lines and a comment\n\nV_VAR spare\n\n");
    std::string errors;
    int line = -1;
    ASSERT_TRUE(saved.world.compileRules(errors, line)) << errors;
    saved.sliders.blueYellow = 9.5f;
    saved.sliders.flux = 14.0f;
    placeNewGrid(saved.world, 4, 4);
    saved.iterate(30);
    saved.field.paintDisc({150.0f, 150.0f}, 30.0f, 2);
    ASSERT_FALSE(saved.field.zonesCurrent);
    Cell& watched = *saved.world.cells()[3];
    watched.setMonitored(true);
    saved.watched.monitored = CellHandle(watched);
    Cell* painted = saved.world.paintCell(&saved.world.siteAt(20, 20), saved.world.blueState(), nullptr);
    ASSERT_NE(painted, nullptr);
    saved.watched.placing = CellHandle(*painted);
    std::string message;
    ASSERT_TRUE(saved.save(path, message)) << message;

    randomGenerator().seed(22);
    SnapshotTestDish loaded;
    ASSERT_TRUE(loaded.load(path, message)) << message;
    std::filesystem::remove(path);
    const Cell* monitored = loaded.watched.monitored.resolve(loaded.world);
    ASSERT_NE(monitored, nullptr);
    EXPECT_EQ(monitored->id(), watched.id());
    EXPECT_TRUE(monitored->monitored());
    const Cell* placing = loaded.watched.placing.resolve(loaded.world);
    ASSERT_NE(placing, nullptr);
    EXPECT_EQ(placing->id(), painted->id());
    EXPECT_FALSE(loaded.field.zonesCurrent);

    // The hand-painted cell's membrane list is stale in the saved dish until
    // the next iteration and fresh in the loaded one, so they are compared
    // after an iteration, which brings both up to date.
    const std::uint64_t generatorAtLoad = randomGenerator().stateValue();
    const int idCounterAtLoad = cellIdCounter;
    saved.iterate(20);
    const std::vector<std::string> savedState = saved.state();
    randomGenerator().setState(generatorAtLoad);
    cellIdCounter = idCounterAtLoad;
    loaded.iterate(20);
    EXPECT_TRUE(sameState(savedState, loaded.state()));
}

// The driver holds the watched cells by id, so one may name a cell that has
// left the world since: the save writes it as none, and the file loads.
TEST(WorldSnapshot, SavesAWatchedCellThatLeftTheWorldAsNone)
{
    const std::string path = scratchPath(std::string("departed") + WorldSnapshot::extension);
    randomGenerator().seed(24);
    SnapshotTestDish saved;
    placeNewGrid(saved.world, 2, 2);
    Cell& kept = *saved.world.cells()[0];
    kept.setMonitored(true);
    saved.watched.monitored = CellHandle(kept);
    Cell* painted = saved.world.paintCell(&saved.world.siteAt(20, 20), saved.world.blueState(), nullptr);
    ASSERT_NE(painted, nullptr);
    saved.watched.placing = CellHandle(*painted);
    saved.world.removeCell(*painted);
    std::string message;
    ASSERT_TRUE(saved.save(path, message)) << message;

    SnapshotTestDish loaded;
    loaded.watched.placing = CellHandle(*saved.world.cells()[1]);
    const bool read = loaded.load(path, message);
    std::filesystem::remove(path);
    ASSERT_TRUE(read) << message;
    EXPECT_TRUE(loaded.watched.placing.empty());
    const Cell* monitored = loaded.watched.monitored.resolve(loaded.world);
    ASSERT_NE(monitored, nullptr);
    EXPECT_EQ(monitored->id(), kept.id());
}

// Every slider of the table comes back into its own member: each is set to
// a value no other has, so a value stored under one name and read under
// another shows.
TEST(WorldSnapshot, EverySliderComesBackUnderItsOwnName)
{
    const std::string path = scratchPath(std::string("sliders") + WorldSnapshot::extension);
    randomGenerator().seed(23);
    SnapshotTestDish saved;
    placeNewGrid(saved.world, 2, 2);
    float value = 1.25f;
    for (const CellSorterSettings::Slider& slider : CellSorterSettings::sliders) {
        saved.sliders.*slider.member = value;
        value += 1.5f;
    }
    std::string message;
    ASSERT_TRUE(saved.save(path, message)) << message;
    SnapshotTestDish loaded;
    DishControls controls;
    const bool read = WorldSnapshot::load(path, loaded.world, controls, message);
    std::filesystem::remove(path);
    ASSERT_TRUE(read) << message;
    for (const CellSorterSettings::Slider& slider : CellSorterSettings::sliders)
        EXPECT_EQ(controls.sliders.*slider.member, saved.sliders.*slider.member) << slider.name;
}
