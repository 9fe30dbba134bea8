#include "platform/ChildInputPipe.h"

#include "platform/ChildProcess.h"
#include "platform/WriteAll.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

TEST(ChildInputPipeTest, TheLastLinesAProgramWroteOnItsErrorsAreKeptForTheMessage)
{
    const struct {
        const char* script;
        const char* input;
        int status;
        const char* tail;
    } cases[] = {
        {"echo oops >&2; exit 3", "", 3, "oops"},
        // Only the last two lines that hold anything, without leading blanks.
        {"printf 'first\\nsecond\\n   third\\n\\n \\t\\n' >&2; exit 1", "", 1, "second | third"},
        {"printf 'a\\r\\nb' >&2", "", 0, "a | b"},
        {"exit 0", "", 0, ""},
        // What we write arrives on its standard input, and our close is its end of input.
        {"cat >&2", "fed\nthrough\nthe pipe\n", 0, "through | the pipe"},
    };
    for (const auto& c : cases) {
        ChildProcess child({"/bin/sh", "-c", c.script});
        ChildInputPipe pipe;
        std::string message;
        ASSERT_TRUE(pipe.start(child, "sh", message)) << message;
        ASSERT_GE(pipe.input(), 0);
        const std::string input = c.input;
        if (!input.empty()) {
            EXPECT_TRUE(writeAll(pipe.input(), input.data(), input.size())) << c.script;
        }
        pipe.closeInput();
        EXPECT_EQ(pipe.input(), -1);
        EXPECT_EQ(child.wait(message), c.status) << c.script;
        EXPECT_EQ(pipe.errorTail(), c.tail) << c.script;
        pipe.close();
        EXPECT_EQ(pipe.errorTail(), "") << c.script;
    }
}

TEST(ChildInputPipeTest, OnlyTheEndOfALongComplaintIsRead)
{
    // Far more than the part read: the kept lines still come from the end.
    ChildProcess child({"/bin/sh", "-c", "i=0; while [ $i -lt 2000 ]; do echo \"line $i\" >&2; i=$((i+1)); done"});
    ChildInputPipe pipe;
    std::string message;
    ASSERT_TRUE(pipe.start(child, "sh", message)) << message;
    pipe.closeInput();
    EXPECT_EQ(child.wait(message), 0);
    EXPECT_EQ(pipe.errorTail(), "line 1998 | line 1999");
}

TEST(ChildInputPipeTest, AProgramThatDoesNotReadNeverBlocksOurWrite)
{
    ChildProcess child({"/bin/sh", "-c", "exec sleep 30"});
    ChildInputPipe pipe;
    std::string message;
    ASSERT_TRUE(pipe.start(child, "sleep", message)) << message;
    // Checked first so that a blocking end fails here instead of hanging below.
    ASSERT_TRUE(::fcntl(pipe.input(), F_GETFL) & O_NONBLOCK);
    // The pipe fills, and then the write says so instead of waiting.
    const std::vector<char> block(4096, 'x');
    ssize_t taken = 0;
    int error = 0;
    for (int i = 0; i < 10000 && taken >= 0; ++i) {
        taken = ::write(pipe.input(), block.data(), block.size());
        error = errno;
    }
    child.kill();
    child.wait(message);
    EXPECT_EQ(taken, -1);
    EXPECT_EQ(error, EAGAIN);
}

TEST(ChildInputPipeTest, AProgramThatCannotStartLeavesNothingOpen)
{
    const int before = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ::close(before);
    ChildProcess child({"/zorvane-no-such-program"});
    ChildInputPipe pipe;
    std::string message;
    EXPECT_FALSE(pipe.start(child, "nothing", message));
    EXPECT_EQ(message, "cannot start /zorvane-no-such-program: No such file or directory");
    EXPECT_EQ(pipe.input(), -1);
    EXPECT_EQ(pipe.errorTail(), "");
    // The lowest free number is the same as before: neither the pipe's ends nor the error file stayed open.
    const int after = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(after, before);
    ::close(after);
}
