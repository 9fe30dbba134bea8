#include "world/FieldImageFile.h"

#include <SFML/System/Err.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, then the IHDR chunk: length (4), type (4), width (4), height (4).
constexpr std::size_t headerBytes = 8 + 4 + 4 + 4 + 4;
constexpr std::uint32_t ihdrLength = 13;

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// What kind of thing a non-regular path is, for the refusal.
const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

std::string notRegular(mode_t mode)
{
    return std::string("it is ") + kindOf(mode) + ", not a regular file";
}

std::string tooLarge()
{
    return "the file has more than " + std::to_string(FieldImageFile::maxFileBytes) +
           " bytes, more than the largest field picture can need";
}

// Closes the descriptor on every way out of read().
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

// Appends to `bytes` from the file until it holds `total` bytes or the
// file ends; false with the reason on a read error.
bool readUpTo(int fd, std::uintmax_t total, std::string& bytes, std::string& error)
{
    char buffer[1 << 16];
    while (bytes.size() < total) {
        const std::uintmax_t wanted = std::min<std::uintmax_t>(sizeof buffer, total - bytes.size());
        const ssize_t count = ::read(fd, buffer, static_cast<std::size_t>(wanted));
        if (count == 0)
            return true;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            error = std::strerror(errno);
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
}

} // namespace

bool FieldImageFile::readPngSize(const std::string& bytes, Size& size, std::string& error)
{
    if (bytes.size() < sizeof pngSignature || std::memcmp(bytes.data(), pngSignature, sizeof pngSignature) != 0) {
        error = "it is not a PNG file (field pictures are PNG files)";
        return false;
    }
    if (bytes.size() < headerBytes || bigEndian32(bytes, 8) != ihdrLength || bytes.compare(12, 4, "IHDR") != 0) {
        error = "its PNG header is damaged (no IHDR chunk after the signature)";
        return false;
    }
    size.width = bigEndian32(bytes, 16);
    size.height = bigEndian32(bytes, 20);
    if (size.width == 0 || size.height == 0) {
        error = "its PNG header announces an empty picture";
        return false;
    }
    return true;
}

bool FieldImageFile::read(const std::string& path, sf::Image& picture, std::string& error)
{
    // Asked before opening: opening a pipe can wait for a writer forever,
    // and opening some devices has effects of its own.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = notRegular(status.st_mode);
        return false;
    }
    if (static_cast<std::uintmax_t>(status.st_size) > maxFileBytes) {
        error = tooLarge();
        return false;
    }

    // The path may have been replaced since it was looked at; the
    // descriptor is asked again, and O_NONBLOCK keeps a pipe put there in
    // the meantime from blocking the open.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (::fstat(file.get(), &status) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = notRegular(status.st_mode);
        return false;
    }
    // The header alone first: a file that is no PNG, or announces a
    // picture too large, is refused without reading the rest.
    std::string bytes;
    if (!readUpTo(file.get(), headerBytes, bytes, error))
        return false;
    Size size;
    if (!readPngSize(bytes, size, error))
        return false;
    if (size.width > maxSide || size.height > maxSide) {
        error = "the picture is " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                " pixels; a field may be at most " + std::to_string(maxSide) + " x " + std::to_string(maxSide) +
                " (the largest texture graphics cards reliably draw, and the memory its copies take)";
        return false;
    }
    // One byte past the limit is asked for, so that a file that grew since
    // it was measured is still caught.
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    if (!readUpTo(file.get(), maxFileBytes + 1, bytes, error))
        return false;
    if (bytes.size() > maxFileBytes) {
        error = tooLarge();
        return false;
    }

    // Decoded into a picture of its own, because a failed decode empties
    // the image it was decoding into. The decoder explains failures on the
    // graphics library's error stream; the caller gets `error` instead.
    sf::Image decoded;
    std::streambuf* previous = sf::err().rdbuf(nullptr);
    const bool loaded = decoded.loadFromMemory(bytes.data(), bytes.size());
    sf::err().rdbuf(previous);
    if (!loaded || decoded.getSize().x != size.width || decoded.getSize().y != size.height) {
        error = "its PNG data cannot be decoded";
        return false;
    }
    picture = decoded;
    return true;
}
