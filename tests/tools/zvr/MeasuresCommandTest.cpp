/*
 * Tests zvr's --measures option end to end: the provenance object in JSON runs, the measures
 * object in each JSON report, and the single extra line in plain reports. It also covers the
 * refusals for --contrast and --msd-from, and sweep plus collect carrying the measures into a CSV
 * table. Each test runs zvr through the fixture's run and parses the output with nlohmann::json.
 * sha256sum gives an independent digest to compare with the one zvr reports for its rules file.
 */
#include "tests/tools/zvr/TextLines.h"
#include "tests/tools/zvr/ZvrFixture.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The digest as coreutils' sha256sum gives it: a second implementation.
std::string sha256sum(const std::string& path)
{
    // The path is wrapped in single quotes for the shell, so spaces in it pass intact.
    FILE* pipe = popen(("sha256sum '" + path + "'").c_str(), "r");
    // A failed popen yields an empty string, which then cannot equal the reported digest.
    if (!pipe)
        return {};
    char buffer[128] = {};
    // sha256sum prints the 64 hex digits first, then the name; if fgets reads nothing, line is
    // empty and substr returns empty.
    const std::string line = fgets(buffer, sizeof buffer, pipe) ? buffer : "";
    pclose(pipe);
    return line.substr(0, 64);
}

} // namespace

// Adds nothing to ZvrFixture; it only groups these tests under their own name.
class ZvrMeasures : public ZvrFixture {};

TEST_F(ZvrMeasures, JsonRunOpensWithItsProvenance)
{
    // Copying the example into the scratch folder lets the report name it as plain "sorting.zvr"
    // and lets the digest be taken from the same copy.
    write("sorting.zvr", readAll(std::string(EXAMPLES_DIR) + "/sorting.zvr"));
    const RunResult result = run("run sorting.zvr --grid-state Unsorted --grid 4 4 --iterations 10 --seed 77 "
                                 "--flux 12 --lattice 64 48 --json --measures --msd-from 10");
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_FALSE(result.provenance.empty());
    // The provenance text is a JSON object whose run member records version, seed, rules file and
    // digest, lattice, settings and measure options.
    const json origin = json::parse(result.provenance).at("run");
    EXPECT_FALSE(origin.at("zvr_version").get<std::string>().empty());
    EXPECT_EQ(origin.at("seed"), 77);
    EXPECT_EQ(origin.at("rules").at("file"), "sorting.zvr");
    EXPECT_EQ(origin.at("rules").at("sha256"), sha256sum((directory / "sorting.zvr").string()));
    // --lattice 64 48 must appear as the array [64, 48], in the order given.
    EXPECT_EQ(origin.at("lattice"), json({64, 48}));
    EXPECT_EQ(origin.at("settings").at("flux"), 12.0);
    EXPECT_EQ(origin.at("settings").at("use_field"), false);
    EXPECT_TRUE(origin.at("settings").at("field").is_null());
    EXPECT_TRUE(origin.at("snapshot").is_null());
    EXPECT_EQ(origin.at("measures").at("enabled"), true);
    EXPECT_EQ(origin.at("measures").at("msd_from"), 10);
    EXPECT_NE(origin.at("command_line").get<std::string>().find("--seed 77"), std::string::npos);

    // Without --json no provenance is written; with --json but no rules file, rules is the string
    // "default".
    const RunResult plain = run("run --grid 2 2 --iterations 1");
    EXPECT_TRUE(plain.provenance.empty());
    const RunResult defaults = run("run --grid 2 2 --iterations 1 --json");
    EXPECT_EQ(json::parse(defaults.provenance).at("run").at("rules"), "default");
}

TEST_F(ZvrMeasures, EveryReportCarriesEveryMeasureUnderItsName)
{
    // 30 iterations reported every 10 give three reports, at iterations 10, 20 and 30.
    const RunResult result = run("run --grid 6 6 --lattice 64 64 --iterations 30 --every 10 --json --measures");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> reports = lines(result.out);
    ASSERT_EQ(reports.size(), 3u);
    for (const std::string& line : reports) {
        const json measures = json::parse(line).at("measures");
        for (const char* name : {"heterotypic_share", "sorting_index", "segregation_index", "boundary_length",
                                 "interface_length_scale", "correlation", "clusters", "aggregates", "medium_holes",
                                 "msd", "shape", "neighbours"})
            EXPECT_TRUE(measures.contains(name)) << name;
        for (const char* name : {"states", "xi_e", "xi_0", "structure_length"})
            EXPECT_TRUE(measures.at("correlation").contains(name)) << name;
        for (const char* name : {"count", "mean_size", "largest", "weighted_mean_size"})
            EXPECT_TRUE(measures.at("clusters").at("Default_Blue").contains(name)) << name;
        for (const char* name : {"reference_iteration", "all", "Default_Blue", "Default_Yellow", "drift_corrected"})
            EXPECT_TRUE(measures.at("msd").contains(name)) << name;
        for (const char* name : {"area_mean", "area_sd", "perimeter_mean", "circularity_mean", "shape_index_mean",
                                 "aspect_mean"})
            EXPECT_TRUE(measures.at("shape").contains(name)) << name;
        for (const char* name : {"mean", "sd", "bulk_mean", "interior_mean", "interior_sd", "histogram",
                                 "bulk_histogram"})
            EXPECT_TRUE(measures.at("neighbours").contains(name)) << name;
        EXPECT_EQ(measures.at("neighbours").at("histogram").size(), 13u);
        // The first report, at iteration 10, is the msd reference unless --msd-from says
        // otherwise.
        EXPECT_EQ(measures.at("msd").at("reference_iteration"), 10);
        EXPECT_EQ(measures.at("correlation").at("states"), json({"Default_Blue", "Default_Yellow"}));
    }
    // The first report is the reference; later ones have moved.
    EXPECT_EQ(json::parse(reports[0]).at("measures").at("msd").at("all"), 0.0);
    EXPECT_GT(json::parse(reports[2]).at("measures").at("msd").at("all").get<double>(), 0.0);

    // The same run without --measures writes the same reports minus the object.
    const RunResult bare = run("run --grid 6 6 --lattice 64 64 --iterations 30 --every 10 --json");
    const std::vector<std::string> bareReports = lines(bare.out);
    ASSERT_EQ(bareReports.size(), 3u);
    // Erasing measures from each measured report must give the bare run's report exactly. So
    // --measures adds the object and changes nothing else.
    for (std::size_t i = 0; i < 3; ++i) {
        json report = json::parse(reports[i]);
        report.erase("measures");
        EXPECT_EQ(report, json::parse(bareReports[i]));
    }
}

TEST_F(ZvrMeasures, PlainReportsGainOneLineAndOptionsAreChecked)
{
    // 20 iterations every 10 give two reports, so exactly two lines must start with the measures
    // prefix.
    const RunResult plain = run("run --grid 4 4 --lattice 64 64 --iterations 20 --every 10 --measures");
    ASSERT_EQ(plain.status, 0) << plain.err;
    int measureLines = 0;
    for (const std::string& line : lines(plain.out))
        measureLines += line.rfind("  measures: sorting ", 0) == 0;
    EXPECT_EQ(measureLines, 2);

    // The correlation states keep the order --contrast lists them, Yellow then Blue.
    const RunResult contrast = run("run --grid 4 4 --lattice 64 64 --iterations 5 --json --measures "
                                   "--contrast Default_Yellow,Default_Blue");
    ASSERT_EQ(contrast.status, 0) << contrast.err;
    EXPECT_EQ(json::parse(contrast.out).at("measures").at("correlation").at("states"),
              json({"Default_Yellow", "Default_Blue"}));

    // --msd-from 15 falls between the reports at 10 and 20. The report at 10 has null msd and
    // reference, and the report at 20 becomes the reference.
    const RunResult later = run("run --grid 4 4 --lattice 64 64 --iterations 20 --every 10 --json --measures "
                                "--msd-from 15");
    ASSERT_EQ(later.status, 0) << later.err;
    const std::vector<std::string> reports = lines(later.out);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(json::parse(reports[0]).at("measures").at("msd").at("all").is_null());
    EXPECT_TRUE(json::parse(reports[0]).at("measures").at("msd").at("reference_iteration").is_null());
    EXPECT_EQ(json::parse(reports[1]).at("measures").at("msd").at("reference_iteration"), 20);

    struct Refusal {
        const char* arguments;
        const char* mentions;
    };
    // Each refusal must exit with 2, print nothing on stdout, and name the given text in its
    // error.
    const Refusal refusals[] = {
        {"run --grid 2 2 --contrast Default_Blue,Default_Yellow", "go with --measures"},
        {"run --grid 2 2 --measures --contrast Default_Blue", "two states"},
        {"run --grid 2 2 --measures --contrast Default_Blue,Nobody", "unknown cell state Nobody"},
        {"run --grid 2 2 --measures --contrast Default_Blue,Default_Blue", "two different states"},
        {"run --grid 2 2 --measures --contrast Default_Blue,OBSTRUCTION", "unknown cell state OBSTRUCTION"},
        {"run --grid 2 2 --measures --msd-from -1", "must not be negative"},
    };
    for (const Refusal& c : refusals) {
        const RunResult result = run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments;
        EXPECT_EQ(result.out, "") << c.arguments;
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << c.arguments << ": " << result.err;
    }
}

TEST_F(ZvrMeasures, SweepPassesTheMeasuresOnAndCollectTabulatesThem)
{
    // --set flux=5,20 gives two jobs; each must keep --measures and the --contrast pair in its
    // command line.
    const RunResult sweep = run("sweep --out s --set flux=5,20 --seeds 3 --grid 4 4 --lattice 64 64 --iterations 20 "
                                "--every 10 --measures --contrast Default_Blue,Default_Yellow");
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    const std::vector<std::string> jobs = lines(readAll(directory / "s" / "jobs.txt"));
    ASSERT_EQ(jobs.size(), 2u);
    for (const std::string& job : jobs) {
        EXPECT_NE(job.find(" --measures"), std::string::npos) << job;
        EXPECT_NE(job.find(" --contrast Default_Blue,Default_Yellow"), std::string::npos) << job;
    }
    // The runs, made here one by one as an engine would.
    for (const std::string& job : jobs)
        ASSERT_EQ(std::system(job.c_str()), 0) << job;

    const RunResult collected = run("collect s");
    ASSERT_EQ(collected.status, 0) << collected.err;
    const std::vector<std::string> table = lines(collected.out);
    // Two runs of two reports each give four rows under the header.
    ASSERT_EQ(table.size(), 5u) << collected.out;
    const std::vector<std::string> header = commaFields(table[0]);
    for (const char* name :
         {"version", "sorting_index", "segregation_index", "interface_length_scale", "xi_e", "xi_0",
          "structure_length", "clusters:Default_Blue", "clusters:Default_Yellow", "largest_cluster:Default_Blue",
          "msd", "msd:Default_Blue", "msd:Default_Yellow", "msd_drift_corrected", "area_mean", "perimeter_mean",
          "circularity_mean", "aspect_mean", "neighbours_mean", "neighbours_interior_mean", "holes", "aggregates"})
        EXPECT_NE(std::find(header.begin(), header.end(), name), header.end()) << name;

    // Row by row the figures are those of the run's reports.
    const std::vector<std::string> run1 = lines(readAll(directory / "s" / "run-1.jsonl"));
    // run-1.jsonl holds the provenance line, then the reports at iterations 10 and 20.
    ASSERT_EQ(run1.size(), 3u);
    const json origin = json::parse(run1[0]).at("run");
    std::map<std::string, std::string> row;
    // table[2], the second data row, is checked against run 1 at iteration 20, the same report as
    // run1[2].
    const std::vector<std::string> fields = commaFields(table[2]);
    ASSERT_EQ(fields.size(), header.size());
    // Pairing header names with fields lets the checks look columns up by name, not position.
    for (std::size_t i = 0; i < header.size(); ++i)
        row[header[i]] = fields[i];
    const json report = json::parse(run1[2]);
    const json& m = report.at("measures");
    EXPECT_EQ(row.at("run"), "1");
    EXPECT_EQ(row.at("version"), origin.at("zvr_version").get<std::string>());
    EXPECT_EQ(row.at("seed"), "3");
    EXPECT_EQ(row.at("iteration"), "20");
    EXPECT_DOUBLE_EQ(std::stod(row.at("sorting_index")), m.at("sorting_index").get<double>());
    EXPECT_DOUBLE_EQ(std::stod(row.at("structure_length")), m.at("correlation").at("structure_length").get<double>());
    // Counts are compared as text against dump(), so the table must print them as JSON does.
    // Doubles are parsed with stod and compared with EXPECT_DOUBLE_EQ.
    EXPECT_EQ(row.at("clusters:Default_Blue"), m.at("clusters").at("Default_Blue").at("count").dump());
    EXPECT_DOUBLE_EQ(std::stod(row.at("msd")), m.at("msd").at("all").get<double>());
    EXPECT_EQ(row.at("aggregates"), m.at("aggregates").at("count").dump());
    EXPECT_EQ(row.at("holes"), m.at("medium_holes").at("count").dump());
}
