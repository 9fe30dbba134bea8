/*
 * Checks Slurm job settings, writes the batch script that runs a sweep's job list as a job array,
 * and submits that script with sbatch. refusal validates throttle, time and memory through
 * timeSeconds and slurmMemory. script puts the same settings into #SBATCH lines, and the folder
 * path, quoted by shellQuoted, into a cd. submitCommand gives the command for a user to run, while
 * submit runs sbatch itself from the sweep folder. Callers check refusal before writing or
 * submitting the script.
 */
#include "tools/zvr/SlurmEngine.h"

#include "platform/ChildProcess.h"
#include "tools/zvr/ShellWords.h"

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool allDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Accepts digits with an optional unit K, M, G or T in either case: 500M and 2g pass, M alone
// fails because no digits are left, and 1.5G fails.
bool slurmMemory(const std::string& text)
{
    if (text.empty())
        return false;
    const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
    const bool unit = last == 'K' || last == 'M' || last == 'G' || last == 'T';
    return allDigits(unit ? text.substr(0, text.size() - 1) : text);
}

} // namespace

// Slurm's time formats: M, M:S, H:M:S, D-H, D-H:M, D-H:M:S.
bool SlurmEngine::timeSeconds(const std::string& text, long long& seconds)
{
    std::string rest = text;
    long long days = 0;
    // Only the first dash splits off the days; a second dash stays in the rest and fails the digit
    // check.
    const std::size_t dash = rest.find('-');
    const bool withDays = dash != std::string::npos;
    std::vector<long long> parts;
    auto number = [](const std::string& digits, long long& value) {
        // More digits than ten pass any limit Slurm keeps; ten cannot overflow the sum below.
        if (!allDigits(digits) || digits.size() > 10)
            return false;
        value = std::stoll(digits);
        return true;
    };
    if (withDays) {
        if (!number(rest.substr(0, dash), days))
            return false;
        rest = rest.substr(dash + 1);
    }
    // getline yields no empty last part after a trailing colon, so 5: would read as plain 5; it is
    // refused here instead.
    if (rest.empty() || rest.back() == ':')
        return false;
    std::istringstream words(rest);
    std::string part;
    while (std::getline(words, part, ':')) {
        long long value = 0;
        if (!number(part, value))
            return false;
        parts.push_back(value);
    }
    if (parts.empty() || parts.size() > 3)
        return false;
    // Without days: minutes, minutes:seconds or hours:minutes:seconds; with
    // days: hours, hours:minutes or hours:minutes:seconds.
    static const long long withoutDaysUnits[3][3] = {{60, 0, 0}, {60, 1, 0}, {3600, 60, 1}};
    static const long long withDaysUnits[3][3] = {{3600, 0, 0}, {3600, 60, 0}, {3600, 60, 1}};
    // Example: 1-2:30 has days 1 and parts {2,30}, so units {3600,60} give 86400+7200+1800 = 95400
    // seconds; 90 alone is 90 minutes, 5400 seconds.
    const long long* units = withDays ? withDaysUnits[parts.size() - 1] : withoutDaysUnits[parts.size() - 1];
    seconds = days * 86400;
    for (std::size_t i = 0; i < parts.size(); ++i)
        seconds += parts[i] * units[i];
    return true;
}

std::string SlurmEngine::refusal() const
{
    if (settings.throttle < 1)
        return "--throttle must be at least 1";
    long long seconds = 0;
    if (!timeSeconds(settings.time, seconds))
        return "--time '" + settings.time + "' is not a Slurm time (MINUTES, H:MM:SS or DAYS-H:MM:SS)";
    if (!slurmMemory(settings.memory))
        return "--mem '" + settings.memory + "' is not a Slurm memory size (such as 500M or 2G)";
    return {};
}

std::string SlurmEngine::script(const SweepFolder& folder, std::size_t runCount) const
{
    // The digit count of the largest run number sets the zero padding: 120 runs give width 3, so
    // task 7 looks for run-007.jsonl.
    const std::size_t width = std::to_string(runCount).size();
    std::ostringstream text;
    // The #SBATCH lines hold no paths: Slurm does not read quotes there, and
    // the folder's name may hold spaces. The script is submitted from the
    // sweep folder, which makes it the tasks' working directory.
    text << "#!/bin/sh\n"
         << "# A zvr sweep as a Slurm job array: task N runs line N of jobs.txt.\n"
         << "# Submit it from this folder: " << submitCommand(folder) << "\n"
         << "#SBATCH --job-name=zvr-sweep\n"
         << "#SBATCH --array=1-" << runCount << "%" << settings.throttle << "\n"
         << "#SBATCH --time=" << settings.time << "\n"
         << "#SBATCH --mem=" << settings.memory << "\n"
         << "#SBATCH --output=slurm-%a.out\n"
         << "cd " << shellQuoted(folder.path()) << " || exit 1\n"
         << "task=$SLURM_ARRAY_TASK_ID\n"
         << "output=$(printf 'run-%0" << width << "d.jsonl' \"$task\")\n"
         << "# A run that ended well before (the sweep was submitted again) is not run twice.\n"
         << "if [ -e \"$output\" ]; then\n"
         << "    echo \"$output is there already\"\n"
         << "    echo \"" << SweepFolder::slurmStatusPrefix() << "0\"\n"
         << "    exit 0\n"
         << "fi\n"
         << "line=$(sed -n \"${task}p\" jobs.txt)\n"
         << "sh -c \"$line\"\n"
         << "status=$?\n"
         << "echo \"" << SweepFolder::slurmStatusPrefix() << "$status\"\n"
         << "exit $status\n";
    return text.str();
}

std::string SlurmEngine::submitCommand(const SweepFolder& folder)
{
    // The folder path is quoted so the command still works when the path holds spaces or quotes.
    return "cd " + shellQuoted(folder.path()) + " && sbatch slurm.sh";
}

bool SlurmEngine::available()
{
    // Only checks that sbatch is on the PATH, not that a Slurm cluster answers.
    return !ChildProcess::findOnPath("sbatch").empty();
}

int SlurmEngine::submit(const SweepFolder& folder, bool wait, std::ostream& errors)
{
    std::vector<std::string> arguments{"sbatch"};
    if (wait)
        arguments.push_back("--wait");
    arguments.push_back("slurm.sh");
    ChildProcess sbatch(arguments);
    // slurm.sh is named without a path, so sbatch must start in the sweep folder to find it.
    sbatch.setWorkingDirectory(folder.path());
    std::string message;
    const int status = sbatch.run(message);
    // A negative status comes with its reason in message; zero or more is sbatch's own exit
    // status.
    if (status < 0) {
        errors << "zvr sweep: " << message << "\n";
        return 1;
    }
    if (status != 0) {
        // With --wait, sbatch exits with the highest exit status of the tasks.
        errors << "zvr sweep: " << (wait ? "some runs failed or Slurm refused the job" : "sbatch refused the job")
               << " (status " << status << "); see the slurm-N.out files in " << folder.path() << "\n";
        return 1;
    }
    return 0;
}
