#include "world/PictureFile.h"

#include "platform/AtomicFile.h"

#include <SFML/System/Err.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <ostream>

namespace {

// The codec's own complaints name the temporary file, which means nothing
// to the user; the caller words the message instead.
class QuietCodec {
public:
    QuietCodec() : previous(sf::err().rdbuf(nullptr)) {}
    ~QuietCodec() { sf::err().rdbuf(previous); }
    QuietCodec(const QuietCodec&) = delete;
    QuietCodec& operator=(const QuietCodec&) = delete;

private:
    std::streambuf* previous;
};

// Whether the file at `path` reads back as `picture`.
bool readsBackAs(const std::string& path, const sf::Image& picture)
{
    sf::Image written;
    if (!written.loadFromFile(path) || written.getSize() != picture.getSize())
        return false;
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".png")
        return true;
    const sf::Vector2u size = picture.getSize();
    const std::size_t bytes = static_cast<std::size_t>(size.x) * size.y * 4;
    return bytes == 0 || std::memcmp(written.getPixelsPtr(), picture.getPixelsPtr(), bytes) == 0;
}

} // namespace

bool PictureFile::save(const sf::Image& picture, const std::string& path, std::string& reason)
{
    // The temporary name keeps the extension at its end: the codec picks
    // the format by it.
    AtomicFile file;
    if (!file.open(path, reason, AtomicFile::Extension::kept))
        return false;
    const QuietCodec quiet;
    if (!picture.saveToFile(file.temporaryPath())) {
        reason = "the picture could not be encoded";
        return false;
    }
    if (!readsBackAs(file.temporaryPath(), picture)) {
        // What the codec lost is not known; the usual cause is a full disk
        // or a file size limit.
        reason = "the file did not read back whole (is the disk full?)";
        return false;
    }
    return file.commit(reason);
}
