/*
 * Builds the paths of the files in a sweep folder, deletes the hidden temporaries that interrupted
 * runs leave behind, and reads the engines' records to tell which runs failed. failedRuns replays
 * parallel.log line by line and then lets each slurm-N.out change the verdict for its run, so a
 * later record of a run replaces an earlier one. removeRunTemporaries deletes a file only if its
 * name rebuilds exactly through runOutputName, so it touches only this sweep's runs.
 */
#include "tools/zvr/SweepFolder.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// True only when the whole text is a number: "12x" and "" are both refused.
bool readCount(const std::string& text, long& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// getline yields no field after a trailing tab, so "a\tb\t" gives two fields and an empty line
// gives none.
std::vector<std::string> tabFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t'))
        fields.push_back(field);
    return fields;
}

// Only leading spaces go, so a right-aligned column such as "   0" reads as 0, while a trailing
// space still makes readCount refuse the text.
std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

} // namespace

SweepFolder::SweepFolder(std::string path) : folder(std::move(path)) {}

// The run number is padded with zeros to the digit count of runCount: id 7 of 120 runs gives
// "run-007.jsonl". An id already that wide gets no zeros.
std::string SweepFolder::runOutputName(std::size_t id, std::size_t runCount)
{
    const std::string number = std::to_string(id);
    const std::size_t width = std::to_string(runCount).size();
    return "run-" + std::string(width > number.size() ? width - number.size() : 0, '0') + number + ".jsonl";
}

std::string SweepFolder::runOutput(std::size_t id, std::size_t runCount) const
{
    return folder + "/" + runOutputName(id, runCount);
}

std::string SweepFolder::slurmTaskOutput(std::size_t id) const
{
    return folder + "/slurm-" + std::to_string(id) + ".out";
}

void SweepFolder::removeRunTemporaries(std::size_t runCount) const
{
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // A folder that cannot be listed is left as it is, with no error raised.
    if (error)
        return;
    const std::string stamp = ".writing-";
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        const std::size_t cut = name.find(stamp);
        // Only names that start with ".run-" and contain ".writing-" are candidates.
        if (name.rfind(".run-", 0) != 0 || cut == std::string::npos)
            continue;
        // The run's number, read back from the report file's name.
        const std::string target = name.substr(1, cut - 1);
        std::size_t id = 0;
        // target drops the leading dot and stops before ".writing-", so
        // ".run-003.jsonl.writing-12-1" gives "run-003.jsonl". The digits start after "run-", and
        // from_chars stops at the '.'.
        const char* digits = target.data() + 4;
        const auto read = std::from_chars(digits, target.data() + target.size(), id);
        // Rebuilding the name rejects padding that does not fit this sweep. With 120 runs, a
        // ".run-3.jsonl.writing-…" file stays, and so does an id outside 1..runCount.
        if (read.ec != std::errc() || id < 1 || id > runCount || target != runOutputName(id, runCount))
            continue;
        std::error_code ignored;
        // Only regular files are removed, and a failed removal is ignored.
        if (entry.is_regular_file(ignored))
            std::filesystem::remove(entry.path(), ignored);
    }
}

std::map<std::size_t, std::string> SweepFolder::failedRuns(std::size_t runCount) const
{
    std::map<std::size_t, std::string> failed;

    // GNU parallel's job log: Seq is the line of the job list, and a job
    // run again after a resume gets a later line, which wins.
    std::ifstream log(parallelLog());
    // A missing log reads as no lines, so parallel.log adds nothing to the result.
    std::string line;
    while (std::getline(log, line)) {
        const std::vector<std::string> fields = tabFields(line);
        long seq = 0, exitValue = 0, signal = 0;
        // Field 0 is Seq, field 6 the exit value and field 7 the signal. A line with fewer than
        // nine fields, or whose columns are not numbers (such as a header), is skipped.
        if (fields.size() < 9 || !readCount(fields[0], seq) || !readCount(trimmed(fields[6]), exitValue) ||
            !readCount(trimmed(fields[7]), signal) || seq < 1 || static_cast<std::size_t>(seq) > runCount)
            continue;
        const std::size_t id = static_cast<std::size_t>(seq);
        // A clean line clears an earlier failure of the same run. A signal takes precedence over
        // the exit value.
        if (exitValue == 0 && signal == 0)
            failed.erase(id);
        else if (signal != 0)
            failed[id] = "ended by signal " + std::to_string(signal) + " (parallel.log)";
        else
            failed[id] = "exit status " + std::to_string(exitValue) + " (parallel.log)";
    }

    // The Slurm tasks write their run's exit status as their last line; a
    // task Slurm cancelled (time limit, scancel) never gets there, and
    // Slurm's own line in the output says so instead.
    for (std::size_t id = 1; id <= runCount; ++id) {
        std::ifstream output(slurmTaskOutput(id));
        if (!output)
            continue;
        std::string status;
        bool cancelled = false;
        while (std::getline(output, line)) {
            // When the prefix comes more than once, the last line that has it sets the status.
            if (line.rfind(slurmStatusPrefix(), 0) == 0)
                status = line.substr(std::string(slurmStatusPrefix()).size());
            cancelled = cancelled || (line.find("*** JOB") != std::string::npos &&
                                      line.find("CANCELLED") != std::string::npos);
        }
        // A cancellation counts only if no status line was written. The status is compared as text
        // with "0", and "0" clears a failure from parallel.log. A file with neither line leaves
        // the earlier verdict.
        if (cancelled && status.empty())
            failed[id] = "cancelled by Slurm (slurm-" + std::to_string(id) + ".out)";
        else if (!status.empty() && status != "0")
            failed[id] = "exit status " + status + " (slurm-" + std::to_string(id) + ".out)";
        else if (!status.empty())
            failed.erase(id);
    }
    return failed;
}
