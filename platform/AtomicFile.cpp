#include "platform/AtomicFile.h"

#include "platform/WriteAll.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary name of the `attempt`th try for `target`.
std::string temporaryName(const std::filesystem::path& target, AtomicFile::Extension extension, int attempt)
{
    const std::string stamp = ".writing-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    std::filesystem::path name = target;
    if (extension == AtomicFile::Extension::kept)
        name.replace_filename("." + target.stem().string() + stamp + target.extension().string());
    else
        name.replace_filename("." + target.filename().string() + stamp);
    return name.string();
}

} // namespace

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::open(const std::string& targetName, std::string& reason, Extension extension)
{
    discard();
    const std::filesystem::path path(targetName);
    if (!path.has_filename()) {
        reason = "not a file name";
        return false;
    }
    struct stat existing {};
    const bool replacing = ::stat(targetName.c_str(), &existing) == 0;
    if (replacing && !S_ISREG(existing.st_mode)) {
        reason = S_ISDIR(existing.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        return false;
    }

    // The counter after the process id: another writer of this process for
    // the same target (or a leftover of an earlier process with our id)
    // keeps its file, and this one takes the next name.
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = temporaryName(path, extension, attempt);
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0) {
        reason = std::strerror(errno);
        temporary.clear();
        return false;
    }
    if (replacing)
        ::fchmod(descriptor, existing.st_mode & 07777);
    target = targetName;
    return true;
}

bool AtomicFile::write(const void* data, std::size_t size, std::string& reason)
{
    if (descriptor < 0) {
        reason = "not open";
        return false;
    }
    if (!writeAll(descriptor, data, size)) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

bool AtomicFile::commit(std::string& reason)
{
    if (descriptor < 0) {
        reason = "not open";
        return false;
    }
    // Without the sync, a machine that stops soon after the rename could
    // leave the target's name on a file whose bytes never reached the disk.
    int error = 0;
    if (::fsync(descriptor) != 0)
        error = errno;
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    descriptor = -1;
    if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        reason = std::strerror(error);
        ::unlink(temporary.c_str());
    }
    temporary.clear();
    return error == 0;
}

void AtomicFile::discard()
{
    if (descriptor < 0)
        return;
    ::close(descriptor);
    descriptor = -1;
    ::unlink(temporary.c_str());
    temporary.clear();
}

bool AtomicFile::writeWhole(const std::string& target, const void* data, std::size_t size, std::string& reason)
{
    AtomicFile file;
    return file.open(target, reason) && file.write(data, size, reason) && file.commit(reason);
}
