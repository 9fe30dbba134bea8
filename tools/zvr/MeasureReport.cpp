/*
 * Turns one MeasureSet into the `measures` object of a JSON report and into a one-line plain
 * summary. Empty optional figures become JSON null in the object and "-" in the line. State
 * indices are turned into names through the set's nameOf. Using ordered_json keeps the keys in the
 * order they are assigned here, so every report lists its measures in the same order.
 */
#include "tools/zvr/MeasureReport.h"

#include <iomanip>
#include <sstream>
#include <string>

namespace {

using nlohmann::ordered_json;

ordered_json figure(const std::optional<double>& value)
{
    // Only an empty optional becomes null, so a measured 0.0 stays a number and readers can tell a
    // zero from a figure that could not be taken.
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

std::string pairName(const MeasureSet& set, int a, int b)
{
    // Only the second index is tested for 0: a pair (3, 0) is written as nameOf(3) + "|MEDIUM",
    // and a pair (2, 3) as nameOf(2) + "|" + nameOf(3).
    return set.nameOf(a) + "|" + (b == 0 ? std::string("MEDIUM") : set.nameOf(b));
}

std::string shortFigure(const std::optional<double>& value)
{
    if (!value)
        return "-";
    std::ostringstream text;
    // Without std::fixed this means four significant digits: 0.123456 prints as 0.1235 and 12345.6
    // prints as 1.235e+04.
    text << std::setprecision(4) << *value;
    return text.str();
}

} // namespace

ordered_json measuresJson(const MeasureSet& set)
{
    ordered_json measures;
    measures["heterotypic_share"] = figure(set.heterotypicShare);
    measures["sorting_index"] = figure(set.sortingIndex);
    measures["segregation_index"] = figure(set.segregationIndex);

    // Made an explicit empty object so that a set with no boundary pairs writes {} rather than
    // null, which a default ordered_json would stay until assigned.
    ordered_json boundary = ordered_json::object();
    for (const auto& [pair, edges] : set.boundaryLength)
        boundary[pairName(set, pair.first, pair.second)] = edges;
    measures["boundary_length"] = boundary;
    measures["interface_length_scale"] = figure(set.interfaceLengthScale);

    ordered_json correlation;
    // A negative contrastA means no contrast pair was set; "states" is then null instead of a
    // two-name array.
    correlation["states"] = set.contrastA >= 0 ? ordered_json::array({set.nameOf(set.contrastA), set.nameOf(set.contrastB)})
                                               : ordered_json(nullptr);
    correlation["xi_e"] = figure(set.correlation.xiE);
    correlation["xi_0"] = figure(set.correlation.xi0);
    correlation["structure_length"] = figure(set.correlation.structureLength);
    measures["correlation"] = correlation;

    // An explicit empty object, as for the boundary table, so a dish with no clusters writes {}.
    ordered_json clusters = ordered_json::object();
    for (const auto& [state, figures] : set.clusters)
        clusters[set.nameOf(state)] = {{"count", figures.count},
                                       {"mean_size", figure(figures.meanSize)},
                                       {"largest", figures.largest},
                                       {"weighted_mean_size", figure(figures.weightedMeanSize)}};
    measures["clusters"] = clusters;
    measures["aggregates"] = {{"count", set.aggregateCount}, {"largest_share", figure(set.aggregateLargestShare)}};
    measures["medium_holes"] = {{"count", set.holeCount}, {"sites", set.holeSites}};

    ordered_json msd;
    // Null until a reference iteration is known, so readers can tell "no reference" from iteration
    // 0.
    msd["reference_iteration"] = set.msd.referenceIteration ? ordered_json(*set.msd.referenceIteration)
                                                            : ordered_json(nullptr);
    msd["all"] = figure(set.msd.all);
    // Every cell state, null where no followed cell has it.
    for (const auto& [state, figures] : set.clusters) {
        // The loop runs over the states of the cluster table, not over byState, so the keys
        // present do not depend on which states the followed cells had.
        const auto found = set.msd.byState.find(state);
        msd[set.nameOf(state)] = found != set.msd.byState.end() ? ordered_json(found->second) : ordered_json(nullptr);
    }
    msd["drift_corrected"] = figure(set.msd.driftCorrected);
    measures["msd"] = msd;

    measures["shape"] = {{"area_mean", figure(set.shape.areaMean)},
                         {"area_sd", figure(set.shape.areaSd)},
                         {"perimeter_mean", figure(set.shape.perimeterMean)},
                         {"circularity_mean", figure(set.shape.circularityMean)},
                         {"shape_index_mean", figure(set.shape.shapeIndexMean)},
                         {"aspect_mean", figure(set.shape.aspectMean)}};
    measures["neighbours"] = {{"mean", figure(set.neighbours.mean)},
                              {"sd", figure(set.neighbours.sd)},
                              {"bulk_mean", figure(set.neighbours.bulkMean)},
                              {"interior_mean", figure(set.neighbours.interiorMean)},
                              {"interior_sd", figure(set.neighbours.interiorSd)},
                              {"histogram", set.neighbours.histogram},
                              {"bulk_histogram", set.neighbours.bulkHistogram}};
    return measures;
}

void writeMeasureLine(std::ostream& out, const MeasureSet& set)
{
    // The aggregate count is an integer and is printed as is; every other figure goes through
    // shortFigure.
    out << "  measures: sorting " << shortFigure(set.sortingIndex) << ", heterotypic "
        << shortFigure(set.heterotypicShare) << ", segregation " << shortFigure(set.segregationIndex) << ", xi_e "
        << shortFigure(set.correlation.xiE) << ", aggregates " << set.aggregateCount << ", msd "
        << shortFigure(set.msd.all) << ", neighbours " << shortFigure(set.neighbours.mean) << "\n";
}
