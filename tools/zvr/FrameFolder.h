#pragma once

#include <SFML/Graphics/Image.hpp>

#include <string>

// Pictures of a run as numbered PNG files in one folder (frame-000000.png,
// frame-000001.png, ...), the pattern ffmpeg and image viewers read as a
// sequence. The alternative to a movie when ffmpeg is missing or every
// frame is wanted exactly.
class FrameFolder {
public:
    // Empty when `folder` is a folder that can be written, creating it if it
    // does not exist; otherwise one line saying why not.
    static std::string prepare(const std::string& folder);

    // Starts numbering from 0 in `folder`, which prepare accepted.
    explicit FrameFolder(std::string folder);

    // Writes the next numbered file. False with a one-line message when it
    // cannot be written.
    bool addFrame(const sf::Image& picture, std::string& message);

    // Files written so far.
    int framesWritten() const { return written; }

private:
    std::string folder;
    int written = 0;
};
