#include "tests/world/PetriTestWorld.h"

#include "lattice/RandomGenerator.h"
#include "rules/RuleSet.h"
#include "world/CopySweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace {

// A 48 x 48 dish of overlapping cells in random states of a rule set of
// `states` states with random adhesions, random area terms and, for some
// cells, a desired vector; the copy step under test works on it with those
// adhesions.
struct RandomDish {
    PetriTestWorld t{48, 48};
    RuleSet rules;
    CopySweep sweep{t.world, rules};

    RandomDish(std::size_t states, std::mt19937& random)
    {
        std::uniform_real_distribution<float> adhesion(-20.0f, 20.0f);
        rules.adhesionMatrix.assign(states, std::vector<float>(states, 0.0f));
        for (auto& row : rules.adhesionMatrix)
            for (float& entry : row)
                entry = adhesion(random);
        rules.selfAdhesion.assign(states, 0.0f);
        for (float& entry : rules.selfAdhesion)
            entry = adhesion(random);
        sweep.setStateCount(states);

        Petri& world = t.world;
        std::uniform_int_distribution<int> state(0, static_cast<int>(states) - 1);
        std::uniform_int_distribution<int> size(1, 120);
        std::uniform_int_distribution<int> place(0, 47);
        std::uniform_real_distribution<float> goal(0.0f, 150.0f);
        std::uniform_real_distribution<float> modulus(0.0f, 12.0f);
        std::uniform_real_distribution<float> direction(-4.0f, 4.0f);
        for (int i = 0; i < 14; ++i) {
            world.placeCellAt(state(random), size(random), place(random), place(random));
            Cell& cell = *world.cells().back();
            cell.variables()[GOAL_AREA] = goal(random);
            cell.variables()[BULK_MODULUS] = modulus(random);
            if (i % 3 == 0)
                cell.setDesiredVector({direction(random), direction(random)});
        }
    }
};

// The copy step works the energy change out with one of several kernels,
// chosen by the number of states (and SSE2); each must agree with the plain
// reference, which sums the 20 neighbours one by one, to within rounding
// (the kernels group the sum by state), and the kernels must agree with
// each other exactly, since a sweep's result may not depend on which one
// ran. Keyed alone is what a build without SSE2 runs for up to four states.
TEST(CopyKernels, EveryKernelAgreesWithThePlainEnergyChangeOnRandomDishes)
{
    std::mt19937 random(20261215);
    const CopySweep::Kernel kernels[] = {CopySweep::Kernel::Fastest, CopySweep::Kernel::Keyed,
                                         CopySweep::Kernel::Histogram};
    for (std::size_t states = 1; states <= 10; ++states) {
        for (int dishNumber = 0; dishNumber < 3; ++dishNumber) {
            RandomDish dish(states, random);
            Petri& world = dish.t.world;
            SCOPED_TRACE(testing::Message() << states << " states, dish " << dishNumber);
            const CopySweep::Conditions conditions{};
            int compared = 0;
            for (Site* site : world.sites()) {
                // The medium and the owners of the direct neighbours: every
                // candidate a sweep could pick here.
                std::vector<Cell*> candidates{&world.medium()};
                for (int d = 0; d < Site::directCount; ++d)
                    candidates.push_back(world.neighbours(*site)[static_cast<std::size_t>(d)]->owner);
                for (Cell* candidate : candidates) {
                    if (candidate == site->owner)
                        continue;
                    const float reference = dish.sweep.referenceEnergyChange(*site, *candidate);
                    // Rounding is relative to the size of the terms: the
                    // area terms reach hundreds of thousands, the adhesions
                    // hundreds; a wrong bond is off by a whole entry.
                    float size = 20.0f * 20.0f * 2.0f;
                    for (const Cell* cell : {site->owner, candidate}) {
                        const std::vector<float>& v = cell->variables();
                        for (int delta = -1; delta <= 1; ++delta)
                            size += std::fabs(Cell::areaEnergyOf(v[ACTUAL_AREA], v[GOAL_AREA], v[BULK_MODULUS], delta));
                        size += length(cell->desiredVector());
                    }
                    const float tolerance = 1e-6f * size;
                    float first = 0.0f;
                    for (const CopySweep::Kernel kernel : kernels) {
                        dish.sweep.forceKernel(kernel);
                        const float fast = dish.sweep.energyChange(*site, *candidate, conditions);
                        if (kernel == kernels[0])
                            first = fast;
                        ASSERT_NEAR(fast, reference, tolerance)
                            << "kernel " << static_cast<int>(kernel) << " at (" << site->col << ", " << site->row
                            << ")";
                        ASSERT_EQ(fast, first) << "kernel " << static_cast<int>(kernel) << " at (" << site->col
                                               << ", " << site->row << ")";
                    }
                    ++compared;
                }
            }
            EXPECT_GT(compared, 1000);
        }
    }
}

// A sweep reads its owners from the lattice's 16-bit tag table while every
// tag fits, and from the 32-bit one otherwise: on the same dish and the same
// draws both must make the same copies, with migrating cells among them.
TEST(CopyKernels, SweepsOverTheShortAndTheWideTagTableLeaveTheSameDish)
{
    for (std::size_t states : {2u, 5u, 8u}) {
        SCOPED_TRACE(testing::Message() << states << " states");
        std::mt19937 randomShort(7 + states);
        std::mt19937 randomWide(7 + states);
        RandomDish shortDish(states, randomShort);
        RandomDish wideDish(states, randomWide);
        wideDish.sweep.forceTagWidth(CopySweep::TagWidth::Wide);
        ASSERT_TRUE(shortDish.t.world.shortOwnerTagsValid());
        CopySweep::Conditions conditions{};
        conditions.temperature = 8.0f;
        const std::uint64_t seed = randomGenerator().stateValue();
        for (int sweep = 0; sweep < 6; ++sweep)
            shortDish.sweep.run(conditions);
        const std::uint64_t afterShort = randomGenerator().stateValue();
        randomGenerator().setState(seed);
        for (int sweep = 0; sweep < 6; ++sweep)
            wideDish.sweep.run(conditions);
        EXPECT_EQ(randomGenerator().stateValue(), afterShort);
        EXPECT_GT(shortDish.sweep.copyAttempts(), 300u);
        EXPECT_EQ(shortDish.t.world.validate(), "");
        EXPECT_EQ(wideDish.t.world.validate(), "");
        const Petri& a = shortDish.t.world;
        const Petri& b = wideDish.t.world;
        for (std::size_t i = 0; i < a.sites().size(); ++i)
            ASSERT_EQ(a.sites()[i]->owner->tag(), b.sites()[i]->owner->tag()) << "site " << i;
        ASSERT_EQ(a.cells().size(), b.cells().size());
        for (std::size_t k = 0; k < a.cells().size(); ++k) {
            EXPECT_EQ(a.cells()[k]->area(), b.cells()[k]->area());
            EXPECT_EQ(a.cells()[k]->centroid().x, b.cells()[k]->centroid().x);
            EXPECT_EQ(a.cells()[k]->centroid().y, b.cells()[k]->centroid().y);
        }
        EXPECT_EQ(a.boundarySites().placeList(), b.boundarySites().placeList());
    }
}

// Without migration and without a drag target a sweep logs its copies and
// brings the cells up to date at its end; the dish it leaves must be the
// one of a sweep that does so at every copy, down to the order of each
// cell's site list, the boundary set's order and the float sums of the
// centroids. Where migration or a drag reads centroids mid-sweep, the
// sweep must keep the immediate bookkeeping even when asked for the log.
TEST(CopyKernels, SweepsThatBringTheCellsUpToDateAtTheEndOrAtEveryCopyLeaveTheSameDish)
{
    struct Case {
        const char* name;
        std::size_t states;
        bool migration;
        bool drag;
        CopySweep::TagWidth width;
    };
    const Case cases[] = {
        {"two states", 2, false, false, CopySweep::TagWidth::Fastest},
        {"five states", 5, false, false, CopySweep::TagWidth::Fastest},
        {"eight states, histogram", 8, false, false, CopySweep::TagWidth::Fastest},
        {"wide tag table", 3, false, false, CopySweep::TagWidth::Wide},
        {"migration", 3, true, false, CopySweep::TagWidth::Fastest},
        {"drag target", 3, false, true, CopySweep::TagWidth::Fastest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 randomAtEnd(11 + c.states);
        std::mt19937 randomEveryCopy(11 + c.states);
        RandomDish atEnd(c.states, randomAtEnd);
        RandomDish everyCopy(c.states, randomEveryCopy);
        atEnd.sweep.forceCellBookkeeping(CopySweep::CellBookkeeping::AtEnd);
        everyCopy.sweep.forceCellBookkeeping(CopySweep::CellBookkeeping::Immediate);
        CopySweep::Conditions conditions{};
        conditions.temperature = 8.0f;
        for (RandomDish* dish : {&atEnd, &everyCopy}) {
            dish->sweep.forceTagWidth(c.width);
            Petri& world = dish->t.world;
            if (!c.migration)
                for (auto& cell : world.cells())
                    cell->setDesiredVector({});
            if (c.drag)
                world.cells()[1]->setDragged(true);
        }
        const std::uint64_t seed = randomGenerator().stateValue();
        std::uint64_t afterEnd = 0;
        for (RandomDish* dish : {&atEnd, &everyCopy}) {
            randomGenerator().setState(seed);
            conditions.dragTarget = c.drag ? &dish->t.world.siteAt(5, 40) : nullptr;
            for (int sweep = 0; sweep < 6; ++sweep)
                dish->sweep.run(conditions);
            if (dish == &atEnd)
                afterEnd = randomGenerator().stateValue();
        }
        EXPECT_EQ(randomGenerator().stateValue(), afterEnd);
        EXPECT_GT(atEnd.sweep.copyAttempts(), 300u);
        const Petri& a = atEnd.t.world;
        const Petri& b = everyCopy.t.world;
        EXPECT_EQ(a.validate(), "");
        EXPECT_EQ(b.validate(), "");
        for (std::size_t i = 0; i < a.sites().size(); ++i) {
            const Site& x = *a.sites()[i];
            const Site& y = *b.sites()[i];
            ASSERT_EQ(x.owner->tag(), y.owner->tag()) << "site " << i;
            ASSERT_EQ(a.onBoundary(x), b.onBoundary(y)) << "site " << i;
            ASSERT_EQ(x.ownerSlot, y.ownerSlot) << "site " << i;
        }
        ASSERT_EQ(a.cells().size(), b.cells().size());
        const auto indexOf = [](const Petri& world, const Site* site) { return site - world.sites().front(); };
        for (std::size_t k = 0; k < a.cells().size(); ++k) {
            const Cell& x = *a.cells()[k];
            const Cell& y = *b.cells()[k];
            EXPECT_EQ(x.area(), y.area());
            EXPECT_EQ(x.centroid().x, y.centroid().x);
            EXPECT_EQ(x.centroid().y, y.centroid().y);
            EXPECT_EQ(x.centreSite() == nullptr, y.centreSite() == nullptr);
            if (x.centreSite() != nullptr && y.centreSite() != nullptr) {
                EXPECT_EQ(indexOf(a, x.centreSite()), indexOf(b, y.centreSite()));
            }
            ASSERT_EQ(x.ownedSites().size(), y.ownedSites().size());
            for (std::size_t i = 0; i < x.ownedSites().size(); ++i)
                ASSERT_EQ(indexOf(a, x.ownedSites()[i]), indexOf(b, y.ownedSites()[i])) << "cell " << k;
        }
        EXPECT_EQ(a.boundarySites().placeList(), b.boundarySites().placeList());
        EXPECT_EQ(a.ownerTags(), b.ownerTags());
        EXPECT_EQ(a.latticeChanged(), b.latticeChanged());
    }
}

// A copy step that sweeps several parts of the lattice after one
// preparePlaces (as a strip sweep's thread does) must give each part the
// prepared areas plus that part's own copies only. Two equal dishes sweep
// the same first part; the second part, over the same cells, is then swept
// by the step that swept the first on one dish and by a second step,
// prepared alike, on the other. Both must make the same copies with the
// same draws.
TEST(CopyKernels, EachPartSweptAfterOnePreparationSeesThePreparedAreas)
{
    std::mt19937 randomOnce(5);
    std::mt19937 randomTwice(5);
    RandomDish once(3, randomOnce);
    RandomDish twice(3, randomTwice);
    CopySweep fresh(twice.t.world, twice.rules);
    fresh.setStateCount(3);
    CopySweep::Conditions conditions{};
    conditions.temperature = 8.0f;
    struct Outcome {
        std::vector<std::uint32_t> copies;
        std::uint64_t draws = 0;
    };
    const auto sweepPart = [](CopySweep& sweep, Petri& world, std::uint64_t seed) {
        const std::vector<std::int32_t>& members = world.boundarySites().placeList();
        std::vector<std::uint32_t> places(members.begin(), members.end());
        RandomGenerator draws(static_cast<std::uint32_t>(seed));
        CopySweep::ChangeLog log;
        sweep.sweepPlaces(places, draws, log);
        Outcome outcome;
        for (const CopySweep::ChangeLog::Transfer& copy : log.transfers)
            outcome.copies.insert(outcome.copies.end(), {static_cast<std::uint32_t>(copy.site - world.sites().front()),
                                                         copy.fromTag, copy.toTag});
        outcome.draws = draws.stateValue();
        return outcome;
    };
    Outcome second[2];
    for (RandomDish* dish : {&once, &twice}) {
        Petri& world = dish->t.world;
        for (auto& cell : world.cells())
            cell->setDesiredVector({});
        dish->sweep.preparePlaces(conditions);
        EXPECT_GT(sweepPart(dish->sweep, world, 17).copies.size(), 3u * 20u);
    }
    second[0] = sweepPart(once.sweep, once.t.world, 23);
    fresh.preparePlaces(conditions);
    second[1] = sweepPart(fresh, twice.t.world, 23);
    EXPECT_GT(second[0].copies.size(), 3u * 5u);
    EXPECT_EQ(second[0].copies, second[1].copies);
    EXPECT_EQ(second[0].draws, second[1].draws);
    EXPECT_EQ(once.t.world.ownerTags(), twice.t.world.ownerTags());
}

// The reference itself on a case worked out by hand, with adhesions of
// different orders of magnitude so that each kind of bond shows.
TEST(CopyKernels, ReferenceCountsEachNeighbourOnce)
{
    PetriTestWorld t(40);
    Petri& world = t.world;
    RuleSet rules;
    // States 0 (the medium) and 1.
    rules.adhesionMatrix = {{1.0f, 10.0f}, {100.0f, 1000.0f}};
    rules.selfAdhesion = {0.0f, 10000.0f};
    CopySweep sweep(world, rules);
    sweep.setStateCount(2);
    Cell& row = world.createCell(3.0f, 1, world.cells());
    for (int c = 20; c < 23; ++c)
        world.transferSite(world.siteAt(c, 20), row);
    row.variables()[BULK_MODULUS] = 0.0f;
    Site& site = world.siteAt(22, 20);
    // Before: the owner (state 1) bonds twice with itself (the two sites to
    // the west, at distance one and two) and 18 times with the medium.
    // After: the medium bonds 2 times with state 1 and 18 times with itself.
    const float before = 2 * 10000.0f + 18 * 100.0f;
    const float after = 2 * 10.0f + 18 * 1.0f;
    EXPECT_EQ(sweep.referenceEnergyChange(site, world.medium()), after - before);
    EXPECT_EQ(sweep.energyChange(site, world.medium(), CopySweep::Conditions{}), after - before);
}

} // namespace
