/*
 * Checks that an output folder exists or can be created and is writable, then saves pictures into
 * it under names numbered from frame-000000.png. The counter advances only after a save succeeds,
 * so a failed frame's number is taken by the next call.
 */
#include "tools/zvr/FrameFolder.h"

#include "world/PictureFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>

std::string FrameFolder::prepare(const std::string& folder)
{
    std::error_code error;
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error))
        return "--frames: " + folder + " is not a folder";
    // When the folder already exists this leaves `error` clear, so only a real failure to create
    // reaches the check below.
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
    // Six digits, zero-padded: with written at 7 the name is frame-000007.png. Past 999999 the
    // name simply grows longer, which still fits the 32 bytes.
    std::snprintf(name, sizeof name, "frame-%06d.png", written);
    const std::string path = (std::filesystem::path(folder) / name).string();
    std::string reason;
    if (!PictureFile::save(picture, path, reason)) {
        message = "cannot write " + path + ": " + reason;
        return false;
    }
    ++written;
    return true;
}
