#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/types.h>

// A JSON Lines file (zvr run's reports) read one line at a time, so that
// its reader holds one document, never the whole file; and the identity of
// the file that was opened, so that a second reading can tell whether it
// reads the same file (a run made again puts a new file in its place).
class JsonLinesFile {
public:
    // What tells one file from another under the same name.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Identity& other) const;
    };

    // Opens the file; see opened().
    explicit JsonLinesFile(const std::string& path);
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;
    ~JsonLinesFile();

    // True when the file could be opened.
    bool opened() const { return file != nullptr; }

    // The open file's identity. False when it is not open.
    bool identify(Identity& identity) const;

    // Parses the next line into `document` (discarded when it is not JSON).
    // False at the end of the file, with `failed` set when reading failed.
    bool next(nlohmann::ordered_json& document, bool& failed);

private:
    std::FILE* file = nullptr;
    char* buffer = nullptr;
    std::size_t capacity = 0;
};
