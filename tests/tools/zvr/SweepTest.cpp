#include "tests/tools/zvr/TextLines.h"
#include "tests/tools/zvr/ZvrFixture.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The settings of the small sweep the tests run: two flux values, two
// blue-yellow adhesions, two seeds; tiny grid and few iterations.
const std::string twoByTwoByTwo =
    "--set flux=5,10 --set blue-yellow=0:4:4 --seeds 1-2 --grid 3 3 --iterations 20 --every 10";

// A sweep folder whose name needs quoting in every shell line that holds it.
const std::string awkwardName = "sweep dir 'q'";

// A CSV table read into rows of named fields (the test tables hold no quoted fields).
std::vector<std::map<std::string, std::string>> csvRows(const std::string& text)
{
    const std::vector<std::string> all = lines(text);
    std::vector<std::map<std::string, std::string>> rows;
    if (all.empty())
        return rows;
    const std::vector<std::string> header = commaFields(all[0]);
    for (std::size_t i = 1; i < all.size(); ++i) {
        const std::vector<std::string> fields = commaFields(all[i]);
        EXPECT_EQ(fields.size(), header.size()) << all[i];
        std::map<std::string, std::string> row;
        for (std::size_t c = 0; c < header.size() && c < fields.size(); ++c)
            row[header[c]] = fields[c];
        rows.push_back(row);
    }
    return rows;
}

// Identifies a file's contents as written: a run done again would give a
// new inode (the rename of a new temporary file) and a new time.
struct FileStamp {
    ino_t inode = 0;
    long long nanoseconds = 0;
    bool operator==(const FileStamp& other) const
    {
        return inode == other.inode && nanoseconds == other.nanoseconds;
    }
};

FileStamp stampOf(const fs::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {info.st_ino, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
}

std::string shellQuoted(const std::string& word)
{
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool commandWorks(const std::string& command)
{
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

// True once nothing holds the sweep's lock on its job list, or false when
// something still does at the deadline.
bool lockFreed(const fs::path& jobList, std::chrono::seconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        const int descriptor = ::open(jobList.c_str(), O_RDONLY | O_CLOEXEC);
        const bool free = descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
        if (descriptor >= 0)
            ::close(descriptor);
        if (free)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The job log's lines that say a run ended well, per run.
std::map<int, int> successesLogged(const std::string& log)
{
    std::map<int, int> count;
    for (const std::string& line : lines(log)) {
        std::vector<std::string> fields;
        std::istringstream stream(line);
        for (std::string field; std::getline(stream, field, '\t');)
            fields.push_back(field);
        if (fields.size() < 9 || fields[0].empty() || !std::isdigit(static_cast<unsigned char>(fields[0][0])))
            continue;
        if (std::stoi(fields[6]) == 0 && std::stoi(fields[7]) == 0)
            ++count[std::stoi(fields[0])];
    }
    return count;
}

} // namespace

class ZvrSweep : public ZvrFixture {
protected:
    fs::path folder() const { return directory / awkwardName; }
    std::string quotedFolder() const { return "\"" + awkwardName + "\""; }

    // zvr started from `folder` (relative to the scratch directory).
    RunResult runFrom(const std::string& where, const std::string& arguments)
    {
        const std::string command = "cd '" + (directory / where).string() + "' && '" ZVR_PATH "' " + arguments +
                                    " > '" + (directory / "stdout.txt").string() + "' 2> '" +
                                    (directory / "stderr.txt").string() + "'";
        const int raw = std::system(command.c_str());
        RunResult result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = readAll(directory / "stdout.txt");
        result.err = readAll(directory / "stderr.txt");
        return result;
    }

    std::string runFile(int id) const { return (folder() / ("run-" + std::to_string(id) + ".jsonl")).string(); }

    // The reports of each run of the table, made one by one with zvr run.
    std::map<std::string, std::string> oneByOne()
    {
        std::map<std::string, std::string> reports;
        for (const auto& row : csvRows(readAll(folder() / "runs.csv"))) {
            const RunResult result = run("run --grid 3 3 --iterations 20 --every 10 --json --flux " +
                                         row.at("flux") + " --blue-yellow " + row.at("blue-yellow") + " --seed " +
                                         row.at("seed"));
            EXPECT_EQ(result.status, 0) << result.err;
            reports[row.at("run")] = result.out;
        }
        return reports;
    }

    // Every run of the folder wrote what the same run made alone writes, and
    // the collected table holds exactly their reports, figure for figure.
    void expectSweepEqualsOneByOne()
    {
        const std::map<std::string, std::string> expected = oneByOne();
        ASSERT_EQ(expected.size(), 8u);
        // The reports match byte for byte; the provenance lines differ in
        // the command line only (the sweep names its own --output file).
        for (const auto& [id, text] : expected) {
            const std::string written = readAll(runFile(std::stoi(id)));
            EXPECT_TRUE(isProvenanceLine(written)) << "run " << id;
            EXPECT_EQ(withoutProvenance(written), text) << "run " << id;
        }

        const RunResult collected = run("collect " + quotedFolder());
        ASSERT_EQ(collected.status, 0) << collected.err;
        EXPECT_EQ(collected.err, "");
        const auto rows = csvRows(collected.out);
        ASSERT_EQ(rows.size(), 16u) << "two reports for each of eight runs";
        std::map<std::string, int> seen;
        for (const auto& row : rows) {
            const std::vector<std::string> reports = lines(expected.at(row.at("run")));
            const int index = seen[row.at("run")]++;
            ASSERT_LT(index, static_cast<int>(reports.size()));
            const json report = json::parse(reports[static_cast<std::size_t>(index)]);
            SCOPED_TRACE("run " + row.at("run") + " report " + std::to_string(index));
            EXPECT_EQ(row.at("iteration"), report.at("iteration").dump());
            EXPECT_EQ(row.at("cells"), report.at("cells").dump());
            for (const auto& [state, figures] : report.at("states").items()) {
                EXPECT_EQ(row.at("cells:" + state), figures.at("cells").dump());
                EXPECT_EQ(row.at("area:" + state), figures.at("area").dump());
            }
            long long cellCell = 0, mixed = 0;
            for (const auto& [pair, units] : report.at("membranes").items()) {
                EXPECT_EQ(row.at("membranes:" + pair), units.dump());
                const std::string own = pair.substr(0, pair.find('|'));
                const std::string other = pair.substr(pair.find('|') + 1);
                if (own != "MEDIUM" && other != "MEDIUM") {
                    cellCell += units.get<long long>();
                    mixed += own != other ? units.get<long long>() : 0;
                }
            }
            ASSERT_GT(cellCell, 0);
            EXPECT_DOUBLE_EQ(std::stod(row.at("heterotypic_share")), static_cast<double>(mixed) / cellCell);
        }
    }
};

using ZvrCollect = ZvrFixture;
using ZvrRunOutput = ZvrFixture;

TEST_F(ZvrSweep, RefusesBadArgumentsWithOneLineBeforeMakingTheFolder)
{
    write("rules.zvr", "STATE Grower\n");
    const struct {
        const char* arguments;
        const char* mentions;
    } cases[] = {
        {"--set flux=0:10:0 --seeds 1", "step"},
        {"--set flux=0:10:-2 --seeds 1", "step"},
        {"--set flux=10:0:2 --seeds 1", "empty"},
        {"--set flux= --seeds 1", "empty"},
        {"--set flux=1,,2 --seeds 1", "not a finite number"},
        {"--set flux=1,x --seeds 1", "'x'"},
        {"--set speed=1,2 --seeds 1", "speed"},
        {"--set flux=1 --set flux=2 --seeds 1", "twice"},
        {"--set flux=0:1e9:0.001 --seeds 1", "100000"},
        {"--set flux=0:999:1 --set blue-yellow=0:999:1 --seeds 1", "100000"},
        {"--seeds 5-1", "backwards"},
        {"--seeds 1,2,1", "twice"},
        {"--seeds -3", "-3"},
        {"--set flux=1 --flux 3 --seeds 1", "--flux"},
        {"--seeds 1 --seed 3", "--seeds"},
        {"--seeds 1 --image dish.png", "--image"},
        {"--seeds 1 --output all.jsonl", "--output"},
        {"--seeds 1 --save-state dish.zvw", "--save-state"},
        {"--seeds 1 --movie dish.mp4 --every 5", "--movie"},
        {"--seeds 1 --frames frames --every 5", "--frames"},
        {"--seeds 1 --bogus 3", "--bogus"},
        {"--seeds 1 --engine cloud", "cloud"},
        {"--seeds 1 --jobs 2", "--jobs"},
        {"--seeds 1 --engine slurm --time soon", "soon"},
        {"--seeds 1 --engine slurm --mem lots", "lots"},
        {"--seeds 1 --engine slurm --throttle 0", "--throttle"},
        {"--seeds 1 --engine parallel --time soon", "soon"},
        {"--seeds 1 --engine parallel --mem 1G", "--mem"},
        {"--seeds 1 --engine slurm --wait", "--wait"},
        {"--seeds 1 --submit", "--submit"},
        // What only zvr run can tell, told by zvr run before the folder is made.
        {"--seeds 1 missing.zvr", "missing.zvr"},
        {"--seeds 1 rules.zvr --grid 4 4 --grid-state Nowhere", "Nowhere"},
        {"--seeds 1 --grid 50 50", "50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const RunResult result = run("sweep --out made " + std::string(c.arguments));
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(directory / "made"));
    }
}

TEST_F(ZvrSweep, WritesOnlyTheJobListAndTheTableWithAbsolutePathsAndResumesOnlyItsOwnFolder)
{
    write("rules.zvr", "STATE Grower\n");
    fs::create_directories(directory / "sub");
    // From a subfolder, so that relative paths must be made absolute.
    const std::string arguments = "sweep --out \"../" + awkwardName + "\" ../rules.zvr " + twoByTwoByTwo;
    const RunResult made = runFrom("sub", arguments);
    ASSERT_EQ(made.status, 0) << made.err;

    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"jobs.txt", "runs.csv"}));

    EXPECT_EQ(readAll(folder() / "runs.csv"), "run,flux,blue-yellow,seed\n"
                                              "1,5,0,1\n2,5,0,2\n3,5,4,1\n4,5,4,2\n"
                                              "5,10,0,1\n6,10,0,2\n7,10,4,1\n8,10,4,2\n");
    const std::vector<std::string> jobs = lines(readAll(folder() / "jobs.txt"));
    ASSERT_EQ(jobs.size(), 8u);
    const std::string quotedPath = "'" + directory.string() + "/sweep dir '\\''q'\\''";
    EXPECT_EQ(jobs[5], std::string(ZVR_PATH) + " run " + (directory / "rules.zvr").string() +
                           " --grid 3 3 --iterations 20 --every 10 --flux 10 --blue-yellow 0 --seed 2 --json "
                           "--output " +
                           quotedPath + "/run-6.jsonl'");

    // The same command again is this sweep resumed; other settings are not.
    EXPECT_EQ(runFrom("sub", arguments).status, 0);
    const RunResult other = run("sweep --out " + quotedFolder() + " rules.zvr --set flux=5 --seeds 1");
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("not empty"), std::string::npos) << other.err;
    EXPECT_EQ(jobs, lines(readAll(folder() / "jobs.txt")));

    // Someone's folder of other files is never written into.
    fs::create_directories(directory / "mine");
    write("mine/notes.txt", "keep");
    EXPECT_EQ(run("sweep --out mine " + twoByTwoByTwo).status, 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(directory / "mine"), fs::directory_iterator()), 1);
}

TEST_F(ZvrSweep, RangesAndListsExpandToTheValuesTheRunsRead)
{
    const struct {
        const char* arguments;
        const char* fluxes;
        const char* seeds;
    } cases[] = {
        // Decimal steps that miss TO by a rounding error still reach it.
        {"--set flux=0:0.3:0.1 --seeds 7", "0 0.1 0.2 0.3", "7"},
        {"--set flux=0:1:0.1 --seeds 7", "0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1", "7"},
        {"--set flux=1:2:0.4 --seeds 7", "1 1.4 1.8", "7"},
        {"--set flux=+5,1e1,2.50,-3 --seeds 7", "5 10 2.5 -3", "7"},
        {"--set flux=1 --seeds 1-3,7,10-10", "1", "1 2 3 7 10"},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string out = "expanded" + std::to_string(made++);
        const RunResult result = run("sweep --out " + out + " " + c.arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        std::set<std::string> fluxes, seeds;
        for (const auto& row : csvRows(readAll(directory / out / "runs.csv"))) {
            fluxes.insert(row.at("flux"));
            seeds.insert(row.at("seed"));
        }
        std::set<std::string> expectedFluxes, expectedSeeds;
        std::istringstream fluxWords(c.fluxes), seedWords(c.seeds);
        for (std::string word; fluxWords >> word;)
            expectedFluxes.insert(word);
        for (std::string word; seedWords >> word;)
            expectedSeeds.insert(word);
        EXPECT_EQ(fluxes, expectedFluxes);
        EXPECT_EQ(seeds, expectedSeeds);
        EXPECT_EQ(lines(readAll(directory / out / "jobs.txt")).size(), expectedFluxes.size() * expectedSeeds.size());
    }
}

TEST_F(ZvrSweep, ThroughGnuParallelEqualsTheSameRunsMadeOneByOne)
{
    if (!commandWorks("parallel --version"))
        GTEST_SKIP() << "GNU parallel is not installed (Debian package parallel)";
    const RunResult result = run("sweep --out " + quotedFolder() + " --engine parallel --jobs 2 " + twoByTwoByTwo, 300);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(folder() / "parallel.log"));
    expectSweepEqualsOneByOne();
}

TEST_F(ZvrSweep, KilledHalfWayAndStartedAgainRunsOnlyTheRest)
{
    if (!commandWorks("parallel --version"))
        GTEST_SKIP() << "GNU parallel is not installed (Debian package parallel)";
    const std::string arguments = "sweep --out " + quotedFolder() + " --engine parallel --jobs 1 " + twoByTwoByTwo;

    // The sweep in a process group of its own, so that the whole of it (zvr,
    // parallel, the running job) can be killed at once, as a crash would.
    const pid_t sweep = ::fork();
    ASSERT_GE(sweep, 0);
    if (sweep == 0) {
        ::setpgid(0, 0);
        ::execl("/bin/sh", "sh", "-c",
                ("cd '" + directory.string() + "' && exec '" ZVR_PATH "' " + arguments + " 2>/dev/null").c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::setpgid(sweep, sweep);
    // A run counts as finished once parallel has logged it: a run killed
    // after its file appeared but before parallel wrote its line may run
    // again, and replaces its file whole with the same reports.
    auto logged = [this] {
        std::set<int> ids;
        for (const std::string& line : lines(readAll(folder() / "parallel.log"))) {
            if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])))
                continue;
            const int id = std::stoi(line.substr(0, line.find('\t')));
            if (fs::exists(runFile(id)))
                ids.insert(id);
        }
        return ids;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (logged().size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(-sweep, SIGKILL);
    int status = 0;
    ::waitpid(sweep, &status, 0);
    // parallel starts each job in a process group of its own: the running
    // job outlived the group and is ended here, found by the sweep folder in
    // its command line (no other process names that folder).
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (readAll(entry.path() / "cmdline").find(folder().string()) != std::string::npos)
            ::kill(static_cast<pid_t>(std::stol(name)), SIGKILL);
    }

    std::map<int, FileStamp> before;
    for (const int id : logged())
        before[id] = stampOf(runFile(id));
    ASSERT_GE(before.size(), 2u);
    ASSERT_LT(before.size(), 8u) << "the sweep ended before it could be interrupted";

    const RunResult partial = run("collect " + quotedFolder());
    EXPECT_EQ(partial.status, 1);
    EXPECT_NE(partial.err.find("missing"), std::string::npos) << partial.err;
    EXPECT_GE(csvRows(partial.out).size(), 2 * before.size());
    EXPECT_LT(csvRows(partial.out).size(), 16u);

    const RunResult resumed = run(arguments, 300);
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    for (const auto& [id, stamp] : before)
        EXPECT_TRUE(stampOf(runFile(id)) == stamp) << "run " << id << " was made again";
    // Each run that had finished appears once in the job log: never started again.
    const std::string log = readAll(folder() / "parallel.log");
    for (const auto& [id, stamp] : before) {
        int starts = 0;
        for (const std::string& line : lines(log))
            starts += line.rfind(std::to_string(id) + "\t", 0) == 0 ? 1 : 0;
        EXPECT_EQ(starts, 1) << "run " << id;
    }
    expectSweepEqualsOneByOne();
}

TEST_F(ZvrSweep, FailedRunsMakeTheSweepFailAndRunAgainWhenResumed)
{
    if (!commandWorks("parallel --version"))
        GTEST_SKIP() << "GNU parallel is not installed (Debian package parallel)";
    const std::string arguments = "sweep --out " + quotedFolder() + " --engine parallel " + twoByTwoByTwo;
    ASSERT_EQ(run("sweep --out " + quotedFolder() + " " + twoByTwoByTwo).status, 0);
    // A folder where run 3's report belongs: its rename fails, the run fails.
    fs::create_directories(runFile(3));
    const RunResult failing = run(arguments, 300);
    EXPECT_EQ(failing.status, 1);
    EXPECT_NE(failing.err.find("1 run failed"), std::string::npos) << failing.err;
    for (const auto& entry : fs::directory_iterator(folder()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file was left: " << entry.path();

    const FileStamp kept = stampOf(runFile(5));
    fs::remove(runFile(3));
    const RunResult again = run(arguments, 300);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(fs::is_regular_file(runFile(3)));
    EXPECT_TRUE(stampOf(runFile(5)) == kept);
}

TEST_F(ZvrSweep, ReadsTheFixedRunOptionsWithoutWritingIntoFreedMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    // That zvr watches its own memory (valgrind cannot run it) and ends
    // with a non-zero status at the first write into freed memory.
    const std::string checker;
#else
    if (!commandWorks("valgrind --version"))
        GTEST_SKIP() << "valgrind is not installed (Debian package valgrind)";
    const std::string checker = "valgrind -q --error-exitcode=99 ";
#endif
    // The sweep itself under the checker; its check run of no iterations is another process.
    const std::string command = "cd '" + directory.string() + "' && " + checker + "'" ZVR_PATH
                                "' sweep --out checked --seeds 1 --grid 2 2 --iterations 3 --flux 12 > /dev/null 2> "
                                "valgrind.txt";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << readAll(directory / "valgrind.txt");
    // The options read are still the ones given.
    EXPECT_NE(readAll(directory / "checked" / "jobs.txt").find("--flux 12 "), std::string::npos);
}

TEST_F(ZvrSweep, ThroughGnuParallelEndsEachRunAtTheTimeLimit)
{
    if (!commandWorks("parallel --version"))
        GTEST_SKIP() << "GNU parallel is not installed (Debian package parallel)";
    // Runs that take many seconds each; a limit of one second (Slurm's MINUTES:SECONDS).
    const RunResult result = run("sweep --out " + quotedFolder() +
                                     " --engine parallel --jobs 2 --time 0:01 --seeds 1-2 --grid 3 3 "
                                     "--iterations 200000",
                                 60);
    ASSERT_NE(result.status, 124) << "the runs were not ended at their time limit";
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("2 runs failed"), std::string::npos) << result.err;
    const RunResult collected = run("collect " + quotedFolder());
    EXPECT_EQ(collected.status, 1);
    EXPECT_NE(collected.err.find("run 1 (seed=1) failed"), std::string::npos) << collected.err;
    EXPECT_NE(collected.err.find("run 2 (seed=2) failed"), std::string::npos) << collected.err;
}

TEST_F(ZvrSweep, ResumedThroughParallelRunsExactlyTheRunsWithoutAReportAndClearsTheirTemporaries)
{
    if (!commandWorks("parallel --version"))
        GTEST_SKIP() << "GNU parallel is not installed (Debian package parallel)";
    const std::string arguments = "sweep --out " + quotedFolder() + " --engine parallel --jobs 2 " + twoByTwoByTwo;
    ASSERT_EQ(run(arguments, 300).status, 0);
    std::map<int, FileStamp> made;
    for (int id = 1; id <= 8; ++id)
        made[id] = stampOf(runFile(id));

    // Run 3's report removed by hand after parallel logged the run as ended
    // well; leftovers of interrupted runs of this sweep, and files that are not.
    fs::remove(runFile(3));
    const std::vector<std::string> leftovers{".run-3.jsonl.writing-4242-0", ".run-5.jsonl.writing-17-3"};
    const std::vector<std::string> foreign{".run-9.jsonl.writing-4242-0", ".notes.txt.writing-4242-0",
                                           "run-5.jsonl.writing-1-1"};
    for (const std::string& name : leftovers)
        write(awkwardName + "/" + name, "{\"iteration\":1");
    for (const std::string& name : foreign)
        write(awkwardName + "/" + name, "mine");
    const RunResult resumed = run(arguments, 300);
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_TRUE(fs::is_regular_file(runFile(3)));
    for (const auto& [id, stamp] : made)
        EXPECT_TRUE(id == 3 || stampOf(runFile(id)) == stamp) << "run " << id << " was made again";
    for (const std::string& name : leftovers)
        EXPECT_FALSE(fs::exists(folder() / name)) << name;
    for (const std::string& name : foreign)
        EXPECT_TRUE(fs::exists(folder() / name)) << name;
    const RunResult collected = run("collect " + quotedFolder());
    EXPECT_EQ(collected.status, 0) << collected.err;

    // Without its job log every run has its report: none runs again.
    made[3] = stampOf(runFile(3));
    fs::remove(folder() / "parallel.log");
    ASSERT_EQ(run(arguments, 300).status, 0);
    for (const auto& [id, stamp] : made)
        EXPECT_TRUE(stampOf(runFile(id)) == stamp) << "run " << id << " was made again";
}

TEST_F(ZvrSweep, KilledWithSignalNineItKeepsTheFolderUntilItsLastRunEndsAndNoRunIsMadeTwice)
{
    if (!commandWorks("parallel --version"))
        GTEST_SKIP() << "GNU parallel is not installed (Debian package parallel)";
    // Runs long enough that some are still to come when the sweep is killed.
    const std::string arguments = "sweep --out " + quotedFolder() +
                                  " --engine parallel --jobs 1 --set flux=5,10 --set blue-yellow=0:4:4 --seeds 1-2 "
                                  "--grid 3 3 --iterations 3000 --every 1000";
    const pid_t sweep = ::fork();
    ASSERT_GE(sweep, 0);
    if (sweep == 0) {
        ::execl("/bin/sh", "sh", "-c",
                ("cd '" + directory.string() + "' && exec '" ZVR_PATH "' " + arguments + " 2>/dev/null").c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(runFile(1)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Only the sweep's own process, as kill -9 of it does.
    ::kill(sweep, SIGKILL);
    int status = 0;
    ::waitpid(sweep, &status, 0);
    ASSERT_TRUE(fs::exists(runFile(1)));
    ASSERT_FALSE(fs::exists(runFile(8))) << "the sweep ended before it could be killed";

    // Its runs are still going: the same command is refused, not run beside them.
    const RunResult beside = run(arguments, 300);
    EXPECT_EQ(beside.status, 2);
    EXPECT_NE(beside.err.find("working on"), std::string::npos) << beside.err;

    ASSERT_TRUE(lockFreed(folder() / "jobs.txt", std::chrono::seconds(300))) << "the killed sweep's runs never ended";
    std::map<int, FileStamp> before;
    for (int id = 1; id <= 8; ++id)
        if (fs::exists(runFile(id)))
            before[id] = stampOf(runFile(id));
    const RunResult resumed = run(arguments, 300);
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    for (const auto& [id, stamp] : before)
        EXPECT_TRUE(stampOf(runFile(id)) == stamp) << "run " << id << " was made again";
    for (int id = 1; id <= 8; ++id)
        EXPECT_TRUE(fs::is_regular_file(runFile(id))) << "run " << id;
    // One line per run that ended well: no run made twice, one writer of the log at a time.
    const std::map<int, int> successes = successesLogged(readAll(folder() / "parallel.log"));
    EXPECT_EQ(successes.size(), 8u);
    for (const auto& [id, count] : successes)
        EXPECT_EQ(count, 1) << "run " << id;
}

TEST_F(ZvrSweep, SlurmScriptWithoutSlurmSaysHowToSubmitAndItsTaskRunsItsLineOnce)
{
    const std::string command = "cd '" + directory.string() + "' && env PATH=/nonexistent '" ZVR_PATH
                                "' sweep --out " +
                                quotedFolder() + " --engine slurm --submit --throttle 3 --time 0:10:00 --mem 200M " +
                                twoByTwoByTwo + " > out.txt 2> err.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << readAll(directory / "err.txt");
    const std::string said = readAll(directory / "out.txt");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("sbatch slurm.sh"), std::string::npos) << said;
    EXPECT_NE(said.find("sweep dir '\\''q'\\''"), std::string::npos) << said;

    const std::string script = readAll(folder() / "slurm.sh");
    for (const char* line : {"#SBATCH --array=1-8%3\n", "#SBATCH --time=0:10:00\n", "#SBATCH --mem=200M\n"})
        EXPECT_NE(script.find(line), std::string::npos) << line;

    // A task as Slurm would start it, from elsewhere: it runs line 2 only,
    // and started again finds its report and leaves it as it is.
    const std::string task = "cd / && SLURM_ARRAY_TASK_ID=2 sh " + shellQuoted((folder() / "slurm.sh").string()) +
                             " > " + shellQuoted((directory / "task.txt").string()) + " 2>&1";
    ASSERT_EQ(std::system(task.c_str()), 0) << readAll(directory / "task.txt");
    EXPECT_NE(readAll(directory / "task.txt").find("zvr sweep task exit status 0"), std::string::npos);
    const FileStamp first = stampOf(runFile(2));
    EXPECT_NE(first.inode, 0u);
    EXPECT_FALSE(fs::exists(runFile(1)));
    ASSERT_EQ(std::system(task.c_str()), 0);
    EXPECT_NE(readAll(directory / "task.txt").find("there already"), std::string::npos);
    EXPECT_TRUE(stampOf(runFile(2)) == first);
}

TEST_F(ZvrSweep, ThroughARealSlurmClusterEqualsTheSameRunsMadeOneByOne)
{
    if (!commandWorks("command -v sbatch"))
        GTEST_SKIP() << "sbatch is not installed (Debian packages slurm-client, slurmctld, slurmd, munge)";
    if (!commandWorks("sinfo"))
        GTEST_SKIP() << "no Slurm cluster answers (start one with scripts/slurm-local.sh start)";
    const std::string arguments =
        "sweep --out " + quotedFolder() + " --engine slurm --submit --wait --time 0:10:00 --mem 100M " + twoByTwoByTwo;
    const RunResult result = run(arguments, 500);
    ASSERT_EQ(result.status, 0) << result.err;
    expectSweepEqualsOneByOne();

    // Submitted again, every task finds its run done.
    const FileStamp kept = stampOf(runFile(4));
    const RunResult again = run(arguments, 500);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(stampOf(runFile(4)) == kept);
    EXPECT_NE(readAll(folder() / "slurm-4.out").find("there already"), std::string::npos);
}

TEST_F(ZvrCollect, ListsMissingFailedAndDamagedRunsAndReadsOnlyFinishedFiles)
{
    fs::create_directories(directory / "s");
    write("s/runs.csv", "run,flux,seed\n1,5,1\n2,5,2\n3,10,1\n4,10,2\n5,20,1\n");
    // Run 1 and run 2 have different states and contacts: the columns are
    // the union, sorted; a pair a run lacks is zero, a state it lacks empty.
    // A first line of the run's own facts is no report and gets no row.
    write("s/run-1.jsonl",
          R"({"run":{"version":"1.0","seed":1}})"
          "\n"
          R"({"iteration":10,"cells":2,"states":{"B":{"cells":1,"area":60},"A":{"cells":1,"area":50}},)"
          R"("membranes":{"A|B":6,"A|MEDIUM":20,"B|A":6,"B|MEDIUM":18}})"
          "\n");
    write("s/run-2.jsonl",
          R"({"iteration":10,"cells":2,"states":{"A":{"cells":2,"area":90}},)"
          R"("membranes":{"A|A":8,"A|MEDIUM":30}})"
          "\n");
    // Run 3 failed under parallel after an earlier attempt of run 2 failed too.
    write("s/parallel.log", "Seq\tHost\tStarttime\tJobRuntime\tSend\tReceive\tExitval\tSignal\tCommand\n"
                            "2\t:\t1.0\t0.1\t0\t0\t1\t0\tzvr run\n"
                            "3\t:\t1.0\t0.1\t0\t0\t2\t0\tzvr run\n"
                            "2\t:\t2.0\t0.1\t0\t0\t0\t0\tzvr run\n");
    // Run 4: a temporary file of a run still writing (or killed) is not a report.
    write("s/.run-4.jsonl.writing-123-0", R"({"iteration":10,"cel)");
    // Run 5: a report file damaged after it was written.
    write("s/run-5.jsonl", "not a report\n");

    const RunResult result = run("collect s --output table.csv");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(readAll(directory / "table.csv"),
              "run,flux,seed,iteration,cells,cells:A,cells:B,area:A,area:B,membranes:A|A,membranes:A|B,"
              "membranes:A|MEDIUM,membranes:B|A,membranes:B|MEDIUM,heterotypic_share\n"
              "1,5,1,10,2,1,1,50,60,0,6,20,6,18,1\n"
              "2,5,2,10,2,2,,90,,8,0,30,0,0,0\n");
    const std::vector<std::string> said = lines(result.err);
    ASSERT_EQ(said.size(), 4u) << result.err;
    EXPECT_EQ(said[0], "zvr collect: run 3 (flux=10 seed=1) failed: exit status 2 (parallel.log)");
    EXPECT_EQ(said[1], "zvr collect: run 4 (flux=10 seed=2) missing");
    EXPECT_NE(said[2].find("run 5 (flux=20 seed=1) unreadable"), std::string::npos) << said[2];
    EXPECT_EQ(said[3], "zvr collect: 2 of 5 runs collected");

    // A Slurm task's last line tells its run's exit status.
    write("s/slurm-4.out", "zvr run: cannot write\nzvr sweep task exit status 2\n");
    EXPECT_NE(run("collect s").err.find("run 4 (flux=10 seed=2) failed: exit status 2 (slurm-4.out)"),
              std::string::npos);
    write("s/slurm-4.out", "slurmstepd: error: *** JOB 12 ON vm CANCELLED AT 2026-01-01T00:00:00 DUE TO TIME "
                           "LIMIT ***\n");
    EXPECT_NE(run("collect s").err.find("run 4 (flux=10 seed=2) failed: cancelled by Slurm (slurm-4.out)"),
              std::string::npos);

    EXPECT_EQ(run("collect nowhere").status, 2);
}

TEST_F(ZvrCollect, WritesTheTableOfASweepFarLargerThanItsMemoryLimit)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer maps terabytes of shadow memory as private data at
    // start-up, which no data limit lets through: the zvr of that build
    // cannot start under one.
    GTEST_SKIP() << "a data limit cannot hold an AddressSanitizer build";
#endif
    // 10 runs of 1,000 reports, 8 states and 64 contact pairs each: about
    // 15 MB of text, several times that as parsed documents.
    const int runs = 10;
    const int reports = 1000;
    fs::create_directories(directory / "big");
    std::string table = "run,flux,seed\n";
    for (int run = 1; run <= runs; ++run) {
        table += std::to_string(run) + ",5," + std::to_string(run) + "\n";
        std::ofstream file(directory / "big" / ("run-" + std::string(run < 10 ? "0" : "") + std::to_string(run) + ".jsonl"));
        for (int report = 1; report <= reports; ++report) {
            json line;
            line["iteration"] = report * 10;
            line["cells"] = 80;
            for (int state = 0; state < 8; ++state)
                line["states"]["State" + std::to_string(state)] = {{"cells", 10}, {"area", 640 + report % 7}};
            for (int own = 0; own < 8; ++own)
                for (int other = 0; other < 8; ++other)
                    line["membranes"]["State" + std::to_string(own) + "|State" + std::to_string(other)] =
                        own * 8 + other + run;
            file << line.dump() << "\n";
        }
    }
    write("big/runs.csv", table);

    // A data limit (heap and other private memory) well below what the
    // parsed reports of the whole sweep would take.
    const std::string command = "cd '" + directory.string() + "' && ulimit -d 40000 && '" ZVR_PATH
                                "' collect big --output big.csv 2> err.txt";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << readAll(directory / "err.txt");
    const std::vector<std::string> rows = lines(readAll(directory / "big.csv"));
    ASSERT_EQ(rows.size(), 1u + runs * reports);
    EXPECT_EQ(commaFields(rows[0]).size(), 3u + 2u + 16u + 64u + 1u);
    EXPECT_EQ(rows[1].rfind("1,5,1,10,80,", 0), 0u) << rows[1];
    EXPECT_EQ(rows.back().rfind("10,5,10,10000,80,", 0), 0u) << rows.back();
}

TEST_F(ZvrRunOutput, WritesTheReportsWholeOrLeavesTheFileAsItWas)
{
    const RunResult printed = run("run --grid 3 3 --iterations 20 --every 10 --json");
    ASSERT_EQ(printed.status, 0);
    const RunResult written = run("run --grid 3 3 --iterations 20 --every 10 --json --output reports.jsonl");
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    // The same reports; the provenance line names the --output file too.
    EXPECT_EQ(withoutProvenance(readAll(directory / "reports.jsonl")), printed.out);

    // A run that fails after its reports (the picture cannot be written)
    // keeps the earlier file and leaves no temporary file behind.
    const RunResult failed =
        run("run --grid 3 3 --iterations 5 --json --image nofolder/dish.png --output reports.jsonl");
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(withoutProvenance(readAll(directory / "reports.jsonl")), printed.out);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"reports.jsonl", "stdout.txt", "stderr.txt"}));

    const RunResult nowhere = run("run --grid 3 3 --output nofolder/reports.jsonl");
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_NE(nowhere.err.find("nofolder/reports.jsonl"), std::string::npos) << nowhere.err;
}
