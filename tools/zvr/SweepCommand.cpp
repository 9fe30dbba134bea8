#include "tools/zvr/Commands.h"

#include "tools/zvr/AtomicOutputFile.h"
#include "tools/zvr/ChildProcess.h"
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

    if (options.engine != "none" && options.engine != "parallel" && options.engine != "slurm")
        return fail("--engine must be none, parallel or slurm, not '" + options.engine + "'");
    const bool parallel = options.engine == "parallel";
    const bool slurm = options.engine == "slurm";
    if (options.jobsGiven && !parallel)
        return fail("--jobs goes with --engine parallel");
    if (options.jobsGiven && options.jobs < 1)
        return fail("--jobs must be at least 1");
    if ((options.submit || options.wait) && !slurm)
        return fail("--submit and --wait go with --engine slurm");
    if (options.wait && !options.submit)
        return fail("--wait goes with --submit");
    const SlurmEngine slurmEngine(options.slurm);
    if (slurm && !slurmEngine.refusal().empty())
        return fail(slurmEngine.refusal());
    if (parallel && !ParallelEngine::available())
        return fail("GNU parallel is not on the PATH (Debian package 'parallel'); --engine none writes the "
                    "folder without running it");

    FixedRunOptions fixed;
    if (!fixed.parse(fixedWords, message))
        return fail(message);
    for (const std::string& name : plan.names())
        if (fixed.given("--" + name))
            return fail("--" + name + " is swept with --set " + name + "=... and cannot also be fixed");
    // Each run writes its own reports; options that write one file per
    // process would have every run write over the others.
    for (const char* clash : {"--seed", "--output", "--image", "--trace"})
        if (fixed.given(clash))
            return fail(std::string(clash) +
                        (std::string(clash) == "--seed" ? " is swept with --seeds"
                                                        : " cannot be used in a sweep: every run would write it"));
    const std::vector<std::string> fixedPart = fixed.words({"--json"});

    const std::string zvr = ownExecutable();
    if (zvr.empty())
        return fail("cannot find the path of this zvr executable");
    std::error_code error;
    const std::filesystem::path outPath = std::filesystem::absolute(options.out, error).lexically_normal();
    if (options.out.empty() || error)
        return fail("--out needs a folder name");
    // "runs/" names the folder runs, not a file with an empty name in it.
    std::string outText = outPath.string();
    while (outText.size() > 1 && outText.back() == '/')
        outText.pop_back();
    const SweepFolder folder(outText);

    // The job list and the table, whole, before anything is written.
    const std::size_t runCount = plan.runCount();
    const std::vector<std::string> names = plan.names();
    std::string table = "run";
    for (const std::string& name : names)
        table += "," + name;
    table += ",seed\n";
    std::string jobList;
    std::vector<std::string> firstRun;
    for (std::size_t index = 0; index < runCount; ++index) {
        const std::vector<std::string> values = plan.valuesOf(index);
        std::vector<std::string> words{zvr, "run"};
        words.insert(words.end(), fixedPart.begin(), fixedPart.end());
        std::string row = std::to_string(index + 1);
        for (std::size_t i = 0; i < names.size(); ++i) {
            words.push_back("--" + names[i]);
            words.push_back(values[i]);
            row += "," + values[i];
        }
        words.push_back("--seed");
        words.push_back(plan.seedOf(index));
        words.push_back("--json");
        if (index == 0)
            firstRun = words;
        words.push_back("--output");
        words.push_back(folder.runOutput(index + 1, runCount));
        table += row + "," + plan.seedOf(index) + "\n";
        jobList += shellCommand(words) + "\n";
    }
    for (const std::string& word : firstRun)
        if (word.find_first_of("\n\r") != std::string::npos)
            return fail("a path or value holds a line break, which the one-line-per-run job list cannot hold");
    if (folder.path().find_first_of("\n\r") != std::string::npos)
        return fail("--out holds a line break, which the one-line-per-run job list cannot hold");

    // The first run, for no iterations, checks what only zvr run itself can
    // (the rule file compiles, the states exist, the grid fits) with its own
    // one-line message, before the folder is made.
    std::vector<std::string> checkRun{zvr, "run"};
    const std::vector<std::string> checkFixed = fixed.words({"--json", "--iterations"});
    checkRun.insert(checkRun.end(), checkFixed.begin(), checkFixed.end());
    checkRun.insert(checkRun.end(), firstRun.begin() + 2 + static_cast<std::ptrdiff_t>(fixedPart.size()),
                    firstRun.end());
    checkRun.insert(checkRun.end(), {"--iterations", "0"});
    ChildProcess check(checkRun);
    check.discardOutput();
    const int checked = check.run(message);
    if (checked < 0)
        return fail(message);
    if (checked != 0)
        return 2;

    bool resumed = false;
    const std::string refusal = folderRefusal(folder, jobList, resumed);
    if (!refusal.empty())
        return fail(refusal);
    std::filesystem::create_directories(folder.path(), error);
    if (error)
        return fail("cannot make the folder " + folder.path() + ": " + error.message());
    // The job list goes last: a folder with a job list is a whole sweep.
    if (!resumed && (!AtomicOutputFile::write(folder.runTable(), table, message) ||
                     !AtomicOutputFile::write(folder.jobList(), jobList, message)))
        return fail(message);
    if (resumed && readAll(folder.runTable()) != table && !AtomicOutputFile::write(folder.runTable(), table, message))
        return fail(message);

    // Two sweeps running one folder at once would run its jobs twice; the
    // lock goes away with this process, however it ends.
    const int lock = ::open(folder.jobList().c_str(), O_RDONLY | O_CLOEXEC);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0)
        return fail("another zvr sweep is working on " + folder.path() + " now");

    if (parallel) {
        if (resumed)
            std::cout << "zvr sweep: resuming " << folder.path() << "\n" << std::flush;
        return ParallelEngine(options.jobs).run(folder, std::cerr);
    }
    if (slurm) {
        if (!AtomicOutputFile::write(folder.slurmScript(), slurmEngine.script(folder, runCount), message))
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
    std::cout << "zvr sweep: " << runCount << " runs in " << folder.jobList() << "\n";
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
    command->add_option("--time", options->slurm.time, "Slurm: time limit of one run (default 1:00:00)");
    command->add_option("--mem", options->slurm.memory, "Slurm: memory of one run (default 1G)");
    command->add_flag("--submit", options->submit, "Slurm: submit the script with sbatch");
    command->add_flag("--wait", options->wait, "Slurm: with --submit, return when every run has ended");
    command->callback([options, command, &exitStatus] {
        options->jobsGiven = command->count("--jobs") > 0;
        exitStatus = runSweep(*options, command->remaining());
    });
}
