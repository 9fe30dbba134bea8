// Cell data in and out of zvr run: label pictures (--labels, --labels-dir),
// the cell table (--cells-csv), lineage in the reports and snapshots, and
// dishes made from a label picture and a state map (--cells-from, --states).
#include "support/CsvRows.h"
#include "tests/tools/zvr/ZvrFixture.h"
#include "tools/zvr/LabelImage.h"

#include <SFML/Graphics/Image.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using nlohmann::json;

const std::string examples = EXAMPLES_DIR;
const std::string fixtures = FIXTURE_DIR;
const std::string growth = "'" + examples + "/growth.zvr'";

// Two states and a declared variable each sets on entering.
const std::string energyRules = "U_VAR energy\n"
                                "STATE Red\n"
                                "ENTERING_STATE :: RGB(200,60,60); TYPICAL_AREA=30; energy=2.5;\n"
                                "STATE Blue\n"
                                "ENTERING_STATE :: RGB(60,60,200); TYPICAL_AREA=30; energy=7;\n";

std::vector<json> jsonLines(const std::string& text)
{
    std::vector<json> reports;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        reports.push_back(json::parse(line));
    return reports;
}

std::map<std::string, std::size_t> columnsOf(const std::vector<std::string>& header)
{
    std::map<std::string, std::size_t> columns;
    for (std::size_t i = 0; i < header.size(); ++i)
        columns[header[i]] = i;
    return columns;
}

class ZvrCellData : public ZvrFixture {
protected:
    std::vector<std::uint16_t> readLabels(const std::string& name, int width, int height)
    {
        std::vector<std::uint16_t> labels;
        std::string message;
        EXPECT_TRUE(LabelImage::read((directory / name).string(), width, height, labels, message)) << message;
        return labels;
    }

    void writeLabels(const std::string& name, int width, int height, const std::vector<std::uint16_t>& labels)
    {
        std::string message;
        ASSERT_TRUE(LabelImage::write((directory / name).string(), width, height, labels, message)) << message;
    }
};

} // namespace

// The label picture holds every cell's sites under its place in the
// report's cell list, and the medium's under 0; --labels-dir keeps one per
// report, named by the iteration.
TEST_F(ZvrCellData, LabelPicturesHoldEveryCellsSitesUnderItsPlaceInTheCellList)
{
    const RunResult result = run("run " + growth + " --lattice 64 48 --place Green 40 24 32 --iterations 240 "
                                 "--every 80 --json --cells --labels final.png --labels-dir pictures");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<json> reports = jsonLines(result.out);
    ASSERT_EQ(reports.size(), 3u);
    for (const json& report : reports) {
        const int iteration = report.at("iteration").get<int>();
        char name[40];
        std::snprintf(name, sizeof name, "pictures/labels-%06d.png", iteration);
        SCOPED_TRACE(name);
        const std::vector<std::uint16_t> labels = readLabels(name, 64, 48);
        ASSERT_EQ(labels.size(), 64u * 48u);
        const json& cells = report.at("cellList");
        std::vector<int> counts(cells.size() + 1, 0);
        for (const std::uint16_t label : labels) {
            ASSERT_LE(label, cells.size());
            ++counts[label];
        }
        int covered = 0;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            EXPECT_EQ(counts[k + 1], cells[k].at("area").get<int>()) << "cell " << k + 1;
            covered += counts[k + 1];
        }
        EXPECT_EQ(counts[0], 64 * 48 - covered);
    }
    EXPECT_GT(reports.back().at("cells").get<int>(), 2) << "the colony divided";
    EXPECT_EQ(readAll(directory / "final.png"), readAll(directory / "pictures/labels-000240.png"));
}

// Every cell of every report has one row, which agrees with the report on
// id, state, area, parent, birth and the world's centroid; the perimeters
// of a state's cells add up to the state's membrane units; the centroid
// from site centres lies half a site from the world's own for a cell away
// from the lattice's edges.
TEST_F(ZvrCellData, CellTableHasARowPerCellPerReportThatAgreesWithTheReports)
{
    write("energy.zvr", energyRules);
    const RunResult result = run("run energy.zvr --lattice 48 48 --place Red 30 12 12 --place Blue 30 30 30 "
                                 "--place Red 30 30 12 --iterations 60 --every 20 --json --cells --cells-csv cells.csv");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<json> reports = jsonLines(result.out);
    const std::vector<std::vector<std::string>> rows = csvRows(readAll(directory / "cells.csv"));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (std::vector<std::string>{"iteration", "index", "id", "state", "area", "perimeter",
                                                 "centroid_x", "centroid_y", "x", "y", "parent", "birth", "energy"}));
    std::map<std::string, std::size_t> c = columnsOf(rows[0]);
    ASSERT_EQ(rows.size(), 1u + 3u * 3u);
    std::size_t row = 1;
    for (const json& report : reports) {
        std::map<std::string, int> perimeters;
        for (std::size_t k = 0; k < report.at("cellList").size(); ++k, ++row) {
            const json& cell = report.at("cellList")[k];
            const std::vector<std::string>& r = rows[row];
            SCOPED_TRACE("row " + std::to_string(row));
            EXPECT_EQ(std::stoi(r[c["iteration"]]), report.at("iteration").get<int>());
            EXPECT_EQ(std::stoul(r[c["index"]]), k + 1);
            EXPECT_EQ(std::stoi(r[c["id"]]), cell.at("id").get<int>());
            EXPECT_EQ(r[c["state"]], cell.at("state").get<std::string>());
            EXPECT_EQ(std::stoi(r[c["area"]]), cell.at("area").get<int>());
            EXPECT_EQ(std::stoi(r[c["parent"]]), cell.at("parent").get<int>());
            EXPECT_EQ(std::stoi(r[c["birth"]]), cell.at("birth").get<int>());
            EXPECT_FLOAT_EQ(std::stof(r[c["x"]]), cell.at("x").get<float>());
            EXPECT_FLOAT_EQ(std::stof(r[c["y"]]), cell.at("y").get<float>());
            EXPECT_FLOAT_EQ(std::stof(r[c["energy"]]), cell.at("variables").at("energy").get<float>());
            EXPECT_NEAR(std::stof(r[c["centroid_x"]]), cell.at("x").get<float>() + 0.5f, 0.05f);
            EXPECT_NEAR(std::stof(r[c["centroid_y"]]), cell.at("y").get<float>() + 0.5f, 0.05f);
            perimeters[r[c["state"]]] += std::stoi(r[c["perimeter"]]);
        }
        for (const auto& [state, units] : perimeters) {
            int expected = 0;
            for (const auto& [pair, count] : report.at("membranes").items())
                if (pair.rfind(state + "|", 0) == 0)
                    expected += count.get<int>();
            EXPECT_EQ(units, expected) << state << " at iteration " << report.at("iteration");
        }
    }
}

// Placed cells have no parent and are born when placed; every daughter
// descends from a cell that lived at the report before its birth or was
// born with it, and is born in the report interval it first appears in.
// Lineage survives a snapshot.
TEST_F(ZvrCellData, EveryDaughterNamesItsParentAndTheIterationOfItsBirth)
{
    const RunResult result = run("run " + growth + " --lattice 64 64 --place Green 40 32 32 --iterations 300 "
                                 "--every 10 --json --cells --save-state dish.zvw");
    ASSERT_EQ(result.status, 0) << result.err;
    std::map<int, int> birthOf;
    int previousIteration = 0;
    std::map<int, bool> seen{{1, true}};
    int daughters = 0;
    for (const json& report : jsonLines(result.out)) {
        const int iteration = report.at("iteration").get<int>();
        std::map<int, bool> now;
        for (const json& cell : report.at("cellList"))
            now[cell.at("id").get<int>()] = true;
        for (const json& cell : report.at("cellList")) {
            const int id = cell.at("id").get<int>();
            const int parent = cell.at("parent").get<int>();
            const int birth = cell.at("birth").get<int>();
            if (id == 1) {
                EXPECT_EQ(parent, 0);
                EXPECT_EQ(birth, 0);
                continue;
            }
            EXPECT_GT(birth, 0) << "cell " << id;
            EXPECT_LT(parent, id);
            EXPECT_TRUE(seen.count(parent) > 0 || now.count(parent) > 0) << "cell " << id << " parent " << parent;
            if (seen.count(id) == 0) {
                ++daughters;
                EXPECT_GT(birth, previousIteration) << "cell " << id;
                EXPECT_LE(birth, iteration) << "cell " << id;
                birthOf[id] = birth;
            } else {
                EXPECT_EQ(birth, birthOf[id]) << "cell " << id;
            }
        }
        for (const auto& [id, alive] : now)
            seen[id] = alive;
        previousIteration = iteration;
    }
    EXPECT_GT(daughters, 5);

    const RunResult loaded = run("run --load-state dish.zvw --iterations 0 --json --cells");
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    const json again = jsonLines(loaded.out).at(0);
    const json before = jsonLines(result.out).back();
    EXPECT_EQ(again.at("cellList"), before.at("cellList"));
}

// A snapshot of format version 1, written before cells had a lineage,
// still loads: its cells as they were saved, each with parent 0 and birth 0.
TEST_F(ZvrCellData, SnapshotOfFormatVersionOneLoadsWithoutLineage)
{
    const RunResult result =
        run("run --load-state '" + fixtures + "/version1.zvw' --iterations 0 --json --cells --cells-csv cells.csv");
    ASSERT_EQ(result.status, 0) << result.err;
    const json report = jsonLines(result.out).at(0);
    EXPECT_EQ(report.at("iteration"), 150);
    const std::vector<std::tuple<int, std::string, int, float>> expected = {
        {1, "Green", 67, 0.75f}, {2, "Purple", 69, 0.75f}, {3, "Green", 69, 3.0f}, {4, "Purple", 49, 0.75f}};
    ASSERT_EQ(report.at("cellList").size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const json& cell = report.at("cellList")[k];
        EXPECT_EQ(cell.at("id"), std::get<0>(expected[k]));
        EXPECT_EQ(cell.at("state"), std::get<1>(expected[k]));
        EXPECT_EQ(cell.at("area"), std::get<2>(expected[k]));
        EXPECT_FLOAT_EQ(cell.at("variables").at("energy").get<float>(), std::get<3>(expected[k]));
        EXPECT_EQ(cell.at("parent"), 0);
        EXPECT_EQ(cell.at("birth"), 0);
    }
    // It runs on, and the next daughter takes the next free id.
    const RunResult onwards = run("run --load-state '" + fixtures + "/version1.zvw' --iterations 100 --json --cells");
    ASSERT_EQ(onwards.status, 0) << onwards.err;
    // The reports are kept in a variable: a range over a member of a
    // temporary would read them after they are freed.
    const std::vector<json> onwardReports = jsonLines(onwards.out);
    for (const json& cell : onwardReports.at(0).at("cellList"))
        if (cell.at("id").get<int>() > 4) {
            EXPECT_GE(cell.at("parent").get<int>(), 1);
            EXPECT_GT(cell.at("birth").get<int>(), 150);
        }
}

// A snapshot of format version 2, which holds the sliders unnamed in the
// table's order, loads each into its own slider (the fixture's ten differ
// from their defaults and from each other), and a copy saved now, which
// names them, goes on exactly as the old file does.
TEST_F(ZvrCellData, SnapshotOfFormatVersionTwoLoadsToTheStateItWasSavedIn)
{
    const std::string old = "'" + fixtures + "/version2.zvw'";
    const RunResult loaded = run("run --load-state " + old + " --iterations 0 --json --save-state copy.zvw");
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    const json settings = json::parse(loaded.provenance).at("run").at("settings");
    const std::vector<std::pair<const char*, float>> expected = {
        {"flux", 12.5f},       {"blue_size", 50.0f},     {"yellow_size", 70.0f},   {"blue_self", -18.0f},
        {"yellow_self", -22.0f}, {"blue_blue", -5.0f},    {"yellow_yellow", -7.0f}, {"blue_yellow", 5.5f},
        {"blue_medium", 2.5f}, {"yellow_medium", 3.5f}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(settings.at(name).get<float>(), value) << name;
    EXPECT_EQ(settings.at("use_field"), true);

    const RunResult fromOld = run("run --load-state " + old + " --iterations 60 --every 20 --json --cells");
    const RunResult fromCopy = run("run --load-state copy.zvw --iterations 60 --every 20 --json --cells");
    ASSERT_EQ(fromOld.status, 0) << fromOld.err;
    ASSERT_EQ(fromCopy.status, 0) << fromCopy.err;
    // The provenance lines name different files; the settings and the
    // reports agree.
    EXPECT_EQ(json::parse(fromCopy.provenance).at("run").at("settings"),
              json::parse(fromOld.provenance).at("run").at("settings"));
    const std::vector<json> oldReports = jsonLines(fromOld.out);
    const std::vector<json> copyReports = jsonLines(fromCopy.out);
    ASSERT_EQ(oldReports.size(), 3u);
    EXPECT_EQ(oldReports.back().at("iteration"), 180);
    EXPECT_EQ(copyReports, oldReports);
}

// The label picture of a run, fed back with a state map made from its cell
// table, gives a dish with the same sites, states and variables per cell;
// the cells enter their states as placed cells do (a rule run then sets
// the entering values).
TEST_F(ZvrCellData, LabelsFedBackThroughCellsFromGiveTheSameSitesPerCell)
{
    write("energy.zvr", energyRules + "ADJ_MEMBRANES{MEDIUM}[1,INF] :: GOAL_AREA+=0.2;\n");
    const RunResult first = run("run energy.zvr --lattice 40 40 --place Red 30 2 2 --place Blue 30 20 20 "
                                "--place Red 30 38 20 --iterations 80 --labels first.png --cells-csv first.csv");
    ASSERT_EQ(first.status, 0) << first.err;
    const std::vector<std::vector<std::string>> rows = csvRows(readAll(directory / "first.csv"));
    std::map<std::string, std::size_t> c = columnsOf(rows.at(0));
    std::string map = "label,state,energy\n";
    for (std::size_t r = 1; r < rows.size(); ++r)
        map += rows[r][c["index"]] + "," + rows[r][c["state"]] + "," + rows[r][c["energy"]] + "\n";
    write("map.csv", map);

    const RunResult back = run("run energy.zvr --lattice 40 40 --cells-from first.png --states map.csv "
                               "--iterations 0 --labels back.png --cells-csv back.csv --save-state dish.zvw");
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(readLabels("back.png", 40, 40), readLabels("first.png", 40, 40));
    const std::vector<std::vector<std::string>> again = csvRows(readAll(directory / "back.csv"));
    ASSERT_EQ(again.size(), rows.size());
    for (std::size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(again[r][c["state"]], rows[r][c["state"]]);
        EXPECT_EQ(again[r][c["area"]], rows[r][c["area"]]);
        EXPECT_EQ(again[r][c["perimeter"]], rows[r][c["perimeter"]]);
        EXPECT_EQ(again[r][c["centroid_x"]], rows[r][c["centroid_x"]]);
        EXPECT_EQ(again[r][c["energy"]], rows[r][c["energy"]]);
        EXPECT_EQ(again[r][c["parent"]], "0");
    }
    // The first iteration runs the entering rules: energy back to the state's value.
    const RunResult onwards = run("run --load-state dish.zvw --iterations 1 --json --cells");
    ASSERT_EQ(onwards.status, 0) << onwards.err;
    const std::vector<json> onwardReports = jsonLines(onwards.out);
    for (const json& cell : onwardReports.at(0).at("cellList"))
        EXPECT_FLOAT_EQ(cell.at("variables").at("energy").get<float>(), cell.at("state") == "Red" ? 2.5f : 7.0f);
}

namespace {

struct CellsFromRefusal {
    const char* name;
    std::string arguments;
    std::string says;
};

void PrintTo(const CellsFromRefusal& c, std::ostream* out) { *out << c.name; }

class ZvrCellsFromRefusal : public ZvrCellData, public ::testing::WithParamInterface<CellsFromRefusal> {};

} // namespace

// Every refusal is one line on standard error, status 2, before any
// iteration, and nothing is written: no reports, no snapshot.
TEST_P(ZvrCellsFromRefusal, RefusesWithOneLineAndPlacesNothing)
{
    const CellsFromRefusal& c = GetParam();
    write("energy.zvr", energyRules);
    // Label 1: two squares on row 2, apart; label 2: a square wrapping over
    // the lattice's left and right edges (one piece on the torus); label 3
    // a square.
    std::vector<std::uint16_t> labels(32 * 24, 0);
    const auto square = [&](int row, int col, std::uint16_t label) {
        for (int r = row; r < row + 3; ++r)
            for (int k = col; k < col + 3; ++k)
                labels[static_cast<std::size_t>(r * 32 + (k + 32) % 32)] = label;
    };
    square(2, 4, 1);
    square(2, 10, 1);
    square(10, -1, 2);
    square(16, 16, 3);
    writeLabels("split.png", 32, 24, labels);
    square(2, 10, 0);
    writeLabels("whole.png", 32, 24, labels);
    writeLabels("small.png", 16, 24, std::vector<std::uint16_t>(16 * 24, 1));
    const std::string png = readAll(directory / "whole.png");
    write("truncated.png", png.substr(0, png.size() - 20));
    sf::Image colour;
    colour.create(32, 24, sf::Color(1, 1, 1));
    ASSERT_TRUE(colour.saveToFile((directory / "colour.png").string()));
    write("map.csv", "label,state,energy\n1,Red,1\n2,Blue,2\n3,Red,3\n");
    write("two.csv", "1,Red\n2,Blue\n");
    write("green.csv", "1,Red\n2,Green\n3,Red\n");
    write("power.csv", "label,state,power\n1,Red,1\n2,Blue,2\n3,Red,3\n");
    write("words.csv", "label,state,energy\n1,Red,1\n2,Blue,lots\n3,Red,3\n");
    write("twice.csv", "1,Red\n2,Blue\n1,Blue\n3,Red\n");

    const RunResult result = run("run energy.zvr --lattice 32 24 --iterations 5 --save-state dish.zvw " + c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(std::filesystem::exists(directory / "dish.zvw"));
}

INSTANTIATE_TEST_SUITE_P(
    CellsFrom, ZvrCellsFromRefusal,
    ::testing::Values(
        CellsFromRefusal{"PiecesApart", "--cells-from split.png --states map.csv",
                         "label 1 of split.png is not one piece in the 4-neighbourhood: the piece at (row 2, column 4) "
                         "and the piece at (row 2, column 10) do not touch"},
        CellsFromRefusal{"OtherSize", "--cells-from small.png --states map.csv",
                         "small.png is 16 x 24 pixels; the lattice is 32 x 24 sites"},
        CellsFromRefusal{"LabelNotInMap", "--cells-from whole.png --states two.csv", "label 3 of whole.png has no line"},
        CellsFromRefusal{"UnknownState", "--cells-from whole.png --states green.csv", "unknown state Green for label 2"},
        CellsFromRefusal{"UndeclaredVariable", "--cells-from whole.png --states power.csv",
                         "power is not a variable the rules declare"},
        CellsFromRefusal{"NotANumber", "--cells-from whole.png --states words.csv", "lots is not a number"},
        CellsFromRefusal{"LabelTwice", "--cells-from whole.png --states twice.csv", "label 1 is named twice"},
        CellsFromRefusal{"Truncated", "--cells-from truncated.png --states map.csv", "not a usable label picture"},
        CellsFromRefusal{"Colour", "--cells-from colour.png --states map.csv", "not a greyscale picture"},
        CellsFromRefusal{"NotAPicture", "--cells-from map.csv --states map.csv", "not a PNG file"},
        CellsFromRefusal{"MissingMap", "--cells-from whole.png --states missing.csv", "cannot read missing.csv"},
        CellsFromRefusal{"NoMap", "--cells-from whole.png", "--cells-from and --states go together"},
        CellsFromRefusal{"WithSnapshot", "--cells-from whole.png --states map.csv --load-state other.zvw",
                         "cannot be combined with --load-state"},
        CellsFromRefusal{"LabelsNotPng", "--labels labels.tif", "--labels must name a .png file"},
        CellsFromRefusal{"LabelsDirWithoutEvery", "--labels-dir pictures", "--labels-dir needs --every"}),
    [](const ::testing::TestParamInfo<CellsFromRefusal>& info) { return std::string(info.param.name); });
