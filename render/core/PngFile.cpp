#include "render/core/PngFile.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "render/core/PbmFile.h"

namespace tavi {

namespace {

// The compressed image data is made here rather than by libpng's general deflate: symbol
// pictures are runs of equal bytes and rows repeated for every pixel of a cell's height, so
// a fixed-code deflate stream with run-length matches packs them about as well as zlib does
// in a fraction of the time. Each repeated row is stored with the "Up" filter (all zero
// bytes), every other row unfiltered. libpng writes the signature and the chunks.
// A byte buffer that grows without clearing what it adds.
class ByteBuffer {
  public:
    size_t size() const { return size_; }
    const uint8_t* data() const { return data_.get(); }
    uint8_t* data() { return data_.get(); }
    // Makes room for n more bytes and returns where they go; commit them with resize.
    uint8_t* Reserve(size_t n) {
        if (size_ + n > capacity_) {
            size_t grown = std::max(capacity_ * 2, size_ + n + 4096);
            std::unique_ptr<uint8_t[]> bigger(new uint8_t[grown]);
            if (size_ > 0) {
                std::memcpy(bigger.get(), data_.get(), size_);
            }
            data_ = std::move(bigger);
            capacity_ = grown;
        }
        return data_.get() + size_;
    }
    void resize(size_t n) { size_ = n; }  // n within what Reserve made room for
    void push_back(uint8_t b) {
        *Reserve(1) = b;
        ++size_;
    }
    void insert(const uint8_t* first, const uint8_t* last) {
        const size_t n = size_t(last - first);
        std::memcpy(Reserve(n), first, n);
        size_ += n;
    }

  private:
    std::unique_ptr<uint8_t[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

struct Code {
    uint16_t bits;  // bit-reversed, ready for the LSB-first stream
    uint8_t length;
};

// The fixed literal/length codes of deflate.
constexpr std::array<Code, 288> MakeFixedCodes() {
    std::array<Code, 288> t{};
    for (int s = 0; s < 288; ++s) {
        uint32_t code = 0;
        int length = 0;
        if (s < 144) {
            code = 0x30 + s, length = 8;
        } else if (s < 256) {
            code = 0x190 + (s - 144), length = 9;
        } else if (s < 280) {
            code = s - 256, length = 7;
        } else {
            code = 0xC0 + (s - 280), length = 8;
        }
        uint32_t reversed = 0;
        for (int k = 0; k < length; ++k) {
            reversed = (reversed << 1) | ((code >> k) & 1);
        }
        t[size_t(s)] = {uint16_t(reversed), uint8_t(length)};
    }
    return t;
}
constexpr std::array<Code, 288> kFixedCodes = MakeFixedCodes();

class DeflateWriter {
  public:
    explicit DeflateWriter(ByteBuffer& out) : out_(out) {
        out_.push_back(0x78);  // zlib header: deflate, 32 KiB window
        out_.push_back(0x01);
        Bits(1, 1);  // the one and final block
        Bits(1, 2);  // fixed codes
    }

    // Appends bytes, coding runs of a repeated byte as matches at distance 1.
    void Write(const uint8_t* data, size_t n) {
        adler_ = adler32(adler_, data, uInt(n));
        // At most 9 bits a byte, written four bytes at a time.
        uint8_t* o = out_.Reserve(n * 9 / 8 + 16);
        const Code* codes = FixedCodes();
        uint64_t acc = acc_;
        int count = count_;
        const auto put = [&](uint32_t bits, int length) {
            acc |= uint64_t(bits) << count;
            count += length;
            if (count >= 32) {
                o[0] = uint8_t(acc);
                o[1] = uint8_t(acc >> 8);
                o[2] = uint8_t(acc >> 16);
                o[3] = uint8_t(acc >> 24);
                o += 4;
                acc >>= 32;
                count -= 32;
            }
        };
        size_t i = 0;
        while (i < n) {
            const uint8_t b = data[i];
            size_t run = 1;
            while (i + run < n && data[i + run] == b) {
                ++run;
            }
            i += run;
            // The first byte of a run is a literal unless the byte before it is the same.
            if (!(haveLast_ && last_ == b)) {
                put(codes[b].bits, codes[b].length);
                --run;
            }
            haveLast_ = true;
            last_ = b;
            if (run < 3) {
                while (run-- > 0) {
                    put(codes[b].bits, codes[b].length);
                }
            } else {
                acc_ = acc, count_ = count;
                out_.resize(size_t(o - out_.data()));
                MatchRun(run);
                acc = acc_, count = count_;
                o = out_.Reserve((n - i) * 9 / 8 + 16);
            }
        }
        acc_ = acc;
        count_ = count;
        out_.resize(size_t(o - out_.data()));
    }

    // Appends a row filtered "Up" that repeats the row above: the filter byte 2 and zeros.
    void WriteRepeatedRow(size_t zeros) {
        const uint8_t head[2] = {2, 0};
        Write(head, zeros > 0 ? 2 : 1);
        if (zeros <= 1) {
            return;
        }
        const size_t run = zeros - 1;
        // The checksum of run zero bytes: the first sum stays, the second grows by it each time.
        constexpr uint64_t kMod = 65521;
        const uint64_t a = adler_ & 0xFFFF, b = (adler_ >> 16) & 0xFFFF;
        adler_ = uLong(((b + (run % kMod) * a) % kMod) << 16 | a);
        MatchRun(run);
    }

    // run more bytes equal to the last one: matches of 3..258 bytes, literals for what is left.
    void MatchRun(size_t run) {
        while (run >= 3) {
            const size_t len = run > 258 ? (run - 258 < 3 ? run - 3 : 258) : run;
            Match(int(len));
            run -= len;
        }
        while (run-- > 0) {
            Literal(last_);
        }
    }

    void Finish() {
        Symbol(256);  // end of block
        while (count_ > 0) {
            out_.push_back(uint8_t(acc_));
            acc_ >>= 8;
            count_ -= 8;
        }
        for (int k = 3; k >= 0; --k) {
            out_.push_back(uint8_t(adler_ >> (8 * k)));
        }
    }

  private:
    static const Code* FixedCodes() { return kFixedCodes.data(); }

    void Bits(uint32_t value, int n) {
        acc_ |= uint64_t(value) << count_;
        count_ += n;
        if (count_ >= 32) {
            const uint8_t bytes[4] = {uint8_t(acc_), uint8_t(acc_ >> 8), uint8_t(acc_ >> 16),
                                      uint8_t(acc_ >> 24)};
            out_.insert(bytes, bytes + 4);
            acc_ >>= 32;
            count_ -= 32;
        }
    }

    void Symbol(int s) {
        const Code c = FixedCodes()[s];
        Bits(c.bits, c.length);
    }

    void Literal(uint8_t b) { Symbol(b); }

    // A match of len (3..258) bytes at distance 1.
    void Match(int len) {
        static const uint16_t base[] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                        15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                        67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const uint8_t extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        int k = 28;
        while (base[k] > len) {
            --k;
        }
        Symbol(257 + k);
        if (extra[k] > 0) {
            Bits(uint32_t(len - base[k]), extra[k]);
        }
        Bits(0, 5);  // distance code 0: distance 1
    }

    ByteBuffer& out_;
    uint64_t acc_ = 0;
    int count_ = 0;
    uLong adler_ = adler32(0, nullptr, 0);
    bool haveLast_ = false;
    uint8_t last_ = 0;
};

struct PngError {
    std::string message;
};

void OnError(png_structp png, png_const_charp text) {
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    error->message = text != nullptr ? text : "PNG error";
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Everything that libpng's long jump may skip lives outside this function's frame.
bool WriteChunks(std::FILE* f, uint32_t width, uint32_t height, const ByteBuffer& idat,
                 PngError& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    if (png == nullptr) {
        error.message = kMsgNotEnoughMemory;
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        if (error.message.empty()) {
            error.message = kMsgNotEnoughMemory;
        }
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), idat.data(), idat.size());
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

WriteStatus WritePng(const std::string& path, const SymbolBitmap& bitmap, int32_t fx, int32_t fy) {
    if (fx < 1 || fy < 1 ||
        !ImageSizeFits(int64_t(bitmap.Width) * fx, int64_t(bitmap.Height) * fy)) {
        return WriteStatus::Fail(kMsgNotEnoughMemory);
    }
    return WriteWholeFile(path, [&](std::FILE* f) { return WritePng(f, bitmap, fx, fy); });
}

WriteStatus WritePng(std::FILE* f, const SymbolBitmap& bitmap, int32_t fx, int32_t fy) {
    const int64_t width = int64_t(bitmap.Width) * fx;
    const int64_t height = int64_t(bitmap.Height) * fy;
    if (fx < 1 || fy < 1 || !ImageSizeFits(width, height)) {
        return WriteStatus::Fail(kMsgNotEnoughMemory);
    }
    const size_t rowBytes = size_t(width + 7) / 8;
    std::vector<uint8_t> row;
    ByteBuffer idat;
    try {
        row.resize(rowBytes + 1);
        // Most symbols compress to under a third of the raw size.
        idat.Reserve(std::min<size_t>(size_t(height) * (rowBytes + 1) / 3 + 64, size_t(1) << 26));
        DeflateWriter deflate(idat);
        for (int32_t y = 0; y < bitmap.Height; ++y) {
            row[0] = 0;                                                               // no filter
            PackEnlargedRow(bitmap.Row(y), bitmap.Width, fx, false, row.data() + 1);  // 1 = white
            deflate.Write(row.data(), row.size());
            for (int32_t k = 1; k < fy; ++k) {
                deflate.WriteRepeatedRow(rowBytes);
            }
        }
        deflate.Finish();
    } catch (const std::bad_alloc&) {
        return WriteStatus::Fail(kMsgNotEnoughMemory);
    }
    if (idat.size() > 0x7FFFFFFFu) {
        return WriteStatus::Fail(kMsgNotEnoughMemory);
    }
    PngError error;
    if (!WriteChunks(f, uint32_t(width), uint32_t(height), idat, error)) {
        // libpng only says "Write Error": the stream knows the reason.
        if (std::ferror(f)) {
            return StreamStatus(f);
        }
        return WriteStatus::Fail(error.message);
    }
    return StreamStatus(f);
}

}  // namespace tavi
