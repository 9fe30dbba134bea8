/*
 * Checks that a zvr run stopped by SIGINT, SIGTERM or SIGHUP deletes its hidden partial files and
 * ends by that same signal. The fixture writes a shell script named ffmpeg into a bin folder that
 * goes first on PATH. It then spawns zvr through /bin/sh, with the output sent to out.txt and
 * err.txt. The test polls hiddenFiles until every expected temporary prefix appears, then sends
 * the signal and reaps the process. Finally it checks that no dot-file and none of the final
 * output names remain.
 */
#include "tests/tools/zvr/ZvrFixture.h"

#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// The process environment is passed unchanged to posix_spawn, so the child shell inherits PATH and
// the rest.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Walks the folder recursively and returns each entry whose own name starts with a dot, as a path
// relative to the folder. A file in a subfolder therefore comes back as e.g. pictures/.x and is
// caught too.
std::vector<std::string> hiddenFiles(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name[0] == '.')
            names.push_back(entry.path().lexically_relative(folder).string());
    }
    return names;
}

} // namespace

// zvr run stopped by a signal half-way: its unfinished files must go with it.
class ZvrInterruptedRun : public ZvrFixture {
protected:
    // Starts zvr in the scratch folder with a stand-in ffmpeg first on PATH.
    pid_t start(const std::string& arguments)
    {
        const fs::path bin = directory / "bin";
        fs::create_directories(bin);
        // Copies its input into the file named last, without "file:".
        std::ofstream(bin / "ffmpeg") << "#!/bin/sh\nlast=''; for a in \"$@\"; do last=\"$a\"; done\n"
                                         "exec /bin/cat > \"${last#file:}\"\n";
        // Owner read, write and execute bits let the shell run the script as a program when found
        // on PATH.
        fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
        // bin comes before the inherited PATH, so this script is the ffmpeg zvr finds. exec
        // replaces sh with zvr, so the pid returned is zvr's own and the later kill reaches zvr,
        // not the shell.
        const std::string command = "cd '" + directory.string() + "' && PATH='" + bin.string() + ":'\"$PATH\" exec '" +
                                    ZVR_PATH "' " + arguments + " > out.txt 2> err.txt";
        std::vector<char*> argv{const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                                const_cast<char*>(command.c_str()), nullptr};
        pid_t started = -1;
        // posix_spawn returns 0 on success; on failure started stays -1, which the caller's
        // ASSERT_GT rejects.
        EXPECT_EQ(::posix_spawn(&started, "/bin/sh", nullptr, nullptr, argv.data(), environ), 0);
        return started;
    }

    // Waits (a few seconds at most) until the run has all of `names` under
    // their hidden temporary names, i.e. it is half-way.
    bool waitForTemporaries(const std::vector<std::string>& names)
    {
        // 600 tries with a 20 ms sleep bound the wait to roughly 12 seconds plus the directory
        // scans.
        for (int tries = 0; tries < 600; ++tries) {
            const std::vector<std::string> hidden = hiddenFiles(directory);
            bool all = true;
            for (const std::string& name : names) {
                bool found = false;
                for (const std::string& file : hidden)
                    found = found || file.rfind(name, 0) == 0;
                all = all && found;
            }
            if (all)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
};

TEST_F(ZvrInterruptedRun, SigintSigtermAndSighupRemoveTheHiddenTemporariesAndEndZvrByThatSignal)
{
    // Each run lists the hidden-file prefixes that must all exist before it counts as half-way.
    // The movie run has two of them, the frames run only the reports one.
    const struct {
        const char* arguments;
        std::vector<std::string> temporaries;
    } runs[] = {
        {"--every 1 --movie run.mp4 --output reports.jsonl --json", {".run.writing-", ".reports.jsonl.writing-"}},
        {"--every 1 --frames pictures --output reports.jsonl --json --image end.png", {".reports.jsonl.writing-"}},
    };
    for (const auto& r : runs) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(r.arguments) + ", " + ::strsignal(signal));
            // The very large iteration count keeps the run from finishing before the signal
            // arrives.
            const pid_t zvr = start(std::string("run --grid 6 6 --iterations 100000000 ") + r.arguments);
            ASSERT_GT(zvr, 0);
            // The signal is sent and the child reaped even if the wait timed out, so a failed
            // attempt leaves no zvr running when the assertion stops the test.
            const bool halfWay = waitForTemporaries(r.temporaries);
            ::kill(zvr, signal);
            int status = 0;
            ASSERT_EQ(::waitpid(zvr, &status, 0), zvr);
            ASSERT_TRUE(halfWay) << readAll(directory / "err.txt");
            // The status must report death by the sent signal, not an ordinary exit with a code.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
                << "the exit status says how it ended: " << status << " " << readAll(directory / "err.txt");
            EXPECT_EQ(hiddenFiles(directory), std::vector<std::string>{});
            for (const char* unfinished : {"run.mp4", "reports.jsonl", "end.png"})
                EXPECT_FALSE(fs::exists(directory / unfinished)) << unfinished;
            // Removing pictures lets each attempt start without the previous attempt's frames.
            fs::remove_all(directory / "pictures");
        }
    }
    // Nor does one appear later: a helper left running (ffmpeg) would write one.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(hiddenFiles(directory), std::vector<std::string>{});
}
