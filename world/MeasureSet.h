#pragma once

#include "world/MotionTracker.h"
#include "world/StateCorrelation.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The measures of one dish at one report, as plain figures. An empty
// optional is a measure whose denominator is zero. States are the rule
// set's indices (0 is the medium); "cells" never include the medium, and
// OBSTRUCTION cells are left out of every figure except boundaryLength.
struct MeasureSet {
    // Histogram bins of neighbour counts: 0 .. 12, the last holding 12 and more.
    static constexpr int histogramBins = 13;

    struct Clusters {
        int count = 0;
        std::optional<double> meanSize;
        int largest = 0;
        // Sum of squared sizes over the sum of sizes.
        std::optional<double> weightedMeanSize;
    };

    struct Shape {
        std::optional<double> areaMean;
        std::optional<double> areaSd;
        std::optional<double> perimeterMean;
        std::optional<double> circularityMean;
        std::optional<double> shapeIndexMean;
        std::optional<double> aspectMean;
    };

    struct Neighbours {
        std::optional<double> mean;
        std::optional<double> sd;
        std::optional<double> bulkMean;
        std::optional<double> interiorMean;
        std::optional<double> interiorSd;
        std::array<int, histogramBins> histogram{};
        std::array<int, histogramBins> bulkHistogram{};
    };

    int iteration = 0;
    // The rule set's state names (index 0 "MEDIUM") and the obstruction
    // state (-1 for none), so that the record can be written on its own.
    std::vector<std::string> stateNames;
    int obstructionState = -1;
    // Cells per state index, obstruction cells included.
    std::vector<int> cellsPerState;

    std::optional<double> heterotypicShare;
    std::optional<double> sortingIndex;
    std::optional<double> segregationIndex;
    // Unit edges per unordered pair of states (first <= second, the medium
    // last as "A|MEDIUM"), every pair of cell states and each with the
    // medium, in state order.
    std::vector<std::pair<std::pair<int, int>, long long>> boundaryLength;
    // The contrast pair (-1 while the rules have fewer than two cell states).
    int contrastA = -1;
    int contrastB = -1;
    std::optional<double> interfaceLengthScale;
    StateCorrelation::Figures correlation;
    // By cell state (every state but the medium and OBSTRUCTION).
    std::vector<std::pair<int, Clusters>> clusters;
    int aggregateCount = 0;
    std::optional<double> aggregateLargestShare;
    int holeCount = 0;
    long long holeSites = 0;
    MotionTracker::Figures msd;
    Shape shape;
    Neighbours neighbours;

    // The state's name, or its number when it has none.
    std::string nameOf(int state) const
    {
        return state >= 0 && static_cast<std::size_t>(state) < stateNames.size()
                   ? stateNames[static_cast<std::size_t>(state)]
                   : std::to_string(state);
    }
};
