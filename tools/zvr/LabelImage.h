#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Petri;

// A lattice's owners as a 16-bit greyscale PNG, one pixel a site: 0 the
// medium, k the k-th cell of the world's cell list (the order the reports
// list cells in). The colour picture of the dish cannot be decoded back
// into cells; this one can, by zvr --cells-from or by any image library.
//
// Written and read with libpng: SFML's image codec knows only 8-bit RGBA.
class LabelImage {
public:
    // The largest label a 16-bit pixel holds, and so the most cells.
    static constexpr int maxLabel = 65535;
    // Largest label file read. A 2048 x 2048 picture (the largest lattice)
    // stored without compression takes 8 MiB plus a filter byte a row; the
    // rest leaves room for chunk framing and ancillary chunks. The whole
    // file is held in memory while it is decoded.
    static constexpr std::uintmax_t maxFileBytes = std::uintmax_t{16} << 20;

    // The label of every site, row-major. Empty, with a one-line `message`,
    // when the world has more than maxLabel cells.
    static std::vector<std::uint16_t> labelsOf(const Petri& world, std::string& message);

    // Writes `labels` (width x height, row-major) to `path` through an
    // AtomicFile: the target appears complete or not at all. False with a
    // one-line message.
    static bool write(const std::string& path, int width, int height, const std::vector<std::uint16_t>& labels,
                      std::string& message);

    // Reads a greyscale PNG of 8 or 16 bits a pixel into `labels`
    // (row-major). Refused with a one-line `message`, `labels` untouched:
    // a path that is not a regular file, a file over maxFileBytes, a file
    // that is not a PNG or is damaged, a picture in colour or of another
    // depth, and a picture of any size but width x height (checked from its
    // header before any pixel is decoded).
    static bool read(const std::string& path, int width, int height, std::vector<std::uint16_t>& labels,
                     std::string& message);
};
