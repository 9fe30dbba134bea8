/*
 * Reads a JSON Lines file one line at a time through a single getline buffer, and reports the open
 * file's device, inode, size and modification time so that two openings under one name can be
 * compared. The destructor releases both the buffer and the FILE handle.
 */
#include "tools/zvr/JsonLinesFile.h"

#include <cstdlib>
#include <sys/stat.h>

bool JsonLinesFile::Identity::operator==(const Identity& other) const
{
    // All five values must match. A file rewritten in place with the same size still differs when
    // its modification time has changed.
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

JsonLinesFile::JsonLinesFile(const std::string& path) : file(std::fopen(path.c_str(), "rb")) {}

JsonLinesFile::~JsonLinesFile()
{
    std::free(buffer);
    if (file != nullptr)
        std::fclose(file);
}

bool JsonLinesFile::identify(Identity& identity) const
{
    struct stat info {};
    if (file == nullptr || ::fstat(::fileno(file), &info) != 0)
        return false;
    identity = {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    return true;
}

bool JsonLinesFile::next(nlohmann::ordered_json& document, bool& failed)
{
    failed = file == nullptr;
    if (file == nullptr)
        return false;
    // getline grows one buffer to the longest line, instead of a string per line.
    const ssize_t length = ::getline(&buffer, &capacity, file);
    // getline returns -1 both at the end of the file and on an error; ferror tells the two apart.
    if (length < 0) {
        failed = std::ferror(file) != 0;
        return false;
    }
    // A successful getline returns at least one byte. The trailing line feed is dropped if
    // present, so a last line without one keeps its full length.
    const std::size_t end = static_cast<std::size_t>(length) - (buffer[length - 1] == '\n' ? 1 : 0);
    // With exceptions off, a line that is not JSON yields a discarded value rather than throwing.
    document = nlohmann::ordered_json::parse(buffer, buffer + end, nullptr, false);
    return true;
}
