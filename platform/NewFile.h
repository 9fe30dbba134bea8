#pragma once

#include <ctime>
#include <string>

// A file under a fresh, timestamped name that can never replace one that is
// already there: "<stem>-<YYYYMMDD-HHMMSS><tail>.<extension>" in local time,
// with "-2", "-3", ... before the extension when that name is taken. The
// name is taken by creating the file exclusively (O_CREAT | O_EXCL), never by
// looking first and creating after, so two writers in the same second, in
// this program or another, always end up with two files.
//
// Failures come back as a reason without the file's name ("Permission
// denied", "every name is taken"), so that each caller words its own message.
class NewFile {
public:
    NewFile() = delete;

    // "<stem>-<YYYYMMDD-HHMMSS><tail>.<extension>" for `when`, without a suffix.
    static std::string name(const std::string& stem, const std::string& tail, const std::string& extension,
                            std::time_t when);

    // Creates an empty file in `directory` under the first free name for
    // `when` and sets `path` to it. The empty file holds the name for a
    // writer that puts the real one in its place by a rename (AtomicFile),
    // such as a movie that ffmpeg writes beside it; a writer that gives up
    // must remove it. False with the reason; nothing is then created.
    static bool reserve(const std::string& directory, const std::string& stem, const std::string& tail,
                        const std::string& extension, std::time_t when, std::string& path, std::string& reason);

    // reserve(), then `contents` written whole in the reserved file's place
    // (AtomicFile), so that readers never see a part of it. False with the
    // reason; the reservation is then removed again.
    static bool write(const std::string& directory, const std::string& stem, const std::string& tail,
                      const std::string& extension, std::time_t when, const std::string& contents,
                      std::string& path, std::string& reason);
};
