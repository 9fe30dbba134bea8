// Whether the strip sweep is the same model as the serial sweep, asked the
// way a modeller would: the sorting demo run by both, seed by seed, and the
// measures a sorting study plots compared at several checkpoints. The
// serial sweep with the temperature 5 % off must fail the same comparison,
// which shows that the comparison can see a change of that size.
#include "lattice/RandomGenerator.h"
#include "world/CellSorterGrid.h"
#include "world/Dish.h"
#include "world/DishMeasurer.h"
#include "world/StripSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The sorting demo as the window starts it (the 20 x 20 Blue/Yellow grid,
// default sliders) on a 320 x 320 dish, which the strip sweep cuts into
// eight strips of 40 columns.
constexpr int side = 320;
constexpr int gridSide = 20;
constexpr int seedsPerArm = 48;
// Checkpoints, in iterations; the motion reference is the dish as placed.
constexpr int checkpoints[] = {50, 100, 200, 300};
constexpr int lastCheckpoint = 300;
// Largest |Welch t| of any measure at any checkpoint that still counts as
// equivalent (see equivalentWithin).
constexpr double tLimit = 4.0;

const char* const measureNames[] = {"sorting index", "segregation index", "xi_e", "clusters", "MSD"};
constexpr std::size_t measureCount = std::size(measureNames);

// The measures of one run: [checkpoint][measure].
using Series = std::vector<std::vector<double>>;

double valueOr(const std::optional<double>& value, double fallback) { return value ? *value : fallback; }

std::vector<double> measuresOf(const MeasureSet& set)
{
    int clusters = 0;
    for (const auto& entry : set.clusters)
        clusters += entry.second.count;
    // A null (a denominator of zero) would be a broken demo: NaN makes
    // every comparison fail loudly.
    const double nan = std::nan("");
    return {valueOr(set.sortingIndex, nan), valueOr(set.segregationIndex, nan), valueOr(set.correlation.xiE, nan),
            static_cast<double>(clusters), valueOr(set.msd.all, nan)};
}

enum class Arm { Serial, Strips, WarmSerial };

Series runArm(Arm arm, std::uint32_t seed)
{
    randomGenerator().seed(seed);
    Dish dish(side, side, nullptr);
    placeNewGrid(dish.world(), gridSide, gridSide);
    if (arm == Arm::Strips)
        dish.world().useStripSweep(StripSweep::stripCountFor(side), 2);
    if (arm == Arm::WarmSerial)
        dish.sliders().flux *= 1.05f;
    DishMeasurer measurer(side, side, {});
    measurer.measure(dish.world());
    Series series;
    std::ostringstream log;
    std::size_t next = 0;
    for (int iteration = 1; iteration <= lastCheckpoint; ++iteration) {
        dish.step(log);
        if (iteration == checkpoints[next]) {
            series.push_back(measuresOf(measurer.measure(dish.world())));
            ++next;
        }
    }
    return series;
}

std::vector<Series> runSeeds(Arm arm, std::uint32_t firstSeed)
{
    std::vector<Series> runs;
    for (int k = 0; k < seedsPerArm; ++k)
        runs.push_back(runArm(arm, firstSeed + static_cast<std::uint32_t>(k)));
    return runs;
}

struct Moments {
    double mean = 0.0;
    double variance = 0.0;
};

Moments momentsOf(const std::vector<Series>& runs, std::size_t checkpoint, std::size_t measure)
{
    Moments m;
    for (const Series& run : runs)
        m.mean += run[checkpoint][measure];
    m.mean /= static_cast<double>(runs.size());
    for (const Series& run : runs)
        m.variance += (run[checkpoint][measure] - m.mean) * (run[checkpoint][measure] - m.mean);
    m.variance /= static_cast<double>(runs.size() - 1);
    return m;
}

// The largest |Welch t| over every measure and checkpoint, and where; the
// whole table goes to `table`.
double largestT(const std::vector<Series>& a, const std::vector<Series>& b, std::string& where, std::ostream& table)
{
    double largest = 0.0;
    for (std::size_t c = 0; c < std::size(checkpoints); ++c) {
        for (std::size_t m = 0; m < measureCount; ++m) {
            const Moments x = momentsOf(a, c, m);
            const Moments y = momentsOf(b, c, m);
            const double error = std::sqrt(x.variance / a.size() + y.variance / b.size());
            // Two arms without any spread and the same mean agree; NaN
            // anywhere fails.
            const double t = error > 0.0 ? (y.mean - x.mean) / error : (x.mean == y.mean ? 0.0 : INFINITY);
            table << std::setw(5) << checkpoints[c] << "  " << std::setw(18) << measureNames[m] << std::setw(12)
                  << x.mean << std::setw(12) << y.mean << std::setw(9) << std::setprecision(3) << t << "\n";
            if (!(std::fabs(t) <= largest)) {
                largest = std::isnan(t) ? INFINITY : std::fabs(t);
                where = measureNames[m] + std::string(" at iteration ") + std::to_string(checkpoints[c]);
            }
        }
    }
    return largest;
}

} // namespace

// "Equivalent" here: at every checkpoint, for every measure, the means of
// the two arms (48 seeds each, different seeds in each arm) differ by at
// most tLimit standard errors of the difference (Welch's t). For two arms
// of one model the 20 statistics are each beyond 4 with a probability of
// about 1e-4 (t with ~94 degrees of freedom), so the whole table fails by
// chance about once in 500 seed sets; the seeds are fixed, so the outcome
// is too. The serial sweep at 1.05 times the temperature must exceed the
// limit somewhere: the comparison sees a change of that size.
TEST(StripSweepEquivalence, StripAndSerialSweepsSortTheDemoAlikeAndAFivePercentWarmerSweepDoesNot)
{
    const std::vector<Series> serial = runSeeds(Arm::Serial, 1000);
    const std::vector<Series> strips = runSeeds(Arm::Strips, 2000);
    const std::vector<Series> warm = runSeeds(Arm::WarmSerial, 3000);

    std::ostringstream table;
    table << std::setprecision(5) << "iteration  measure  serial-mean  other-mean  Welch-t\n";
    std::string where;
    const double stripsT = largestT(serial, strips, where, table);
    EXPECT_LE(stripsT, tLimit) << "the strip sweep differs from the serial one in " << where << "\n" << table.str();
    std::string warmWhere;
    table << "-- serial at 1.05 x temperature:\n";
    const double warmT = largestT(serial, warm, warmWhere, table);
    EXPECT_GT(warmT, tLimit) << "a 5 % warmer serial sweep passes as equivalent: the comparison has no power\n"
                             << table.str();
    std::cout << table.str() << "largest |t|: strips " << stripsT << ", warmer " << warmT << " (" << warmWhere
              << ")\n";
}
