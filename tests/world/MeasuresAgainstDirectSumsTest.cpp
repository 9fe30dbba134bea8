/*
 * Recomputes every measure that DishMeasurer reports straight from site ownership and checks that
 * the two agree. The fixture seeds the generator, places a 5 x 5 grid and runs 40 steps. The test
 * then measures once and takes a DirectMeasures snapshot, runs 30 more steps, and measures and
 * snapshots again. Each figure is compared through expectSame at a relative tolerance of 1e-9.
 * DirectMeasures gathers owners, site lists, centroids and contacts, and the free helpers supply
 * level crossings, means, deviations and connected components.
 */
#include "world/DishMeasurer.h"

#include "lattice/RandomGenerator.h"
#include "world/CellSorterGrid.h"
#include "world/Dish.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <set>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

// Moves a displacement to its nearest periodic image in [-side/2, side/2): with side 48, d = 40
// gives floor(1.33) = 1 and returns -8, and d = 24 gives -24.
double wrapped(double d, double side)
{
    return d - side * std::floor(d / side + 0.5);
}

// The measures again, straight from the definitions: site by site, sums over
// every displacement and every wave vector, no transforms and none of the
// measurer's tables.
struct DirectMeasures {
    int width;
    int height;
    std::vector<const Cell*> owner; // null for the medium
    std::vector<const Cell*> cells;
    // Each cell's sites in row-major scan order; the first entry is the reference point for the
    // centroid.
    std::map<const Cell*, std::vector<std::pair<int, int>>> sites;
    std::map<const Cell*, std::pair<double, double>> centroid;
    // Distinct cells that share at least one unit edge; the medium is never entered here.
    std::map<const Cell*, std::set<const Cell*>> touching;
    // Unit edges a cell shares with any other owner, the medium included.
    std::map<const Cell*, int> perimeter;
    // Keyed with the lower pointer first, so each unordered pair of cells has one entry.
    std::map<std::pair<const Cell*, const Cell*>, int> edges;
    std::map<const Cell*, int> mediumEdges;

    explicit DirectMeasures(const Petri& world) : width(world.width()), height(world.height())
    {
        for (const auto& cell : world.cells())
            cells.push_back(cell.get());
        // The row-major fill makes owner's index col + row * width, which at() relies on.
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col) {
                const Cell* o = world.siteAt(col, row).owner;
                owner.push_back(o == &world.medium() ? nullptr : o);
                if (o != &world.medium())
                    sites[o].push_back({col, row});
            }
        }
        // Every cell is assumed to own at least one site, since list[0] is read.
        for (const Cell* cell : cells) {
            const auto& list = sites[cell];
            const double refX = list[0].first + 0.5;
            const double refY = list[0].second + 0.5;
            double sx = 0.0;
            double sy = 0.0;
            // Offsets from the first site are wrapped before averaging, so a cell across the seam
            // averages correctly: on width 48, sites at columns 47 and 0 have centres 47.5 and
            // 0.5, the wrapped offsets are 0 and 1, and the mean 48 folds to 0.
            for (const auto& [c, r] : list) {
                sx += wrapped(c + 0.5 - refX, width);
                sy += wrapped(r + 0.5 - refY, height);
            }
            // fmod keeps the sign of a negative mean, so the next line shifts such values back
            // into [0, side).
            double x = std::fmod(refX + sx / list.size(), width);
            double y = std::fmod(refY + sy / list.size(), height);
            centroid[cell] = {x < 0 ? x + width : x, y < 0 ? y + height : y};
        }
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col) {
                const Cell* a = at(col, row);
                // Only the east and south neighbours are looked at, with wrap, so each unit edge
                // of the torus is visited exactly once.
                for (const auto& [c, r] : {std::pair<int, int>{(col + 1) % width, row}, {col, (row + 1) % height}}) {
                    const Cell* b = at(c, r);
                    if (a == b)
                        continue;
                    if (a)
                        ++perimeter[a];
                    if (b)
                        ++perimeter[b];
                    // An edge with the medium counts toward the cell's perimeter and mediumEdges
                    // but adds no contact.
                    if (!a || !b) {
                        ++mediumEdges[a ? a : b];
                        continue;
                    }
                    touching[a].insert(b);
                    touching[b].insert(a);
                    ++edges[{std::min(a, b), std::max(a, b)}];
                }
            }
        }
    }

    // Returns null for a medium site.
    const Cell* at(int col, int row) const { return owner[static_cast<std::size_t>(col + row * width)]; }
};

// Walks the bins, skipping empty ones, and interpolates linearly between the last defined bin and
// the first one at or below level. For g = {1, 0.5, -0.5} and level 0 it returns 1 + 0.5 / 1.0 =
// 1.5. g[0] must hold a value. If level is never reached the result is empty.
std::optional<double> crossing(const std::vector<std::optional<double>>& g, double level)
{
    int last = 0;
    for (int b = 1; b < static_cast<int>(g.size()); ++b) {
        if (!g[static_cast<std::size_t>(b)])
            continue;
        const double before = *g[static_cast<std::size_t>(last)];
        const double now = *g[static_cast<std::size_t>(b)];
        if (now <= level)
            return last + (before - level) / (before - now) * (b - last);
        last = b;
    }
    return std::nullopt;
}

void expectSame(const std::optional<double>& measured, const std::optional<double>& direct, const char* what)
{
    // Presence must match first; ASSERT inside a void helper leaves only this helper, not the
    // test.
    ASSERT_EQ(measured.has_value(), direct.has_value()) << what;
    if (direct)
        EXPECT_NEAR(*measured, *direct, 1e-9 * std::max(1.0, std::abs(*direct))) << what;
}

std::optional<double> meanOf(const std::vector<double>& values)
{
    if (values.empty())
        return std::nullopt;
    double sum = 0.0;
    for (const double v : values)
        sum += v;
    return sum / values.size();
}

// Population deviation: divides by the count, not by the count minus one.
std::optional<double> sdOf(const std::vector<double>& values)
{
    const auto mean = meanOf(values);
    if (!mean)
        return std::nullopt;
    double sum = 0.0;
    for (const double v : values)
        sum += (v - *mean) * (v - *mean);
    return std::sqrt(sum / values.size());
}

// Component sizes of `members` under `joined`, by breadth-first search.
std::vector<int> components(const std::vector<const Cell*>& members,
                            const std::function<std::vector<const Cell*>(const Cell*)>& joined)
{
    // left holds the members not yet reached. Each member still in it starts a new search, and the
    // queue grows while it is read by index. A neighbour seen twice is skipped because erase then
    // returns 0.
    std::set<const Cell*> left(members.begin(), members.end());
    std::vector<int> sizes;
    for (const Cell* start : members) {
        if (!left.count(start))
            continue;
        std::vector<const Cell*> queue{start};
        left.erase(start);
        for (std::size_t i = 0; i < queue.size(); ++i)
            for (const Cell* next : joined(queue[i]))
                if (left.erase(next))
                    queue.push_back(next);
        sizes.push_back(static_cast<int>(queue.size()));
    }
    return sizes;
}

class MeasuresOfARealDish : public testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed makes the dish, and so every expected value, repeat from run to run.
        randomGenerator().seed(2024);
        ASSERT_EQ(placeNewGrid(dish.world(), 5, 5).size(), 25u);
        run(40);
    }

    void run(int iterations)
    {
        std::ostringstream debug;
        for (int i = 0; i < iterations; ++i) {
            dish.step(debug);
            // Cleared each step so the debug text does not pile up over the run.
            debug.str("");
        }
    }

    Dish dish{48, 44, &std::cout};
};

TEST_F(MeasuresOfARealDish, AgreeWithAStraightforwardComputationOfEveryMeasure)
{
    DishMeasurer measurer(dish.world().width(), dish.world().height(), {});
    const MeasureSet first = measurer.measure(dish.world());
    // Taken at the same moment as first, so the motion figures below span the same 30 steps on
    // both sides.
    const DirectMeasures start(dish.world());
    run(30);
    const MeasureSet set = measurer.measure(dish.world());
    const DirectMeasures d(dish.world());
    const int blue = dish.world().blueState();
    const int yellow = dish.world().yellowState();
    ASSERT_GT(d.cells.size(), 10u);

    // 1-2: heterotypic share, sorting index, segregation index.
    long long between = 0;
    long long hetero = 0;
    for (const auto& [pair, count] : d.edges) {
        between += count;
        hetero += pair.first->state() != pair.second->state() ? count : 0;
    }
    std::map<int, long long> perState;
    for (const Cell* cell : d.cells)
        ++perState[cell->state()];
    const double n = static_cast<double>(d.cells.size());
    double same = 0.0;
    for (const auto& [state, count] : perState)
        same += static_cast<double>(count) * (count - 1);
    // Share of cell-cell unit edges joining different states; a run with no such edge at all would
    // divide by zero.
    const double h = static_cast<double>(hetero) / between;
    expectSame(set.heterotypicShare, h, "heterotypic share");
    // Compares h with the heterotypic share random pairing would give, 1 - same / (n(n-1)): with
    // 10 cells split 5 and 5, same = 40 and the expected share is 50 / 90, so h = 0.278 gives 0.5.
    expectSame(set.sortingIndex, 1.0 - h / (1.0 - same / (n * (n - 1))), "sorting index");
    std::vector<double> gammas;
    // Counts distinct neighbouring cells, not edges; cells that touch no other cell are left out
    // of the mean.
    for (const Cell* cell : d.cells) {
        const auto found = d.touching.find(cell);
        if (found == d.touching.end() || found->second.empty())
            continue;
        int other = 0;
        for (const Cell* next : found->second)
            other += next->state() != cell->state();
        gammas.push_back(static_cast<double>(other) / found->second.size());
    }
    expectSame(set.segregationIndex, meanOf(gammas), "segregation index");

    // 3-4: boundary lengths and the interface length scale.
    std::map<std::pair<int, int>, long long> boundary;
    for (const auto& [pair, count] : d.edges)
        boundary[{std::min(pair.first->state(), pair.second->state()),
                  std::max(pair.first->state(), pair.second->state())}] += count;
    // An edge with the medium is filed under (state, 0), the medium being state 0.
    for (const auto& [cell, count] : d.mediumEdges)
        boundary[{cell->state(), 0}] += count;
    // Only the pairs the measurer lists are checked; a pair missing from the direct map reads as
    // 0.
    for (const auto& [pair, count] : set.boundaryLength)
        EXPECT_EQ(count, boundary[pair]) << pair.first << "|" << pair.second;
    ASSERT_EQ(set.contrastA, std::min(blue, yellow));
    ASSERT_EQ(set.contrastB, std::max(blue, yellow));
    // Sums the sites of all cells, not only the two contrast states, and divides by the
    // Blue-Yellow boundary length.
    long long pairSites = 0;
    for (const Cell* cell : d.cells)
        pairSites += static_cast<long long>(d.sites.at(cell).size());
    expectSame(set.interfaceLengthScale, static_cast<double>(pairSites) / boundary[{std::min(blue, yellow), std::max(blue, yellow)}],
               "interface length scale");

    // 5: correlation by direct sums over every displacement.
    const int w = d.width;
    const int hh = d.height;
    std::vector<int> phi(static_cast<std::size_t>(w * hh), 0);
    for (int i = 0; i < w * hh; ++i) {
        const Cell* o = d.owner[static_cast<std::size_t>(i)];
        // +1 for contrastA, -1 for contrastB, and 0 for the medium and any other state, which is
        // also the mask.
        phi[static_cast<std::size_t>(i)] = !o ? 0 : o->state() == set.contrastA ? 1 : o->state() == set.contrastB ? -1 : 0;
    }
    double maskSum = 0.0;
    double fieldSum = 0.0;
    for (const int v : phi) {
        maskSum += v != 0;
        fieldSum += v;
    }
    const double mu = fieldSum / maskSum;
    const int bins = std::min(w, hh) / 2;
    std::vector<double> num(static_cast<std::size_t>(bins) + 1, 0.0);
    std::vector<double> den(static_cast<std::size_t>(bins) + 1, 0.0);
    for (int ry = 0; ry < hh; ++ry) {
        for (int rx = 0; rx < w; ++rx) {
            const double dx = wrapped(rx, w);
            const double dy = wrapped(ry, hh);
            // The bin is the wrapped distance rounded to the nearest integer; displacements beyond
            // half the shorter side are dropped. The double loop over every displacement and every
            // site is the direct sum.
            const int b = static_cast<int>(std::floor(std::sqrt(dx * dx + dy * dy) + 0.5));
            if (b > bins)
                continue;
            for (int y = 0; y < hh; ++y) {
                for (int x = 0; x < w; ++x) {
                    const int p = phi[static_cast<std::size_t>(x + y * w)];
                    const int q = phi[static_cast<std::size_t>((x + rx) % w + ((y + ry) % hh) * w)];
                    num[static_cast<std::size_t>(b)] += p * q;
                    den[static_cast<std::size_t>(b)] += (p != 0) * (q != 0);
                }
            }
        }
    }
    std::vector<std::optional<double>> g(static_cast<std::size_t>(bins) + 1);
    for (int b = 0; b <= bins; ++b)
        if (den[static_cast<std::size_t>(b)] > 0)
            g[static_cast<std::size_t>(b)] =
                (num[static_cast<std::size_t>(b)] / den[static_cast<std::size_t>(b)] - mu * mu) / (1.0 - mu * mu);
    ASSERT_EQ(set.correlation.g.size(), g.size());
    for (std::size_t b = 0; b < g.size(); ++b)
        expectSame(set.correlation.g[b], g[b], "g_b");
    expectSame(set.correlation.xiE, crossing(g, 1.0 / std::exp(1.0)), "xi_e");
    expectSame(set.correlation.xi0, crossing(g, 0.0), "xi_0");
    double weighted = 0.0;
    double total = 0.0;
    // Wave numbers run from -side/2 to side - side/2 - 1, covering one full period; k = 0 and |k|
    // > pi are left out.
    for (int ny = -hh / 2; ny < hh - hh / 2; ++ny) {
        for (int nx = -w / 2; nx < w - w / 2; ++nx) {
            const double kx = 2.0 * pi * nx / w;
            const double ky = 2.0 * pi * ny / hh;
            const double k = std::sqrt(kx * kx + ky * ky);
            if (k == 0.0 || k > pi)
                continue;
            std::complex<double> sum = 0.0;
            for (int y = 0; y < hh; ++y)
                for (int x = 0; x < w; ++x) {
                    const int p = phi[static_cast<std::size_t>(x + y * w)];
                    if (p != 0)
                        sum += (p - mu) * std::polar(1.0, -(kx * x + ky * y));
                }
            // Mean |k| weighted by the power of the masked, mean-removed field; the structure
            // length is 2 pi over that mean.
            weighted += k * std::norm(sum);
            total += std::norm(sum);
        }
    }
    expectSame(set.correlation.structureLength, 2.0 * pi / (weighted / total), "structure length");

    // 6-7: clusters, aggregates, medium holes.
    for (const auto& [state, figures] : set.clusters) {
        std::vector<const Cell*> members;
        for (const Cell* cell : d.cells)
            if (cell->state() == state)
                members.push_back(cell);
        // Same-state clusters: two cells join only when they touch and both have this state.
        const auto sizes = components(members, [&](const Cell* c) {
            std::vector<const Cell*> next;
            if (d.touching.count(c))
                for (const Cell* o : d.touching.at(c))
                    if (o->state() == state)
                        next.push_back(o);
            return next;
        });
        EXPECT_EQ(figures.count, static_cast<int>(sizes.size()));
        EXPECT_EQ(figures.largest, sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end()));
        double s1 = 0.0;
        double s2 = 0.0;
        for (const int s : sizes) {
            s1 += s;
            s2 += static_cast<double>(s) * s;
        }
        expectSame(figures.meanSize, sizes.empty() ? std::nullopt : std::optional<double>(s1 / sizes.size()),
                   "mean cluster size");
        // Size-weighted mean: the sum of squared sizes over the sum of sizes.
        expectSame(figures.weightedMeanSize, s1 == 0 ? std::nullopt : std::optional<double>(s2 / s1),
                   "weighted mean cluster size");
    }
    const auto aggregates = components(d.cells, [&](const Cell* c) {
        return d.touching.count(c) ? std::vector<const Cell*>(d.touching.at(c).begin(), d.touching.at(c).end())
                                   : std::vector<const Cell*>{};
    });
    EXPECT_EQ(set.aggregateCount, static_cast<int>(aggregates.size()));
    // max_element is dereferenced safely because the earlier ASSERT keeps more than ten cells.
    expectSame(set.aggregateLargestShare, *std::max_element(aggregates.begin(), aggregates.end()) / n,
               "largest aggregate share");
    // Flood fill of medium sites over the four direct neighbours with wrap; pieceOf keeps each
    // site's piece for the neighbour section below.
    std::vector<int> pieceOf(static_cast<std::size_t>(w * hh), -1);
    std::vector<int> pieces;
    for (int s = 0; s < w * hh; ++s) {
        if (d.owner[static_cast<std::size_t>(s)] || pieceOf[static_cast<std::size_t>(s)] >= 0)
            continue;
        std::vector<int> queue{s};
        pieceOf[static_cast<std::size_t>(s)] = static_cast<int>(pieces.size());
        for (std::size_t i = 0; i < queue.size(); ++i) {
            const int x = queue[i] % w;
            const int y = queue[i] / w;
            for (const int next : {(x + 1) % w + y * w, (x + w - 1) % w + y * w, x + ((y + 1) % hh) * w,
                                   x + ((y + hh - 1) % hh) * w}) {
                if (!d.owner[static_cast<std::size_t>(next)] && pieceOf[static_cast<std::size_t>(next)] < 0) {
                    pieceOf[static_cast<std::size_t>(next)] = static_cast<int>(pieces.size());
                    queue.push_back(next);
                }
            }
        }
        pieces.push_back(static_cast<int>(queue.size()));
    }
    // The largest medium piece is taken as open medium, and every other piece counts as a hole; on
    // a tie, max_element picks the first piece.
    const int open = static_cast<int>(std::max_element(pieces.begin(), pieces.end()) - pieces.begin());
    EXPECT_EQ(set.holeCount, static_cast<int>(pieces.size()) - 1);
    long long holeSites = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (static_cast<int>(i) != open)
            holeSites += pieces[i];
    EXPECT_EQ(set.holeSites, holeSites);

    // 8: motion between the two reports.
    std::vector<double> squares;
    double meanX = 0.0;
    double meanY = 0.0;
    std::vector<std::pair<double, double>> steps;
    for (const Cell* cell : d.cells) {
        // Only cells present in both snapshots count, so cells born in between are left out.
        if (!start.centroid.count(cell))
            continue;
        // Wrapped, so a cell crossing the seam counts its short displacement rather than nearly a
        // whole side.
        const double dx = wrapped(d.centroid.at(cell).first - start.centroid.at(cell).first, w);
        const double dy = wrapped(d.centroid.at(cell).second - start.centroid.at(cell).second, hh);
        squares.push_back(dx * dx + dy * dy);
        steps.push_back({dx, dy});
        meanX += dx;
        meanY += dy;
    }
    meanX /= steps.size();
    meanY /= steps.size();
    std::vector<double> corrected;
    for (const auto& [dx, dy] : steps)
        corrected.push_back((dx - meanX) * (dx - meanX) + (dy - meanY) * (dy - meanY));
    EXPECT_EQ(set.msd.referenceIteration, first.iteration);
    expectSame(set.msd.all, meanOf(squares), "msd");
    expectSame(set.msd.driftCorrected, meanOf(corrected), "drift-corrected msd");
    EXPECT_GT(*set.msd.all, 0.0);

    // 9: shape.
    std::vector<double> areas, perimeters, circularities, shapeIndices, aspects;
    for (const Cell* cell : d.cells) {
        const auto& list = d.sites.at(cell);
        const double a = static_cast<double>(list.size());
        const double p = d.perimeter.at(cell);
        areas.push_back(a);
        perimeters.push_back(p);
        // Circularity is 4 pi A / P squared, which is 1 for a disk; a 4 x 4 block gives 4 pi 16 /
        // 256 = 0.785.
        circularities.push_back(4 * pi * a / (p * p));
        shapeIndices.push_back(p / std::sqrt(a));
        double ixx = 0, iyy = 0, ixy = 0;
        for (const auto& [c, r] : list) {
            const double dx = wrapped(c + 0.5 - d.centroid.at(cell).first, w);
            const double dy = wrapped(r + 0.5 - d.centroid.at(cell).second, hh);
            ixx += dx * dx;
            iyy += dy * dy;
            ixy += dx * dy;
        }
        // Eigenvalues of the 2 x 2 second-moment tensor about the centroid; their square-root
        // ratio is the aspect.
        const double tr = ixx + iyy;
        const double disc = std::sqrt((ixx - iyy) * (ixx - iyy) + 4 * ixy * ixy);
        const double l1 = (tr + disc) / 2;
        const double l2 = (tr - disc) / 2;
        // Skips cells whose smaller moment is next to zero, such as a one-site-wide strip where
        // iyy is 0.
        if (l2 > 1e-9 * l1)
            aspects.push_back(std::sqrt(l1 / l2));
    }
    expectSame(set.shape.areaMean, meanOf(areas), "area mean");
    expectSame(set.shape.areaSd, sdOf(areas), "area sd");
    expectSame(set.shape.perimeterMean, meanOf(perimeters), "perimeter mean");
    expectSame(set.shape.circularityMean, meanOf(circularities), "circularity mean");
    expectSame(set.shape.shapeIndexMean, meanOf(shapeIndices), "shape index mean");
    expectSame(set.shape.aspectMean, meanOf(aspects), "aspect mean");

    // 10: neighbours.
    std::vector<double> all, bulk, interior;
    std::array<int, 13> histogram{};
    std::array<int, 13> bulkHistogram{};
    for (const Cell* cell : d.cells) {
        const int count = d.touching.count(cell) ? static_cast<int>(d.touching.at(cell).size()) : 0;
        // touchesOpen marks contact with the open medium piece; touchesMedium marks contact with
        // any medium, holes included.
        bool touchesOpen = false;
        bool touchesMedium = false;
        for (const auto& [c, r] : d.sites.at(cell)) {
            for (const auto& [x, y] : {std::pair<int, int>{(c + 1) % w, r}, {(c + w - 1) % w, r}, {c, (r + 1) % hh},
                                       {c, (r + hh - 1) % hh}}) {
                if (d.at(x, y))
                    continue;
                touchesMedium = true;
                touchesOpen = touchesOpen || pieceOf[static_cast<std::size_t>(x + y * w)] == open;
            }
        }
        all.push_back(count);
        // Neighbour counts above 12 go into the last bin.
        ++histogram[static_cast<std::size_t>(std::min(count, 12))];
        // Bulk cells may still border holes; interior cells border no medium at all.
        if (!touchesOpen) {
            bulk.push_back(count);
            ++bulkHistogram[static_cast<std::size_t>(std::min(count, 12))];
        }
        if (!touchesMedium)
            interior.push_back(count);
    }
    expectSame(set.neighbours.mean, meanOf(all), "neighbours mean");
    expectSame(set.neighbours.sd, sdOf(all), "neighbours sd");
    expectSame(set.neighbours.bulkMean, meanOf(bulk), "bulk neighbours mean");
    expectSame(set.neighbours.interiorMean, meanOf(interior), "interior neighbours mean");
    expectSame(set.neighbours.interiorSd, sdOf(interior), "interior neighbours sd");
    for (std::size_t i = 0; i < histogram.size(); ++i) {
        EXPECT_EQ(set.neighbours.histogram[i], histogram[i]) << i;
        EXPECT_EQ(set.neighbours.bulkHistogram[i], bulkHistogram[i]) << i;
    }
}

} // namespace
