#include "tools/zvr/ParallelEngine.h"

#include "platform/ChildProcess.h"
#include "tools/zvr/AtomicOutputFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// A folder or the like under a report's name is no report: the run then
// runs, and fails, saying why.
bool reportThere(const SweepFolder& folder, std::size_t id, std::size_t runCount)
{
    std::error_code error;
    return std::filesystem::is_regular_file(folder.runOutput(id, runCount), error);
}

// The job log's run number (its Seq, the line of the job list) and whether
// the log says the run ended well. False for the header and foreign lines.
bool loggedRun(const std::string& line, std::size_t& id, bool& endedWell)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find('\t', start);
        if (end == std::string::npos)
            end = line.size();
        std::string field = line.substr(start, end - start);
        field.erase(0, field.find_first_not_of(' '));
        fields.push_back(field);
        start = end + 1;
    }
    long exitValue = 0;
    long signal = 0;
    auto number = [](const std::string& text, auto& value) {
        const char* end = text.data() + text.size();
        const auto result = std::from_chars(text.data(), end, value);
        return !text.empty() && result.ec == std::errc() && result.ptr == end;
    };
    if (fields.size() < 9 || !number(fields[0], id) || !number(fields[6], exitValue) || !number(fields[7], signal))
        return false;
    endedWell = exitValue == 0 && signal == 0;
    return true;
}

// parallel --resume-failed skips every run its log shows as ended well. A
// run whose report file has gone since (removed by hand, say) is not done,
// so the log's word for it is taken back; its failures stay on record.
bool forgetRunsWithoutReports(const SweepFolder& folder, std::size_t runCount, std::string& message)
{
    std::ifstream log(folder.parallelLog(), std::ios::binary);
    if (!log)
        return true;
    std::string kept;
    bool changed = false;
    std::string line;
    while (std::getline(log, line)) {
        std::size_t id = 0;
        bool endedWell = false;
        if (loggedRun(line, id, endedWell) && endedWell && id >= 1 && id <= runCount &&
            !reportThere(folder, id, runCount)) {
            changed = true;
            continue;
        }
        kept += line + "\n";
    }
    log.close();
    return !changed || AtomicOutputFile::write(folder.parallelLog(), kept, message);
}

// The job list as parallel gets it: line N stays the command of run N (the
// log's Seq), and a run whose report file is there becomes ":", which does
// nothing and ends well, so that it is not run again whatever the log says
// of it (a run that ended just as the sweep was killed, before parallel
// logged it; a folder run by another engine before).
bool jobsToRun(const SweepFolder& folder, std::size_t runCount, int& descriptor, std::string& message)
{
    std::ifstream jobs(folder.jobList(), std::ios::binary);
    std::string text;
    std::string line;
    std::size_t id = 0;
    while (std::getline(jobs, line)) {
        ++id;
        text += (id <= runCount && reportThere(folder, id, runCount) ? std::string(":") : line) + "\n";
    }
    if (!jobs.eof() || id != runCount) {
        message = "cannot read the job list " + folder.jobList();
        return false;
    }
    descriptor = ::memfd_create("zvr-sweep-jobs", MFD_CLOEXEC);
    if (descriptor < 0) {
        message = std::string("cannot hand the job list to parallel: ") + std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t step = ::write(descriptor, text.data() + written, text.size() - written);
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0) {
            message = std::string("cannot hand the job list to parallel: ") + std::strerror(errno);
            ::close(descriptor);
            return false;
        }
        written += static_cast<std::size_t>(step);
    }
    ::lseek(descriptor, 0, SEEK_SET);
    return true;
}

} // namespace

bool ParallelEngine::available()
{
    return !ChildProcess::findOnPath("parallel").empty();
}

int ParallelEngine::run(const SweepFolder& folder, std::size_t runCount, std::ostream& errors) const
{
    std::string message;
    int jobs = -1;
    if (!forgetRunsWithoutReports(folder, runCount, message) || !jobsToRun(folder, runCount, jobs, message)) {
        errors << "zvr sweep: " << message << "\n";
        return 1;
    }
    // The jobs come on standard input, one command a line.
    std::vector<std::string> arguments{"parallel", "--will-cite", "--joblog", folder.parallelLog(), "--resume-failed"};
    if (settings.jobs > 0) {
        arguments.push_back("--jobs");
        arguments.push_back(std::to_string(settings.jobs));
    }
    if (settings.timeLimit > 0) {
        arguments.push_back("--timeout");
        arguments.push_back(std::to_string(settings.timeLimit));
    }
    ChildProcess parallel(arguments);
    parallel.setInput(jobs);
    if (settings.lockDescriptor >= 0)
        parallel.shareDescriptor(settings.lockDescriptor);
    // The job lines are quoted for a POSIX shell; parallel would otherwise
    // run them in the user's login shell, which may quote differently.
    parallel.setEnvironment("PARALLEL_SHELL", "/bin/sh");
    const int status = parallel.run(message);
    ::close(jobs);
    if (status < 0) {
        errors << "zvr sweep: " << message << "\n";
        return 1;
    }
    std::size_t missing = 0;
    for (std::size_t id = 1; id <= runCount; ++id)
        missing += reportThere(folder, id, runCount) ? 0 : 1;
    if (status == 0 && missing == 0)
        return 0;
    // parallel exits with the number of failed jobs (up to 100), 101 for
    // more, and above that for its own troubles.
    if (status > 101)
        errors << "zvr sweep: GNU parallel stopped (status " << status
               << ") before every run had ended; the same command again resumes the sweep\n";
    else if (status == 101)
        errors << "zvr sweep: more than 100 runs failed; see " << folder.parallelLog() << "\n";
    else if (status > 0)
        errors << "zvr sweep: " << status << (status == 1 ? " run" : " runs") << " failed; see "
               << folder.parallelLog() << "\n";
    else
        errors << "zvr sweep: " << missing << (missing == 1 ? " run has" : " runs have")
               << " no report file although parallel saw every run end well; the same command again runs "
               << (missing == 1 ? "it" : "them") << "\n";
    return 1;
}
