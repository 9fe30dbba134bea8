#pragma once

#include <SFML/Graphics/Image.hpp>

#include <cstdint>
#include <string>

// Reading a field picture from disk at a cost that is known before any
// pixel is decoded. A PNG header of a few bytes can announce a picture of
// gigabytes; the size is read from the header and checked first, so a
// careless or hostile file is refused at once instead of exhausting memory.
// Both the window program's Load Field and the command-line tool read field
// pictures through this one class.
class FieldImageFile {
public:
    // Largest width and largest height of a field picture, in pixels.
    // The window program draws the field as one texture, and OpenGL only
    // promises textures of 1024 pixels a side; 4096 is what practically
    // every graphics driver of the last decade accepts, while 8192 and
    // more are not safe to assume. Memory agrees: the field holds the
    // picture several times over (canvas, zone copy, overlay, zone grid,
    // about 4 bytes a pixel each, plus the decoded picture while loading),
    // so 4096 x 4096 costs some 350 MB and a few seconds to load, where
    // 16000 x 16000 would cost over 5 GB.
    static constexpr std::uint32_t maxSide = 4096;

    // Largest file accepted. The largest picture that maxSide admits, in
    // the widest PNG pixel format (16-bit RGBA, 8 bytes a pixel) stored
    // without compression, takes 128 MiB; the rest leaves room for filter
    // bytes, chunk framing and ancillary chunks. The decoder keeps the
    // whole compressed stream in memory, so the file size needs its own
    // bound beside the picture size.
    static constexpr std::uintmax_t maxFileBytes = std::uintmax_t{maxSide} * maxSide * 8u + (16u << 20);

    // Width and height announced by a PNG header.
    struct Size {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };

    // Reads the size from the first bytes of a PNG file: the 8-byte
    // signature, then the IHDR chunk, which the format requires to come
    // first. False with a reason when the bytes are not such a header.
    static bool readPngSize(const std::string& bytes, Size& size, std::string& error);

    // Reads the field picture at `path` into `picture`. Refuses, before
    // opening it, a path that is not a regular file (a directory, device
    // or pipe could block or never end); refuses a file that is not a PNG
    // (field files are PNG files; other formats are not looked at), one
    // larger than maxFileBytes, and one whose header announces a picture
    // wider or taller than maxSide, all before decoding. On any failure
    // `picture` is left as it was and `error` holds one line saying why.
    static bool read(const std::string& path, sf::Image& picture, std::string& error);
};
