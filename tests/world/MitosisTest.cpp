#include "PetriTestWorld.h"

#include "lattice/RandomGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const dividingRules = "U_VAR x\nV_VAR cut\nSTATE Round\nSTATE Other\n";

struct MitosisWorld : PetriTestWorld {
    explicit MitosisWorld(int height = 60) : PetriTestWorld(height)
    {
        EXPECT_EQ(compile(dividingRules), "");
        round = world.rules().stateIndex("Round");
        other = world.rules().stateIndex("Other");
        x = world.rules().variableIndex("x");
        cut = world.rules().vectorIndex("cut");
    }

    // A cell that asks to divide, with its borders marked as a grown
    // lattice has them.
    Cell& dividing(int col, int row, int cols, int rows)
    {
        Cell& cell = block(round, col, row, cols, rows);
        cell.variables()[MITOSIS_FLAG] = 1.0f;
        cell.variables()[MITOSIS_STATE_TO_CHANGE_INTO] = static_cast<float>(round);
        markAllBorders();
        return cell;
    }

    void setCleavage(Cell& cell, Vec2 direction, float offset, int side)
    {
        VectorValue& v = cell.vectors()[static_cast<std::size_t>(cut)];
        v.x = direction.x;
        v.y = direction.y;
        v.offset_angle = offset;
        cell.setCleavageVector(cut);
        cell.setDaughterSide(static_cast<std::uint8_t>(side));
    }

    Cell* daughter() { return world.newborn().empty() ? nullptr : world.newborn().back().get(); }

    // Rows (min, max) of the sites a cell owns.
    std::pair<int, int> rowSpan(const Cell* cell)
    {
        int low = 1 << 30, high = -1;
        for (const Site* site : world.sites())
            if (site->owner == cell) {
                low = std::min(low, site->row);
                high = std::max(high, site->row);
            }
        return {low, high};
    }

    int round = 0, other = 0, x = 0, cut = 0;
};

} // namespace

TEST(Mitosis, NeedsAnAreaOfFifteen)
{
    struct Case {
        int removed; // sites taken from a 4 x 4 block, away from its centre
        bool divides;
    };
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        MitosisWorld w;
        Cell& cell = w.dividing(10, 10, 4, 4);
        w.world.transferSite(w.world.siteAt(13, 13), w.world.medium());
        if (c.removed == 2)
            w.world.transferSite(w.world.siteAt(13, 12), w.world.medium());
        // The centre and its ring stay owned, so only the area decides.
        ASSERT_EQ(cell.centreSite()->owner, &cell);
        for (int slot = 0; slot < Site::adjacentCount; ++slot)
            ASSERT_EQ(w.world.neighbours(*cell.centreSite())[static_cast<std::size_t>(slot)]->owner, &cell);
        ASSERT_EQ(cell.area(), 16.0f - static_cast<float>(c.removed));

        w.world.divide(cell);
        EXPECT_EQ(w.daughter() != nullptr, c.divides) << "area " << cell.area();
        EXPECT_EQ(cell.variables()[MITOSIS_FLAG], c.divides ? 0.0f : 1.0f);
    }
}

TEST(Mitosis, ThinOrHollowCellsDoNotDivide)
{
    {
        MitosisWorld w;
        Cell& strip = w.dividing(10, 10, 20, 1);
        w.world.divide(strip);
        EXPECT_EQ(w.daughter(), nullptr);
        EXPECT_EQ(strip.area(), 20.0f);
        EXPECT_EQ(strip.variables()[MITOSIS_FLAG], 1.0f);
    }
    {
        MitosisWorld w;
        Cell& ring = w.dividing(10, 10, 7, 7);
        w.world.transferSite(*ring.centreSite(), w.world.medium());
        ASSERT_NE(ring.centreSite()->owner, &ring);
        w.world.divide(ring);
        EXPECT_EQ(w.daughter(), nullptr);
        EXPECT_EQ(ring.area(), 48.0f);
    }
    {
        // The centre is the cell's own but touches a stranger diagonally.
        MitosisWorld w;
        Cell& cell = w.dividing(10, 10, 7, 7);
        Site* corner = w.world.neighbours(*cell.centreSite())[4];
        Cell& intruder = w.world.createCell(10.0f, w.other, w.world.cells());
        w.world.transferSite(*corner, intruder);
        ASSERT_EQ(cell.centreSite()->owner, &cell);
        ASSERT_EQ(w.world.neighbours(*cell.centreSite())[4]->owner, &intruder);
        w.world.divide(cell);
        EXPECT_EQ(w.daughter(), nullptr);
    }
}

TEST(Mitosis, DaughterTakesTheSideTheRulesName)
{
    // A 7 x 7 block at (10, 10): its centroid is just below (13, 13), so a
    // horizontal cleavage line runs along row 13.
    struct Case {
        Vec2 vector;
        float offset;
        int side;
        int daughterTop, daughterBottom; // rows of the daughter
    };
    const Case cases[] = {
        {{1.0f, 0.0f}, 0.0f, 1, 10, 12},  // east, counter-clockwise: north part
        {{1.0f, 0.0f}, 0.0f, 0, 13, 16},  // east, clockwise: south part and the line
        {{0.0f, 1.0f}, 90.0f, 1, 13, 16}, // south turned to west: counter-clockwise is south
        {{0.0f, 1.0f}, 90.0f, 0, 10, 12},
        {{-3.0f, 0.0f}, 0.0f, 0, 10, 12}, // length does not matter
    };
    for (const Case& c : cases) {
        MitosisWorld w;
        Cell& mother = w.dividing(10, 10, 7, 7);
        w.setCleavage(mother, c.vector, c.offset, c.side);
        w.world.divide(mother);
        Cell* daughter = w.daughter();
        ASSERT_NE(daughter, nullptr);
        const auto span = w.rowSpan(daughter);
        EXPECT_EQ(span.first, c.daughterTop) << c.vector.x << "," << c.vector.y << " side " << c.side;
        EXPECT_EQ(span.second, c.daughterBottom) << c.vector.x << "," << c.vector.y << " side " << c.side;
        const int daughterRows = c.daughterBottom - c.daughterTop + 1;
        EXPECT_EQ(daughter->area(), static_cast<float>(7 * daughterRows));
        EXPECT_EQ(mother.area(), static_cast<float>(7 * (7 - daughterRows)));
    }
}

TEST(Mitosis, AreasAddUpAndBothStartAtTheirOwnSize)
{
    MitosisWorld w;
    Cell& mother = w.dividing(20, 20, 9, 8);
    mother.setCleavageVector(-1); // random direction
    w.world.divide(mother);
    Cell* daughter = w.daughter();
    ASSERT_NE(daughter, nullptr);
    EXPECT_EQ(mother.area() + daughter->area(), 72.0f);
    EXPECT_GT(mother.area(), 0.0f);
    EXPECT_GT(daughter->area(), 0.0f);
    EXPECT_EQ(mother.variables()[GOAL_AREA], mother.area());
    EXPECT_EQ(daughter->variables()[GOAL_AREA], daughter->area());
    EXPECT_EQ(w.world.validate(), ""); // areas are the owned sites, tables agree
    // The daughter waits in newborn; the pass moves her into the cell list.
    EXPECT_EQ(w.world.cells().size(), 1u);
    EXPECT_EQ(w.world.newborn().size(), 1u);
    EXPECT_EQ(mother.variables()[MITOSIS_FLAG], 0.0f);
    EXPECT_EQ(daughter->variables()[MITOSIS_FLAG], 0.0f);
}

TEST(Mitosis, DaughterInheritsTheFrameAndMostVariables)
{
    MitosisWorld w;
    Cell& mother = w.dividing(10, 10, 7, 7);
    w.setCleavage(mother, {1.0f, 0.0f}, 0.0f, 1);
    mother.variables()[RED] = 10.0f;
    mother.variables()[GREEN] = 20.0f;
    mother.variables()[BLUE] = 30.0f;
    mother.variables()[BULK_MODULUS] = 7.0f;
    mother.variables()[TYPICAL_AREA] = 44.0f;
    mother.variables()[FIELD_ACTIVE_FLAG] = 1.0f;
    mother.variables()[ENTERING_STATE_FLAG] = 0.0f;
    mother.variables()[DIE_FLAG] = 1.0f;
    mother.variables()[PP_SCALED_WIDTH] = 3.0f;
    mother.variables()[static_cast<std::size_t>(w.x)] = 8.0f;
    mother.setPpOrientation(33.0f);
    mother.setPpScale(Vec2(1.5f, 0.5f));
    mother.setPpLocation(Vec2(12.0f, 13.0f));
    w.world.divide(mother);
    Cell* daughter = w.daughter();
    ASSERT_NE(daughter, nullptr);

    for (const CellVariable copied : {CURRENT_STATE, ENTERING_STATE_FLAG, STATE_TO_CHANGE_INTO, FIELD_ACTIVE_FLAG,
                                      RED, GREEN, BLUE, BULK_MODULUS, TYPICAL_AREA})
        EXPECT_EQ(daughter->variables()[copied], mother.variables()[copied]) << fixedVariableNames[copied];
    EXPECT_EQ(daughter->variables()[DIE_FLAG], 0.0f);
    EXPECT_EQ(daughter->variables()[PP_SCALED_WIDTH], 0.0f);
    EXPECT_EQ(daughter->ppOrientation(), 33.0f);
    EXPECT_EQ(daughter->ppScale(), Vec2(1.5f, 0.5f));
    EXPECT_EQ(daughter->ppLocation(), Vec2(12.0f, 13.0f));
    // User variables are shared out in halves.
    EXPECT_EQ(mother.variables()[static_cast<std::size_t>(w.x)], 4.0f);
    EXPECT_EQ(daughter->variables()[static_cast<std::size_t>(w.x)], 4.0f);
}

TEST(Mitosis, DaughterStateFollowsTheMitosisState)
{
    {
        MitosisWorld w;
        Cell& mother = w.dividing(10, 10, 7, 7);
        w.world.divide(mother);
        Cell* daughter = w.daughter();
        ASSERT_NE(daughter, nullptr);
        EXPECT_TRUE(daughter->customColour());
        EXPECT_EQ(daughter->state(), w.round);
        EXPECT_EQ(daughter->variables()[STATE_TO_CHANGE_INTO], static_cast<float>(w.round));
    }
    {
        MitosisWorld w;
        Cell& mother = w.dividing(10, 10, 7, 7);
        mother.variables()[MITOSIS_STATE_TO_CHANGE_INTO] = static_cast<float>(w.other);
        w.world.divide(mother);
        Cell* daughter = w.daughter();
        ASSERT_NE(daughter, nullptr);
        EXPECT_FALSE(daughter->customColour());
        // She switches at the start of the next iteration.
        EXPECT_EQ(daughter->state(), w.round);
        EXPECT_EQ(daughter->variables()[STATE_TO_CHANGE_INTO], static_cast<float>(w.other));
        EXPECT_EQ(mother.variables()[STATE_TO_CHANGE_INTO], static_cast<float>(w.round));
    }
}

TEST(Mitosis, BothPartsHaveTheirBordersMarked)
{
    MitosisWorld w;
    Cell& mother = w.dividing(10, 10, 9, 9);
    w.setCleavage(mother, {1.0f, 1.0f}, 0.0f, 0);
    w.world.divide(mother);
    Cell* daughter = w.daughter();
    ASSERT_NE(daughter, nullptr);
    int checked = 0;
    for (Site* site : w.world.sites()) {
        if (site->owner != &mother && site->owner != daughter)
            continue;
        bool borders = false;
        for (int slot = 0; slot < Site::directCount; ++slot)
            borders = borders || w.world.neighbours(*site)[static_cast<std::size_t>(slot)]->owner != site->owner;
        if (borders) {
            EXPECT_TRUE(w.world.onBoundary(*site)) << site->col << "," << site->row;
            EXPECT_TRUE(w.world.boundarySites().contains(site)) << site->col << "," << site->row;
            ++checked;
        }
    }
    EXPECT_GT(checked, 36);
}

TEST(Mitosis, CellsKeepApartAfterDivision)
{
    // Every site of each part can reach every other through its own part:
    // the line keeps the flood on one side, so the daughter is one piece.
    MitosisWorld w;
    Cell& mother = w.dividing(10, 10, 11, 9);
    w.setCleavage(mother, {0.3f, 1.0f}, 0.0f, 1);
    w.world.divide(mother);
    Cell* daughter = w.daughter();
    ASSERT_NE(daughter, nullptr);
    for (const Cell* cell : {static_cast<const Cell*>(&mother), static_cast<const Cell*>(daughter)}) {
        std::vector<const Site*> reached{cell->centreSite()->owner == cell ? cell->centreSite() : nullptr};
        if (reached.front() == nullptr) {
            reached.clear();
            for (const Site* site : w.world.sites())
                if (site->owner == cell) {
                    reached.push_back(site);
                    break;
                }
        }
        for (std::size_t i = 0; i < reached.size(); ++i)
            for (int slot = 0; slot < Site::directCount; ++slot) {
                const Site* n = w.world.neighbours(*reached[i])[static_cast<std::size_t>(slot)];
                if (n->owner == cell && std::find(reached.begin(), reached.end(), n) == reached.end())
                    reached.push_back(n);
            }
        EXPECT_EQ(static_cast<float>(reached.size()), cell->area());
    }
}

TEST(Mitosis, CellAroundTheWholeTorusStillDivides)
{
    // A band across the full width has no boundary along a horizontal line;
    // the line must stop once it has gone round.
    MitosisWorld w;
    Cell& band = w.dividing(0, 10, 320, 5);
    ASSERT_NE(band.centreSite(), nullptr);
    w.setCleavage(band, {1.0f, 0.0f}, 0.0f, 1);
    w.world.divide(band);
    Cell* daughter = w.daughter();
    ASSERT_NE(daughter, nullptr);
    EXPECT_EQ(band.area() + daughter->area(), 1600.0f);
}

TEST(Mitosis, NoSeedIsReportedOnTheWorldsDiagnosticsAndChangesNothing)
{
    // On a lattice one row high the centre's north and south neighbours are
    // the centre itself, and a horizontal line through it takes east and
    // west as well: no direct neighbour is left to seed the daughter.
    MitosisWorld w(1);
    Cell& row = w.dividing(0, 0, 320, 1);
    w.setCleavage(row, {1.0f, 0.0f}, 0.0f, 1);
    const Site* centre = row.centreSite();
    ASSERT_NE(centre, nullptr);
    std::ostringstream diagnostics;
    w.world.setDiagnostics(&diagnostics);

    testing::internal::CaptureStdout();
    w.world.divide(row);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    EXPECT_EQ(w.daughter(), nullptr);
    EXPECT_EQ(row.area(), 320.0f);
    EXPECT_EQ(row.variables()[MITOSIS_FLAG], 1.0f) << "the division is tried again later";
    const std::string report = diagnostics.str();
    EXPECT_EQ(report.rfind("Error with found_good_seed\ncleavage vector = (1, 0)\ncell center cartesian = ", 0), 0u)
        << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 23);
    const std::string west = "J = 3\nholder->row = 0\nholder->col = " + std::to_string(centre->col == 0 ? 319 : centre->col - 1)
        + "\nIn cleavage line\n";
    EXPECT_NE(report.find(west), std::string::npos) << report;

    // A null stream discards the report.
    w.world.setDiagnostics(nullptr);
    testing::internal::CaptureStdout();
    w.world.divide(row);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(diagnostics.str(), report);
}

TEST(Mitosis, IterationDividesOnlyAFlagOfExactlyOne)
{
    struct Case {
        float flag;
        std::size_t cellsAfter;
    };
    for (const Case c : {Case{1.0f, 2u}, Case{1.9f, 2u}, Case{2.0f, 1u}, Case{0.0f, 1u}}) {
        MitosisWorld w;
        Cell& cell = w.dividing(10, 10, 7, 7);
        cell.variables()[MITOSIS_FLAG] = c.flag;
        // Keep the copy sweep from reshaping the cell before the pass.
        w.world.setTemperature(0.0f);
        w.setAllAdhesions(0.0f);
        std::ostringstream debug;
        w.world.iterate(debug);
        EXPECT_EQ(w.world.cells().size(), c.cellsAfter) << "flag " << c.flag;
        EXPECT_TRUE(w.world.newborn().empty());
    }
}

// Divisions and removals find a cell's sites through the list each cell
// keeps instead of walking the lattice: through a run of growth, division
// and death the lists stay exactly the owned sites (validate compares them
// with the lattice), and sitesOf gives them in the lattice's order.
TEST(Mitosis, EachCellListsExactlyItsSitesThroughDivisionsAndDeaths)
{
    PetriTestWorld t(96, 96);
    Petri& world = t.world;
    ASSERT_EQ(t.compile("U_VAR age\nU_VAR fate\nV_VAR axis\n"
                        "STATE Green\n"
                        ":: age += 1;\n"
                        "ADJ_MEMBRANES{MEDIUM}[1,INF] :: GOAL_AREA+=2;\n"
                        "ACTUAL_AREA[60,INF] :: SET_VEC{axis}[MEDIUM]; MITOSIS{Green}[axis,90];\n"
                        "age[40,INF] :: SET_RAND{fate}[0,100];\n"
                        "fate[98,INF] :: DIE;\n"),
              "");
    randomGenerator().seed(17);
    world.placeCellAt(world.rules().stateIndex("Green"), 40, 48, 48);
    std::ostringstream debug;
    std::set<int> born;
    for (int i = 0; i < 120; ++i) {
        world.iterate(debug);
        for (const auto& cell : world.cells())
            born.insert(cell->id());
        ASSERT_EQ(world.validate(), "") << "iteration " << i;
    }
    // Many divided, and some died.
    EXPECT_GT(born.size(), 50u);
    EXPECT_LT(world.cells().size(), born.size());
    for (const auto& cell : world.cells()) {
        std::vector<Site*> walked;
        for (Site* site : world.sites())
            if (site->owner == cell.get())
                walked.push_back(site);
        EXPECT_EQ(world.sitesOf(*cell), walked);
    }
    // The medium keeps no list; its sites are still found.
    EXPECT_EQ(world.sitesOf(world.medium()).size(),
              static_cast<std::size_t>(t.ownedCount(&world.medium())));
}
