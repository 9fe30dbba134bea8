#include "app/FileSaving.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// write() until everything is out; a signal or a short write is not an error.
bool writeAll(int descriptor, const std::string& contents)
{
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Writes, syncs and closes; the descriptor is closed in every case.
bool finishFile(int descriptor, const std::string& contents)
{
    bool ok = writeAll(descriptor, contents);
    // Without the sync, a crash soon after the rename could leave the new
    // name pointing at an empty file on some file systems.
    ok = ::fsync(descriptor) == 0 && ok;
    ok = ::close(descriptor) == 0 && ok;
    return ok;
}

} // namespace

bool writeFileAtomically(const std::string& name, const std::string& contents)
{
    if (name.empty())
        return false;
    const std::filesystem::path target(name);
    // A folder (or anything but a regular file) under that name is not ours
    // to replace.
    struct stat existing {};
    const bool targetExists = ::stat(name.c_str(), &existing) == 0;
    if (targetExists && !S_ISREG(existing.st_mode))
        return false;

    int descriptor = -1;
    std::filesystem::path temporary;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = target;
        temporary.replace_filename("." + target.filename().string() + ".saving-" + std::to_string(::getpid()) +
                                   "-" + std::to_string(attempt));
        // Exclusive: never write into a file someone else has there.
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST)
            return false;
    }
    if (descriptor < 0)
        return false;
    if (targetExists)
        ::fchmod(descriptor, existing.st_mode & 07777);

    if (!finishFile(descriptor, contents) || std::rename(temporary.c_str(), name.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string writeNewFile(const std::string& directory, const std::string& stem, const std::string& extension,
                         const std::string& contents)
{
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    if (::localtime_r(&now, &local) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = stem + "-" + stamp + "-" + std::to_string(::getpid());

    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string name = base + (attempt == 0 ? "" : "-" + std::to_string(attempt)) + "." + extension;
        const std::string path = (std::filesystem::path(directory) / name).string();
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            return "";
        }
        if (!finishFile(descriptor, contents)) {
            ::unlink(path.c_str());
            return "";
        }
        return path;
    }
    return "";
}
