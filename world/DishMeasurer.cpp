/*
 * Turns a world snapshot into a MeasureSet. measure() builds the cell geometry, medium components
 * and contact graph, marks the counted cells (not in the obstruction state, positive area) and
 * counts cells per state. It then runs the helpers below in a fixed order, each filling its own
 * fields of the set. All helpers index places by their position in geometry.places(), the same
 * index the counted flags and the graph use. The motion tracker and the correlation object are
 * members, so their state carries from one report to the next.
 */
#include "world/DishMeasurer.h"

#include "world/CellGeometry.h"
#include "world/ContactClusters.h"
#include "world/ContactGraph.h"
#include "world/MediumComponents.h"
#include "world/Petri.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr double pi = 3.14159265358979323846;

// Mean and population standard deviation; empty for no values.
struct Moments {
    double sum = 0.0;
    double squares = 0.0;
    long long count = 0;

    void add(double value)
    {
        sum += value;
        squares += value * value;
        ++count;
    }
    std::optional<double> mean() const
    {
        return count > 0 ? std::optional<double>(sum / static_cast<double>(count)) : std::nullopt;
    }
    std::optional<double> sd() const
    {
        if (count == 0)
            return std::nullopt;
        const double m = sum / static_cast<double>(count);
        // Variance as mean of squares minus squared mean, clamped at zero so rounding can't give a
        // tiny negative whose root is NaN. Example: values 2 and 4 give 10 - 9 = 1, sd 1.
        return std::sqrt(std::max(0.0, squares / static_cast<double>(count) - m * m));
    }
};

// The cells the sorting, motion, shape and neighbour figures speak of.
std::vector<bool> countedCells(const CellGeometry& geometry, int obstruction)
{
    // One flag per place, in geometry order. measure() passes -1 as obstruction when the world has
    // no obstruction state, so no state is excluded then.
    std::vector<bool> counted;
    for (const CellPlace& place : geometry.places())
        counted.push_back(place.cell->state() != obstruction && place.area > 0);
    return counted;
}

// Fills three figures from counted cells only: the share of contact edges joining different
// states, an index comparing that share with a random mix, and the mean fraction of unlike
// neighbours per cell.
void sortingIndices(MeasureSet& set, const CellGeometry& geometry, const ContactGraph& graph,
                    const std::vector<bool>& counted)
{
    const auto& places = geometry.places();
    long long between = 0;
    long long heterotypic = 0;
    for (const ContactGraph::Pair& pair : graph.pairs()) {
        if (!counted[static_cast<std::size_t>(pair.first)] || !counted[static_cast<std::size_t>(pair.second)])
            continue;
        between += pair.edges;
        if (places[static_cast<std::size_t>(pair.first)].cell->state() !=
            places[static_cast<std::size_t>(pair.second)].cell->state())
            heterotypic += pair.edges;
    }
    // With no counted contact the share stays empty, and so does sortingIndex below.
    if (between > 0)
        set.heterotypicShare = static_cast<double>(heterotypic) / static_cast<double>(between);

    // Heterotypic share expected for a random mix: 1 - sum of a(a-1) / n(n-1) over states from 1
    // except obstruction. Example: 6 and 4 cells give 1 - 42/90 = 0.533; a measured share of 0.2
    // gives index 1 - 0.2/0.533 = 0.625.
    long long n = 0;
    long double samePairs = 0.0L;
    for (std::size_t state = 1; state < set.cellsPerState.size(); ++state) {
        if (static_cast<int>(state) == set.obstructionState)
            continue;
        const long long a = set.cellsPerState[state];
        n += a;
        samePairs += static_cast<long double>(a) * static_cast<long double>(a - 1);
    }
    // Fewer than two cells, or all cells in one state (random is then 0), leave the index empty.
    if (n >= 2) {
        const double random = 1.0 - static_cast<double>(samePairs / (static_cast<long double>(n) * (n - 1)));
        if (random > 0.0 && set.heterotypicShare)
            set.sortingIndex = 1.0 - *set.heterotypicShare / random;
    }

    // Averaged only over cells with at least one counted neighbour.
    Moments gamma;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (!counted[i])
            continue;
        int neighbours = 0;
        int other = 0;
        for (const int j : graph.neighboursOf(static_cast<int>(i))) {
            if (!counted[static_cast<std::size_t>(j)])
                continue;
            ++neighbours;
            other += places[static_cast<std::size_t>(j)].cell->state() != places[i].cell->state();
        }
        if (neighbours > 0)
            gamma.add(static_cast<double>(other) / neighbours);
    }
    set.segregationIndex = gamma.mean();
}

// Sums shared edges per unordered state pair, and per state with the medium under key (state, 0).
// Every cell counts here, obstructions included. All pairs from state 1 are seeded with 0, so
// states without contact still appear in the output.
void boundaryLengths(MeasureSet& set, const CellGeometry& geometry, const ContactGraph& graph)
{
    const int states = static_cast<int>(set.stateNames.size());
    std::map<std::pair<int, int>, long long> edges;
    for (int a = 1; a < states; ++a) {
        for (int b = a; b < states; ++b)
            edges[{a, b}] = 0;
        edges[{a, 0}] = 0;
    }
    const auto& places = geometry.places();
    for (const ContactGraph::Pair& pair : graph.pairs()) {
        int a = places[static_cast<std::size_t>(pair.first)].cell->state();
        int b = places[static_cast<std::size_t>(pair.second)].cell->state();
        // Orders the pair so (2,1) and (1,2) add to one key.
        if (a > b)
            std::swap(a, b);
        edges[{a, b}] += pair.edges;
    }
    for (std::size_t i = 0; i < places.size(); ++i)
        edges[{places[i].cell->state(), 0}] += graph.mediumEdges(static_cast<int>(i));
    // State order, each state's pairs followed by its medium pair.
    for (int a = 1; a < states; ++a) {
        // With states 1 and 2 the list runs (1,1), (1,2), (1,0), (2,2), (2,0).
        for (int b = a; b < states; ++b)
            set.boundaryLength.push_back({{a, b}, edges[{a, b}]});
        set.boundaryLength.push_back({{a, 0}, edges[{a, 0}]});
    }
}

// An explicit pair from the options is taken as given. Otherwise states from 1, obstruction
// excluded, are sorted by cell count; the stable sort keeps the lower state first on ties. The top
// two are stored lower index first. Example: counts 5, 9, 9 for states 1 to 3 sort to 2, 3, 1,
// giving A=2, B=3. With fewer than two candidates the set is left untouched.
void chooseContrast(MeasureSet& set, const std::optional<std::pair<int, int>>& chosen)
{
    if (chosen) {
        set.contrastA = chosen->first;
        set.contrastB = chosen->second;
        return;
    }
    std::vector<int> candidates;
    for (int state = 1; state < static_cast<int>(set.cellsPerState.size()); ++state)
        if (state != set.obstructionState)
            candidates.push_back(state);
    std::stable_sort(candidates.begin(), candidates.end(), [&set](int a, int b) {
        return set.cellsPerState[static_cast<std::size_t>(a)] > set.cellsPerState[static_cast<std::size_t>(b)];
    });
    if (candidates.size() < 2)
        return;
    set.contrastA = std::min(candidates[0], candidates[1]);
    set.contrastB = std::max(candidates[0], candidates[1]);
}

// Sites of both contrast states over the edges they share with each other, so it grows with domain
// size. Example: 400 sites and 50 shared edges give 8. All places count, not only counted ones; no
// shared edge leaves the figure empty.
void interfaceLengthScale(MeasureSet& set, const CellGeometry& geometry, const ContactGraph& graph)
{
    if (set.contrastA < 0)
        return;
    const auto& places = geometry.places();
    const auto inPair = [&set](int state) { return state == set.contrastA || state == set.contrastB; };
    long long sites = 0;
    for (const CellPlace& place : places)
        if (inPair(place.cell->state()))
            sites += place.area;
    long long edges = 0;
    for (const ContactGraph::Pair& pair : graph.pairs()) {
        const int a = places[static_cast<std::size_t>(pair.first)].cell->state();
        const int b = places[static_cast<std::size_t>(pair.second)].cell->state();
        if ((a == set.contrastA && b == set.contrastB) || (a == set.contrastB && b == set.contrastA))
            edges += pair.edges;
    }
    if (edges > 0)
        set.interfaceLengthScale = static_cast<double>(sites) / static_cast<double>(edges);
}

// One value per site at col + row*width: +1 for a cell of contrastA, -1 for contrastB, 0
// otherwise. The grid stays all zero without a contrast pair; the correlation measure reads it.
std::vector<std::int8_t> contrastField(const MeasureSet& set, const Petri& world)
{
    const int width = world.width();
    const int height = world.height();
    std::vector<std::int8_t> phi(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    if (set.contrastA < 0)
        return phi;
    const std::vector<Cell*>& byTag = world.cellTags().cellsByTag();
    const auto& tags = world.ownerTags();
    const std::uint32_t medium = world.medium().tag();
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const std::uint32_t tag = tags[world.ownerPlace(col, row)];
            // Medium sites, tags beyond the tag table and tags with no cell all stay 0.
            if (tag == medium || tag >= byTag.size() || !byTag[tag])
                continue;
            const int state = byTag[tag]->state();
            phi[static_cast<std::size_t>(col + row * width)] =
                state == set.contrastA ? 1 : state == set.contrastB ? -1 : 0;
        }
    }
    return phi;
}

// Size-weighted mean is the sum of squared sizes over the sum of sizes, so large clusters weigh
// more. Example: sizes 1, 1, 4 give mean 2 and weighted mean 18/6 = 3.
MeasureSet::Clusters clusterFigures(const std::vector<int>& sizes)
{
    MeasureSet::Clusters figures;
    figures.count = static_cast<int>(sizes.size());
    long long sum = 0;
    long long squares = 0;
    for (const int size : sizes) {
        sum += size;
        squares += static_cast<long long>(size) * size;
        figures.largest = std::max(figures.largest, size);
    }
    if (figures.count > 0)
        figures.meanSize = static_cast<double>(sum) / figures.count;
    if (sum > 0)
        figures.weightedMeanSize = static_cast<double>(squares) / static_cast<double>(sum);
    return figures;
}

void clustersAndAggregates(MeasureSet& set, const CellGeometry& geometry, const ContactGraph& graph,
                           const std::vector<bool>& counted)
{
    const auto& places = geometry.places();
    // Labels for contactClusters: a counted cell gets its state in byState and the shared label 0
    // in together; every other place gets -1.
    std::vector<int> byState(places.size(), -1);
    std::vector<int> together(places.size(), -1);
    long long cells = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (!counted[i])
            continue;
        byState[i] = places[i].cell->state();
        together[i] = 0;
        ++cells;
    }
    std::map<int, std::vector<int>> sizes;
    for (const auto& [state, size] : contactClusters(graph, byState))
        sizes[state].push_back(size);
    // Every state from 1 except obstruction gets an entry; sizes[state] inserts an empty list for
    // a state without clusters.
    for (int state = 1; state < static_cast<int>(set.stateNames.size()); ++state)
        if (state != set.obstructionState)
            set.clusters.emplace_back(state, clusterFigures(sizes[state]));

    // Aggregates join counted cells in contact whatever their state. The largest share is its size
    // over all counted cells, e.g. 30 of 40 gives 0.75.
    int largest = 0;
    const auto aggregates = contactClusters(graph, together);
    for (const auto& piece : aggregates)
        largest = std::max(largest, piece.second);
    set.aggregateCount = static_cast<int>(aggregates.size());
    if (cells > 0)
        set.aggregateLargestShare = static_cast<double>(largest) / static_cast<double>(cells);
}

void shapeFigures(MeasureSet& set, const CellGeometry& geometry, const std::vector<bool>& counted)
{
    Moments area;
    Moments perimeter;
    Moments circularity;
    Moments shapeIndex;
    Moments aspect;
    const auto& places = geometry.places();
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (!counted[i])
            continue;
        const CellPlace& place = places[i];
        const double a = place.area;
        const double p = place.perimeter;
        area.add(a);
        perimeter.add(p);
        circularity.add(4.0 * pi * a / (p * p));
        shapeIndex.add(p / std::sqrt(a));
        // Eigenvalues of the inertia tensor: half the trace plus or minus the square root of
        // ((xx-yy)/2)² + xy². The aspect ratio is √(l1/l2). Example: xx=4, yy=1, xy=0 give l1=4,
        // l2=1, aspect 2.
        const double half = 0.5 * (place.inertiaXX + place.inertiaYY);
        const double spread = std::sqrt(0.25 * (place.inertiaXX - place.inertiaYY) * (place.inertiaXX - place.inertiaYY) +
                                        place.inertiaXY * place.inertiaXY);
        const double l1 = half + spread;
        const double l2 = half - spread;
        // Rounding of the centroid leaves a trace of l2 on a straight line
        // of sites; such a cell has no finite aspect ratio.
        if (l2 > 1e-9 * l1)
            aspect.add(std::sqrt(l1 / l2));
    }
    set.shape.areaMean = area.mean();
    set.shape.areaSd = area.sd();
    set.shape.perimeterMean = perimeter.mean();
    set.shape.circularityMean = circularity.mean();
    set.shape.shapeIndexMean = shapeIndex.mean();
    set.shape.aspectMean = aspect.mean();
}

// Counts each counted cell's counted neighbours. Cells without open medium edges also count as
// bulk, and cells without any medium edge also count as interior.
void neighbourFigures(MeasureSet& set, const CellGeometry& geometry, const ContactGraph& graph,
                      const std::vector<bool>& counted)
{
    Moments all;
    Moments bulk;
    Moments interior;
    const auto& places = geometry.places();
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (!counted[i])
            continue;
        int n = 0;
        for (const int j : graph.neighboursOf(static_cast<int>(i)))
            n += counted[static_cast<std::size_t>(j)] ? 1 : 0;
        // Counts at or above histogramBins - 1 all fall in the last bin.
        const std::size_t bin = static_cast<std::size_t>(std::min(n, MeasureSet::histogramBins - 1));
        all.add(n);
        ++set.neighbours.histogram[bin];
        if (graph.openMediumEdges(static_cast<int>(i)) == 0) {
            bulk.add(n);
            ++set.neighbours.bulkHistogram[bin];
        }
        if (graph.mediumEdges(static_cast<int>(i)) == 0)
            interior.add(n);
    }
    set.neighbours.mean = all.mean();
    set.neighbours.sd = all.sd();
    set.neighbours.bulkMean = bulk.mean();
    set.neighbours.interiorMean = interior.mean();
    set.neighbours.interiorSd = interior.sd();
}

} // namespace

// The motion tracker gets the lattice size and the reference iteration; the options are kept for
// the contrast choice.
DishMeasurer::DishMeasurer(int width, int height, Options options)
    : settings(options), motion(width, height, options.msdFrom)
{
}

MeasureSet DishMeasurer::measure(const Petri& world)
{
    MeasureSet set;
    set.iteration = world.iteration();
    set.stateNames = world.rules().stateNames;
    // A non-positive obstruction state is stored as -1, so state 0 is never treated as
    // obstruction.
    set.obstructionState = world.obstructionState() > 0 ? world.obstructionState() : -1;
    // Slots for the named states, at least one. The count below covers every place, obstructions
    // and area-less places included; states outside the range are skipped.
    set.cellsPerState.assign(std::max<std::size_t>(set.stateNames.size(), 1), 0);

    const CellGeometry geometry(world);
    const MediumComponents medium(world);
    // Rebuilt for every report; the graph is built from the geometry and the medium components.
    const ContactGraph graph(world, geometry, medium);
    const std::vector<bool> counted = countedCells(geometry, set.obstructionState);
    for (const CellPlace& place : geometry.places()) {
        const int state = place.cell->state();
        if (state >= 0 && static_cast<std::size_t>(state) < set.cellsPerState.size())
            ++set.cellsPerState[static_cast<std::size_t>(state)];
    }

    sortingIndices(set, geometry, graph, counted);
    boundaryLengths(set, geometry, graph);
    // Must precede the interface scale and contrast field, which read the chosen pair.
    chooseContrast(set, settings.contrast);
    interfaceLengthScale(set, geometry, graph);
    set.correlation = correlation.measure(contrastField(set, world), world.width(), world.height());
    clustersAndAggregates(set, geometry, graph, counted);
    set.holeCount = medium.holeCount();
    set.holeSites = medium.holeSites();

    // Only counted cells reach the motion tracker, identified by cell id with their state and
    // position.
    std::vector<MotionTracker::Sample> samples;
    for (std::size_t i = 0; i < geometry.places().size(); ++i) {
        if (!counted[i])
            continue;
        const CellPlace& place = geometry.places()[i];
        samples.push_back({place.cell->id(), place.cell->state(), place.x, place.y});
    }
    // The tracker keeps its tracks across reports until reset.
    set.msd = motion.record(set.iteration, samples);

    shapeFigures(set, geometry, counted);
    neighbourFigures(set, geometry, graph, counted);
    return set;
}
