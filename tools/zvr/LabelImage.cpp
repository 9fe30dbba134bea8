/*
 * Turns a dish's site owners into a 16-bit greyscale label PNG and reads such a PNG back into a
 * row-major label vector. labelsOf numbers cells by their list position from 1. write packs the
 * labels big-endian, encodes them into memory with libpng and hands the bytes to AtomicFile. read
 * loads the whole file under a size cap, checks the PNG signature and the header's size against
 * the lattice, then decodes 8- or 16-bit grey and widens it to 16 bits. libpng leaves encode and
 * decode by longjmp on failure, so its error text is copied into a fixed buffer.
 */
#include "tools/zvr/LabelImage.h"

#include "platform/AtomicFile.h"
#include "world/FieldImageFile.h"
#include "world/Petri.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unordered_map>

namespace {

// What libpng reports through its error callback, kept in plain storage:
// the decoder leaves by longjmp, which must not cross anything with a
// destructor.
struct PngFailure {
    char text[200] = {};
};

void pngError(png_structp png, png_const_charp text)
{
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    // Copying at most 199 bytes leaves the last byte as the zero it was initialised to, so the
    // text stays terminated even when truncated.
    std::strncpy(failure->text, text, sizeof failure->text - 1);
    // An error callback must not return to libpng; this jumps back to the setjmp in encode or
    // decode.
    png_longjmp(png, 1);
}

// Warnings are ignored, so only errors produce a message.
void pngWarning(png_structp, png_const_charp) {}

// A PNG in memory, read front to back by the decoder.
struct PngSource {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // `at` never exceeds `size`, because it only advances by a count already checked, so the
    // subtraction cannot wrap.
    if (count > source->size - source->at)
        png_error(png, "the file ends early");
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

void appendToVector(png_structp png, png_bytep data, png_size_t count)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + count);
}

// The output is a vector in memory, so there is nothing to flush.
void flushNothing(png_structp) {}

// Encodes big-endian 16-bit rows already laid out in `rows`. Every object
// with a destructor is made before the longjmp target; `out` only grows
// through libpng's callback. False with libpng's reason.
bool encode(int width, int height, png_bytepp rows, std::vector<std::uint8_t>& out, PngFailure& failure)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, pngError, pngWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    // setjmp returns nonzero when pngError jumps here later; both paths free whatever libpng has
    // made.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendToVector, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 16,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Without the Average and Paeth filters a reader with no image library
    // (python/zorvane.py) decodes every row in whole-array steps; label
    // pictures are flat and compress about as well either way.
    png_set_filter(png, 0, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP);
    png_write_info(png, info);
    // The rows are already big-endian, libpng's own byte order for 16-bit samples, so no swap is
    // set.
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Decodes a greyscale PNG of `width` x `height` pixels (checked by the
// caller from the header) into `pixels`, two bytes a pixel for 16 bits
// (big-endian) and one for 8, through `rows` that point into it. Both are
// sized by the caller to the 16-bit layout, before the longjmp target.
// Returns the bit depth, or 0 with the reason in `failure`.
int decode(PngSource& source, png_uint_32 width, png_uint_32 height, png_bytepp rows, PngFailure& failure)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, pngError, pngWarning);
    if (png == nullptr)
        return 0;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_set_read_fn(png, &source, readFromMemory);
    // The limits equal the expected size, so libpng itself refuses a header claiming more pixels
    // than the rows can hold.
    png_set_user_limits(png, width, height);
    // Ancillary chunks (text, profiles) are not needed; a huge one is an attack.
    png_set_chunk_malloc_max(png, 1u << 20);
    png_read_info(png, info);
    png_uint_32 fileWidth = 0;
    png_uint_32 fileHeight = 0;
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &fileWidth, &fileHeight, &depth, &colour, &interlace, nullptr, nullptr);
    // The caller took the size from the same bytes; this guards the rows buffer if the two
    // readings ever differ.
    if (fileWidth != width || fileHeight != height)
        png_error(png, "its size changed while it was read");
    if (colour != PNG_COLOR_TYPE_GRAY || (depth != 8 && depth != 16))
        png_error(png, "it is not a greyscale picture of 8 or 16 bits a pixel");
    // Adam7-interlaced files are deinterlaced, so png_read_image still fills whole rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // For 8-bit files each row fills only the first half of its 16-bit-sized slot, one byte a
    // pixel.
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return depth;
}

bool readWhole(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason)
{
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &status) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    // Checked before any byte is read, so an oversized file costs no memory.
    if (static_cast<std::uintmax_t>(status.st_size) > LabelImage::maxFileBytes) {
        reason = "larger than " + std::to_string(LabelImage::maxFileBytes) + " bytes, more than any label picture needs";
        return false;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        reason = std::strerror(errno);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(status.st_size));
    // The size came from stat. A short read, or any byte left over after it, means the file
    // changed in between. A file that grew by 10 bytes leaves peek short of end of file.
    if (!stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
        stream.peek() != std::char_traits<char>::eof()) {
        reason = "the file changed while it was read";
        return false;
    }
    return true;
}

} // namespace

std::vector<std::uint16_t> LabelImage::labelsOf(const Petri& world, std::string& message)
{
    // Exactly 65535 cells still fit, labelled 1 to 65535.
    if (world.cells().size() > static_cast<std::size_t>(maxLabel)) {
        message = "the dish has " + std::to_string(world.cells().size()) + " cells; a label picture holds at most " +
                  std::to_string(maxLabel);
        return {};
    }
    // Each cell's pointer maps to its list position plus one, so the first cell gets label 1.
    std::unordered_map<const Cell*, std::uint16_t> labelOf;
    labelOf.reserve(world.cells().size());
    for (std::size_t k = 0; k < world.cells().size(); ++k)
        labelOf[world.cells()[k].get()] = static_cast<std::uint16_t>(k + 1);
    // Sites left at 0 are those whose owner is not in the cell list.
    std::vector<std::uint16_t> labels(static_cast<std::size_t>(world.width()) * static_cast<std::size_t>(world.height()), 0);
    for (const Site* site : world.sites()) {
        const auto found = labelOf.find(site->owner);
        if (found != labelOf.end())
            labels[static_cast<std::size_t>(site->row) * static_cast<std::size_t>(world.width()) +
                   static_cast<std::size_t>(site->col)] = found->second;
    }
    return labels;
}

bool LabelImage::write(const std::string& path, int width, int height, const std::vector<std::uint16_t>& labels,
                       std::string& message)
{
    const std::size_t w = static_cast<std::size_t>(width);
    // Two bytes a label, high byte first: label 300 becomes 0x01, 0x2C. `labels` is taken to hold
    // width x height entries, the layout the row pointers below assume.
    std::vector<std::uint8_t> pixels(labels.size() * 2);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        pixels[2 * i] = static_cast<std::uint8_t>(labels[i] >> 8);
        pixels[2 * i + 1] = static_cast<std::uint8_t>(labels[i] & 0xff);
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r] = pixels.data() + r * w * 2;
    std::vector<std::uint8_t> encoded;
    // The capacity is only an estimate; appendToVector grows the vector past it as needed.
    encoded.reserve(pixels.size() / 4 + 1024);
    PngFailure failure;
    if (!encode(width, height, rows.data(), encoded, failure)) {
        message = "cannot write " + path + ": the picture could not be encoded (" + failure.text + ")";
        return false;
    }
    std::string reason;
    // Encoding happens wholly in memory first, so an encoding failure never touches the target
    // file.
    if (!AtomicFile::writeWhole(path, encoded.data(), encoded.size(), reason)) {
        message = "cannot write " + path + ": " + reason;
        return false;
    }
    return true;
}

bool LabelImage::read(const std::string& path, int width, int height, std::vector<std::uint16_t>& labels,
                      std::string& message)
{
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!readWhole(path, bytes, reason)) {
        message = "cannot read " + path + ": " + reason;
        return false;
    }
    // The signature first: the header reader's wording speaks of field pictures.
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The signature is checked before readPngSize, whose wording speaks of field pictures, so a
    // non-PNG is reported in terms of labels.
    if (bytes.size() < 8 || !std::equal(signature, signature + 8, bytes.begin())) {
        message = path + " is not a label picture: it is not a PNG file";
        return false;
    }
    FieldImageFile::Size size;
    // The first 24 bytes hold the signature, the IHDR length and type, and the width and height.
    if (!FieldImageFile::readPngSize(std::string(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 24)),
                                     size, reason)) {
        message = path + " is not a label picture: " + reason;
        return false;
    }
    if (size.width != static_cast<std::uint32_t>(width) || size.height != static_cast<std::uint32_t>(height)) {
        message = path + " is " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                  " pixels; the lattice is " + std::to_string(width) + " x " + std::to_string(height) + " sites";
        return false;
    }
    const std::size_t w = static_cast<std::size_t>(width);
    // Sized for 16 bits before decode's setjmp, so the buffers outlive any longjmp and an 8-bit
    // picture fits too.
    std::vector<std::uint8_t> pixels(w * 2 * static_cast<std::size_t>(height));
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r] = pixels.data() + r * w * 2;
    PngSource source{bytes.data(), bytes.size(), 0};
    PngFailure failure;
    const int depth = decode(source, size.width, size.height, rows.data(), failure);
    if (depth == 0) {
        // The fallback covers failures where libpng wrote no text, such as a read struct that
        // could not be created.
        message = path + " is not a usable label picture: " + (failure.text[0] != 0 ? failure.text : "libpng failed");
        return false;
    }
    std::vector<std::uint16_t> decoded(w * static_cast<std::size_t>(height));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < w; ++c) {
            const std::uint8_t* row = rows[r];
            decoded[r * w + c] =
                depth == 16 ? static_cast<std::uint16_t>((row[2 * c] << 8) | row[2 * c + 1]) : row[c];
        }
    // `labels` is replaced only here, after every check has passed.
    labels = std::move(decoded);
    return true;
}
