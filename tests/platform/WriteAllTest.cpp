#include "platform/WriteAll.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace {

void countAlarm(int) {}

} // namespace

// A pipe whose reader is late, and a timer whose signal (without automatic
// restart) breaks into the blocked write again and again: every piece must
// still arrive once and in order.
TEST(WriteAll, GoesOnAfterShortWritesAndInterruptingSignals)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    std::string sent(4 << 20, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>(i * 7 + i / 4096);

    std::string received;
    std::thread reader([&] {
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
            if (got > 0)
                received.append(buffer, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EINTR)
                break;
            // Slow enough that the writer blocks and the timer finds it there.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    struct sigaction handler {};
    handler.sa_handler = countAlarm;
    sigemptyset(&handler.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGALRM, &handler, &previous), 0);
    const itimerval every2ms{{0, 2000}, {0, 2000}};
    const itimerval off{};
    ::setitimer(ITIMER_REAL, &every2ms, nullptr);

    const bool whole = writeAll(ends[1], sent.data(), sent.size());
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &previous, nullptr);
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);

    EXPECT_TRUE(whole);
    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent) << "bytes lost, repeated or out of order";
}

TEST(WriteAll, FailsWithTheReasonWhenTheDescriptorRefuses)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    // Blocked here, the write returns EPIPE instead of ending the test.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    errno = 0;
    EXPECT_FALSE(writeAll(ends[1], "x", 1));
    EXPECT_EQ(errno, EPIPE);
    // Drop the pending SIGPIPE before unblocking it.
    const timespec now{};
    ::sigtimedwait(&pipeSignal, nullptr, &now);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::close(ends[1]);

    errno = 0;
    EXPECT_FALSE(writeAll(-1, "x", 1));
    EXPECT_EQ(errno, EBADF);
}
