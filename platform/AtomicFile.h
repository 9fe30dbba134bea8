#pragma once

#include <cstddef>
#include <string>

// A file that readers see either complete or not at all. The bytes go to a
// temporary file beside the target (in the same folder, so that the final
// rename cannot cross file systems); commit() flushes it to disk and renames
// it over the target. A file that is never committed is removed, so a failed
// or interrupted writer leaves the target as it was.
//
// The temporary name is hidden (it starts with a dot), holds the target's
// name, the process id and a counter, and is never the target's own name:
//   Extension::hidden  ".run-3.jsonl.writing-<pid>-<n>", which never ends in
//                      the target's extension, so nothing that looks for the
//                      final files by their extension picks it up;
//   Extension::kept    ".dish.writing-<pid>-<n>.png", for writers that choose
//                      the file format by the extension (an image codec).
//
// A target whose name is near the folder's name limit (232 bytes or more
// of the common 255) gets its name shortened in the temporary one; the dot,
// the stamp and a kept extension stay.
//
// Until it is committed or discarded, the temporary file is registered with
// InterruptCleanup, so that an interrupted program removes it too.
//
// Failures come back as a reason without the target's name ("Is a
// directory"), so that each caller words its own message.
class AtomicFile {
public:
    enum class Extension { hidden, kept };

    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Removes the temporary file unless it was committed.
    ~AtomicFile();

    // Creates the temporary file for `target`, exclusively, so that it never
    // writes into a file someone else has there (another writer's temporary
    // file). Refuses a target that exists and is not a regular file: a
    // folder, a device or a pipe under that name is not ours to replace.
    // False with the reason; nothing is then left behind.
    bool open(const std::string& target, std::string& reason, Extension extension = Extension::hidden);

    // The temporary file, for writers that open a file by its name (ffmpeg,
    // an image codec). They must write into it, truncating it, rather than
    // put another file in its place: commit() flushes the file it created.
    const std::string& temporaryPath() const { return temporary; }

    // Appends `size` bytes to the temporary file. False with the reason.
    bool write(const void* data, std::size_t size, std::string& reason);

    // Flushes the temporary file to disk and renames it over the target,
    // which keeps the permission bits it had. False with the reason; the
    // temporary file is then removed and the target untouched.
    bool commit(std::string& reason);

    // Removes the temporary file, unless it was committed; the target stays
    // as it was.
    void discard();

    // open(), write() and commit() in one.
    static bool writeWhole(const std::string& target, const void* data, std::size_t size, std::string& reason);

private:
    std::string target;
    std::string temporary;
    int descriptor = -1;
    int cleanupSlot = -1; // the temporary file's place in InterruptCleanup
};
