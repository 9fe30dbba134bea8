#include "tools/zvr/Commands.h"

#include "platform/ChildProcess.h"
#include "tools/zvr/AtomicOutputFile.h"
#include "tools/zvr/FixedRunOptions.h"
#include "tools/zvr/ParallelEngine.h"
#include "tools/zvr/ShellWords.h"
#include "tools/zvr/SlurmEngine.h"
#include "tools/zvr/SweepFolder.h"
#include "tools/zvr/SweepPlan.h"

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

struct SweepOptions {
    std::string out;
    std::vector<std::string> settings;
    std::string seeds;
    std::string engine = "none";
    int jobs = 0;
    bool jobsGiven = false;
    bool timeGiven = false;
    bool memoryGiven = false;
    SlurmEngine::Settings slurm;
    bool submit = false;
    bool wait = false;
};

int fail(const std::string& message)
{
    std::cerr << "zvr sweep: " << message << "\n";
    return 2;
}

std::string readAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The runs are started by the engines, from other folders and perhaps on
// other machines: the job lines name this very executable by its full path.
std::string ownExecutable()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

// Whether the sweep may write into `folder`: it does not exist yet, is
// empty, or already holds this same sweep (the same job list), which is
// then resumed. Anything else is someone's data and is left alone.
std::string folderRefusal(const SweepFolder& folder, const std::string& jobList, bool& resumed)
{
    resumed = false;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder.path(), error);
    if (!std::filesystem::exists(status))
        return {};
    if (!std::filesystem::is_directory(status))
        return folder.path() + " exists and is not a folder";
    if (std::filesystem::is_empty(folder.path(), error) && !error)
        return {};
    if (std::filesystem::exists(folder.jobList(), error) && readAll(folder.jobList()) == jobList) {
        resumed = true;
        return {};
    }
    return folder.path() +
           " is not empty and does not hold this same sweep (its jobs.txt differs or is missing); "
           "give a new or empty folder";
}

// Empty when the engine options fit together; else a one-line reason.
std::string engineRefusal(const SweepOptions& options)
{
    if (options.engine != "none" && options.engine != "parallel" && options.engine != "slurm")
        return "--engine must be none, parallel or slurm, not '" + options.engine + "'";
    const bool parallel = options.engine == "parallel";
    const bool slurm = options.engine == "slurm";
    if (options.jobsGiven && !parallel)
        return "--jobs goes with --engine parallel";
    if (options.jobsGiven && options.jobs < 1)
        return "--jobs must be at least 1";
    // parallel can end a run at a time limit, but has nothing that bounds a
    // run's memory as Slurm does (its --memfree only waits for free memory,
    // and an address-space limit would fail runs that fit).
    if (options.memoryGiven && parallel)
        return "--mem goes with --engine slurm; GNU parallel cannot limit the memory of a run";
    long long seconds = 0;
    if (parallel && options.timeGiven && !SlurmEngine::timeSeconds(options.slurm.time, seconds))
        return "--time '" + options.slurm.time + "' is not a time limit (MINUTES, H:MM:SS or DAYS-H:MM:SS)";
    if ((options.submit || options.wait) && !slurm)
        return "--submit and --wait go with --engine slurm";
    if (options.wait && !options.submit)
        return "--wait goes with --submit";
    if (slurm)
        return SlurmEngine(options.slurm).refusal();
    if (parallel && !ParallelEngine::available())
        return "GNU parallel is not on the PATH (Debian package 'parallel'); --engine none writes the folder "
               "without running it";
    return {};
}

// Empty when the fixed options leave every run its own settings and its own
// report file; else a one-line reason.
std::string fixedRefusal(const FixedRunOptions& fixed, const SweepPlan& plan)
{
    for (const std::string& name : plan.names())
        if (fixed.given("--" + name))
            return "--" + name + " is swept with --set " + name + "=... and cannot also be fixed";
    if (fixed.given("--seed"))
        return "--seed is swept with --seeds";
    // Options that write one file per process would have every run write
    // over the others.
    for (const std::string clash : {"--output", "--image", "--trace", "--save-state", "--movie", "--frames"})
        if (fixed.given(clash))
            return clash + " cannot be used in a sweep: every run would write it";
    return {};
}

// The folder's text: the table of runs and the job list.
struct SweepText {
    std::string table;
    std::string jobList;
};

// The words of zvr run for run `index`, without its report file.
std::vector<std::string> runWords(const std::string& zvr, const std::vector<std::string>& fixedPart,
                                  const SweepPlan& plan, std::size_t index)
{
    std::vector<std::string> words{zvr, "run"};
    words.insert(words.end(), fixedPart.begin(), fixedPart.end());
    const std::vector<std::string> names = plan.names();
    const std::vector<std::string> values = plan.valuesOf(index);
    for (std::size_t i = 0; i < names.size(); ++i) {
        words.push_back("--" + names[i]);
        words.push_back(values[i]);
    }
    words.push_back("--seed");
    words.push_back(plan.seedOf(index));
    words.push_back("--json");
    return words;
}

SweepText sweepText(const std::string& zvr, const std::vector<std::string>& fixedPart, const SweepPlan& plan,
                    const SweepFolder& folder)
{
    SweepText text;
    text.table = "run";
    for (const std::string& name : plan.names())
        text.table += "," + name;
    text.table += ",seed\n";
    const std::size_t runCount = plan.runCount();
    for (std::size_t index = 0; index < runCount; ++index) {
        std::string row = std::to_string(index + 1);
        for (const std::string& value : plan.valuesOf(index))
            row += "," + value;
        text.table += row + "," + plan.seedOf(index) + "\n";
        std::vector<std::string> words = runWords(zvr, fixedPart, plan, index);
        words.push_back("--output");
        words.push_back(folder.runOutput(index + 1, runCount));
        text.jobList += shellCommand(words) + "\n";
    }
    return text;
}

// Runs the first run for no iterations, which checks what only zvr run
// itself can (the rule file compiles, the states exist, the grid fits) and
// says what is wrong in zvr run's own words. True when it would run.
bool firstRunWorks(const std::string& zvr, const FixedRunOptions& fixed, const SweepPlan& plan)
{
    std::vector<std::string> words = runWords(zvr, fixed.words({"--json", "--iterations"}), plan, 0);
    words.insert(words.end(), {"--iterations", "0"});
    ChildProcess check(words);
    check.discardOutput();
    std::string message;
    const int status = check.run(message);
    if (status < 0)
        fail(message);
    return status == 0;
}

// Writes the folder's files; a resumed folder keeps its job list.
std::string writeFolder(const SweepFolder& folder, const SweepText& text, bool resumed)
{
    std::string message;
    std::error_code error;
    std::filesystem::create_directories(folder.path(), error);
    if (error)
        return "cannot make the folder " + folder.path() + ": " + error.message();
    // The job list goes last: a folder with a job list is a whole sweep.
    if (!resumed && (!AtomicOutputFile::write(folder.runTable(), text.table, message) ||
                     !AtomicOutputFile::write(folder.jobList(), text.jobList, message)))
        return message;
    if (resumed && readAll(folder.runTable()) != text.table &&
        !AtomicOutputFile::write(folder.runTable(), text.table, message))
        return message;
    return {};
}

int runSlurm(const SweepOptions& options, const SweepFolder& folder, std::size_t runCount)
{
    std::string message;
    if (!AtomicOutputFile::write(folder.slurmScript(), SlurmEngine(options.slurm).script(folder, runCount), message))
        return fail(message);
    if (runCount > 1000)
        std::cerr << "zvr sweep: note: " << runCount
                  << " array tasks pass Slurm's default MaxArraySize of 1001; the cluster must allow more\n";
    if (!options.submit) {
        std::cout << "zvr sweep: to run it on Slurm: " << SlurmEngine::submitCommand(folder) << "\n";
        return 0;
    }
    if (!SlurmEngine::available()) {
        std::cout << "zvr sweep: sbatch is not on the PATH; submit the script where Slurm runs: "
                  << SlurmEngine::submitCommand(folder) << "\n";
        return 0;
    }
    std::cout << std::flush;
    return SlurmEngine::submit(folder, options.wait, std::cerr);
}

int runSweep(const SweepOptions& options, const std::vector<std::string>& fixedWords)
{
    // Every argument is checked before the folder is touched.
    SweepPlan plan;
    std::string message;
    for (const std::string& setting : options.settings)
        if (!plan.addSetting(setting, message))
            return fail(message);
    if (!plan.setSeeds(options.seeds, message) || !plan.checkSize(message))
        return fail(message);
    std::string refusal = engineRefusal(options);
    if (!refusal.empty())
        return fail(refusal);
    FixedRunOptions fixed;
    if (!fixed.parse(fixedWords, message))
        return fail(message);
    refusal = fixedRefusal(fixed, plan);
    if (!refusal.empty())
        return fail(refusal);

    const std::string zvr = ownExecutable();
    if (zvr.empty())
        return fail("cannot find the path of this zvr executable");
    std::error_code error;
    std::string out = std::filesystem::absolute(options.out, error).lexically_normal().string();
    if (options.out.empty() || error)
        return fail("--out needs a folder name");
    // "runs/" names the folder runs, not a file with an empty name in it.
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    const SweepFolder folder(out);

    const std::vector<std::string> fixedPart = fixed.words({"--json"});
    for (const std::string& word : runWords(zvr, fixedPart, plan, 0))
        if (word.find_first_of("\n\r") != std::string::npos)
            return fail("a path or value holds a line break, which the one-line-per-run job list cannot hold");
    if (folder.path().find_first_of("\n\r") != std::string::npos)
        return fail("--out holds a line break, which the one-line-per-run job list cannot hold");
    if (!firstRunWorks(zvr, fixed, plan))
        return 2;

    const SweepText text = sweepText(zvr, fixedPart, plan, folder);
    bool resumed = false;
    refusal = folderRefusal(folder, text.jobList, resumed);
    if (refusal.empty())
        refusal = writeFolder(folder, text, resumed);
    if (!refusal.empty())
        return fail(refusal);

    // Two sweeps running one folder at once would run its jobs twice. The
    // lock is shared with parallel and every run it starts, so that it holds
    // until the last of them has ended, however this process ends (killed,
    // parallel and its runs go on).
    const int lock = ::open(folder.jobList().c_str(), O_RDONLY | O_CLOEXEC);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0)
        return fail("another zvr sweep, or runs it started, are working on " + folder.path() + " now");

    if (options.engine == "parallel") {
        if (resumed) {
            std::cout << "zvr sweep: resuming " << folder.path() << "\n" << std::flush;
            // With the lock held no run of this sweep is running: a
            // temporary report file is one an interrupted run left behind.
            folder.removeRunTemporaries(plan.runCount());
        }
        ParallelEngine::Settings settings;
        settings.jobs = options.jobsGiven ? options.jobs : 0;
        if (options.timeGiven)
            SlurmEngine::timeSeconds(options.slurm.time, settings.timeLimit);
        settings.lockDescriptor = lock;
        return ParallelEngine(settings).run(folder, plan.runCount(), std::cerr);
    }
    if (options.engine == "slurm")
        return runSlurm(options, folder, plan.runCount());
    std::cout << "zvr sweep: " << plan.runCount() << " runs in " << folder.jobList() << "\n";
    return 0;
}

} // namespace

void addSweepCommand(CLI::App& app, int& exitStatus)
{
    auto options = std::make_shared<SweepOptions>();
    auto* command = app.add_subcommand(
        "sweep", "Write a sweep folder: one zvr run per combination of swept settings and seeds; run it with an engine");
    command->footer("Every other option is one of zvr run's (the rule file, --grid, --iterations, --every, ...) "
                    "and is the same for every run. Exit status: 0 all runs ended well (or the folder was "
                    "written), 1 some runs failed, 2 bad arguments or a folder that is not this sweep's.");
    command->allow_extras();
    command->add_option("--out", options->out, "The sweep folder: new, empty, or this same sweep to resume")
        ->required();
    command
        ->add_option("--set", options->settings,
                     "NAME=a,b,c or NAME=FROM:TO:STEP for an option of zvr run that takes a number (repeatable)")
        ->allow_extra_args(false);
    command->add_option("--seeds", options->seeds, "Seeds: 1-10, 3,5,8 or 1-3,7")->required();
    command->add_option("--engine", options->engine, "none (write the folder only, the default), parallel or slurm");
    command->add_option("--jobs", options->jobs, "GNU parallel: runs at a time (default: one per core)");
    command->add_option("--throttle", options->slurm.throttle, "Slurm: array tasks at a time (default 20)");
    command->add_option("--time", options->slurm.time,
                        "Time limit of one run, as MINUTES, H:MM:SS or DAYS-H:MM:SS (Slurm: default 1:00:00; "
                        "parallel: none unless given)");
    command->add_option("--mem", options->slurm.memory, "Slurm: memory of one run (default 1G)");
    command->add_flag("--submit", options->submit, "Slurm: submit the script with sbatch");
    command->add_flag("--wait", options->wait, "Slurm: with --submit, return when every run has ended");
    command->callback([options, command, &exitStatus] {
        options->jobsGiven = command->count("--jobs") > 0;
        options->timeGiven = command->count("--time") > 0;
        options->memoryGiven = command->count("--mem") > 0;
        exitStatus = runSweep(*options, command->remaining());
    });
}
