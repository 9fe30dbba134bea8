#pragma once

#include "tools/zvr/SweepFolder.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>

// Runs a sweep as a Slurm job array: task N runs line N of the job list and
// skips it when run N's report file is already there, so submitting the
// same script again after an interruption runs only the rest.
class SlurmEngine {
public:
    struct Settings {
        int throttle = 20;           // array tasks at a time (%throttle)
        std::string time = "1:00:00"; // time limit of one task
        std::string memory = "1G";   // memory of one task
    };

    explicit SlurmEngine(Settings chosen) : settings(std::move(chosen)) {}

    // Reads a time limit in one of Slurm's formats (MINUTES, MINUTES:SECONDS,
    // H:MM:SS, DAYS-H, DAYS-H:MM, DAYS-H:MM:SS) as seconds. False when the
    // text is none of them.
    static bool timeSeconds(const std::string& text, long long& seconds);

    // Empty when the settings are ones Slurm reads; else a one-line reason.
    std::string refusal() const;

    // The batch script for a sweep of `runCount` runs in `folder`.
    std::string script(const SweepFolder& folder, std::size_t runCount) const;

    // The command that submits the script, for the user to run where Slurm is.
    static std::string submitCommand(const SweepFolder& folder);

    // True when sbatch can be started.
    static bool available();

    // Submits the script from the sweep folder; with `wait`, returns when
    // every task has ended. 0 when Slurm took the job (and, with `wait`, every
    // task ended well); 1 otherwise, with the reason on `errors`.
    static int submit(const SweepFolder& folder, bool wait, std::ostream& errors);

private:
    Settings settings;
};
