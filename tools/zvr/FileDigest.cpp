/*
 * Computes SHA-256 digests through OpenSSL's EVP interface and writes them as lower-case hex.
 * sha256Hex hashes a string in a single call. fileSha256 streams a file through a digest context
 * in 64 KiB reads and reports open, read and digest failures as one-line messages.
 */
#include "tools/zvr/FileDigest.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <vector>

namespace {

// Lets unique_ptr free the EVP context on every return path.
struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::string hexOf(const unsigned char* bytes, unsigned int length)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first: byte 0x3c gives '3' and then 'c'.
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xf];
    }
    return text;
}

} // namespace

std::string sha256Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    return hexOf(digest, length);
}

bool fileSha256(const std::string& path, std::string& digest, std::string& message)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        message = "cannot read " + path;
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        message = "no SHA-256 digest available";
        return false;
    }
    std::vector<char> buffer(1 << 16);
    // A short final read still hashes its gcount bytes; after it the stream is no longer good and
    // the loop stops.
    while (file) {
        file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize got = file.gcount();
        if (got > 0 && EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(got)) != 1) {
            message = "SHA-256 of " + path + " failed";
            return false;
        }
    }
    // The eof and fail states after the last short read are expected; only badbit means reading
    // itself failed.
    if (file.bad()) {
        message = "cannot read " + path;
        return false;
    }
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), bytes, &length) != 1) {
        message = "SHA-256 of " + path + " failed";
        return false;
    }
    digest = hexOf(bytes, length);
    return true;
}
