/*
 * Checks that InterruptCleanup, once installed, handles SIGINT, SIGTERM and SIGHUP. It removes the
 * temporaries of unfinished AtomicFile writes, ends helpers marked with endOnInterrupt, and lets
 * the process die by that same signal. Each round forks a child that plays the interrupted program
 * and sends the helper's id back through a pipe. The parent then signals the child and inspects
 * the folder and the helper.
 */
#include "platform/InterruptCleanup.h"

#include "platform/AtomicFile.h"
#include "platform/ChildProcess.h"

#include "tests/support/TemporaryFolder.h"

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

using InterruptCleanupTest = TemporaryFolder;

namespace {

// Whether process `id` is gone (or only waits to be reaped by someone else).
bool processGone(pid_t id)
{
    // The third field of /proc/<id>/stat is the state letter. A missing file, or state Z, means
    // the helper has exited.
    std::ifstream status("/proc/" + std::to_string(id) + "/stat");
    std::string pid, name, state;
    return !(status >> pid >> name >> state) || state == "Z";
}

} // namespace

TEST_F(InterruptCleanupTest, EachInterruptingSignalRemovesTheTemporariesEndsTheHelperAndEndsTheProgramByItself)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        // kept.txt is reset to "old" each round, so a target left untouched can be told apart from
        // a committed one.
        write("kept.txt", "old");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // The interrupted program: two unfinished writes, one finished,
            // and a helper program that would write on.
            ::close(ready[0]);
            InterruptCleanup::install();
            AtomicFile first, second, finished;
            std::string reason;
            // first leaves a written but uncommitted temporary beside kept.txt, and second leaves
            // an empty temporary for picture.png. finished commits and leaves done.txt. That makes
            // four entries: two temporaries, kept.txt and done.txt.
            bool ok = first.open(path("kept.txt"), reason) && first.write("new", 3, reason) &&
                      second.open(path("picture.png"), reason, AtomicFile::Extension::kept) &&
                      finished.open(path("done.txt"), reason) && finished.write("done", 4, reason) &&
                      finished.commit(reason);
            ChildProcess helper({"sleep", "600"});
            helper.endOnInterrupt();
            ok = ok && helper.start(reason);
            // The helper's id, for the test to see it ended.
            const std::string word = ok ? std::to_string(helper.processId()) : "0";
            if (::write(ready[1], word.c_str(), word.size()) < 0)
                ::_exit(3);
            ::close(ready[1]);
            // pause loops until a signal ends the process; the child never leaves this loop on its
            // own.
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char word[32] = {};
        // Reading at most one byte less than the buffer keeps a terminating zero for stol.
        ASSERT_GT(::read(ready[0], word, sizeof word - 1), 0);
        ::close(ready[0]);
        const pid_t helper = static_cast<pid_t>(std::stol(word));
        ASSERT_GT(helper, 0) << "the writes could not start";
        EXPECT_EQ(entries().size(), 4u) << "two temporaries, the old target and the finished file";

        ASSERT_EQ(::kill(writer, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        // Being ended by the same signal, rather than by a normal exit, is what the test requires.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "ended by its own signal, status " << status;
        // Only the old target and the committed file remain, and kept.txt still reads "old".
        EXPECT_EQ(entries(), (std::set<std::string>{"kept.txt", "done.txt"}));
        EXPECT_EQ(contents("kept.txt"), "old");
        EXPECT_EQ(contents("done.txt"), "done");
        bool gone = processGone(helper);
        // The helper ends asynchronously, so its state is polled up to 200 times, 10 ms apart, for
        // about two seconds in all.
        for (int tries = 0; tries < 200 && !gone; ++tries) {
            ::usleep(10000);
            gone = processGone(helper);
        }
        EXPECT_TRUE(gone) << "the helper program still runs";
        // Removed so that the next round's count of four entries comes from that round's own
        // commit.
        std::filesystem::remove(path("done.txt"));
    }
}
