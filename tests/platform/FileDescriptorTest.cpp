#include "platform/FileDescriptor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace {

int openNull()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

bool isOpenDescriptor(int descriptor)
{
    return ::fcntl(descriptor, F_GETFD) != -1;
}

} // namespace

TEST(FileDescriptorTest, ClosesWhatItHoldsWhenItGoesAndNothingElse)
{
    const int number = openNull();
    ASSERT_GE(number, 0);
    {
        FileDescriptor owner(number);
        EXPECT_TRUE(owner.isOpen());
        EXPECT_EQ(owner.get(), number);
    }
    EXPECT_FALSE(isOpenDescriptor(number));

    // One that was given up stays open for its new owner.
    const int kept = openNull();
    {
        FileDescriptor owner(kept);
        EXPECT_EQ(owner.release(), kept);
        EXPECT_FALSE(owner.isOpen());
        EXPECT_EQ(owner.get(), -1);
    }
    EXPECT_TRUE(isOpenDescriptor(kept));
    ::close(kept);

    FileDescriptor none(-7);
    EXPECT_FALSE(none.isOpen());
    EXPECT_EQ(none.get(), -1);
}

TEST(FileDescriptorTest, ResetClosesTheOldDescriptorOnce)
{
    const int first = openNull();
    const int second = openNull();
    FileDescriptor owner(first);
    owner.reset(second);
    EXPECT_FALSE(isOpenDescriptor(first));
    EXPECT_EQ(owner.get(), second);

    // The number of the closed descriptor is handed out again; an owner that
    // closed it twice would now close this stranger.
    const int stranger = openNull();
    EXPECT_EQ(stranger, first);
    owner.reset();
    EXPECT_FALSE(isOpenDescriptor(second));
    owner.reset();
    EXPECT_TRUE(isOpenDescriptor(stranger));
    ::close(stranger);
}

TEST(FileDescriptorTest, AMoveHandsTheDescriptorOverAndTheSourceClosesNothing)
{
    const int number = openNull();
    FileDescriptor source(number);
    FileDescriptor moved(std::move(source));
    EXPECT_FALSE(source.isOpen()); // NOLINT(bugprone-use-after-move): the moved-from state is the point
    EXPECT_EQ(moved.get(), number);
    source.reset();
    EXPECT_TRUE(isOpenDescriptor(number));

    // Assignment closes what the target held before.
    const int older = openNull();
    FileDescriptor target(older);
    target = std::move(moved);
    EXPECT_FALSE(isOpenDescriptor(older));
    EXPECT_EQ(target.get(), number);
    EXPECT_FALSE(moved.isOpen()); // NOLINT(bugprone-use-after-move)

    // Onto itself it keeps the descriptor open.
    FileDescriptor& same = target;
    target = std::move(same);
    EXPECT_EQ(target.get(), number);
    EXPECT_TRUE(isOpenDescriptor(number));

    target.reset();
    EXPECT_FALSE(isOpenDescriptor(number));
}

TEST(FileDescriptorTest, ADescriptorOnAStandardStreamNumberMovesAboveThem)
{
    // With our standard input closed, the next descriptor opened takes its number.
    const int savedInput = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 10);
    ASSERT_GE(savedInput, 0);
    ::close(STDIN_FILENO);
    FileDescriptor owner(openNull());
    const int taken = owner.get();
    const bool moved = owner.moveAboveStandardStreams();
    const bool inputClosedAgain = !isOpenDescriptor(STDIN_FILENO);
    const int flags = ::fcntl(owner.get(), F_GETFD);
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);

    EXPECT_EQ(taken, STDIN_FILENO);
    EXPECT_TRUE(moved);
    EXPECT_GT(owner.get(), STDERR_FILENO);
    EXPECT_TRUE(inputClosedAgain);
    EXPECT_TRUE(flags & FD_CLOEXEC);

    // One above them already stays where it is; none held is no success.
    const int number = owner.get();
    EXPECT_TRUE(owner.moveAboveStandardStreams());
    EXPECT_EQ(owner.get(), number);
    FileDescriptor none;
    EXPECT_FALSE(none.moveAboveStandardStreams());
}
