#include "tests/world/PetriTestWorld.h"

#include "world/CellSorterGrid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <utility>

// The largest world the tools build, crowded: 2048 x 2048 sites and a
// Blue/Yellow grid of 200 x 200 = 40,000 cells, run for a few iterations.
// Ids, tags, areas, membrane counts and the boundary set must all still
// add up at this size.
TEST(LargeLattice, FortyThousandCellsOnTheLargestLatticeKeepTheirBooks)
{
    constexpr int side = 2048;
    PetriTestWorld test(side, side);
    Petri& world = test.world;
    ASSERT_EQ(placeNewGrid(world, 200, 200).size(), 40000u);
    std::ostringstream debug;
    for (int i = 0; i < 3; ++i)
        world.iterate(debug);
    ASSERT_EQ(world.cells().size(), 40000u);

    EXPECT_EQ(world.validate(), "");

    // Areas: each cell's area is the count of its sites, checked by
    // validate; together they are every site the medium does not own. (The
    // medium's own area is no count of sites and is not looked at.)
    std::int64_t cellArea = 0;
    std::set<int> ids;
    std::set<std::uint32_t> tags;
    for (const auto& cell : world.cells()) {
        cellArea += static_cast<std::int64_t>(cell->area());
        ids.insert(cell->id());
        tags.insert(cell->tag());
    }
    std::int64_t ownedByCells = 0;
    for (const Site* site : world.sites())
        ownedByCells += site->owner != &world.medium();
    EXPECT_EQ(cellArea, ownedByCells);
    EXPECT_EQ(ids.size(), 40000u) << "cell ids repeat";
    EXPECT_EQ(tags.size(), 40000u) << "cell tags repeat";

    // Membranes between cells, counted from both sides, agree unit for
    // unit; the placement's overlaps have been worked through by the copy
    // sweeps. The totals per cell pair also match a count of unit edges
    // straight from the sites.
    std::map<std::pair<const Cell*, const Cell*>, int> units;
    for (const auto& cell : world.cells())
        for (const MembraneEntry& entry : cell->refreshedMembranes().entries)
            units[{cell.get(), entry.other}] += entry.count;
    std::map<std::pair<const Cell*, const Cell*>, int> counted;
    for (const Site* site : world.sites())
        for (std::size_t d = 0; d < Site::directCount; ++d)
            if (world.neighbours(*site)[d]->owner != site->owner && site->owner != &world.medium())
                ++counted[{site->owner, world.neighbours(*site)[d]->owner}];
    int asymmetric = 0;
    for (const auto& [pair, count] : units)
        if (pair.second != &world.medium() && units[{pair.second, pair.first}] != count)
            ++asymmetric;
    EXPECT_EQ(asymmetric, 0);
    EXPECT_TRUE(units == counted) << units.size() << " listed pairs, " << counted.size() << " pairs on the lattice";
}
