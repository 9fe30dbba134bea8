/*
 * Wraps a snapshot document in a file envelope and reads it back out. write refuses oversized
 * documents and compresses the document into one zstd frame. It then fills the header with the
 * magic bytes, version, frame length and a CRC-32, and writes the file atomically. read checks the
 * path, size, magic, version, length and checksum, then confirms a single frame with a plausible
 * declared size before decompressing. The outputs change only on success.
 */
#include "world/SnapshotFile.h"

#include "platform/AtomicFile.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The first eight bytes of every snapshot, compared byte for byte on reading.
constexpr std::array<std::uint8_t, 8> magic = {0x89, 'Z', 'V', 'W', '\r', '\n', 0x1a, '\n'};
// Header layout: a four-byte version at 8, an eight-byte payload length at 12 and a four-byte
// checksum at 20, all little-endian.
constexpr std::size_t versionAt = 8;
constexpr std::size_t lengthAt = 12;
constexpr std::size_t checksumAt = 20;

// A fast level: a dish is mostly runs of the same owner and zeros, which
// compress well at any level, and saving must not stall the program.
constexpr int compressionLevel = 3;

// The largest file write can make is the header plus compressBound of the largest allowed
// document, so read's size limit never turns away a file write produced.
static_assert(SnapshotFile::maxFileBytes == SnapshotFile::headerSize + ZSTD_COMPRESSBOUND(SnapshotFile::maxDocumentBytes),
              "a document within the limit must make a file within the limit");

// Least significant byte first: 0x0102 in two bytes is stored as 02 01.
void putLittle(std::uint8_t* at, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t getLittle(const std::uint8_t* at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return value;
}

// CRC-32 of the header up to the checksum field and of the payload, so that
// a flipped byte anywhere in the file is caught.
std::uint32_t envelopeChecksum(const std::uint8_t* header, const std::uint8_t* payload, std::size_t payloadSize)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // The checksum covers the magic, version and length, which write fills in before computing it.
    crc = crc32(crc, header, static_cast<uInt>(checksumAt));
    // zlib takes lengths as uInt; feed the payload in pieces that fit.
    std::size_t done = 0;
    while (done < payloadSize) {
        // Pieces of at most 1 << 30 bytes stay within uInt.
        const std::size_t piece = std::min<std::size_t>(payloadSize - done, 1u << 30);
        crc = crc32(crc, payload + done, static_cast<uInt>(piece));
        done += piece;
    }
    return static_cast<std::uint32_t>(crc);
}

// Why a document of `bytes` bytes cannot be a snapshot, or empty: one
// wording for saving and loading.
std::string documentSizeRefusal(std::uint64_t bytes)
{
    // An empty string means the size is allowed.
    if (bytes <= SnapshotFile::maxDocumentBytes)
        return "";
    return "a document of " + std::to_string(bytes) + " bytes is beyond the limit of " +
           std::to_string(SnapshotFile::maxDocumentBytes);
}

// The most a zstd frame of `frameSize` bytes can decompress to: each block
// holds at most ZSTD_BLOCKSIZE_MAX bytes and takes at least its three-byte
// header in the frame. A declared size beyond it is a lie, found here
// rather than after allocating and filling it.
std::uint64_t mostUnpacked(std::size_t frameSize)
{
    // A frame of 30 bytes holds at most 10 blocks, so it can decompress to at most 10 times
    // ZSTD_BLOCKSIZE_MAX.
    return std::uint64_t{frameSize / 3} * ZSTD_BLOCKSIZE_MAX;
}

} // namespace

bool SnapshotFile::write(const std::string& path, const std::vector<std::uint8_t>& document, std::string& message)
{
    if (const std::string refusal = documentSizeRefusal(document.size()); !refusal.empty()) {
        message = "cannot save " + path + ": " + refusal;
        return false;
    }
    // The buffer is sized for the worst case so compression cannot run out of room; it is trimmed
    // to the real size afterwards.
    std::vector<std::uint8_t> file(headerSize + ZSTD_compressBound(document.size()));
    ZSTD_CCtx* context = ZSTD_createCCtx();
    if (context == nullptr) {
        message = "cannot save " + path + ": out of memory";
        return false;
    }
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, compressionLevel);
    // The frame carries zstd's own content checksum and the document size, which read requires
    // before it allocates.
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 1);
    const std::size_t packed =
        ZSTD_compress2(context, file.data() + headerSize, file.size() - headerSize, document.data(), document.size());
    ZSTD_freeCCtx(context);
    if (ZSTD_isError(packed)) {
        message = std::string("cannot save ") + path + ": " + ZSTD_getErrorName(packed);
        return false;
    }
    file.resize(headerSize + packed);
    std::copy(magic.begin(), magic.end(), file.begin());
    putLittle(file.data() + versionAt, formatVersion, 4);
    putLittle(file.data() + lengthAt, packed, 8);
    // The checksum goes in last because it covers the header fields written just above.
    putLittle(file.data() + checksumAt, envelopeChecksum(file.data(), file.data() + headerSize, packed), 4);

    std::string reason;
    if (!AtomicFile::writeWhole(path, file.data(), file.size(), reason)) {
        message = "cannot save " + path + ": " + reason;
        return false;
    }
    return true;
}

bool SnapshotFile::read(const std::string& path, std::vector<std::uint8_t>& document, std::string& message)
{
    std::uint32_t version = 0;
    // For callers that need no version; the version read is discarded.
    return read(path, document, version, message);
}

bool SnapshotFile::read(const std::string& path, std::vector<std::uint8_t>& document, std::uint32_t& fileVersion,
                        std::string& message)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // A failure to read the status is reported as a missing file.
    if (error || !std::filesystem::exists(status)) {
        message = "cannot read " + path + ": no such file";
        return false;
    }
    // A directory, device or pipe could block or never end.
    if (!std::filesystem::is_regular_file(status)) {
        message = "cannot read " + path + ": not a regular file";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        message = "cannot read " + path + ": " + error.message();
        return false;
    }
    // These limits are checked before anything is allocated or read.
    if (size > maxFileBytes) {
        message = path + " is not a dish snapshot: larger than any snapshot can be";
        return false;
    }
    if (size < headerSize) {
        message = path + " is not a dish snapshot: too short";
        return false;
    }
    std::vector<std::uint8_t> file(static_cast<std::size_t>(size));
    std::ifstream stream(path, std::ios::binary);
    // A short read, or bytes left past the size measured above, means the file changed between the
    // size check and the read.
    if (!stream.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size())) ||
        stream.peek() != std::char_traits<char>::eof()) {
        message = "cannot read " + path + ": the file changed while it was read";
        return false;
    }

    if (!std::equal(magic.begin(), magic.end(), file.begin())) {
        message = path + " is not a dish snapshot";
        return false;
    }
    const std::uint64_t version = getLittle(file.data() + versionAt, 4);
    if (version < oldestVersion || version > formatVersion) {
        message = path + " is a dish snapshot of format version " + std::to_string(version) +
                  "; this program reads versions " + std::to_string(oldestVersion) + " to " +
                  std::to_string(formatVersion);
        return false;
    }
    const std::uint64_t packed = getLittle(file.data() + lengthAt, 8);
    // The stored length must equal the bytes present; a larger one reads as truncation.
    if (packed != size - headerSize) {
        message = path + " is damaged: " + (packed > size - headerSize ? "truncated" : "its length is wrong");
        return false;
    }
    const std::uint32_t stored = static_cast<std::uint32_t>(getLittle(file.data() + checksumAt, 4));
    if (stored != envelopeChecksum(file.data(), file.data() + headerSize, static_cast<std::size_t>(packed))) {
        message = path + " is damaged: checksum mismatch";
        return false;
    }

    const std::uint8_t* frame = file.data() + headerSize;
    const std::size_t frameSize = static_cast<std::size_t>(packed);
    // Exactly one frame: anything after it would be unchecked data.
    if (ZSTD_findFrameCompressedSize(frame, frameSize) != frameSize) {
        message = path + " is damaged: the compressed document is malformed";
        return false;
    }
    const unsigned long long declared = ZSTD_getFrameContentSize(frame, frameSize);
    if (declared == ZSTD_CONTENTSIZE_ERROR || declared == ZSTD_CONTENTSIZE_UNKNOWN) {
        message = path + " is damaged: the compressed document declares no size";
        return false;
    }
    if (const std::string refusal = documentSizeRefusal(declared); !refusal.empty()) {
        message = path + " is refused: " + refusal;
        return false;
    }
    // Together with the limit above, this keeps any huge or impossible declared size from being
    // allocated.
    if (declared > mostUnpacked(frameSize)) {
        message = path + " is damaged: the compressed document declares more than its " + std::to_string(frameSize) +
                  " bytes can hold";
        return false;
    }
    std::vector<std::uint8_t> unpacked(static_cast<std::size_t>(declared));
    const std::size_t got = ZSTD_decompress(unpacked.data(), unpacked.size(), frame, frameSize);
    // Decompression must fill the buffer exactly.
    if (ZSTD_isError(got) || got != unpacked.size()) {
        message = path + " is damaged: " +
                  (ZSTD_isError(got) ? std::string(ZSTD_getErrorName(got)) : std::string("wrong document size"));
        return false;
    }
    // document and fileVersion are set only here, so on any refusal they keep their earlier
    // values.
    document = std::move(unpacked);
    fileVersion = static_cast<std::uint32_t>(version);
    return true;
}
