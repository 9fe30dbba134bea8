#include "tools/zvr/ParallelEngine.h"

#include "platform/ChildProcess.h"

#include <ostream>

bool ParallelEngine::available()
{
    return !ChildProcess::findOnPath("parallel").empty();
}

int ParallelEngine::run(const SweepFolder& folder, std::ostream& errors) const
{
    std::vector<std::string> arguments{"parallel",        "--will-cite",         "--joblog", folder.parallelLog(),
                                       "--resume-failed", "--arg-file",          folder.jobList()};
    if (jobs > 0) {
        arguments.push_back("--jobs");
        arguments.push_back(std::to_string(jobs));
    }
    ChildProcess parallel(arguments);
    // The job lines are quoted for a POSIX shell; parallel would otherwise
    // run them in the user's login shell, which may quote differently.
    parallel.setEnvironment("PARALLEL_SHELL", "/bin/sh");
    std::string message;
    const int status = parallel.run(message);
    if (status < 0) {
        errors << "zvr sweep: " << message << "\n";
        return 1;
    }
    if (status == 0)
        return 0;
    // parallel exits with the number of failed jobs (up to 100), 101 for
    // more, and above that for its own troubles.
    if (status <= 100)
        errors << "zvr sweep: " << status << (status == 1 ? " run" : " runs") << " failed; see " << folder.parallelLog()
               << "\n";
    else if (status == 101)
        errors << "zvr sweep: more than 100 runs failed; see " << folder.parallelLog() << "\n";
    else
        errors << "zvr sweep: GNU parallel stopped (status " << status
               << ") before every run had ended; the same command again resumes the sweep\n";
    return 1;
}
