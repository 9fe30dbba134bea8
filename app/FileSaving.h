#pragma once

#include <string>

// Writes `contents` whole under `name`, or leaves whatever was there. The
// bytes go to a new file beside the target first (same folder, so the final
// rename cannot cross file systems); only when every byte is written and
// flushed is it renamed over the target. A failed or interrupted save
// therefore never leaves a truncated file. An existing target keeps its
// permission bits. False when anything failed; the temporary is removed.
bool writeFileAtomically(const std::string& name, const std::string& contents);
