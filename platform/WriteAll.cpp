/*
 * Repeats write calls until the whole buffer is out or one of them fails for a reason other than a
 * signal.
 */
#include "platform/WriteAll.h"

#include <cerrno>
#include <unistd.h>

bool writeAll(int descriptor, const void* data, std::size_t size)
{
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, next, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A partial write moves the cursor on, so the loop resends only what remains.
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
