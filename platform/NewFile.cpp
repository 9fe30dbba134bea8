/*
 * Gives each new file a timestamped name that no existing file holds. name() builds the plain
 * name. reserve() claims it, or the next numbered variant, by creating an empty file exclusively.
 * write() reserves a name and then fills the file through AtomicFile, removing the reservation
 * when that fails.
 */
#include "platform/NewFile.h"

#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Far more than two writers in one second need, and few enough that a
// folder which refuses every name for another reason is given up quickly.
constexpr int suffixLimit = 1000;

// An empty directory leaves the name relative to the working folder, and a trailing slash is not
// doubled: "out/" and "a.png" give "out/a.png".
std::string joined(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

} // namespace

std::string NewFile::name(const std::string& stem, const std::string& tail, const std::string& extension,
                          std::time_t when)
{
    // When localtime_r fails the stamp stays empty, giving "<stem>-<tail>.<extension>".
    char stamp[32] = "";
    std::tm local {};
    if (::localtime_r(&when, &local) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stem + "-" + stamp + tail + "." + extension;
}

bool NewFile::reserve(const std::string& directory, const std::string& stem, const std::string& tail,
                      const std::string& extension, std::time_t when, std::string& path, std::string& reason)
{
    const std::string plain = name(stem, tail, extension, when);
    // Strips ".<extension>" so the suffix goes before it: for "png" the last four characters go.
    const std::string base = plain.substr(0, plain.size() - extension.size() - 1);
    // Copy 1 tries the plain name, then "-2" up to "-999": 999 names in all.
    for (int copy = 1; copy < suffixLimit; ++copy) {
        const std::string candidate =
            joined(directory, copy == 1 ? plain : base + "-" + std::to_string(copy) + "." + extension);
        const int descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            // Only a taken name moves on; any other error ends the search.
            if (errno == EEXIST)
                continue;
            reason = std::strerror(errno);
            return false;
        }
        // A failed close removes the file, so a failure leaves nothing behind.
        if (::close(descriptor) != 0) {
            reason = std::strerror(errno);
            ::unlink(candidate.c_str());
            return false;
        }
        path = candidate;
        return true;
    }
    reason = "every name is taken";
    return false;
}

bool NewFile::write(const std::string& directory, const std::string& stem, const std::string& tail,
                    const std::string& extension, std::time_t when, const std::string& contents, std::string& path,
                    std::string& reason)
{
    std::string reserved;
    if (!reserve(directory, stem, tail, extension, when, reserved, reason))
        return false;
    if (!AtomicFile::writeWhole(reserved, contents.data(), contents.size(), reason)) {
        // The target is still the empty reservation: the failed write left it as it was.
        ::unlink(reserved.c_str());
        return false;
    }
    path = reserved;
    return true;
}
