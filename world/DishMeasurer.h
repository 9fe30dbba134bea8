#pragma once

#include "world/MeasureSet.h"
#include "world/MotionTracker.h"
#include "world/StateCorrelation.h"

#include <optional>
#include <utility>

class Petri;

// Computes the measures of a dish report by report. Reads the dish only,
// between iterations; keeps what must last across reports (the motion
// tracks, the transform plans).
class DishMeasurer {
public:
    struct Options {
        // The contrast pair of the correlation and the interface length
        // scale, as state indices; none: the two cell states with the most
        // cells (ties by state order).
        std::optional<std::pair<int, int>> contrast;
        // The iteration of the motion reference; none: the first report.
        std::optional<int> msdFrom;
    };

    DishMeasurer(int width, int height, Options options);

    // The measures of the dish as it stands, as the next report of the series.
    MeasureSet measure(const Petri& world);
    // Starts a new series: the next report is the motion reference again
    // (or waits for msdFrom).
    void reset() { motion.reset(); }

private:
    Options settings;
    MotionTracker motion;
    StateCorrelation correlation;
};
