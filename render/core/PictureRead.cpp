/*
 * Decodes PNG, BMP and PBM/PGM/PPM pictures held in memory into 8-bit grey, reads whole files or
 * standard input into memory, and rasterises a page's symbol shapes into a picture.
 * ReadGreyPictureFile runs ReadFileBytes and then ReadGreyPicture, which looks only at the first
 * bytes and hands the data to one decoder. Each decoder checks the size through SizeAllowed before
 * it allocates, and clears out when it fails after allocating. Allocate fills new pixels with
 * white, and RasterizePage relies on that because it only paints black; PrintedSymbolPicture adds
 * the printer's geometry, a margin and the printable area on top of it.
 */
#include "render/core/PictureRead.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace tavi {

namespace {

uint8_t Luma(uint32_t r, uint32_t g, uint32_t b) {
    // The weights sum to 1000, and the added 500 rounds to the nearest value. For example, pure
    // green (0, 255, 0) gives (149685 + 500) / 1000 = 150, and white gives exactly 255, so the
    // result always fits a byte.
    return uint8_t((299 * r + 587 * g + 114 * b + 500) / 1000);
}

bool SizeAllowed(int64_t width, int64_t height, std::string& error) {
    if (width < 1 || height < 1) {
        error = "the picture has no pixels (" + std::to_string(width) + " x " +
                std::to_string(height) + ")";
        return false;
    }
    // The dimension tests run first, so by the time the product is computed each side is at most
    // 2^26 and the product stays well inside int64.
    if (width > kMaxReadPixels || height > kMaxReadPixels || width * height > kMaxReadPixels) {
        error = "the picture is too large (" + std::to_string(width) + " x " +
                std::to_string(height) + " pixels)";
        return false;
    }
    return true;
}

bool Allocate(GreyPicture& out, int64_t width, int64_t height, std::string& error) {
    if (!SizeAllowed(width, height, error)) {
        return false;
    }
    try {
        // New pixels start white (255). RasterizePage draws only the black dots on top of this,
        // and the BMP RLE path overwrites it with colour-table entry 0.
        out.Pixels.assign(size_t(width * height), 255);
    } catch (const std::bad_alloc&) {
        error = kMsgNotEnoughMemory;
        return false;
    }
    // The narrowing casts cannot lose anything, because SizeAllowed has capped each side at
    // kMaxReadPixels.
    out.Width = int32_t(width);
    out.Height = int32_t(height);
    return true;
}

// ---------------------------------------------------------------------------------------------
// PNG through libpng's simplified interface: every colour type and depth, to 8-bit grey.

bool ReadPng(const uint8_t* data, size_t size, GreyPicture& out, std::string& error) {
    png_image image;
    // libpng's simplified API needs a zeroed png_image with only the version set before
    // begin_read.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = std::string("not a readable PNG file (") + image.message + ")";
        return false;
    }
    // Asking for PNG_FORMAT_GRAY makes libpng convert any colour type and bit depth to one 8-bit
    // grey byte per pixel. Alpha is composed over the background colour passed to finish_read.
    image.format = PNG_FORMAT_GRAY;
    if (!Allocate(out, image.width, image.height, error)) {
        png_image_free(&image);
        return false;
    }
    const png_color white{255, 255, 255};
    // The row stride equals the width, which matches GreyPicture's rows without padding.
    if (!png_image_finish_read(&image, &white, out.Pixels.data(), int32_t(image.width), nullptr)) {
        error = std::string("damaged PNG file (") + image.message + ")";
        png_image_free(&image);
        // Drops the partly filled pixels so the caller sees an empty picture on failure.
        out = {};
        return false;
    }
    png_image_free(&image);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Windows BMP: core (12-byte) and 40..124-byte information headers; 1, 4, 8 bits with a colour
// table, 16, 24 and 32 bits direct (bit fields allowed); RLE8 and RLE4; rows bottom-up or, with
// a negative height, top-down.

uint32_t Get16(const uint8_t* p) {
    // BMP fields are little-endian.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t Get32(const uint8_t* p) {
    return Get16(p) | Get16(p + 2) << 16;
}

// One channel of a bit-field pixel scaled to 0..255.
struct BitField {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    // Finds the lowest set bit of the mask, and max is the mask shifted down to it. For example,
    // 0x7C00 gives shift 10 and max 31. A zero mask leaves max at 0, so that channel reads as 0.
    explicit BitField(uint32_t m = 0) : mask(m) {
        if (mask == 0) {
            return;
        }
        while (((mask >> shift) & 1) == 0) {
            ++shift;
        }
        max = mask >> shift;
    }
    uint32_t Value(uint32_t pixel) const {
        // Scales with rounding to 0..255. For a 5-bit field holding 16: (16 * 255 + 15) / 31 =
        // 132.
        return max == 0 ? 0 : uint32_t((uint64_t((pixel & mask) >> shift) * 255 + max / 2) / max);
    }
};

bool ReadBmp(const uint8_t* data, size_t size, GreyPicture& out, std::string& error) {
    const auto truncated = [&] {
        error = "truncated BMP file";
        return false;
    };
    // The file needs the 14-byte file header plus at least the 12-byte core information header.
    if (size < 14 + 12) {
        return truncated();
    }
    const uint32_t pixelOffset = Get32(data + 10);
    const uint8_t* info = data + 14;
    const uint32_t infoSize = Get32(info);
    if (infoSize != 12 && (infoSize < 40 || infoSize > 124)) {
        error = "unsupported BMP header of " + std::to_string(infoSize) + " bytes";
        return false;
    }
    if (14 + size_t(infoSize) > size) {
        return truncated();
    }
    int64_t width = 0, height = 0;
    uint32_t bits = 0, compression = 0, colours = 0;
    if (infoSize == 12) {
        width = Get16(info + 4);
        // The core header holds 16-bit sizes. The height is signed so that a negative value can
        // mark top-down rows.
        height = int16_t(Get16(info + 6));
        bits = Get16(info + 10);
    } else {
        // A negative width survives as a negative int64 and is refused later by SizeAllowed.
        width = int32_t(Get32(info + 4));
        height = int32_t(Get32(info + 8));
        bits = Get16(info + 14);
        compression = Get32(info + 16);
        colours = Get32(info + 32);
    }
    const bool topDown = height < 0;
    // height is int64, so negating even the most negative int32 cannot overflow.
    height = topDown ? -height : height;
    const bool rle = compression == 1 || compression == 2;
    if (compression == 1 && bits != 8) {
        error = "RLE8 compression in a BMP file of " + std::to_string(bits) + " bits per pixel";
        return false;
    }
    if (compression == 2 && bits != 4) {
        error = "RLE4 compression in a BMP file of " + std::to_string(bits) + " bits per pixel";
        return false;
    }
    if (compression != 0 && compression != 3 && !rle) {
        error = "unsupported BMP compression " + std::to_string(compression);
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        error = "unsupported BMP depth of " + std::to_string(bits) + " bits per pixel";
        return false;
    }
    if (rle && topDown) {
        error = "a compressed BMP file cannot be stored top-down";
        return false;
    }
    if (!SizeAllowed(width, height, error)) {
        return false;
    }

    // Colour table, as grey values.
    std::vector<uint8_t> table;
    if (bits <= 8) {
        const size_t entry = infoSize == 12 ? 3 : 4;
        // A count of 0, or more entries than the depth can index, means the full table. For
        // example, 4 bits with 0 colours gives 16 entries.
        size_t count = colours == 0 || colours > (1u << bits) ? size_t(1) << bits : colours;
        const size_t start = 14 + size_t(infoSize);
        if (start + count * entry > size) {
            return truncated();
        }
        // The table always has 2^bits entries, so every index read from the pixels is in range.
        // Entries the file does not list stay black (0).
        table.assign(size_t(1) << bits, 0);
        for (size_t k = 0; k < count; ++k) {
            const uint8_t* e = data + start + k * entry;
            // Table entries are stored blue, green, red, with a fourth padding byte except in the
            // core format.
            table[k] = Luma(e[2], e[1], e[0]);
        }
    }
    // Bit fields of 16 and 32-bit pixels.
    BitField red(0x7C00), green(0x03E0), blue(0x001F);
    if (bits == 32) {
        red = BitField(0xFF0000);
        green = BitField(0xFF00);
        blue = BitField(0xFF);
    }
    if (compression == 3) {
        if (bits != 16 && bits != 32) {
            error = "bit fields in a BMP file of " + std::to_string(bits) + " bits per pixel";
            return false;
        }
        // The masks follow a 40-byte header, or lie inside a longer one.
        if (14 + 40 + 12 > size) {
            // The three 4-byte masks occupy bytes 40..51 of the information header.
            return truncated();
        }
        red = BitField(Get32(info + 40));
        green = BitField(Get32(info + 44));
        blue = BitField(Get32(info + 48));
    }
    if (pixelOffset >= size) {
        return truncated();
    }

    const uint8_t* pixels = data + pixelOffset;
    const size_t available = size - pixelOffset;
    // Rows are padded to whole 32-bit words. For example, 10 pixels of 24 bits is 30 bytes, stored
    // as (240 + 31) / 32 * 4 = 32.
    const int64_t stride = (width * bits + 31) / 32 * 4;
    // The length of an RLE stream is not known in advance, so compressed data is bounds-checked
    // command by command instead.
    if (!rle && stride * height > int64_t(available)) {
        return truncated();
    }
    if (!Allocate(out, width, height, error)) {
        return false;
    }
    // Rows are stored bottom-up unless the height was negative, so stored row 0 becomes the last
    // picture row.
    const auto rowOf = [&](int64_t stored) {  // stored row (from the file's first) to picture row
        return topDown ? stored : height - 1 - stored;
    };

    if (rle) {
        // Pixels the stream leaves out stay at colour-table entry 0, as Windows shows them.
        std::fill(out.Pixels.begin(), out.Pixels.end(), table[0]);
        int64_t x = 0, y = 0;
        size_t i = 0;
        // A pixel outside the picture is dropped but still advances x, so a run that overshoots
        // the width does not wrap into the next row.
        const auto put = [&](uint32_t index) {
            if (x < width && y < height) {
                out.Pixels[size_t(rowOf(y) * width + x)] = table[index];
            }
            ++x;
        };
        // Every command takes two bytes. The loop also stops once all rows are done.
        while (i + 1 < available && y < height) {
            const uint8_t count = pixels[i], value = pixels[i + 1];
            i += 2;
            if (count > 0) {
                for (int k = 0; k < count; ++k) {
                    // In RLE4 a run alternates the high and low nibble of value. For example,
                    // count 5 and value 0x12 give 1, 2, 1, 2, 1.
                    put(bits == 8 ? value : (k % 2 == 0 ? value >> 4 : value & 15));
                }
            } else if (value == 0) {  // end of line
                x = 0;
                ++y;
            } else if (value == 1) {  // end of picture
                return true;
            } else if (value == 2) {  // delta
                // A delta needs two more bytes. If they are missing, the loop ends and the stream
                // counts as truncated unless every row is already done.
                if (i + 1 >= available) {
                    break;
                }
                x += pixels[i];
                y += pixels[i + 1];
                i += 2;
            } else {  // a run of value literal pixels, padded to a whole word
                // In RLE4, two pixels share a byte. For example, 5 literal pixels take (5 + 1) / 2
                // = 3 bytes.
                const size_t bytes = bits == 8 ? value : (value + 1) / 2;
                if (i + bytes > available) {
                    break;
                }
                for (int k = 0; k < value; ++k) {
                    put(bits == 8 ? pixels[i + k]
                                  : (k % 2 == 0 ? pixels[i + k / 2] >> 4 : pixels[i + k / 2] & 15));
                }
                // Literal data is padded to an even byte count, so 3 bytes advance i by 4.
                i += (bytes + 1) / 2 * 2;
            }
        }
        // A stream that reaches or jumps past the last row is accepted even without an
        // end-of-picture marker.
        if (y >= height) {
            return true;
        }
        out = {};
        return truncated();
    }

    for (int64_t s = 0; s < height; ++s) {
        const uint8_t* row = pixels + s * stride;
        uint8_t* dst = out.Pixels.data() + rowOf(s) * width;
        for (int64_t x = 0; x < width; ++x) {
            switch (bits) {
                case 1:
                    // One-bit pixels are packed most significant bit first.
                    dst[x] = table[(row[x / 8] >> (7 - x % 8)) & 1];
                    break;
                case 4:
                    dst[x] = table[(row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15];
                    break;
                case 8:
                    dst[x] = table[row[x]];
                    break;
                case 16: {
                    const uint32_t p = Get16(row + 2 * x);
                    dst[x] = Luma(red.Value(p), green.Value(p), blue.Value(p));
                    break;
                }
                case 24:
                    dst[x] = Luma(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                    break;
                // Only 32 bits reaches here, because the depth was checked above.
                default: {
                    const uint32_t p = Get32(row + 4 * x);
                    dst[x] = Luma(red.Value(p), green.Value(p), blue.Value(p));
                    break;
                }
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Portable bitmap (P1, P4: 1 is black), greymap (P2, P5) and pixmap (P3, P6).

class PnmScanner {
  public:
    // Scanning starts at byte 2, just past the 'P' and digit that SniffPictureFormat matched.
    PnmScanner(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // The next decimal number after white space and comments; false at the end or on junk.
    bool Number(uint32_t& value) {
        SkipSpace();
        if (pos_ >= size_ || data_[pos_] < '0' || data_[pos_] > '9') {
            return false;
        }
        uint64_t v = 0;
        while (pos_ < size_ && data_[pos_] >= '0' && data_[pos_] <= '9') {
            v = v * 10 + (data_[pos_++] - '0');
            // Stops as soon as the number no longer fits 32 bits, so no input can overflow v.
            if (v > 0xFFFFFFFFu) {
                return false;
            }
        }
        value = uint32_t(v);
        return true;
    }
    // A plain PBM pixel: one '0' or '1', white space between pixels optional.
    bool Bit(uint32_t& value) {
        SkipSpace();
        if (pos_ >= size_ || (data_[pos_] != '0' && data_[pos_] != '1')) {
            return false;
        }
        value = data_[pos_++] - '0';
        return true;
    }
    // The one white-space byte that ends the header of a raw file.
    bool EndHeader() {
        // Exactly one byte is consumed here, because the raw samples that follow may themselves
        // look like white space or '#'.
        if (pos_ >= size_ || !IsSpace(data_[pos_])) {
            return false;
        }
        ++pos_;
        return true;
    }
    size_t Position() const { return pos_; }

  private:
    static bool IsSpace(uint8_t c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    void SkipSpace() {
        while (pos_ < size_) {
            if (IsSpace(data_[pos_])) {
                ++pos_;
            } else if (data_[pos_] == '#') {
                // The comment runs to the end of its line. The line break is then taken as white
                // space on the next pass.
                while (pos_ < size_ && data_[pos_] != '\n' && data_[pos_] != '\r') {
                    ++pos_;
                }
            } else {
                break;
            }
        }
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 2;
};

bool ReadPnm(const uint8_t* data, size_t size, GreyPicture& out, std::string& error) {
    // ReadGreyPicture calls this only after the sniffer has seen 'P' and a digit 1..6, so data[1]
    // exists.
    const char kind = char(data[1]);
    const bool bitmap = kind == '1' || kind == '4';
    const bool colour = kind == '3' || kind == '6';
    const bool raw = kind >= '4';
    const std::string name = bitmap ? "PBM" : colour ? "PPM" : "PGM";
    PnmScanner scan(data, size);
    // A bitmap has no maximum value in its header. Starting maxval at 1 lets it pass the range
    // check.
    uint32_t width = 0, height = 0, maxval = 1;
    if (!scan.Number(width) || !scan.Number(height) || (!bitmap && !scan.Number(maxval))) {
        error = "damaged " + name + " header";
        return false;
    }
    if (maxval < 1 || maxval > 65535) {
        error = name + " maximum value " + std::to_string(maxval) + " is outside 1..65535";
        return false;
    }
    if (raw && !scan.EndHeader()) {
        error = "damaged " + name + " header";
        return false;
    }
    if (!SizeAllowed(width, height, error)) {
        return false;
    }
    const int64_t samples = colour ? 3 : 1;
    // A maximum value above 255 means two-byte samples, read high byte first by rawSample.
    const int64_t bytesPerSample = maxval > 255 ? 2 : 1;
    if (raw) {
        const int64_t rowBytes =
            bitmap ? (int64_t(width) + 7) / 8 : width * samples * bytesPerSample;
        // The scanner never moves past size, so the subtraction cannot wrap.
        if (rowBytes * height > int64_t(size - scan.Position())) {
            error = "truncated " + name + " file";
            return false;
        }
    } else if (int64_t(width) * height * samples > int64_t(size)) {
        // Every plain sample takes at least one byte.
        error = "truncated " + name + " file";
        return false;
    }
    if (!Allocate(out, width, height, error)) {
        return false;
    }
    const uint8_t* raster = data + scan.Position();
    size_t at = 0;
    const auto rawSample = [&]() -> uint32_t {
        uint32_t v = raster[at++];
        if (bytesPerSample == 2) {
            v = v << 8 | raster[at++];
        }
        return v;
    };
    const auto scale = [&](uint32_t v) {
        // Values above maxval are clamped, then rescaled with rounding. For example, maxval 15 and
        // value 7 give (1785 + 7) / 15 = 119. Even 65535 * 255 fits in uint32.
        return uint8_t((std::min(v, maxval) * 255 + maxval / 2) / maxval);
    };
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* dst = out.Pixels.data() + size_t(y) * width;
        if (raw && bitmap) {
            const uint8_t* row = raster + size_t(y) * ((width + 7) / 8);
            for (uint32_t x = 0; x < width; ++x) {
                // In PBM a set bit is black.
                dst[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
            }
            continue;
        }
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t v[3] = {0, 0, 0};
            for (int64_t c = 0; c < samples; ++c) {
                bool ok = true;
                if (raw) {
                    v[c] = rawSample();
                } else {
                    // Plain samples keep going through the scanner that read the header, while raw
                    // samples go through rawSample's own offset into the raster.
                    ok = bitmap ? scan.Bit(v[c]) : scan.Number(v[c]);
                }
                if (!ok) {
                    error = "truncated or damaged " + name + " file";
                    out = {};
                    return false;
                }
            }
            if (bitmap) {
                dst[x] = v[0] ? 0 : 255;
            } else if (colour) {
                dst[x] = Luma(scale(v[0]), scale(v[1]), scale(v[2]));
            } else {
                dst[x] = scale(v[0]);
            }
        }
    }
    return true;
}

}  // namespace

PictureFormat SniffPictureFormat(const uint8_t* data, size_t size) {
    // This is the eight-byte PNG signature.
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
        return PictureFormat::Png;
    }
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        return PictureFormat::Bmp;
    }
    if (size >= 2 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6') {
        return PictureFormat::Pnm;
    }
    if (size >= 5 && std::memcmp(data, "%PDF-", 5) == 0) {
        return PictureFormat::Pdf;
    }
    return PictureFormat::Unknown;
}

Result ReadGreyPicture(const uint8_t* data, size_t size, GreyPicture& out) {
    // Clearing out first means that a failure before any decoder allocates also leaves it empty.
    out = {};
    std::string error;
    switch (SniffPictureFormat(data, size)) {
        case PictureFormat::Png:
            return ReadPng(data, size, out, error) ? Result::Ok() : Result::Fail(error);
        case PictureFormat::Bmp:
            return ReadBmp(data, size, out, error) ? Result::Ok() : Result::Fail(error);
        case PictureFormat::Pnm:
            return ReadPnm(data, size, out, error) ? Result::Ok() : Result::Fail(error);
        case PictureFormat::Pdf:
            return Result::Fail("a PDF file is a page, not a picture: it must be rasterised first");
        case PictureFormat::Unknown:
            break;
    }
    // An empty file gets its own message rather than the unknown-format one.
    return Result::Fail(size == 0
                            ? "the file is empty"
                            : "not a picture this program reads (PNG, BMP, PBM, PGM, PPM or PDF)");
}

namespace {
void Close(int fd) {
    // Standard input is left open, because this code did not open it.
    if (fd != STDIN_FILENO) {
        ::close(fd);
    }
}
}  // namespace

Result ReadFileBytes(const std::string& path, size_t limit, std::vector<uint8_t>& out) {
    out.clear();
    const bool stdinput = path == "-";
    // O_CLOEXEC keeps the descriptor from passing to programs started later.
    const int fd = stdinput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Result::Fail("cannot read " + path + ": " + std::strerror(errno));
    }
    struct stat st {};
    // Opening a directory read-only can succeed, so a directory is refused here with the EISDIR
    // message. If fstat itself fails, reading simply goes ahead.
    if (!stdinput && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Result::Fail("cannot read " + path + ": " + std::strerror(EISDIR));
    }
    // The buffer starts at 64 KiB and doubles as it fills, up to limit + 1 bytes.
    std::vector<uint8_t> buffer(size_t(1) << 16);
    size_t got = 0;
    for (;;) {
        if (got == buffer.size()) {
            // The buffer can hold one byte past the limit. A full buffer beyond the limit
            // therefore proves the file is too large without reading the rest of it.
            if (got > limit) {
                break;
            }
            try {
                buffer.resize(std::min(buffer.size() * 2, limit + 1));
            } catch (const std::bad_alloc&) {
                Close(fd);
                return Result::Fail("cannot read " + path + ": " + kMsgNotEnoughMemory);
            }
            if (got == buffer.size()) {
                break;
            }
        }
        const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0) {
            // A read interrupted by a signal is simply retried.
            if (errno == EINTR) {
                continue;
            }
            // errno is saved before Close, which could change it.
            const int e = errno;
            Close(fd);
            return Result::Fail("cannot read " + path + ": " + std::strerror(e));
        }
        if (n == 0) {
            break;
        }
        got += size_t(n);
    }
    Close(fd);
    if (got > limit) {
        // limit is shown in MiB, so 1 << 30 is reported as 1024.
        return Result::Fail(path + " is larger than " + std::to_string(limit >> 20) + " MiB");
    }
    buffer.resize(got);
    out = std::move(buffer);
    return Result::Ok();
}

Result ReadGreyPictureFile(const std::string& path, GreyPicture& out) {
    out = {};
    std::vector<uint8_t> bytes;
    // Picture files are capped at 1 GiB.
    if (Result s = ReadFileBytes(path, size_t(1) << 30, bytes); !s) {
        return s;
    }
    if (Result s = ReadGreyPicture(bytes.data(), bytes.size(), out); !s) {
        // The decoder's message is prefixed with the path so the user knows which file failed.
        return Result::Fail(path + ": " + s.message);
    }
    return Result::Ok();
}

// ---------------------------------------------------------------------------------------------

Box SymbolBounds(const PageGeometry& page, int32_t margin) {
    // The result is the union of every non-empty box and ellipse box. When there is none, the
    // result is an empty Box.
    const DrawList list = MakeDrawList(page);
    Box all;
    bool any = false;
    const auto add = [&](const Box& b) {
        if (b.Empty()) {
            return;
        }
        all = any ? Box{std::min(all.L, b.L), std::min(all.T, b.T), std::max(all.R, b.R),
                        std::max(all.B, b.B)}
                  : b;
        any = true;
    };
    for (const Box& b : list.Boxes) {
        add(b);
    }
    for (const Box& b : list.Ellipses) {
        add(b);
    }
    if (!any) {
        return {};
    }
    // For example, shapes covering dots 100..200 with a margin of 3 give 97..203.
    return {all.L - margin, all.T - margin, all.R + margin, all.B + margin};
}

GreyPicture RasterizePage(const PageGeometry& page, const Box& window) {
    GreyPicture out;
    // The sizes are computed in int64 so that R - L cannot overflow int32.
    const int64_t width = int64_t(window.R) - window.L, height = int64_t(window.B) - window.T;
    std::string ignored;
    // A window that is too large fails in Allocate. Its message is dropped and an empty picture is
    // returned.
    if (window.Empty() || !Allocate(out, width, height, ignored)) {
        return {};
    }
    const auto fill = [&](const Box& b) {
        // Each box is clipped to the window. A box outside the window leaves l >= r or t >= bottom
        // and paints nothing.
        const int64_t l = std::max<int64_t>(b.L, window.L), r = std::min<int64_t>(b.R, window.R);
        const int64_t t = std::max<int64_t>(b.T, window.T),
                      bottom = std::min<int64_t>(b.B, window.B);
        for (int64_t y = t; y < bottom; ++y) {
            if (l < r) {
                uint8_t* row = out.Pixels.data() + (y - window.T) * width;
                // Dot coordinates are shifted by the window origin into picture coordinates.
                std::fill(row + (l - window.L), row + (r - window.L), uint8_t(0));
            }
        }
    };
    const DrawList list = MakeDrawList(page);
    for (const Box& b : list.Boxes) {
        fill(b);
    }
    for (const Box& e : list.Ellipses) {
        // Each ellipse is painted through the boxes EllipseSpans returns for it.
        for (const Box& span : EllipseSpans(e)) {
            fill(span);
        }
    }
    return out;
}

GreyPicture PrintedSymbolPicture(const EncParameter& record, const CodePrintParameter& code,
                                 Box* window) {
    const PageGeometry page = PrinterPageGeometry(record, code, TextPrintParameter{}, nullptr);
    // The margin is three times the larger pitch, and never less than 3 dots, even when both
    // pitches are 0.
    const int32_t pitch = std::max(page.PitchX, page.PitchY);
    const Box bounds = SymbolBounds(page, 3 * std::max(pitch, 1));
    // window is set even when the bounds are empty, so the caller still receives them.
    if (window != nullptr) {
        *window = bounds;
    }
    if (bounds.Empty()) {
        return {};
    }
    // When the bounds exceed kMaxReadPixels this picture is empty, the loops below do nothing, and
    // the empty picture is returned.
    GreyPicture picture = RasterizePage(page, bounds);
    const Box printable{0, 0, code.PrintableWidthDots, code.PrintableHeightDots};
    for (int32_t y = 0; y < picture.Height; ++y) {
        const int64_t dy = int64_t(y) + bounds.T;
        uint8_t* row = picture.Pixels.data() + size_t(y) * picture.Width;
        for (int32_t x = 0; x < picture.Width; ++x) {
            const int64_t dx = int64_t(x) + bounds.L;
            // Picture pixels are mapped back to printer dots before the test. For example, with
            // bounds.L = -6, pixel x = 0 is dot -6, which lies left of the printable area and is
            // turned white.
            if (dx < printable.L || dx >= printable.R || dy < printable.T || dy >= printable.B) {
                row[x] = 255;
            }
        }
    }
    return picture;
}

}  // namespace tavi
