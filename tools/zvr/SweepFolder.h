#pragma once

#include <cstddef>
#include <map>
#include <string>

// The names of the files in a sweep folder, shared by the sweep that writes
// it, the engines that run it and the collector that reads it:
//   jobs.txt            the job list, one zvr run command per line (line N is run N)
//   runs.csv            the table of runs: run, each swept option, seed
//   run-N.jsonl         the reports of run N (N zero-padded to the width of
//                       the largest run number), present only when run N ended well
//   parallel.log        GNU parallel's job log (--engine parallel)
//   slurm.sh            the Slurm batch script (--engine slurm)
//   slurm-N.out         the output of the Slurm task of run N
class SweepFolder {
public:
    // `path` should be absolute: the engines run elsewhere.
    explicit SweepFolder(std::string path);

    const std::string& path() const { return folder; }
    std::string jobList() const { return folder + "/jobs.txt"; }
    std::string runTable() const { return folder + "/runs.csv"; }
    std::string parallelLog() const { return folder + "/parallel.log"; }
    std::string slurmScript() const { return folder + "/slurm.sh"; }

    // The report file of run `id` (from 1) of a sweep of `runCount` runs.
    std::string runOutput(std::size_t id, std::size_t runCount) const;
    static std::string runOutputName(std::size_t id, std::size_t runCount);

    // The file the Slurm task of run `id` writes its output to.
    std::string slurmTaskOutput(std::size_t id) const;

    // The line the Slurm script writes last in a task's output: the prefix
    // followed by the exit status of the run.
    static const char* slurmStatusPrefix() { return "zvr sweep task exit status "; }

    // Removes the hidden temporary files that runs of a sweep of `runCount`
    // runs leave beside their report files when they are interrupted
    // (".run-3.jsonl.writing-<pid>-<n>"). Only while no run of the sweep is
    // running: a running run's file would go.
    void removeRunTemporaries(std::size_t runCount) const;

    // What the engines recorded of runs that ended badly: run id to a short
    // description ("exit status 2 (parallel.log)"). Runs not listed either
    // ended well or never ended.
    std::map<std::size_t, std::string> failedRuns(std::size_t runCount) const;

private:
    std::string folder;
};
