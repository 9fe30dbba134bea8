#pragma once

#include "tools/zvr/SweepFolder.h"

#include <ostream>
#include <string>

// Runs a sweep's job list through GNU parallel with a job log in the sweep
// folder. Started again on the same folder, parallel skips the jobs the log
// shows as ended well (--resume-failed), so a sweep that was stopped half-way
// runs only the jobs that did not finish, and jobs that failed run again.
class ParallelEngine {
public:
    // `jobs` is the number of jobs at a time; 0 leaves it to parallel (one
    // per processor core).
    explicit ParallelEngine(int jobsAtATime) : jobs(jobsAtATime) {}

    // True when GNU parallel can be started.
    static bool available();

    // Runs the job list to its end. 0 when every job ended well, 1 when some
    // failed or parallel could not start (the reason on `errors`).
    int run(const SweepFolder& folder, std::ostream& errors) const;

private:
    int jobs = 0;
};
