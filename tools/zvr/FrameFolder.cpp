#include "tools/zvr/FrameFolder.h"

#include <SFML/System/Err.hpp>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <unistd.h>
#include <utility>

std::string FrameFolder::prepare(const std::string& folder)
{
    std::error_code error;
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error))
        return "--frames: " + folder + " is not a folder";
    std::filesystem::create_directories(folder, error);
    if (error)
        return "--frames: cannot create folder " + folder + ": " + error.message();
    if (::access(folder.c_str(), W_OK) != 0)
        return "--frames: cannot write in folder " + folder;
    return std::string();
}

FrameFolder::FrameFolder(std::string folder) : folder(std::move(folder)) {}

bool FrameFolder::addFrame(const sf::Image& picture, std::string& message)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", written);
    const std::string path = (std::filesystem::path(folder) / name).string();
    // SFML writes its own line on failure; the message below already names the file.
    std::streambuf* sfmlErrors = sf::err().rdbuf(nullptr);
    const bool saved = picture.saveToFile(path);
    sf::err().rdbuf(sfmlErrors);
    if (!saved) {
        message = "cannot write " + path;
        return false;
    }
    ++written;
    return true;
}
