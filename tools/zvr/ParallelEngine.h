#pragma once

#include "tools/zvr/SweepFolder.h"

#include <cstddef>
#include <ostream>
#include <string>

// Runs a sweep's job list through GNU parallel with a job log in the sweep
// folder. A run is done exactly when its report file is there: started
// again on the same folder, parallel runs every run whose report file is
// missing (those that failed, those that never ended, those whose file was
// removed since) and no other, so a sweep that was stopped half-way runs
// only the rest.
class ParallelEngine {
public:
    struct Settings {
        int jobs = 0;              // jobs at a time; 0 leaves it to parallel (one per core)
        long long timeLimit = 0;   // seconds one run may take before parallel ends it; 0 for none
        int lockDescriptor = -1;   // the sweep's lock, held by parallel and every run while they run
    };

    explicit ParallelEngine(Settings chosen) : settings(chosen) {}

    // True when GNU parallel can be started.
    static bool available();

    // Runs the job list of `runCount` runs to its end. 0 when every run
    // ended well (its report file is there), 1 when some failed or parallel
    // could not start (the reason on `errors`).
    int run(const SweepFolder& folder, std::size_t runCount, std::ostream& errors) const;

private:
    Settings settings;
};
