#include "tools/zvr/AtomicOutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

AtomicOutputFile::~AtomicOutputFile()
{
    discard();
}

bool AtomicOutputFile::open(const std::string& targetName, std::string& message)
{
    discard();
    target = targetName;
    std::filesystem::path path(targetName);
    const std::string base = "." + path.filename().string() + ".writing-" + std::to_string(::getpid()) + "-";
    // Exclusive creation: never write into a file someone else has there,
    // such as another writer's temporary file.
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        path.replace_filename(base + std::to_string(attempt));
        descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0) {
        message = "cannot write " + targetName + ": " + std::strerror(errno);
        return false;
    }
    ::close(descriptor);
    temporary = path.string();
    pending = true;
    file.open(temporary, std::ios::binary | std::ios::trunc);
    if (!file) {
        message = "cannot write " + targetName;
        discard();
        return false;
    }
    return true;
}

bool AtomicOutputFile::commit(std::string& message)
{
    if (!pending) {
        message = "cannot write " + target + ": not open";
        return false;
    }
    errno = 0;
    file.flush();
    const bool written = static_cast<bool>(file);
    file.close();
    // Without the sync, a machine that stops soon after the rename could
    // leave the final name pointing at an empty file.
    bool synced = false;
    const int descriptor = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        synced = ::fsync(descriptor) == 0;
        ::close(descriptor);
    }
    if (!written || !synced || std::rename(temporary.c_str(), target.c_str()) != 0) {
        message = "cannot write " + target + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
        discard();
        return false;
    }
    pending = false;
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

void AtomicOutputFile::discard()
{
    if (file.is_open())
        file.close();
    if (pending)
        ::unlink(temporary.c_str());
    pending = false;
}
