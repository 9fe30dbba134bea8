/*
 * Checks the series of measure sets: its CSV text, with a cells column for each state other than
 * MEDIUM and the obstruction state and empty fields for absent figures, and save(), which writes a
 * new time-stamped file on each call and returns an empty path with a message on failure.
 */
#include "app/PlotSeries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <unistd.h>

namespace {

MeasureSet measures(int iteration, int blue, int yellow, std::optional<double> sorting)
{
    MeasureSet set;
    set.iteration = iteration;
    set.stateNames = {"MEDIUM", "Default_Blue", "Default_Yellow", "OBSTRUCTION"};
    set.obstructionState = 3;
    set.cellsPerState = {0, blue, yellow, 0};
    set.sortingIndex = sorting;
    // The share follows from the sorting index: 0.25 gives 0.5 - 0.25 / 4 = 0.4375, as in the
    // second CSV row; with no sorting index both fields stay empty.
    set.heterotypicShare = sorting ? std::optional<double>(0.5 - *sorting / 4.0) : std::nullopt;
    set.correlation.xiE = 2.5;
    // Iteration 10 gives an msd of 1, the last field of the second row.
    set.msd.all = iteration / 10.0;
    return set;
}

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace

TEST(PlotSeries, WritesItsPointsAsCsvWithNullFiguresEmpty)
{
    PlotSeries series;
    series.add(measures(0, 3, 2, std::nullopt));
    series.add(measures(10, 3, 2, 0.25));
    EXPECT_EQ(series.stateNames(), (std::vector<std::string>{"Default_Blue", "Default_Yellow"}));
    EXPECT_EQ(series.csvText(), "iteration,cells:Default_Blue,cells:Default_Yellow,sorting_index,heterotypic_share,xi_e,msd\n"
                                "0,3,2,,,2.5,0\n"
                                "10,3,2,0.25,0.4375,2.5,1\n");
    series.clear();
    EXPECT_TRUE(series.points().empty());
    // With no points left there are no state names, so the header loses its cells columns.
    EXPECT_EQ(series.csvText(), "iteration,sorting_index,heterotypic_share,xi_e,msd\n");
}

TEST(PlotSeries, SavesWholeFilesNamedLikeTheMoviesWithoutReplacingOne)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("plotseries_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    PlotSeries series;
    series.add(measures(5, 1, 1, 0.5));
    std::string message;
    const std::string first = series.save(folder.string(), message);
    // Two saves within the same second must still get two names; the pattern allows an optional -N
    // before .csv for this.
    const std::string second = series.save(folder.string(), message);
    ASSERT_FALSE(first.empty()) << message;
    ASSERT_FALSE(second.empty()) << message;
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::regex_match(std::filesystem::path(first).filename().string(),
                                 std::regex(R"(zorvane2d-\d{8}-\d{6}(-\d+)?\.csv)")))
        << first;
    EXPECT_EQ(readAll(first), series.csvText());
    EXPECT_EQ(readAll(second), series.csvText());
    // Only the two files: no temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);

    // A folder that does not exist gives an empty path and a message that names it.
    const std::string nowhere = series.save((folder / "missing").string(), message);
    EXPECT_EQ(nowhere, "");
    EXPECT_NE(message.find("missing"), std::string::npos) << message;
    std::filesystem::remove_all(folder);
}
