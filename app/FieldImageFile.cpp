#include "app/FieldImageFile.h"

#include <array>
#include <fstream>

namespace {

// The size a PNG file declares in its header, so that a huge picture is
// refused before it is decoded into memory. False for anything that is not
// a PNG (other formats are measured after decoding).
bool pngDeclaredSize(const std::string& name, unsigned long long& width, unsigned long long& height)
{
    static constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::ifstream file(name, std::ios::binary);
    std::array<unsigned char, 24> header{};
    if (!file.read(reinterpret_cast<char*>(header.data()), header.size()))
        return false;
    for (std::size_t i = 0; i < signature.size(); ++i)
        if (header[i] != signature[i])
            return false;
    // Bytes 16 to 23: the IHDR chunk's width and height, big-endian.
    const auto bigEndian = [&header](std::size_t at) {
        return (static_cast<unsigned long long>(header[at]) << 24) |
               (static_cast<unsigned long long>(header[at + 1]) << 16) |
               (static_cast<unsigned long long>(header[at + 2]) << 8) | header[at + 3];
    };
    width = bigEndian(16);
    height = bigEndian(20);
    return true;
}

bool usableSize(unsigned long long width, unsigned long long height, unsigned maxSide)
{
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxFieldPixels;
}

} // namespace

bool readFieldImage(const std::string& name, unsigned maxSide, sf::Image& picture)
{
    unsigned long long width = 0;
    unsigned long long height = 0;
    if (pngDeclaredSize(name, width, height) && !usableSize(width, height, maxSide))
        return false;
    sf::Image loaded;
    if (!loaded.loadFromFile(name))
        return false;
    const sf::Vector2u size = loaded.getSize();
    if (!usableSize(size.x, size.y, maxSide))
        return false;
    picture = loaded;
    return true;
}
