// Division of a cell along a straight cleavage line through its centroid.
#include "world/Petri.h"

#include "lattice/CellVariables.h"
#include "lattice/RandomGenerator.h"
#include "world/FrameMath.h"


#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int minimumDivisionArea = 15;

// Variables the daughter takes over from her mother.
constexpr CellVariable inheritedVariables[] = {
    CURRENT_STATE, ENTERING_STATE_FLAG, STATE_TO_CHANGE_INTO, MITOSIS_FLAG, FIELD_ACTIVE_FLAG,
    RED, GREEN, BLUE, BULK_MODULUS, TYPICAL_AREA,
};

Vec2 randomDirection()
{
    // y is drawn before x.
    const float y = randomGenerator().signedUnit();
    const float x = randomGenerator().signedUnit();
    return Vec2(x, y);
}

bool ownsNeighbours(const Lattice& lattice, const Cell& cell, const Site& site, int slots)
{
    const NeighbourLinks around = lattice.neighbours(site);
    for (int slot = 0; slot < slots; ++slot)
        if (around[static_cast<std::size_t>(slot)]->owner != &cell)
            return false;
    return true;
}

bool contains(const std::vector<Site*>& sites, const Site* site)
{
    return std::find(sites.begin(), sites.end(), site) != sites.end();
}

// The cleavage vector: the chosen vector variable turned by its offset, or
// a random direction; always of unit length.
Vec2 cleavageVectorOf(const Cell& mother)
{
    Vec2 v;
    const int index = mother.cleavageVector();
    if (index == -1 || index < 0 || static_cast<std::size_t>(index) >= mother.vectors().size()) {
        v = randomDirection();
    } else {
        const VectorValue& chosen = mother.vectors()[static_cast<std::size_t>(index)];
        v = rotated(Vec2(chosen.x, chosen.y), chosen.offset_angle);
    }
    if (v.isZero())
        v = randomDirection();
    return normalised(v);
}

// Sites on the straight line through the centroid along v, out to the
// boundary on both sides. Its consecutive sites touch at least diagonally,
// which is enough to stop a flood through direct neighbours.
std::vector<Site*> cleavageLineOf(Lattice& lattice, const Cell& mother, Vec2 v)
{
    const Vec2 z = mother.centroid();
    const auto siteOn = [&](float t) -> Site& {
        const int col = static_cast<int>(z.x + t * v.x);
        const int row = static_cast<int>(z.y + t * v.y);
        return lattice.siteAt(((col % lattice.width()) + lattice.width()) % lattice.width(),
                              ((row % lattice.height()) + lattice.height()) % lattice.height());
    };
    std::vector<Site*> line{&siteOn(0.0f)};
    // A cell that wraps all the way round the torus has no boundary along
    // the line; once the line has crossed the lattice it has met every site
    // it ever will.
    const int limit = lattice.width() + lattice.height();
    for (const float direction : {1.0f, -1.0f}) {
        for (int step = 1; step <= limit; ++step) {
            Site& q = siteOn(direction * static_cast<float>(step));
            if (q.owner != &mother)
                break;
            line.push_back(&q);
            if (!ownsNeighbours(lattice, mother, q, Site::directCount))
                break;
        }
    }
    return line;
}

// Does the site lie counter-clockwise of v, as seen on the screen?
bool counterClockwiseOf(const Lattice& lattice, Vec2 z, Vec2 v, const Site& site)
{
    const Vec2 d = lattice.offsetToSite(z, site);
    return d.x * v.y - d.y * v.x > 0.0f;
}

// The mother's sites reachable from the seed through direct neighbours
// without crossing the line, in the order they were reached. `reached`
// holds a mark per site, all clear on entry and again on return: only the
// sites marked here are cleared, so the flood costs what the region costs.
std::vector<Site*> seedRegionOf(const Lattice& lattice, const Cell& mother, Site* seed, const std::vector<Site*>& line,
                                std::vector<std::uint8_t>& reached)
{
    const auto indexOf = [&](const Site* site) {
        return static_cast<std::size_t>(site->col) + static_cast<std::size_t>(site->row) * static_cast<std::size_t>(lattice.width());
    };
    for (const Site* site : line)
        reached[indexOf(site)] = 1;
    std::vector<Site*> region{seed};
    reached[indexOf(seed)] = 1;
    for (std::size_t next = 0; next < region.size(); ++next) {
        for (int slot = 0; slot < Site::directCount; ++slot) {
            Site* neighbour = lattice.neighbours(*region[next])[static_cast<std::size_t>(slot)];
            if (neighbour->owner != &mother || reached[indexOf(neighbour)])
                continue;
            reached[indexOf(neighbour)] = 1;
            region.push_back(neighbour);
        }
    }
    for (const Site* site : line)
        reached[indexOf(site)] = 0;
    for (const Site* site : region)
        reached[indexOf(site)] = 0;
    return region;
}

// Sites handed over from the inside of the mother keep a clear mark even
// where they now border the other part; mark those that border a stranger.
void repairBoundary(Lattice& lattice, const Cell& owner, const std::vector<Site*>& part)
{
    for (Site* site : part) {
        if (lattice.onBoundary(*site) || ownsNeighbours(lattice, owner, *site, Site::directCount))
            continue;
        lattice.markBoundary(*site);
    }
}

// The report of a division that found no seed beside the centre, for
// whoever reads the world's diagnostics (a person at the console).
void reportMissingSeed(std::ostream& out, const Lattice& lattice, const Cell& mother, Vec2 v,
                       const std::vector<Site*>& line)
{
    out << "Error with found_good_seed\n";
    out << "cleavage vector = " << vectorText(v) << "\n";
    out << "cell center cartesian = " << vectorText(mother.centroid()) << "\n";
    for (int j = 0; j < Site::directCount; ++j) {
        const Site& holder = *lattice.neighbours(*mother.centreSite())[static_cast<std::size_t>(j)];
        out << "J = " << j << "\n";
        out << "holder->row = " << holder.row << "\n";
        out << "holder->col = " << holder.col << "\n";
        out << (contains(line, &holder) ? "In cleavage line\n" : "Not in cleavage_line\n");
        out << "getMitosisCleavageSide(c, cleavage_vector, holder) = "
            << (counterClockwiseOf(lattice, mother.centroid(), v, holder) ? 1 : 0) << "\n";
    }
    out.flush();
}

} // namespace

void Petri::divide(Cell& mother)
{
    // Large enough, and compact around the centre.
    Site* centre = mother.centreSite();
    if (static_cast<int>(mother.variables()[ACTUAL_AREA]) < minimumDivisionArea || centre == nullptr
        || centre->owner != &mother || !ownsNeighbours(*this, mother, *centre, Site::adjacentCount))
        return;

    // Direction and line of the cleavage.
    const Vec2 z = mother.centroid();
    const Vec2 v = cleavageVectorOf(mother);
    const std::vector<Site*> line = cleavageLineOf(*this, mother, v);

    // Seed: the first direct neighbour of the centre off the line.
    Site* seed = nullptr;
    for (int slot = 0; slot < Site::directCount && seed == nullptr; ++slot)
        if (!contains(line, neighbours(*centre)[static_cast<std::size_t>(slot)]))
            seed = neighbours(*centre)[static_cast<std::size_t>(slot)];
    if (seed == nullptr) {
        if (std::ostream* out = diagnostics()) {
            reportMissingSeed(*out, *this, mother, v, line);
        }
        return;
    }

    // The seed's side of the line, and which side the daughter takes.
    const bool seedCounterClockwise = counterClockwiseOf(*this, z, v, *seed);
    // The marks are made once per world, never per division.
    if (divisionMarks.size() != sites().size())
        divisionMarks.assign(sites().size(), 0);
    const std::vector<Site*> region = seedRegionOf(*this, mother, seed, line, divisionMarks);
    const std::vector<Site*> all = sitesOf(mother);
    std::vector<Site*> rest;
    {
        std::vector<Site*> sortedRegion = region;
        std::sort(sortedRegion.begin(), sortedRegion.end());
        for (Site* site : all)
            if (!std::binary_search(sortedRegion.begin(), sortedRegion.end(), site))
                rest.push_back(site);
    }
    const bool daughterTakesRegion = (seedCounterClockwise && mother.daughterSide() == 1)
        || (!seedCounterClockwise && mother.daughterSide() == 0);
    const std::vector<Site*>& motherPart = daughterTakesRegion ? rest : region;
    const std::vector<Site*>& daughterPart = daughterTakesRegion ? region : rest;

    // Re-deal: everything to the medium, then back to the two cells, so
    // that both areas and centroids are computed from scratch.
    for (Site* site : all)
        transferSite(*site, medium());
    for (Site* site : motherPart)
        transferSite(*site, mother);
    Cell& daughter = createCell(100.0f, 1, daughters);
    // The dividing cell goes on under its own id, parent and birth; the
    // new one descends from it.
    daughter.setLineage(mother.id(), iterationCount);
    for (Site* site : daughterPart)
        transferSite(*site, daughter);

    // Inheritance.
    for (const CellVariable variable : inheritedVariables)
        daughter.variables()[variable] = mother.variables()[variable];
    daughter.setPpOrientation(mother.ppOrientation());
    daughter.setPpScale(mother.ppScale());
    daughter.setPpLocation(mother.ppLocation());

    // User variables are shared out in halves.
    for (const std::string& name : ruleSet.userVariableNames) {
        const int index = ruleSet.variableIndex(name);
        if (index < 0)
            continue;
        const std::size_t i = static_cast<std::size_t>(index);
        mother.variables()[i] = mother.variables()[i] * 0.5f;
        daughter.variables()[i] = mother.variables()[i];
    }

    // Both start at their new size.
    mother.variables()[MITOSIS_FLAG] = 0.0f;
    daughter.variables()[MITOSIS_FLAG] = 0.0f;
    mother.variables()[GOAL_AREA] = mother.variables()[ACTUAL_AREA];
    daughter.variables()[GOAL_AREA] = daughter.variables()[ACTUAL_AREA];

    // Daughter state.
    if (mother.variables()[MITOSIS_STATE_TO_CHANGE_INTO] == mother.variables()[CURRENT_STATE])
        daughter.setCustomColour(true);
    else
        daughter.variables()[STATE_TO_CHANGE_INTO] = mother.variables()[MITOSIS_STATE_TO_CHANGE_INTO];

    // Boundary repair, daughter first.
    repairBoundary(*this, daughter, daughterPart);
    repairBoundary(*this, mother, motherPart);
}
