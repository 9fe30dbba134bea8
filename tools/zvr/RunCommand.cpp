/*
 * Provides the `run` subcommand: addRunCommand binds the command-line options to a shared
 * RunOptions, and its callback fills the fields that are only known after parsing, then calls
 * runWorld. runWorld checks every option, builds a HeadlessWorld (field, rules, snapshot, sweep),
 * and places cells from a grid, a label picture and --place, in that order. It then iterates,
 * calling report() every --every iterations and once more at the end unless the last iteration
 * already reported. report() writes the plain or JSON report with optional measures, the cell CSV
 * rows and a label picture. The --output and --cells-csv files are committed only after the run
 * has ended well, and every failure prints "zvr run: ..." and gives exit status 2.
 */
#include "tools/zvr/Commands.h"

#include "platform/InterruptCleanup.h"
#include "tools/zvr/AtomicOutputFile.h"
#include "tools/zvr/CellTable.h"
#include "tools/zvr/DishPicture.h"
#include "tools/zvr/DishRecorder.h"
#include "tools/zvr/FileDigest.h"
#include "tools/zvr/HeadlessWorld.h"
#include "tools/zvr/FrameFolder.h"
#include "tools/zvr/JsonLine.h"
#include "tools/zvr/LabelImage.h"
#include "tools/zvr/LabelledCells.h"
#include "tools/zvr/MeasureReport.h"
#include "tools/zvr/SnapshotOptions.h"
#include "tools/zvr/SweepChoice.h"
#include "tools/zvr/WorldReport.h"
#include "tools/zvr/ZvrVersion.h"
#include "world/CellSorterGrid.h"
#include "world/DishMeasurer.h"
#include "world/LoadedSnapshot.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A slider's default as its help shows it: "10", "-20", "0.5".
std::string shortNumber(float value)
{
    std::ostringstream text;
    // The default stream format drops trailing zeros, so 10.0f prints "10" and 0.5f prints "0.5".
    text << value;
    return text.str();
}

// Filled by CLI11 during parsing. The fields marked "set after parsing" are filled in the callback
// of addRunCommand before runWorld reads them.
struct RunOptions {
    std::string ruleFile;
    // Index 0 is taken as the width and index 1 as the height everywhere in runWorld.
    std::vector<int> lattice{HeadlessWorld::defaultSide, HeadlessWorld::defaultSide};
    // Set after parsing: --lattice was on the command line.
    bool latticeGiven = false;
    // Empty means no grid. Otherwise runWorld requires exactly two non-negative numbers, ROWS then
    // COLS.
    std::vector<int> grid;
    std::string gridState;
    // -1 means no trace. Any id from 0 up must name a cell that exists once every cell has been
    // placed.
    int traceCell = -1;
    // Each inner vector holds the raw words of one --place. They are parsed only after the rules
    // are compiled, because the state name is resolved through them.
    std::vector<std::vector<std::string>> places;
    int iterations = 100;
    // 0 means a single report at the end of the run.
    int every = 0;
    std::uint32_t seed = 143223;
    CellSorterSettings sliders;
    bool useField = false;
    std::string fieldFile;
    bool json = false;
    bool cells = false;
    std::string outputFile;
    std::string imageFile;
    std::string labelsFile;
    std::string labelsFolder;
    std::string cellsCsvFile;
    std::string cellsFromFile;
    std::string statesFile;
    int scale = 1;
    RecordingOptions recording;
    SnapshotOptions snapshot;
    SweepChoice sweep;
    // Set after parsing: why the options contradict --load-state, or empty.
    std::string snapshotRefusal;
    bool measures = false;
    // "A,B": the contrast pair of the measures; empty for the default pair.
    std::string contrast;
    // Set after parsing: the iteration of the motion reference, when given.
    std::optional<int> msdFrom;
    // This is the target CLI11 writes into. It is copied into msdFrom only when --msd-from was
    // counted, so an explicit "--msd-from 0" differs from leaving the option out.
    int msdFromValue = 0;
    // The whole command line, for the provenance line.
    std::string commandLine;
};

// One checked --place: the state index from the rules, a size of at least 1, and a row and column
// inside the dish.
struct Placement {
    int state = 0;
    int size = 0;
    int row = 0;
    int col = 0;
};

bool parseInteger(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Requiring ptr == end refuses trailing text such as "12x". from_chars also refuses an empty
    // string, a leading '+' or space, and values out of int range.
    return result.ec == std::errc() && result.ptr == end;
}

bool endsWithPng(const std::string& name)
{
    // At least one character must come before the extension, so a bare ".png" is refused. The
    // comparison ignores case, so "dish.PNG" passes.
    if (name.size() < 5)
        return false;
    std::string extension = name.substr(name.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png";
}

// Largest side of a --image picture, in pixels (256 MB of pixels).
constexpr int maxPictureSide = 8192;

int fail(const std::string& message)
{
    std::cerr << "zvr run: " << message << "\n";
    // Status 2 is the exit status for every refusal and failure in runWorld; a run that ends well
    // returns 0.
    return 2;
}

// Where a report goes besides the report stream: the --cells-csv table
// and the --labels-dir pictures.
struct ReportOutputs {
    // Null when --cells-csv is not given. The stream belongs to an AtomicOutputFile in runWorld
    // that stays open for the whole run.
    std::ostream* cellTable = nullptr;
    std::string labelsFolder;
};

bool writeLabels(const Petri& world, const std::string& path, std::string& message)
{
    const std::vector<std::uint16_t> labels = LabelImage::labelsOf(world, message);
    // labelsOf returns an empty vector on failure, with the message already set, and nothing is
    // written then.
    return !labels.empty() && LabelImage::write(path, world.width(), world.height(), labels, message);
}

// Measures are taken before the report's membrane rebuild; they read the
// owner tables only, so the report's figures are the same either way.
bool report(HeadlessWorld& headless, const RunOptions& options, DishMeasurer* measurer, std::ostream& out,
            const ReportOutputs& outputs, std::string& message)
{
    std::optional<MeasureSet> measures;
    // The same measurer is passed to every report of a run; it is null unless --measures was
    // given.
    if (measurer)
        measures = measurer->measure(headless.world);
    nlohmann::ordered_json figures = worldReport(headless.world, options.cells);
    if (options.json) {
        // In JSON the measures go inside the report object. In plain text they follow the table as
        // a separate line.
        if (measures)
            figures["measures"] = measuresJson(*measures);
        writeJsonLine(out, figures);
    } else {
        writeReportTable(out, figures);
        if (measures)
            writeMeasureLine(out, *measures);
    }
    // Each report is flushed as it is taken, so a reader of standard output sees it before the run
    // goes on.
    out.flush();
    if (outputs.cellTable != nullptr)
        CellTable::writeRows(*outputs.cellTable, headless.world);
    if (!outputs.labelsFolder.empty()) {
        // The name is zero-padded to six digits, so iteration 500 gives labels-000500.png and the
        // files sort by iteration up to 999999. Thirty-two bytes leave room for a full int, and
        // snprintf truncates rather than overflowing.
        char name[32];
        std::snprintf(name, sizeof name, "labels-%06d.png", headless.world.iteration());
        if (!writeLabels(headless.world, outputs.labelsFolder + "/" + name, message))
            return false;
    }
    return true;
}

// A file named on the command line with its SHA-256; false with a message
// when it cannot be read.
bool describeFile(const std::string& path, nlohmann::ordered_json& entry, std::string& message)
{
    std::string digest;
    if (!fileSha256(path, digest, message))
        return false;
    // This replaces the entry whole; a failed digest leaves the entry as it was.
    entry = {{"file", path}, {"sha256", digest}};
    return true;
}

// The first line of a --json run: where its numbers come from. Settings are
// read from the world as the run starts (a snapshot brings its own).
bool provenance(const RunOptions& options, const HeadlessWorld& headless, nlohmann::ordered_json& line,
                std::string& message)
{
    nlohmann::ordered_json run;
    run["zvr_version"] = zvrVersion();
    run["seed"] = options.seed;
    if (options.ruleFile.empty()) {
        run["rules"] = "default";
    } else if (!describeFile(options.ruleFile, run["rules"], message)) {
        return false;
    }
    run["lattice"] = {headless.world.width(), headless.world.height()};
    const CellSorterSettings& s = headless.sliders;
    nlohmann::ordered_json settings;
    // Each Slider holds a pointer to a member of CellSorterSettings. The same table declares the
    // command-line options in addRunCommand, so every slider option has a key here.
    for (const CellSorterSettings::Slider& slider : CellSorterSettings::sliders) {
        std::string key = slider.name;
        // Command-line names use '-' and JSON keys use '_', so a name "a-b" gives the key "a_b".
        std::replace(key.begin(), key.end(), '-', '_');
        settings[key] = s.*slider.member;
    }
    settings["use_field"] = headless.settings.useField;
    // Stays null without --field; describeFile replaces it with the file name and its digest.
    settings["field"] = nullptr;
    if (!options.fieldFile.empty() && !describeFile(options.fieldFile, settings["field"], message))
        return false;
    run["settings"] = settings;
    run["snapshot"] = nullptr;
    if (!options.snapshot.loadFile.empty() && !describeFile(options.snapshot.loadFile, run["snapshot"], message))
        return false;
    // Only a run of the strip sweep says which sweep it ran.
    if (headless.world.sweepStrips() > 0)
        run["sweep"] = {{"name", "strips"}, {"strips", headless.world.sweepStrips()}, {"threads", options.sweep.threads}};
    run["iterations"] = options.iterations;
    run["every"] = options.every;
    nlohmann::ordered_json measures = {{"enabled", options.measures}};
    measures["contrast"] = options.contrast.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(options.contrast);
    measures["msd_from"] = options.msdFrom ? nlohmann::ordered_json(*options.msdFrom) : nlohmann::ordered_json(nullptr);
    run["measures"] = measures;
    run["command_line"] = options.commandLine;
    line = {{"run", run}};
    return true;
}

// The contrast pair "A,B" as two distinct cell states of the rules.
bool contrastStates(const std::string& text, const Petri& world, std::pair<int, int>& pair, std::string& message)
{
    // Only the first comma splits the text: "A,B,C" gives the names "A" and "B,C", and the second
    // must then match a state of the rules as written.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        message = "--contrast needs two states: A,B";
        return false;
    }
    const std::string names[2] = {text.substr(0, comma), text.substr(comma + 1)};
    int states[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        states[i] = world.rules().stateIndex(names[i]);
        // A result of 0 or below refuses unknown names and the medium. The obstruction state is
        // refused as well, because it is no cell state.
        if (states[i] <= 0 || states[i] == world.obstructionState()) {
            message = "--contrast: unknown cell state " + names[i];
            return false;
        }
    }
    // "A,A" names one state twice and gives no contrast.
    if (states[0] == states[1]) {
        message = "--contrast needs two different states";
        return false;
    }
    pair = {states[0], states[1]};
    return true;
}

// Ordered so that every cheap check of the options comes first, then the world is built, rules
// compiled and the snapshot applied, then names are resolved and cells placed, and only then are
// output files opened. A refusal before the loop leaves no output file behind.
int runWorld(const RunOptions& options)
{
    // An interrupted run leaves none of its hidden temporary files (movie,
    // --output, pictures, snapshot) and ends by the signal that stopped it.
    InterruptCleanup::install();
    // Everything the command line names is checked before the first iteration.
    if (options.iterations < 0)
        return fail("--iterations must not be negative");
    if (options.every < 0)
        return fail("--every must not be negative");
    if (options.scale < 1 || options.scale > 16)
        return fail("--scale must lie between 1 and 16");
    // Giving exactly one of the two is refused; giving both or neither passes.
    if (options.cellsFromFile.empty() != options.statesFile.empty())
        return fail("--cells-from and --states go together: a label picture and the state of each label");
    if (!options.cellsFromFile.empty() && !options.snapshot.loadFile.empty())
        return fail("--cells-from cannot be combined with --load-state, which brings its own dish");
    if (!options.cellsFromFile.empty() && !options.grid.empty())
        return fail("--cells-from cannot be combined with --grid");
    // A snapshot is read once, here, because it brings its own lattice size
    // unless --lattice names one (a size that disagrees is then refused when
    // it is applied).
    std::vector<int> lattice = options.lattice;
    LoadedSnapshot snapshot;
    // When the snapshot options already contradict each other, the file is not read here; that
    // refusal is reported further down with the other option checks.
    if (!options.snapshot.loadFile.empty() && options.snapshotRefusal.empty()) {
        std::string message;
        if (!snapshot.read(options.snapshot.loadFile, message))
            return fail(message);
        if (!options.latticeGiven)
            lattice = {snapshot.width(), snapshot.height()};
    }
    // This checks the final size, which may come from the snapshot. For example, a 200x100
    // snapshot without --lattice is checked as 200 by 100.
    const std::string latticeRefusal = HeadlessWorld::latticeRefusal(lattice[0], lattice[1]);
    if (!latticeRefusal.empty())
        return fail(latticeRefusal);
    // A resumed run's sweep is known once its snapshot is applied; it is
    // checked again then.
    if (options.snapshot.loadFile.empty() || options.sweep.sweepGiven) {
        // 0 stands for "no strips loaded", since no snapshot has been applied at this point.
        if (const std::string refusal = options.sweep.refusal(lattice[0], 0); !refusal.empty())
            return fail(refusal);
    }
    // The picture is built whole in memory, four bytes a pixel.
    if (!options.imageFile.empty() &&
        std::max(lattice[0], lattice[1]) * options.scale > maxPictureSide)
        return fail("--scale " + std::to_string(options.scale) + " makes the picture wider than " +
                    std::to_string(maxPictureSide) + " pixels on this lattice");
    if (!options.grid.empty() && (options.grid.size() != 2 || options.grid[0] < 0 || options.grid[1] < 0))
        return fail("--grid needs two non-negative numbers: ROWS COLS");
    if (!options.imageFile.empty() && !endsWithPng(options.imageFile))
        return fail("--image must name a .png file");
    if (!options.labelsFile.empty() && !endsWithPng(options.labelsFile))
        return fail("--labels must name a .png file");
    // Label pictures are taken only at reports, so without a positive --every there would be only
    // the final one.
    if (!options.labelsFolder.empty() && options.every <= 0)
        return fail("--labels-dir needs --every K with K > 0 (a picture every K iterations)");
    if (!options.labelsFolder.empty()) {
        // An empty string means the folder is ready; any other text is the reason it is not.
        if (const std::string refusal = FrameFolder::prepare(options.labelsFolder); !refusal.empty())
            return fail(refusal);
    }
    if (!options.gridState.empty() && options.grid.empty())
        return fail("--grid-state goes with --grid");
    if (options.traceCell >= 0 && options.json)
        return fail("--trace writes plain text and cannot be combined with --json");
    if (const std::string refusal = DishRecorder::refusal(options.recording, options.every); !refusal.empty())
        return fail(refusal);
    if (!options.snapshotRefusal.empty())
        return fail(options.snapshotRefusal);
    // msdFrom is set only when --msd-from was counted, so a default value does not trip this
    // check.
    if (!options.measures && (!options.contrast.empty() || options.msdFrom))
        return fail("--contrast and --msd-from go with --measures");
    if (options.msdFrom && *options.msdFrom < 0)
        return fail("--msd-from must not be negative");

    auto headless = std::make_unique<HeadlessWorld>(options.seed, lattice[0], lattice[1]);
    if (!options.grid.empty()) {
        // The grid is checked against the lattice of the world just built.
        const std::string refusal = headless->gridRefusal(options.grid[0], options.grid[1]);
        if (!refusal.empty())
            return fail(refusal);
    }
    // Set before loadState, so that a loaded snapshot's own settings, applied there, take their
    // place.
    headless->sliders = options.sliders;
    headless->settings.useField = options.useField;
    std::string message;
    if (!options.fieldFile.empty() && !headless->loadField(options.fieldFile, message))
        return fail(message);
    // The rules are compiled before any state name is looked up, because --place, --grid-state,
    // --contrast and the state map all resolve names through world.rules().
    if (!options.ruleFile.empty() && !headless->compileRuleFile(options.ruleFile, message))
        return fail(message);

    if (!options.snapshot.loadFile.empty() && !headless->loadState(snapshot, message))
        return fail(message);
    // A resumed run continues with the sweep that made its dish unless
    // --sweep says otherwise.
    if (const std::string refusal = options.sweep.refusal(lattice[0], headless->loadedSweepStrips()); !refusal.empty())
        return fail(refusal);
    options.sweep.applyTo(headless->world, headless->loadedSweepStrips());

    Petri& world = headless->world;
    LabelledCells labelled;
    // prepare only reads and checks the picture and the map, so a refusal here leaves the world
    // untouched.
    if (!options.cellsFromFile.empty() && !labelled.prepare(world, options.cellsFromFile, options.statesFile, message))
        return fail(message);
    std::vector<Placement> placements;
    for (const std::vector<std::string>& place : options.places) {
        if (place.size() != 4)
            return fail("--place needs STATE SIZE ROW COL");
        Placement placement;
        placement.state = world.rules().stateIndex(place[0]);
        // A result of 0 or below refuses unknown names and the medium.
        if (placement.state <= 0)
            return fail("unknown state " + place[0]);
        if (!parseInteger(place[1], placement.size) || placement.size < 1)
            return fail("bad cell size " + place[1]);
        // The row must lie in [0, height) and the column in [0, width). On a 320x320 lattice, row
        // 320 is refused.
        if (!parseInteger(place[2], placement.row) || placement.row < 0 || placement.row >= world.height())
            return fail("row " + place[2] + " is outside the dish");
        if (!parseInteger(place[3], placement.col) || placement.col < 0 || placement.col >= world.width())
            return fail("column " + place[3] + " is outside the dish");
        placements.push_back(placement);
    }

    int gridState = -1;
    if (!options.gridState.empty()) {
        gridState = world.rules().stateIndex(options.gridState);
        if (gridState <= 0)
            return fail("unknown state " + options.gridState);
    }

    // Cells join the cell list in this order: the grid first, then the label-picture cells, then
    // each --place. This fixes their order in the reports and their indices in the label pictures.
    if (gridState > 0) {
        // The page's grid with the same draws, every cell in the one state.
        placeGrid(world, options.grid[0], options.grid[1], gridState, gridState);
    } else if (!options.grid.empty()) {
        placeNewGrid(world, options.grid[0], options.grid[1]);
    }
    labelled.place(world);
    for (const Placement& placement : placements)
        world.placeCellAt(placement.state, placement.size, placement.row, placement.col);

    const bool wantsLabels = !options.labelsFile.empty() || !options.labelsFolder.empty();
    // Each cell needs its own label value, so the count is checked once placement is done, before
    // the run starts.
    if (wantsLabels && world.cells().size() > static_cast<std::size_t>(LabelImage::maxLabel))
        return fail("the dish has " + std::to_string(world.cells().size()) + " cells; a label picture holds at most " +
                    std::to_string(LabelImage::maxLabel));

    // The picture and the snapshot are written after the last iteration; a
    // target that cannot be written then is refused now, not after the run,
    // in the words of its writer.
    if (!options.imageFile.empty() && !AtomicOutputFile::writable(options.imageFile, message))
        return fail("cannot write " + options.imageFile + ": " + message);
    // Like the picture, the snapshot is written only after the last iteration, so its target is
    // checked now.
    if (!options.snapshot.saveFile.empty() && !AtomicOutputFile::writable(options.snapshot.saveFile, message))
        return fail("cannot save " + options.snapshot.saveFile + ": " + message);
    if (!options.labelsFile.empty() && !AtomicOutputFile::writable(options.labelsFile, message))
        return fail("cannot write " + options.labelsFile + ": " + message);

    std::unique_ptr<DishMeasurer> measurer;
    if (options.measures) {
        DishMeasurer::Options measureOptions;
        measureOptions.msdFrom = options.msdFrom;
        if (!options.contrast.empty()) {
            std::pair<int, int> pair;
            if (!contrastStates(options.contrast, world, pair, message))
                return fail(message);
            measureOptions.contrast = pair;
        }
        // Built after placement and sized to the lattice; the contrast pair is resolved against
        // the rules compiled above.
        measurer = std::make_unique<DishMeasurer>(world.width(), world.height(), measureOptions);
    }
    nlohmann::ordered_json origin;
    // Built before the first iteration, so the settings it records are those the run starts with.
    if (options.json && !provenance(options, *headless, origin, message))
        return fail(message);

    // Readers of an --output file (a sweep's collector) only ever see it
    // whole: the reports go to a temporary file, renamed when the run ends well.
    AtomicOutputFile outputFile;
    // Opened before the provenance line, so the first line of the file is that line.
    if (!options.outputFile.empty() && !outputFile.open(options.outputFile, message))
        return fail(message);
    std::ostream& out = options.outputFile.empty() ? std::cout : outputFile.stream();
    if (options.json)
        writeJsonLine(out, origin);

    ReportOutputs outputs;
    outputs.labelsFolder = options.labelsFolder;
    AtomicOutputFile cellTableFile;
    if (!options.cellsCsvFile.empty()) {
        if (!cellTableFile.open(options.cellsCsvFile, message))
            return fail(message);
        // The header needs the world, for its declared variables; rows are added at each report.
        CellTable::writeHeader(cellTableFile.stream(), world);
        outputs.cellTable = &cellTableFile.stream();
    }

    std::ostream* trace = nullptr;
    if (options.traceCell >= 0) {
        // Checked after placement, so an id from the grid, the label picture or --place can be
        // traced.
        if (!headless->monitorCell(options.traceCell))
            return fail("no cell with id " + std::to_string(options.traceCell) + " after placement");
        trace = &std::cout;
    }

    DishRecorder recorder(options.recording, options.scale);
    // Started before the loop, so the movie or frames begin with the dish before the first
    // iteration.
    if (recorder.active() && !recorder.start(world, message))
        return fail(message);

    // Counted from 0 so that the count never steps past the largest int.
    for (int done = 0; done < options.iterations;) {
        headless->iterate(trace);
        ++done;
        // For example, with --every 25 and 100 iterations, reports are taken after iterations 25,
        // 50, 75 and 100.
        if (options.every > 0 && done % options.every == 0) {
            if (!report(*headless, options, measurer.get(), out, outputs, message) || !recorder.record(world, message))
                return fail(message);
        }
    }
    // The final report is skipped only when the last iteration already reported. With 100
    // iterations and --every 30 there are reports at 30, 60 and 90, then a final one at 100. With
    // 100 and --every 25 there is no extra report. With 0 iterations, a single report shows the
    // starting dish.
    if ((options.every == 0 || options.iterations % options.every != 0 || options.iterations == 0) &&
        !report(*headless, options, measurer.get(), out, outputs, message))
        return fail(message);
    // Finished before the picture and snapshot are written, so a recorder failure stops the run
    // before those files appear.
    if (!recorder.finish(message))
        return fail(message);

    if (!options.imageFile.empty() && !savePicture(dishPicture(world, options.scale), options.imageFile, message))
        return fail(message);
    if (!options.labelsFile.empty() && !writeLabels(world, options.labelsFile, message))
        return fail(message);
    if (!options.snapshot.saveFile.empty() && !headless->saveState(options.snapshot.saveFile, message))
        return fail(message);
    // --output is committed last, so its file appears only after every other output of the run was
    // written.
    if (!options.cellsCsvFile.empty() && !cellTableFile.commit(message))
        return fail(message);
    if (!options.outputFile.empty() && !outputFile.commit(message))
        return fail(message);
    return 0;
}

} // namespace

// The options added below keep references into *options, and returning it as shared_ptr<void>
// keeps it alive for as long as the caller holds the app.
std::shared_ptr<void> addRunCommand(CLI::App& app, int& exitStatus, const std::string& commandLine)
{
    auto options = std::make_shared<RunOptions>();
    auto* command = app.add_subcommand("run", "Run the world without a window and report on the dish");
    command->add_option("rules", options->ruleFile, "Rule file (.zvr); the default rules when absent");
    // expected(2) makes --lattice take exactly two numbers, which replace both defaults.
    command->add_option("--lattice", options->lattice, "Lattice size: WIDTH HEIGHT in sites (default 320 320)")
        ->expected(2);
    command->add_option("--grid", options->grid, "Place the Blue/Yellow grid: ROWS COLS")->expected(2);
    command->add_option("--grid-state", options->gridState,
                        "Place the --grid cells all in this state of the rules instead of Blue/Yellow");
    // With a vector of vectors, each occurrence of --place fills one inner vector of four words.
    command->add_option("--place", options->places, "Place a cell: STATE SIZE ROW COL (repeatable)")->expected(4);
    command->add_option("--iterations", options->iterations, "Iterations to run (default 100)");
    command->add_option("--every", options->every,
                        "Report (and with --movie or --frames take a frame) every K iterations (default: only at the end)");
    command->add_option("--seed", options->seed, "Seed of the random generator (default 143223)");
    CellSorterSettings& s = options->sliders;
    // One option per slider, bound by the same pointer-to-member table that provenance() reads
    // back.
    for (const CellSorterSettings::Slider& slider : CellSorterSettings::sliders)
        command->add_option(std::string("--") + slider.name, s.*slider.member,
                            std::string(slider.help) + " (default " + shortNumber(slider.defaultValue) + ")");
    command->add_flag("--use-field", options->useField, "Turn on \"Use Field\"");
    command->add_option("--field", options->fieldFile, "Field image (.png) to load");
    command->add_option("--trace", options->traceCell,
                        "Write the rule trace of the cell with this id, iteration by iteration");
    command->add_flag("--json", options->json, "One JSON object per report, one per line");
    command->add_flag("--cells", options->cells, "List every cell in the reports");
    command->add_option("--output", options->outputFile,
                        "Write the reports to this file instead of standard output; it appears only when the run "
                        "has ended well, complete");
    command->add_option("--image", options->imageFile, "Write a picture of the dish after the run (.png)");
    command->add_option("--labels", options->labelsFile,
                        "Write the owner of every site after the run as a 16-bit greyscale PNG: 0 the medium, k the "
                        "k-th cell of the report's cell list");
    command->add_option("--labels-dir", options->labelsFolder,
                        "Write such a label picture at every report into this folder (labels-000500.png, ...)");
    command->add_option("--cells-csv", options->cellsCsvFile,
                        "Write a CSV table with one row per cell per report (index as in the label pictures, id, "
                        "state, area, perimeter, centroids, parent, birth, declared variables)");
    command->add_option("--cells-from", options->cellsFromFile,
                        "Place one cell per non-zero label of a 16-bit (or 8-bit) greyscale PNG of the lattice's "
                        "size, its sites as in the picture; needs --states");
    command->add_option("--states", options->statesFile,
                        "CSV file label,state[,VARIABLE...]: the state (by name) of every label of --cells-from, "
                        "optionally values of declared variables named in a header line");
    command->add_option("--scale", options->scale, "Pixels per site in the picture and the frames (default 1)");
    command->add_option("--movie", options->recording.movieFile,
                        "Record the dish as a movie (.mp4 or .gif, needs ffmpeg): before the first iteration, "
                        "then every --every K iterations");
    command->add_option("--frames", options->recording.framesFolder,
                        "Write the same frames as numbered PNG files (frame-000000.png, ...) into this folder");
    command->add_option("--fps", options->recording.framesPerSecond, "Frames per second of the movie (default 10)");
    command->add_flag("--measures", options->measures,
                      "Add the measures (sorting, correlation, clusters, motion, shape, neighbours) to every report");
    command->add_option("--contrast", options->contrast,
                        "The two states A,B the correlation and interface length contrast (default: the two cell "
                        "states with the most cells)");
    // The value is bound to msdFromValue; the callback copies it into msdFrom only when the option
    // was given.
    command->add_option("--msd-from", options->msdFromValue,
                        "Measure displacements from the report at this iteration (default: the first report)");
    options->snapshot.addTo(*command);
    options->sweep.addTo(*command);
    // CLI11 runs this after parsing. The command line and exitStatus are captured by reference, so
    // both must outlive the parse.
    command->callback([options, command, &exitStatus, &commandLine] {
        options->commandLine = commandLine;
        options->sweep.noteGiven(*command);
        // count() is used instead of the value, so an explicit 0 still counts as given.
        if (command->count("--msd-from") > 0)
            options->msdFrom = options->msdFromValue;
        // Computed from the parsed command and reported by runWorld among its other checks.
        options->snapshotRefusal = options->snapshot.refusal(*command);
        options->latticeGiven = command->count("--lattice") > 0;
        exitStatus = runWorld(*options);
    });
    return options;
}
