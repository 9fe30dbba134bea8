#pragma once

#include <fstream>
#include <string>

// A file that other processes see either complete or not at all: the text
// goes to a temporary file beside the target, whose name starts with a dot
// and never ends in the target's extension, and commit() renames it over
// the target. A file that is never committed is removed, so a failed or
// interrupted writer leaves the target as it was.
class AtomicOutputFile {
public:
    AtomicOutputFile() = default;
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;
    // Removes the temporary file unless it was committed.
    ~AtomicOutputFile();

    // Creates the temporary file for `target`. False with a one-line reason
    // when it cannot be created (missing folder, no permission).
    bool open(const std::string& target, std::string& message);

    // Where the text goes between open() and commit().
    std::ostream& stream() { return file; }

    // Flushes, syncs the data to disk and renames the temporary file to the
    // target. False with a one-line reason when any step fails; the target
    // is then untouched.
    bool commit(std::string& message);

    // Writes `text` to `target` in one go through open() and commit().
    static bool write(const std::string& target, const std::string& text, std::string& message);

private:
    void discard();

    std::string target;
    std::string temporary;
    std::ofstream file;
    bool pending = false;
};
