/*
 * Wraps an AtomicFile in an output stream: open() creates the temporary file and opens a binary
 * stream on it, and commit() flushes and closes that stream before handing the file to
 * AtomicFile's own commit. writable() and write() are one-shot helpers built on the same two
 * calls.
 */
#include "tools/zvr/AtomicOutputFile.h"

#include <cerrno>
#include <cstring>

bool AtomicOutputFile::open(const std::string& targetName, std::string& message)
{
    target = targetName;
    std::string reason;
    if (!file.open(targetName, reason)) {
        message = "cannot write " + targetName + ": " + reason;
        return false;
    }
    // The stream writes into the file AtomicFile made (truncating, never
    // replacing it), which is the one its commit syncs.
    output.open(file.temporaryPath(), std::ios::binary | std::ios::trunc);
    if (!output) {
        message = "cannot write " + targetName;
        file.discard();
        return false;
    }
    return true;
}

bool AtomicOutputFile::commit(std::string& message)
{
    if (!output.is_open()) {
        message = "cannot write " + target + ": not open";
        return false;
    }
    // errno is cleared first so that a value left by an earlier call is not reported as the
    // flush's reason.
    errno = 0;
    output.flush();
    const bool written = static_cast<bool>(output);
    output.close();
    std::string reason;
    // On a failed write the temporary file is discarded and AtomicFile's commit is never reached,
    // so the target stays as it was.
    if (!written) {
        message = "cannot write " + target + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
        file.discard();
        return false;
    }
    if (!file.commit(reason)) {
        message = "cannot write " + target + ": " + reason;
        return false;
    }
    return true;
}

bool AtomicOutputFile::writable(const std::string& target, std::string& reason)
{
    AtomicFile file;
    if (!file.open(target, reason))
        return false;
    file.discard();
    return true;
}

bool AtomicOutputFile::write(const std::string& target, const std::string& text, std::string& message)
{
    AtomicOutputFile output;
    if (!output.open(target, message))
        return false;
    output.stream() << text;
    return output.commit(message);
}
