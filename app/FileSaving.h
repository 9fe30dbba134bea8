#pragma once

#include <string>

// Writes `contents` whole under `name`, or leaves whatever was there. The
// bytes go to a new file beside the target first (same folder, so the final
// rename cannot cross file systems); only when every byte is written and
// flushed is it renamed over the target. A failed or interrupted save
// therefore never leaves a truncated file. An existing target keeps its
// permission bits. False when anything failed; the temporary is removed.
bool writeFileAtomically(const std::string& name, const std::string& contents);

// Writes `contents` into a new file in `directory` named
// "<stem>-<date>-<time>-<pid>.<extension>", with a counter added when that
// name is taken: the file is created exclusively, so it can never replace a
// file that is already there. Returns the path written, or "" with the
// reason ("No space left on device") when nothing could be written (a
// partial file is removed).
std::string writeNewFile(const std::string& directory, const std::string& stem, const std::string& extension,
                         const std::string& contents, std::string& reason);
