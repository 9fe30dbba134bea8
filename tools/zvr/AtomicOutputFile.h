#pragma once

#include "platform/AtomicFile.h"

#include <fstream>
#include <string>

// zvr's text outputs (run --output, a sweep's table, job list and script,
// collect's table) as an AtomicFile that is written through a stream, with
// zvr's wording of a failure: "cannot write <target>: <reason>". Other
// processes see the file either complete or not at all; one that is never
// committed is removed.
class AtomicOutputFile {
public:
    AtomicOutputFile() = default;
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    // Creates the temporary file for `target`. False with a one-line reason
    // when it cannot be created (missing folder, no permission, a folder
    // under the target's name).
    bool open(const std::string& target, std::string& message);

    // Where the text goes between open() and commit().
    std::ostream& stream() { return output; }

    // Flushes the stream, syncs the data to disk and renames the temporary
    // file to the target. False with a one-line reason when any step fails;
    // the target is then untouched.
    bool commit(std::string& message);

    // Whether `target` could be written now: creates its temporary file and
    // removes it again, so that a long run can refuse a target it would only
    // write at its end. False with the reason alone ("Is a directory"), for
    // the writer's own wording.
    static bool writable(const std::string& target, std::string& reason);

    // Writes `text` to `target` in one go through open() and commit().
    static bool write(const std::string& target, const std::string& text, std::string& message);

private:
    std::string target;
    AtomicFile file;
    std::ofstream output;
};
