#include "tools/zvr/Commands.h"

#include "tools/zvr/AtomicOutputFile.h"
#include "tools/zvr/CsvText.h"
#include "tools/zvr/JsonLinesFile.h"
#include "tools/zvr/SweepFolder.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::ordered_json;

struct CollectOptions {
    std::string folder;
    std::string output;
};

// One run of the table. Its reports are read twice, once for the columns
// and once for the rows, one at a time, so that a sweep's table takes the
// memory of one report, not of all of them.
struct Run {
    std::size_t id = 0;
    std::vector<std::string> fields; // the table's row: id, swept values, seed
    bool collected = false;          // its report file was read whole in the first pass
    JsonLinesFile::Identity identity; // that file as the first pass read it
    std::string version;              // from its provenance line; empty when it has none
};

// The medium's name in every rule set's state list, and so in the reports.
const std::string medium = "MEDIUM";

int fail(const std::string& message)
{
    std::cerr << "zvr collect: " << message << "\n";
    return 2;
}

bool readId(const std::string& text, std::size_t& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end && value > 0;
}

// A report as zvr run writes it: the figures collect reads are all there.
bool wellFormed(const ordered_json& report)
{
    if (!report.is_object() || !report.contains("iteration") || !report["iteration"].is_number_integer() ||
        !report.contains("cells") || !report["cells"].is_number_integer() || !report.contains("states") ||
        !report["states"].is_object() || !report.contains("membranes") || !report["membranes"].is_object())
        return false;
    for (const auto& [name, entry] : report["states"].items())
        if (!entry.is_object() || !entry.contains("cells") || !entry["cells"].is_number_integer() ||
            !entry.contains("area") || !entry["area"].is_number_integer())
            return false;
    for (const auto& [pair, units] : report["membranes"].items())
        if (!units.is_number_integer())
            return false;
    return true;
}

// A line of a run's own facts ({"run": {...}}) rather than figures of the
// dish: it has no row of its own.
bool runFacts(const ordered_json& line)
{
    return line.is_object() && line.size() == 1 && line.contains("run");
}

// The next report of a run's file into `report`. False at the end of the
// file, and with `damaged` set when a line is not a report: the file cannot
// be half-written (it appears only whole), so it was damaged later. The
// zvr version a provenance line states goes to `version`.
bool nextReport(JsonLinesFile& file, ordered_json& report, bool& damaged, std::string& version)
{
    bool failed = false;
    while (file.next(report, failed)) {
        if (runFacts(report)) {
            const ordered_json& origin = report["run"];
            if (origin.is_object() && origin.contains("zvr_version") && origin["zvr_version"].is_string())
                version = origin["zvr_version"].get<std::string>();
            continue;
        }
        damaged = report.is_discarded() || !wellFormed(report);
        return !damaged;
    }
    damaged = failed;
    return false;
}

// A measure as a table cell: empty for null or absent, whole numbers as
// such, other numbers in their shortest exact decimal form.
std::string measureCell(const ordered_json& value);

// The scalar measures of a report by column name, in the table's order;
// per-state columns for the given states.
std::vector<std::pair<std::string, std::string>> measureCells(const ordered_json& measures,
                                                              const std::set<std::string>& states)
{
    const auto at = [&measures](std::initializer_list<const char*> path) -> ordered_json {
        const ordered_json* node = &measures;
        for (const char* key : path) {
            if (!node->is_object() || !node->contains(key))
                return nullptr;
            node = &(*node)[key];
        }
        return *node;
    };
    const auto ofState = [&measures](const char* group, const std::string& state, const char* key) -> ordered_json {
        if (!measures.contains(group) || !measures[group].is_object() || !measures[group].contains(state))
            return nullptr;
        const ordered_json& entry = measures[group][state];
        if (key == nullptr)
            return entry;
        return entry.is_object() && entry.contains(key) ? entry[key] : ordered_json(nullptr);
    };
    std::vector<std::pair<std::string, std::string>> cells;
    cells.emplace_back("sorting_index", measureCell(at({"sorting_index"})));
    cells.emplace_back("segregation_index", measureCell(at({"segregation_index"})));
    cells.emplace_back("interface_length_scale", measureCell(at({"interface_length_scale"})));
    cells.emplace_back("xi_e", measureCell(at({"correlation", "xi_e"})));
    cells.emplace_back("xi_0", measureCell(at({"correlation", "xi_0"})));
    cells.emplace_back("structure_length", measureCell(at({"correlation", "structure_length"})));
    for (const std::string& state : states)
        cells.emplace_back("clusters:" + state, measureCell(ofState("clusters", state, "count")));
    for (const std::string& state : states)
        cells.emplace_back("largest_cluster:" + state, measureCell(ofState("clusters", state, "largest")));
    cells.emplace_back("msd", measureCell(at({"msd", "all"})));
    for (const std::string& state : states)
        cells.emplace_back("msd:" + state, measureCell(ofState("msd", state, nullptr)));
    cells.emplace_back("msd_drift_corrected", measureCell(at({"msd", "drift_corrected"})));
    cells.emplace_back("area_mean", measureCell(at({"shape", "area_mean"})));
    cells.emplace_back("perimeter_mean", measureCell(at({"shape", "perimeter_mean"})));
    cells.emplace_back("circularity_mean", measureCell(at({"shape", "circularity_mean"})));
    cells.emplace_back("aspect_mean", measureCell(at({"shape", "aspect_mean"})));
    cells.emplace_back("neighbours_mean", measureCell(at({"neighbours", "mean"})));
    cells.emplace_back("neighbours_interior_mean", measureCell(at({"neighbours", "interior_mean"})));
    cells.emplace_back("holes", measureCell(at({"medium_holes", "count"})));
    cells.emplace_back("aggregates", measureCell(at({"aggregates", "count"})));
    return cells;
}

// The two states of a membrane entry "A|B". State names may hold '|', so
// the cut is the one whose two sides are both known names.
std::pair<std::string, std::string> pairStates(const std::string& pair, const std::set<std::string>& names)
{
    std::size_t cut = pair.find('|');
    const std::size_t first = cut;
    while (cut != std::string::npos) {
        if (names.count(pair.substr(0, cut)) > 0 && names.count(pair.substr(cut + 1)) > 0)
            break;
        cut = pair.find('|', cut + 1);
    }
    if (cut == std::string::npos)
        cut = first;
    if (cut == std::string::npos)
        return {pair, ""};
    return {pair.substr(0, cut), pair.substr(cut + 1)};
}

std::string shortestDecimal(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string measureCell(const ordered_json& value)
{
    if (value.is_number_integer())
        return std::to_string(value.get<long long>());
    if (value.is_number())
        return shortestDecimal(value.get<double>());
    return "";
}

int collect(const CollectOptions& options)
{
    const SweepFolder folder(options.folder);
    std::ifstream tableFile(folder.runTable());
    std::string line;
    if (!tableFile || !std::getline(tableFile, line))
        return fail(options.folder + " holds no sweep (no runs.csv from zvr sweep)");
    const std::vector<std::string> header = csvFields(line);
    if (header.size() < 2 || header.front() != "run" || header.back() != "seed")
        return fail(folder.runTable() + " is not a table of runs (its first line is not run,...,seed)");
    std::vector<Run> runs;
    while (std::getline(tableFile, line)) {
        Run run;
        run.fields = csvFields(line);
        if (run.fields.size() != header.size() || !readId(run.fields[0], run.id) || run.id != runs.size() + 1)
            return fail(folder.runTable() + " line " + std::to_string(runs.size() + 2) + " is not a run of the table");
        runs.push_back(std::move(run));
    }
    if (runs.empty())
        return fail(folder.runTable() + " lists no runs");

    // Only the final names count: a run's file appears when the run has
    // ended well, and temporary files have other names. The first pass
    // finds the runs to collect and the columns.
    const std::map<std::size_t, std::string> failed = folder.failedRuns(runs.size());
    std::set<std::string> stateNames;
    std::set<std::string> pairNames;
    // Cell states the measures speak of (OBSTRUCTION and the medium are not among them).
    std::set<std::string> measureStates;
    bool withVersion = false;
    bool withMeasures = false;
    std::vector<std::string> problems;
    std::size_t collectedCount = 0;
    for (Run& run : runs) {
        const std::string path = folder.runOutput(run.id, runs.size());
        std::string description = "run " + std::to_string(run.id) + " (";
        for (std::size_t i = 1; i < header.size(); ++i)
            description += (i > 1 ? " " : "") + header[i] + "=" + run.fields[i];
        description += ")";
        std::error_code error;
        if (!std::filesystem::exists(path, error)) {
            const auto failure = failed.find(run.id);
            problems.push_back(description + (failure != failed.end() ? " failed: " + failure->second : " missing"));
            continue;
        }
        JsonLinesFile reader(path);
        std::set<std::string> runStates;
        std::set<std::string> runPairs;
        ordered_json report;
        bool damaged = false;
        std::size_t count = 0;
        std::string version;
        std::set<std::string> runMeasureStates;
        bool runMeasures = false;
        while (nextReport(reader, report, damaged, version)) {
            ++count;
            for (const auto& [name, entry] : report["states"].items())
                runStates.insert(name);
            for (const auto& [pair, units] : report["membranes"].items())
                runPairs.insert(pair);
            if (report.contains("measures") && report["measures"].is_object()) {
                runMeasures = true;
                const ordered_json& measures = report["measures"];
                if (measures.contains("clusters") && measures["clusters"].is_object())
                    for (const auto& [name, entry] : measures["clusters"].items())
                        runMeasureStates.insert(name);
            }
        }
        if (damaged || count == 0 || !reader.identify(run.identity)) {
            problems.push_back(description + " unreadable: " + path + " holds no reports of zvr run");
            continue;
        }
        run.collected = true;
        run.version = version;
        ++collectedCount;
        stateNames.insert(runStates.begin(), runStates.end());
        pairNames.insert(runPairs.begin(), runPairs.end());
        measureStates.insert(runMeasureStates.begin(), runMeasureStates.end());
        withVersion = withVersion || !version.empty();
        withMeasures = withMeasures || runMeasures;
    }

    // Columns: the union over all runs, sorted, so that every row has the
    // same columns whatever states and contacts its own run had.
    AtomicOutputFile outputFile;
    std::string message;
    if (!options.output.empty() && !outputFile.open(options.output, message))
        return fail(message);
    std::ostream& csv = options.output.empty() ? std::cout : outputFile.stream();
    for (const std::string& name : header)
        csv << csvField(name) << ",";
    if (withVersion)
        csv << "version,";
    csv << "iteration,cells";
    for (const std::string& name : stateNames)
        csv << "," << csvField("cells:" + name);
    for (const std::string& name : stateNames)
        csv << "," << csvField("area:" + name);
    for (const std::string& pair : pairNames)
        csv << "," << csvField("membranes:" + pair);
    csv << ",heterotypic_share";
    if (withMeasures)
        for (const auto& [name, cell] : measureCells(ordered_json::object(), measureStates))
            csv << "," << csvField(name);
    csv << "\n";

    // The second pass writes the rows, a report at a time.
    std::set<std::string> knownNames = stateNames;
    knownNames.insert(medium);
    for (const Run& run : runs) {
        if (!run.collected)
            continue;
        const std::string path = folder.runOutput(run.id, runs.size());
        JsonLinesFile reader(path);
        // A run made again while the table was written may have other
        // columns; a table with rows from two versions of a run is no table.
        JsonLinesFile::Identity identity;
        if (!reader.identify(identity) || !(identity == run.identity))
            return fail(path + " changed while the table was written; collect again");
        ordered_json report;
        bool damaged = false;
        std::string version;
        while (nextReport(reader, report, damaged, version)) {
            for (const std::string& field : run.fields)
                csv << csvField(field) << ",";
            if (withVersion)
                csv << csvField(run.version) << ",";
            csv << report["iteration"].get<long long>() << "," << report["cells"].get<long long>();
            const ordered_json& states = report["states"];
            // A state the run's rules lack has no figures (empty), not zero.
            for (const std::string& name : stateNames)
                csv << "," << (states.contains(name) ? std::to_string(states[name]["cells"].get<long long>()) : "");
            for (const std::string& name : stateNames)
                csv << "," << (states.contains(name) ? std::to_string(states[name]["area"].get<long long>()) : "");
            // The reports list only the pairs that touch: a missing pair is none.
            const ordered_json& membranes = report["membranes"];
            long long cellCell = 0;
            long long heterotypic = 0;
            for (const std::string& pair : pairNames) {
                const long long units = membranes.contains(pair) ? membranes[pair].get<long long>() : 0;
                csv << "," << units;
                const auto [own, other] = pairStates(pair, knownNames);
                if (own == medium || other == medium)
                    continue;
                cellCell += units;
                if (own != other)
                    heterotypic += units;
            }
            // No cell touches another: the share is undefined, left empty.
            csv << "," << (cellCell > 0 ? shortestDecimal(static_cast<double>(heterotypic) / static_cast<double>(cellCell)) : "");
            if (withMeasures) {
                const ordered_json measures = report.contains("measures") ? report["measures"] : ordered_json::object();
                for (const auto& [name, cell] : measureCells(measures, measureStates))
                    csv << "," << csvField(cell);
            }
            csv << "\n";
        }
        if (damaged)
            return fail(path + " could not be read again; collect again");
    }

    if (options.output.empty()) {
        std::cout << std::flush;
        if (!std::cout)
            return fail("cannot write the table to standard output");
    } else if (!outputFile.commit(message)) {
        return fail(message);
    }
    for (const std::string& problem : problems)
        std::cerr << "zvr collect: " << problem << "\n";
    if (!problems.empty()) {
        std::cerr << "zvr collect: " << collectedCount << " of " << runs.size()
                  << " runs collected\n";
        return 1;
    }
    return 0;
}

} // namespace

void addCollectCommand(CLI::App& app, int& exitStatus)
{
    auto options = std::make_shared<CollectOptions>();
    auto* command = app.add_subcommand("collect", "Merge the finished runs of a sweep folder into one CSV table");
    command->footer("One row per run and report; with runs made with --measures, one column per scalar measure, and "
                    "the zvr version from each run's provenance line. Runs that are missing or failed are listed on standard error. "
                    "Exit status: 0 every run collected, 1 some runs missing or failed (the others are in the "
                    "table), 2 not a sweep folder or the table cannot be written.");
    command->add_option("folder", options->folder, "The sweep folder written by zvr sweep")->required();
    command->add_option("--output", options->output,
                        "Write the table to this file (whole or not at all) instead of standard output");
    command->callback([options, &exitStatus] { exitStatus = collect(*options); });
}
