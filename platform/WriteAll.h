#pragma once

#include <cstddef>

// Writes all `size` bytes of `data` to `descriptor` (a file or a pipe). A
// short write or an interrupting signal is not an error: it goes on with the
// rest. False with errno set when the descriptor refused the bytes.
bool writeAll(int descriptor, const void* data, std::size_t size);
