#include "platform/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : held(other.held)
{
    other.held = -1;
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    reset();
}

void FileDescriptor::reset(int descriptor)
{
    // Not retried on EINTR: on Linux the number is released even then, and
    // a second close could end a descriptor opened meanwhile.
    if (held >= 0)
        ::close(held);
    held = descriptor < 0 ? -1 : descriptor;
}

int FileDescriptor::release()
{
    const int given = held;
    held = -1;
    return given;
}

bool FileDescriptor::moveAboveStandardStreams()
{
    if (held < 0 || held > STDERR_FILENO)
        return held >= 0;
    const int moved = ::fcntl(held, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int moveError = errno;
    reset(moved);
    errno = moveError;
    return moved >= 0;
}
