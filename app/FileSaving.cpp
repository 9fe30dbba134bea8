#include "app/FileSaving.h"

#include "platform/AtomicFile.h"
#include "platform/WriteAll.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

bool writeFileAtomically(const std::string& name, const std::string& contents)
{
    // The form's error label says only that the save failed, not why.
    std::string ignored;
    return AtomicFile::writeWhole(name, contents.data(), contents.size(), ignored);
}

std::string writeNewFile(const std::string& directory, const std::string& stem, const std::string& extension,
                         const std::string& contents, std::string& reason)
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
            reason = std::strerror(errno);
            return "";
        }
        // Synced like an atomic save: the recovery file is what is left
        // when the program is about to lose the text.
        int error = writeAll(descriptor, contents.data(), contents.size()) ? 0 : errno;
        if (::fsync(descriptor) != 0 && error == 0)
            error = errno;
        if (::close(descriptor) != 0 && error == 0)
            error = errno;
        if (error != 0) {
            ::unlink(path.c_str());
            reason = std::strerror(error);
            return "";
        }
        return path;
    }
    reason = "every name is taken";
    return "";
}
