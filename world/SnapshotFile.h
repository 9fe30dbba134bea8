#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The envelope of a snapshot file: a fixed header and a compressed
// document. It knows nothing of what the document says; it only makes sure
// that what is read back is exactly what was written, and that reading a
// damaged or hostile file costs a bounded amount of memory.
//
// Layout (integers little-endian):
//   bytes  0-7   magic "\x89ZVW\r\n\x1a\n"
//   bytes  8-11  format version
//   bytes 12-19  length of the compressed document in bytes
//   bytes 20-23  CRC-32 of bytes 0-19 and the compressed document
//   bytes 24-    the document as one zstd frame, with its content size and
//                its own content checksum
class SnapshotFile {
public:
    // The version written, and the oldest still read. Version 1 files carry
    // no lineage: their cells load as placed cells (parent 0, birth 0).
    // Versions 1 and 2 hold the sliders unnamed, in the order of their
    // table; from version 3 on each is stored under its name.
    static constexpr std::uint32_t formatVersion = 3;
    static constexpr std::uint32_t oldestVersion = 1;
    static constexpr std::size_t headerSize = 24;
    // The largest document (uncompressed) and the largest file read: the
    // file of the largest document that compresses least. A dish of 320 x
    // 320 sites with a few gradient layers and a full field picture takes a
    // few megabytes; the limits only stop a damaged or hostile header from
    // making the reader allocate without bound. Writing refuses what
    // reading would.
    static constexpr std::uint64_t maxDocumentBytes = std::uint64_t{512} << 20;
    // (zstd's bound on the compressed size of a document that large).
    static constexpr std::uint64_t maxFileBytes = headerSize + maxDocumentBytes + (maxDocumentBytes >> 8);

    // Compresses `document` and writes it to `path` under the header: first
    // to a temporary file beside it, which is flushed to disk and then
    // renamed over the target, so an interrupted save leaves either the old
    // file or the new one. A document beyond maxDocumentBytes is refused in
    // the words read() uses. False with a one-line `message` on failure.
    static bool write(const std::string& path, const std::vector<std::uint8_t>& document, std::string& message);

    // Reads `path` back into `document`. Refuses with a one-line `message`
    // a path that is not a regular file, a file larger than maxFileBytes,
    // a wrong magic, a version outside oldestVersion to formatVersion, a length that disagrees with the file, a
    // checksum that does not match, and a document whose declared size is
    // unknown, beyond maxDocumentBytes or beyond what its compressed size
    // can hold (all before allocating it). `document` is only written on
    // success.
    static bool read(const std::string& path, std::vector<std::uint8_t>& document, std::string& message);
    // The same, also giving the file's format version (oldestVersion to
    // formatVersion).
    static bool read(const std::string& path, std::vector<std::uint8_t>& document, std::uint32_t& version,
                     std::string& message);
};
