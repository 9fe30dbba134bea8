#include "platform/AtomicFile.h"

#include "platform/InterruptCleanup.h"
#include "platform/WriteAll.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The longest file name the folder of `target` takes; the common limit when
// the folder cannot say.
std::size_t longestName(const std::filesystem::path& target)
{
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

// `text` cut to at most `bytes` bytes, never in the middle of a UTF-8
// character, so that a shortened name stays readable text.
std::string cutToBytes(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// Extensions longer than this are no format a codec picks by name; such a
// target's temporary name ends in the stamp instead.
constexpr std::size_t longestKeptExtension = 16;

// The temporary name of the `attempt`th try for `target`. The target's own
// name is shortened when the whole would not fit the folder's name limit (a
// target of 232 bytes or more): the dot in front, the stamp that makes it
// unique and, for Extension::kept, the extension at the end all stay.
std::string temporaryName(const std::filesystem::path& target, AtomicFile::Extension extension, int attempt,
                          std::size_t nameLimit)
{
    const std::string stamp = ".writing-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    std::string kept = extension == AtomicFile::Extension::kept ? target.extension().string() : std::string();
    if (kept.size() > longestKeptExtension)
        kept.clear();
    const std::string base = kept.empty() ? target.filename().string() : target.stem().string();
    const std::size_t fixed = 1 + stamp.size() + kept.size();
    const std::size_t room = nameLimit > fixed ? nameLimit - fixed : 0;
    std::filesystem::path name = target;
    name.replace_filename("." + cutToBytes(base, room) + stamp + kept);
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
    const std::size_t nameLimit = longestName(path);
    const InterruptCleanup::Hold registeredWithTheFile;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = temporaryName(path, extension, attempt, nameLimit);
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
    cleanupSlot = InterruptCleanup::addFile(temporary);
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
    InterruptCleanup::removeFile(cleanupSlot);
    cleanupSlot = -1;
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
    InterruptCleanup::removeFile(cleanupSlot);
    cleanupSlot = -1;
    temporary.clear();
}

bool AtomicFile::writeWhole(const std::string& target, const void* data, std::size_t size, std::string& reason)
{
    AtomicFile file;
    return file.open(target, reason) && file.write(data, size, reason) && file.commit(reason);
}
