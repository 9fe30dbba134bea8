// Runs every example model through the command-line tool and checks that it
// does what the comment at the top of its rule file claims.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// status is the tool's exit code, or -1 when popen failed or the tool did not exit normally.
struct CommandResult {
    int status = -1;
    std::vector<json> reports; // one JSON object per output line
};

// Keeps a report line; the provenance line ({"run": ...}) that opens a
// --json run is not a report.
void keepReport(CommandResult& result, const std::string& line)
{
    // json::parse throws on a line that is not JSON, so any other output line fails the test.
    json value = json::parse(line);
    if (value.is_object() && value.size() == 1 && value.contains("run"))
        return;
    result.reports.push_back(std::move(value));
}

CommandResult runZvr(const std::string& arguments)
{
    // The command runs inside the examples directory so bare file names in `arguments` resolve
    // there; `arguments` is appended unquoted, so the shell splits it into words.
    const std::string command = std::string("cd '") + EXAMPLES_DIR + "' && '" + ZVR_PATH + "' " + arguments;
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::string line;
    char buffer[4096];
    // fgets stops at 4095 characters, so pieces are joined until a newline arrives and long JSON
    // lines are parsed whole.
    while (fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            keepReport(result, line);
            line.clear();
        }
    }
    // Keeps a last line that has no trailing newline.
    if (!line.empty())
        keepReport(result, line);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A state absent from the report's "states" object counts as 0 cells.
int stateCells(const json& report, const std::string& state)
{
    const auto& states = report.at("states");
    return states.contains(state) ? states.at(state).at("cells").get<int>() : 0;
}

// Share of the membrane units between cells of different states among all
// units between two cells.
double mixedShare(const json& report, const std::string& a, const std::string& b)
{
    double mixed = 0, total = 0;
    // Keys have the form "A|B". With {"Dark|Light": 30, "Dark|Dark": 50, "Light|MEDIUM": 20}, the
    // medium pair is skipped and the result is 30 / 80 = 0.375.
    for (const auto& [pair, units] : report.at("membranes").items()) {
        const auto bar = pair.find('|');
        const std::string first = pair.substr(0, bar), second = pair.substr(bar + 1);
        if (first == "MEDIUM" || second == "MEDIUM")
            continue;
        total += units.get<double>();
        // Both orders of the pair count as mixed.
        if ((first == a && second == b) || (first == b && second == a))
            mixed += units.get<double>();
    }
    return total > 0 ? mixed / total : 0.0;
}

std::vector<json> cellsOfState(const json& report, const std::string& state)
{
    std::vector<json> cells;
    for (const auto& cell : report.at("cellList"))
        if (cell.at("state") == state)
            cells.push_back(cell);
    return cells;
}

// Straight-line distance between the two cells' "x" and "y" centres.
double distance(const json& a, const json& b)
{
    return std::hypot(a.at("x").get<double>() - b.at("x").get<double>(),
                      a.at("y").get<double>() - b.at("y").get<double>());
}

} // namespace

TEST(Examples, EveryExampleCompiles)
{
    const auto result = runZvr("check --json sorting.zvr growth.zvr chemotaxis.zvr gapjunctions.zvr fieldwalk.zvr");
    EXPECT_EQ(result.status, 0);
    // One report per file named in the command, five here.
    ASSERT_EQ(result.reports.size(), 5u);
    for (const auto& report : result.reports)
        EXPECT_TRUE(report.at("ok").get<bool>()) << report.at("file") << ": " << report.at("listing");
}

TEST(Examples, SortingCellsSortThemselves)
{
    const auto result = runZvr("run sorting.zvr --grid-state Unsorted --grid 16 16 --flux 20 --iterations 3000 --every 100 --json");
    ASSERT_EQ(result.status, 0);
    // 3000 iterations reported every 100 give at least 30 reports; the first and last bracket the
    // run.
    ASSERT_GE(result.reports.size(), 30u);
    const json& early = result.reports.front();
    const json& late = result.reports.back();

    // Every cell has chosen a side, in roughly equal numbers.
    EXPECT_EQ(stateCells(late, "Unsorted"), 0);
    const int dark = stateCells(late, "Dark"), light = stateCells(late, "Light");
    EXPECT_GT(dark, 80);
    EXPECT_GT(light, 80);

    const double before = mixedShare(early, "Dark", "Light");
    const double after = mixedShare(late, "Dark", "Light");
    EXPECT_GT(before, 0.25);
    // The mixed share must fall by at least a fifth: from 0.5 it has to end below 0.4.
    EXPECT_LT(after, before * 0.8) << "Dark|Light share went from " << before << " to " << after;
}

TEST(Examples, GrowthColonyMultipliesInBothColours)
{
    const auto result = runZvr("run growth.zvr --place Green 40 160 160 --iterations 1000 --every 250 --json");
    ASSERT_EQ(result.status, 0);
    // 1000 iterations reported every 250 give four reports.
    ASSERT_EQ(result.reports.size(), 4u);
    int previous = 0;
    for (const auto& report : result.reports) {
        const int cells = report.at("cells").get<int>();
        // The colony may never shrink between reports.
        EXPECT_GE(cells, previous) << "at iteration " << report.at("iteration");
        previous = cells;
    }
    const json& last = result.reports.back();
    EXPECT_GE(last.at("cells").get<int>(), 100);
    EXPECT_GT(stateCells(last, "Green"), 0);
    EXPECT_GT(stateCells(last, "Purple"), 0);
}

TEST(Examples, ChemotaxisFollowersClimbTheGradient)
{
    const auto result = runZvr("run chemotaxis.zvr --place Source 60 160 160 --place Follower 50 160 182 "
                               "--place Follower 50 178 160 --iterations 1000 --every 50 --cells --json");
    ASSERT_EQ(result.status, 0);
    ASSERT_EQ(result.reports.size(), 20u);

    // Distance of each follower from the source, report by report. The cells
    // start 18 and 22 sites apart; touching, their centres are about 9 apart.
    std::map<int, std::vector<double>> distances;
    for (const auto& report : result.reports) {
        const auto sources = cellsOfState(report, "Source");
        ASSERT_EQ(sources.size(), 1u);
        for (const auto& follower : cellsOfState(report, "Follower"))
            distances[follower.at("id").get<int>()].push_back(distance(follower, sources[0]));
    }
    ASSERT_EQ(distances.size(), 2u);
    for (const auto& [id, path] : distances) {
        // A follower missing from some report would make its sequence shorter than the report
        // count.
        ASSERT_EQ(path.size(), result.reports.size());
        const double closest = *std::min_element(path.begin(), path.end());
        EXPECT_GT(path.front(), 16.0) << "follower " << id;
        EXPECT_LT(closest, 12.0) << "follower " << id << " never reached the source";
    }
}

TEST(Examples, GapJunctionSignalFallsAlongTheRow)
{
    std::string arguments = "run gapjunctions.zvr --place Pacemaker 64 160 100";
    // Five Tissue cells at columns 110 to 150, each 10 further from the Pacemaker at 100.
    for (int column = 110; column <= 150; column += 10)
        arguments += " --place Tissue 64 160 " + std::to_string(column);
    // Without --every only the final report is printed.
    const auto result = runZvr(arguments + " --iterations 400 --cells --json");
    ASSERT_EQ(result.status, 0);
    ASSERT_EQ(result.reports.size(), 1u);

    auto tissue = cellsOfState(result.reports.back(), "Tissue");
    ASSERT_EQ(tissue.size(), 5u);
    // Sorting by x puts the levels in order of distance from the pacemaker.
    std::sort(tissue.begin(), tissue.end(),
              [](const json& a, const json& b) { return a.at("x").get<double>() < b.at("x").get<double>(); });
    std::vector<double> levels;
    for (const auto& cell : tissue)
        levels.push_back(cell.at("variables").at("level").get<double>());
    EXPECT_GT(levels.back(), 0.0) << "the signal never reached the far end";
    // The level must fall strictly from each cell to the next.
    for (std::size_t i = 1; i < levels.size(); ++i)
        EXPECT_GT(levels[i - 1], levels[i]) << "cell " << i << " of the row";
}

TEST(Examples, FieldWalkersSettleOnTheBandAndStretch)
{
    const auto result = runZvr("run fieldwalk.zvr --use-field --field fieldwalk.png --place Walker 60 100 100 "
                               "--place Walker 60 220 220 --iterations 400 --cells --json");
    ASSERT_EQ(result.status, 0);
    ASSERT_EQ(result.reports.size(), 1u);
    const auto settled = cellsOfState(result.reports.back(), "Settled");
    EXPECT_EQ(stateCells(result.reports.back(), "Walker"), 0);
    ASSERT_EQ(settled.size(), 2u);
    for (const auto& cell : settled) {
        const auto& variables = cell.at("variables");
        // RED must be exactly 230.
        EXPECT_EQ(variables.at("RED").get<double>(), 230.0) << "cell " << cell.at("id") << " never lay wholly on the band";
        // Either scale moving away from 1 counts as stretched.
        const bool stretched = variables.at("PP_SCALED_WIDTH").get<double>() != 1.0
            || variables.at("PP_SCALED_HEIGHT").get<double>() != 1.0;
        EXPECT_TRUE(stretched) << "cell " << cell.at("id") << " kept its presumed scale";
    }
}
