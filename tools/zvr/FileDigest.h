#pragma once

#include <string>

// SHA-256 digests (OpenSSL's libcrypto), as 64 lower-case hex digits.
std::string sha256Hex(const std::string& bytes);

// The digest of a file's contents; false with a one-line message when the
// file cannot be read.
bool fileSha256(const std::string& path, std::string& digest, std::string& message);
