#pragma once

#include <SFML/Graphics/Image.hpp>

#include <string>

// Writes a picture file whole or not at all. The image codec does not look
// at the outcome of its own writes (on a full disk it still reports
// success), so the file is written under a temporary name beside the
// target, read back and compared, and only then renamed over the target.
// Every PNG the programs write (field pictures, dish pictures, frame
// folders) goes through here.
class PictureFile {
public:
    // Writes `picture` to `path` in the format its extension names. A PNG
    // must read back pixel for pixel; the other formats (which may drop
    // alpha or be lossy) must decode at the picture's size. False with a
    // reason without the path ("No space left on device", "the picture
    // could not be encoded"); the target is then as it was and no
    // temporary file is left.
    static bool save(const sf::Image& picture, const std::string& path, std::string& reason);
};
