/*
 * Checks that ChildProcess runs a program from an argument vector and reports the outcome. run
 * returns the exit code, or 128 plus the signal that ended the program, and endingSignal names
 * that signal. A program that cannot start makes run return -1 and start return false, both with
 * the same one-line message. The tests also check arguments, environment, working folder, the
 * program's standard streams and which of our descriptors it sees, signal handling around the
 * wait, and the PATH lookup in findOnPath. The TemporaryFolder fixture supplies folder, path,
 * write, contents and entries.
 */
#include "platform/ChildProcess.h"

#include "tests/support/TemporaryFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

using ChildProcessTest = TemporaryFolder;

// Code 200 shows that exit codes above 127 are still read as exits, not as signals. In the kill
// case, $$ is the shell's own id, so the shell ends itself: status 128 + SIGTERM and endingSignal
// SIGTERM. Plain exits report signal 0.
TEST_F(ChildProcessTest, ReportsTheExitStatusOrTheSignalThatEndedTheProgram)
{
    const struct {
        const char* script;
        int status;
        int signal;
    } cases[] = {
        {"exit 0", 0, 0},
        {"exit 3", 3, 0},
        {"exit 200", 200, 0},
        {"kill -TERM $$", 128 + SIGTERM, SIGTERM},
    };
    for (const auto& c : cases) {
        ChildProcess shell({"sh", "-c", c.script});
        std::string message;
        // The message is printed only on failure, so a start error shows up next to the status
        // that was wrong.
        EXPECT_EQ(shell.run(message), c.status) << c.script << ": " << message;
        EXPECT_EQ(shell.endingSignal(), c.signal) << c.script;
    }
}

// The test ignores SIGPIPE and blocks SIGTERM in itself. Each shell then signals itself and must
// die, not reach its exit 0. That only happens if the program starts with default dispositions and
// an empty mask.
TEST_F(ChildProcessTest, TheProgramGetsSigpipeAndUnblockedSignalsWhateverWeIgnoreOrBlock)
{
    // A shell started with a signal ignored cannot take it back, and one
    // started with it blocked would not end.
    const auto previousPipe = std::signal(SIGPIPE, SIG_IGN);
    sigset_t terminate;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    sigset_t previousMask;
    // The mask is the calling thread's and is inherited by a forked child across exec.
    pthread_sigmask(SIG_BLOCK, &terminate, &previousMask);

    ChildProcess pipe({"sh", "-c", "kill -PIPE $$; exit 0"});
    ChildProcess term({"sh", "-c", "kill -TERM $$; exit 0"});
    std::string message;
    const int pipeStatus = pipe.run(message);
    // start followed by wait must behave like run; -1 stands in for a failed start.
    const int termStatus = term.start(message) ? term.wait(message) : -1;

    // Both settings are restored before the checks, so the rest of the test binary runs with its
    // usual signal handling.
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    std::signal(SIGPIPE, previousPipe);
    EXPECT_EQ(pipeStatus, 128 + SIGPIPE) << message;
    EXPECT_EQ(termStatus, 128 + SIGTERM) << message;
}

// The message takes the form "cannot start <first argument>: <system error text>". When the
// working folder is missing, the error comes from changing into it but still names sh. An empty
// vector gets its own message.
TEST_F(ChildProcessTest, AProgramThatCannotStartIsReportedInOneLine)
{
    const struct {
        std::vector<std::string> arguments;
        std::string folder;
        std::string message;
    } cases[] = {
        {{"zorvane-no-such-program"}, "", "cannot start zorvane-no-such-program: No such file or directory"},
        {{path("absent")}, "", "cannot start " + path("absent") + ": No such file or directory"},
        {{"sh", "-c", "exit 0"}, path("absent"), "cannot start sh: No such file or directory"},
        {{}, "", "no program to start"},
    };
    for (const auto& c : cases) {
        ChildProcess program(c.arguments);
        if (!c.folder.empty())
            program.setWorkingDirectory(c.folder);
        std::string message;
        EXPECT_EQ(program.run(message), -1) << c.message;
        EXPECT_EQ(message, c.message);
        // Cleared so the second check shows that start writes the message itself.
        message.clear();
        EXPECT_FALSE(program.start(message)) << c.message;
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(ChildProcessTest, ArgumentsEnvironmentAndWorkingFolderArriveIntact)
{
    const std::string awkward = "two  words \"double\" 'single' $HOME `date` \\ *; |";
    // "sh" becomes $0 and the awkward text becomes $1. It is printed through "$1", so any
    // splitting or quoting on the way would change it. out.txt is a relative name, so it lands in
    // the fixture folder only if setWorkingDirectory took effect.
    ChildProcess shell({"sh", "-c", "printf '%s|%s|%s' \"$1\" \"$ZORVANE_TEST\" \"$(pwd)\" > out.txt", "sh", awkward});
    shell.setWorkingDirectory(folder.string());
    shell.setEnvironment("ZORVANE_TEST", "a value; with \"quotes\"");
    std::string message;
    ASSERT_EQ(shell.run(message), 0) << message;
    // pwd is compared with the canonical form of the folder path.
    EXPECT_EQ(contents("out.txt"),
              awkward + "|a value; with \"quotes\"|" + std::filesystem::canonical(folder).string());
}

// toChild and errors are opened close-on-exec, so the program gets them only through setInput and
// setErrors. stray lacks that flag, so it is ChildProcess that must keep it out. cat copies
// standard input to standard error, echo goes to the discarded output, and test exits nonzero if
// /dev/fd/<stray> exists.
TEST_F(ChildProcessTest, RunsBesideUsWithItsStreamsWhereTheyAreSetAndNoOtherDescriptorOfOurs)
{
    int toChild[2];
    ASSERT_EQ(::pipe2(toChild, O_CLOEXEC), 0);
    const int errors = ::open(path("errors.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(errors, 0);
    // Left open across exec on purpose: the program must still not see it.
    const int stray = ::open(path("errors.txt").c_str(), O_RDONLY);
    ASSERT_GE(stray, 0);

    const std::string script = "cat >&2; echo not seen; test ! -e /dev/fd/" + std::to_string(stray);
    ChildProcess program({"sh", "-c", script});
    program.setInput(toChild[0]);
    program.discardOutput();
    program.setErrors(errors);
    std::string message;
    ASSERT_TRUE(program.start(message)) << message;
    ::close(toChild[0]);
    ::close(errors);
    ::close(stray);
    // Our read end is closed first, so closing the write end afterwards gives cat end of file and
    // lets the script finish.
    ASSERT_EQ(::write(toChild[1], "frames\n", 7), 7);
    ::close(toChild[1]);
    EXPECT_EQ(program.wait(message), 0) << "a descriptor of ours reached the program";
    EXPECT_EQ(contents("errors.txt"), "frames\n");
    // The first wait used up the process; a second wait returns -1 with its own message.
    EXPECT_EQ(program.wait(message), -1) << "a program is waited for once";
    EXPECT_EQ(message, "no program was started");
}

// flock locks belong to the open file description. The program's descriptor 3 shares ours, so the
// lock outlives our close. A separate open of the same file is a different description and cannot
// take the lock until the program exits.
TEST_F(ChildProcessTest, ASharedDescriptorReachesTheProgramAsThreeAndKeepsOurLockWhileItRuns)
{
    write("lock", "");
    const int lock = ::open(path("lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    int toChild[2];
    ASSERT_EQ(::pipe2(toChild, O_CLOEXEC), 0);

    // The program waits for a line; its descriptor 3 is the lock file.
    ChildProcess program({"sh", "-c", "read line && test \"$(readlink /dev/fd/3)\" = \"$1\"", "sh", path("lock")});
    program.setInput(toChild[0]);
    program.shareDescriptor(lock);
    std::string message;
    ASSERT_TRUE(program.start(message)) << message;
    ::close(toChild[0]);
    ::close(lock);

    // Ours is closed, the program's copy still holds the lock.
    const int other = ::open(path("lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::write(toChild[1], "go\n", 3), 3);
    ::close(toChild[1]);
    EXPECT_EQ(program.wait(message), 0) << "the program's descriptor 3 is not the shared one";
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
}

// $PPID is this test process. Without run ignoring SIGINT during the wait, the default action
// would end the test. The shell gets SIGINT at its default, so it dies with 128 + SIGINT instead
// of exiting with 4.
TEST_F(ChildProcessTest, RunIgnoresAnInterruptWhileTheProgramRunsAndThenRestoresOurHandling)
{
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGINT, nullptr, &before), 0);
    // Starting from SIG_DFL means the check afterwards proves the handling was restored.
    ASSERT_EQ(before.sa_handler, SIG_DFL);
    // As Ctrl-C would: the interrupt reaches us while the program runs, and
    // the program itself gets it at its default.
    ChildProcess shell({"sh", "-c", "kill -INT $PPID; kill -INT $$; exit 4"});
    std::string message;
    EXPECT_EQ(shell.run(message), 128 + SIGINT) << message;
    struct sigaction after {};
    ASSERT_EQ(::sigaction(SIGINT, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
}

TEST_F(ChildProcessTest, FindsProgramsAsTheStartWould)
{
    // Only the file name is compared, because the folder it is found in depends on PATH.
    EXPECT_EQ(std::filesystem::path(ChildProcess::findOnPath("sh")).filename(), "sh");
    EXPECT_EQ(ChildProcess::findOnPath("/bin/sh"), "/bin/sh");
    EXPECT_EQ(ChildProcess::findOnPath("zorvane-no-such-program"), "");
    write("script", "#!/bin/sh\n");
    // The file exists but has no execute permission, so the lookup gives the empty string.
    EXPECT_EQ(ChildProcess::findOnPath(path("script")), "") << "not executable";
    EXPECT_EQ(ChildProcess::findOnPath(folder.string()), "") << "a folder";
    EXPECT_EQ(ChildProcess::findOnPath(""), "");
}
