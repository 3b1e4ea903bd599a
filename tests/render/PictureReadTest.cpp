// The picture readers: what the writers write reads back pixel for pixel; the common variants
// of each format; damaged files fail with a reason and never read past their end; the page
// rasteriser fills exactly what the painters fill.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "encoder/Encoder.h"
#include "render/core/BmpFile.h"
#include "render/core/DataText.h"
#include "render/core/PbmFile.h"
#include "render/core/PictureRead.h"
#include "render/core/PngFile.h"
#include "render/core/SymbolPicture.h"

namespace tavi {
namespace {

// Builds a record from the two numbers and the text, then runs the encoder front end on it; a
// negative status fails the test but the record is still returned.
EncParameter Encoded(int32_t x, int32_t y, const std::string& text) {
    // Sixteen zero bytes follow the text in this buffer, beyond the length passed as the third
    // argument.
    std::string scratch = text + std::string(16, '\0');
    EncParameter record(x, y, int32_t(text.size()),
                        reinterpret_cast<const uint8_t*>(scratch.data()), OptParameter{});
    EXPECT_GE(EncodeFront(record.ToEncoderParams()), 0);
    return record;
}

// The symbol bitmap enlarged, as grey pixels (black 0, white 255).
GreyPicture Expected(const SymbolBitmap& bitmap, int32_t fx, int32_t fy) {
    // The reference picture is strictly two-level: a pixel equal to kBlackIndex becomes 0 and any
    // other index becomes 255.
    SymbolBitmap big;
    EXPECT_TRUE(EnlargeSymbolBitmap(bitmap, fx, fy, big));
    GreyPicture out{big.Width, big.Height, {}};
    for (uint8_t p : big.Pixels)
        out.Pixels.push_back(p == kBlackIndex ? 0 : 255);
    return out;
}

class TempDir {
  public:
    // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern is a mutable string
    // handed over through data().
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavi-read-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    // Removes the directory and every file the writers left in it when the test's TempDir goes out
    // of scope.
    ~TempDir() { std::filesystem::remove_all(path_); }
    // Joins a file name under the directory, so dir / "s.png" gives the full path of that file.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// Reads a picture from bytes in memory and checks that success and a non-empty picture go
// together: a good read never yields zero pixels, and a failed one leaves the picture empty.
GreyPicture Read(const std::string& bytes, std::string* error = nullptr) {
    GreyPicture out;
    const Result read =
        ReadGreyPicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
    const bool ok = read.ok;
    // The message is copied whether or not the read succeeded; the variant cases require it to be
    // empty.
    if (error != nullptr)
        *error = read.message;
    EXPECT_EQ(ok, !out.Pixels.empty());
    return out;
}

// Builds an expected pixel vector from int literals, each narrowed to uint8_t.
std::vector<uint8_t> Pixels(std::initializer_list<int> values) {
    return std::vector<uint8_t>(values.begin(), values.end());
}

TEST(PictureRead, WhatTheWritersWriteReadsBack) {
    const EncParameter record = Encoded(9, 6, "Read me back");
    SymbolBitmap bitmap;
    MakeSymbolBitmap(bitmap, record);
    TempDir dir;
    using Writer = WriteStatus (*)(const std::string&, const SymbolBitmap&, int32_t, int32_t);
    // Capture-less lambdas convert to the plain Writer pointer; the two PBM entries differ only in
    // the form they pass.
    const std::pair<const char*, Writer> writers[] = {
        {"s.png", [](const std::string& p, const SymbolBitmap& b, int32_t x,
                     int32_t y) { return WritePng(p, b, x, y); }},
        {"s.bmp", [](const std::string& p, const SymbolBitmap& b, int32_t x,
                     int32_t y) { return WriteBmp(p, b, x, y); }},
        {"s.pbm", [](const std::string& p, const SymbolBitmap& b, int32_t x,
                     int32_t y) { return WritePbm(p, b, x, y, PbmForm::Raw); }},
        {"plain.pbm", [](const std::string& p, const SymbolBitmap& b, int32_t x, int32_t y) {
             return WritePbm(p, b, x, y, PbmForm::Plain);
         }}};
    // Odd widths give BMP rows with padding and PBM rows with spare bits.
    const std::pair<int32_t, int32_t> scales[] = {{1, 1}, {3, 2}, {1, 5}};
    // Every writer meets every scale, and each pass overwrites the same file name before reading
    // it back.
    for (const auto& [name, write] : writers) {
        for (const auto& [fx, fy] : scales) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(fx) + "x" + std::to_string(fy));
            ASSERT_TRUE(write(dir / name, bitmap, fx, fy));
            GreyPicture got;
            // The file is read by path alone, and the result must match the enlarged bitmap in
            // size and in each pixel.
            const Result read = ReadGreyPictureFile(dir / name, got);
            ASSERT_TRUE(read) << read.message;
            const GreyPicture want = Expected(bitmap, fx, fy);
            EXPECT_EQ(got.Width, want.Width);
            EXPECT_EQ(got.Height, want.Height);
            EXPECT_EQ(got.Pixels, want.Pixels);
        }
    }
}

// Low byte first: 0x07E0 gives the bytes E0 07, and Le32 puts the low half first, so 0xF800 gives
// 00 F8 00 00.
std::string Le16(uint32_t v) {
    return {char(v & 0xFF), char(v >> 8 & 0xFF)};
}
std::string Le32(uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// A BMP file with a 40-byte header; table holds BGRx entries.
std::string Bmp(int32_t width, int32_t height, int bits, uint32_t compression,
                const std::string& table, const std::string& pixels) {
    // Pixels start after the 14-byte file header, the 40-byte info header and the table; with the
    // 8-byte black and white table the offset is 62.
    const uint32_t offset = 14 + 40 + uint32_t(table.size());
    // Fields in BMP order: signature, file size, reserved, pixel offset, header size, width,
    // height (negative means top-down), one plane, bits per pixel, compression, image size, two
    // zero resolutions, table entries, important colours.
    return "BM" + Le32(offset + uint32_t(pixels.size())) + Le32(0) + Le32(offset) + Le32(40) +
           Le32(uint32_t(width)) + Le32(uint32_t(height)) + Le16(1) + Le16(uint32_t(bits)) +
           Le32(compression) + Le32(uint32_t(pixels.size())) + Le32(0) + Le32(0) +
           Le32(uint32_t(table.size() / 4)) + Le32(0) + table + pixels;
}

// Uses libpng's simplified writer twice: first with a null buffer to learn the size, then to fill
// a string of that size; a stride of 0 means packed rows.
std::string PngRgba(int32_t width, int32_t height, const std::vector<uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::string out(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
    return out;
}

TEST(PictureRead, VariantsOfEachFormat) {
    // Two BGRx entries: entry 0 is black and entry 1 is white.
    const std::string blackWhite("\0\0\0\0\xff\xff\xff\0", 8);
    struct Case {
        const char* name;
        std::string file;
        int32_t width, height;
        std::vector<uint8_t> pixels;
    };
    // The colour cases agree with a rounded grey of 0.299 R + 0.587 G + 0.114 B: pure red gives
    // 76, pure blue 29, pure green 150, and B 16, G 32, R 48 gives 35. Raw PBM rows of 10 pixels
    // take 2 bytes, so C0 40 makes pixels 0, 1 and 9 black. The 1-bit BMP is stored bottom row
    // first, so 40 (bits 010) is the top row. In the RLE4 case the delta skips two pixels, which
    // come out 0, and then a run of two gives white.
    const std::vector<Case> cases = {
        {"plain PBM with comments, pixels without spaces",
         "P1 # a comment\n3 2\n# more\n101\n0 1 0", 3, 2, Pixels({0, 255, 0, 255, 0, 255})},
        {"plain PGM of maximum 15", "P2\n2 2\n15\n0 15\n5 10\n", 2, 2, Pixels({0, 255, 85, 170})},
        {"raw PBM with spare bits", std::string("P4\n10 2\n\xC0\x40\x00\x00", 12), 10, 2,
         Pixels({0,   0,   255, 255, 255, 255, 255, 255, 255, 0,
                 255, 255, 255, 255, 255, 255, 255, 255, 255, 255})},
        {"raw PGM of 16 bits", std::string("P5 2 1 65535\n\x00\x00\xff\xff", 17), 2, 1,
         Pixels({0, 255})},
        {"raw PPM", std::string("P6 2 1 255\n\xff\x00\x00\x00\x00\xff", 17), 2, 1,
         Pixels({76, 29})},
        {"plain PPM", "P3 1 1 255 0 255 0", 1, 1, Pixels({150})},
        {"BMP 24 bits top-down, rows padded",
         Bmp(2, -2, 24, 0, "",
             std::string("\0\0\0\xff\xff\xff\0\0", 8) + std::string("\0\0\xff\0\0\0\0\0", 8)),
         2, 2, Pixels({0, 255, 76, 0})},
        {"BMP 1 bit bottom-up", Bmp(3, 2, 1, 0, blackWhite, std::string("\xA0\0\0\0\x40\0\0\0", 8)),
         3, 2, Pixels({0, 255, 0, 255, 0, 255})},
        {"BMP 4 bits", Bmp(3, 1, 4, 0, blackWhite, std::string("\x10\x10\0\0", 4)), 3, 1,
         Pixels({255, 0, 255})},
        {"BMP 32 bits", Bmp(1, 1, 32, 0, "", std::string("\x10\x20\x30\0", 4)), 1, 1, Pixels({35})},
        {"BMP 16 bits 5-6-5 bit fields",
         Bmp(2, 1, 16, 3, Le32(0xF800) + Le32(0x07E0) + Le32(0x001F), Le16(0xFFFF) + Le16(0x07E0)),
         2, 1, Pixels({255, 150})},
        // RLE8: a run of 3 of entry 1, end of line; a literal 0 1 (padded); end of picture.
        {"BMP RLE8",
         Bmp(3, 2, 8, 1, blackWhite,
             std::string("\x03\x01\x00\x00\x00\x03\x00\x01\x01\x00\x00\x01", 12)),
         3, 2, Pixels({0, 255, 255, 255, 255, 255})},
        {"BMP RLE4 with a delta",
         Bmp(4, 1, 4, 2, blackWhite, std::string("\x00\x02\x02\x00\x02\x11\x00\x01", 8)), 4, 1,
         Pixels({0, 0, 255, 255})},
        // Transparent pixels lie on white.
        {"PNG with alpha", PngRgba(2, 1, {0, 0, 0, 255, 0, 0, 0, 0}), 2, 1, Pixels({0, 255})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const GreyPicture p = Read(c.file, &error);
        // A successful read leaves the error message empty.
        EXPECT_EQ(error, "");
        EXPECT_EQ(p.Width, c.width);
        EXPECT_EQ(p.Height, c.height);
        EXPECT_EQ(p.Pixels, c.pixels);
    }
}

TEST(PictureRead, DamagedFilesFailWithAReason) {
    // A sound 4 x 4 picture at 8 bits with a 256-entry table and four unpadded rows of 4 bytes;
    // its shortened copies must read as truncated.
    const std::string bmp = Bmp(4, 4, 8, 0, std::string(1024, '\0'), std::string(16, '\0'));
    // The PBM of 8000 x 8000 reports truncation rather than a size limit, while the BMP of 70000 x
    // 70000 and the PGM of 100000 x 100000 are refused as too large.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "the file is empty"},
        {"GIF89a....", "not a picture this program reads"},
        {"%PDF-1.5\n", "rasterised first"},
        {"P5 3 3 255\n\x01\x02", "truncated PGM"},
        {"P4 9 2\n\x01\x02\x03", "truncated PBM"},
        {"P2 2 2 255 1 2 3", "truncated or damaged PGM"},
        {"P1 2 2 1 0 2 1", "truncated or damaged PBM"},
        {"P5 3 x 255\n", "damaged PGM header"},
        {"P5 2 2 0\n\0\0\0\0", "outside 1..65535"},
        // Sizes far beyond the file are refused before anything is allocated.
        {"P5 100000 100000 255\n", "too large"},
        {"P4 8000 8000\n", "truncated PBM"},
        {"P5 0 5 255\n", "no pixels"},
        {bmp.substr(0, bmp.size() - 1), "truncated BMP"},
        {bmp.substr(0, 30), "truncated BMP"},
        {Bmp(1, 1, 8, 4, std::string(1024, '\0'), "x"), "unsupported BMP compression 4"},
        {Bmp(1, 1, 2, 0, "", "xxxx"), "unsupported BMP depth"},
        {Bmp(1, 1, 24, 1, "", "xxxx"), "RLE8 compression"},
        {Bmp(1, -1, 8, 1, std::string(1024, '\0'), "xx"), "top-down"},
        {Bmp(70000, 70000, 24, 0, "", ""), "too large"},
        {Bmp(2, 2, 8, 1, std::string(1024, '\0'), std::string("\x02\x01", 2)), "truncated BMP"},
        {PngRgba(2, 1, {0, 0, 0, 255, 0, 0, 0, 0}).substr(0, 40), "PNG"},
    };
    // Each case must fail with no pixels, and its message need only contain the listed fragment,
    // so messages may carry more detail.
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(message);
        std::string error;
        const GreyPicture p = Read(file, &error);
        EXPECT_TRUE(p.Pixels.empty());
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    GreyPicture p;
    // A path that cannot be opened fails with a message naming that path.
    const Result read = ReadGreyPictureFile("/nonexistent/x.png", p);
    EXPECT_FALSE(read);
    EXPECT_NE(read.message.find("cannot read /nonexistent/x.png"), std::string::npos)
        << read.message;
}

TEST(PageRaster, FillsWhatTheBitmapShows) {
    // The page of pixels the vector writers draw is the enlarged symbol bitmap.
    const EncParameter record = Encoded(9, 9, "raster");
    SymbolBitmap bitmap;
    MakeSymbolBitmap(bitmap, record);
    for (const auto& [fx, fy] : {std::pair{1, 1}, std::pair{4, 3}}) {
        // SVG at the given cell size in dots; the rasterised page must equal the bitmap enlarged
        // by the same factors.
        PictureOptions svg;
        svg.format = SymbolFormat::Svg;
        svg.cellWidth = fx;
        svg.cellHeight = fy;
        VectorPage built;
        ASSERT_TRUE(BuildVectorPage(svg, record, built));
        const PageGeometry& page = built.geometry;
        const PageFrame& frame = built.frame;
        // The window is the whole frame, from dot (0, 0) to its width and height.
        const GreyPicture got =
            RasterizePage(page, Box{0, 0, int32_t(frame.WidthDots), int32_t(frame.HeightDots)});
        EXPECT_EQ(got.Pixels, Expected(bitmap, fx, fy).Pixels) << fx << "x" << fy;
        // A window shifted by one cell shows the same pixels shifted.
        const GreyPicture shifted = RasterizePage(
            page, Box{fx, fy, int32_t(frame.WidthDots) + fx, int32_t(frame.HeightDots) + fy});
        ASSERT_EQ(shifted.Width, got.Width);
        EXPECT_EQ(shifted.Pixel(0, 0), got.Pixel(fx, fy));
        EXPECT_EQ(shifted.Pixel(got.Width - 1 - fx, got.Height - 1 - fy),
                  got.Pixel(got.Width - 1, got.Height - 1));
        EXPECT_EQ(shifted.Pixel(got.Width - 1, got.Height - 1), 255);
    }
    // A window of zero width yields no pixels.
    EXPECT_TRUE(RasterizePage(PageGeometry{}, Box{0, 0, 0, 5}).Pixels.empty());
}

TEST(PageRaster, PrintedSymbolAsThePrinterDrawsIt) {
    const EncParameter record = Encoded(6, 6, "Hello, Tavi");  // 21 x 21 cells
    // 21 cells of 10 dots at (100, 50), shrunk by 2 dots a side; round cells.
    CodePrintParameter code{203, 279, 4800, 6600, 210, 210, 50, 100, 2, 2, 0, 0};
    Box window;
    const GreyPicture p = PrintedSymbolPicture(record, code, &window);
    ASSERT_FALSE(p.Pixels.empty());
    EXPECT_EQ(p.Width, window.R - window.L);
    // A margin of three cells around the symbol's ink: the frame's corner cell is dark, its
    // ellipse within the cell's box less the spread.
    EXPECT_EQ(window.L, 100 + 2 - 30);
    EXPECT_EQ(window.T, 50 + 2 - 30);
    const auto at = [&](int32_t x, int32_t y) { return p.Pixel(x - window.L, y - window.T); };
    EXPECT_EQ(at(105, 55), 0);    // centre of the top-left cell
    EXPECT_EQ(at(102, 52), 255);  // the box's corner lies outside the ellipse
    EXPECT_EQ(at(101, 55), 255);  // the spread
    // The count of black pixels must equal the total width of all ellipse spans of the draw list
    // for the same geometry.
    int64_t dark = 0;
    for (uint8_t v : p.Pixels)
        dark += v == 0;
    int64_t spans = 0;
    for (const Box& e : MakeDrawList(PrinterPageGeometry(record, code, {}, nullptr)).Ellipses)
        for (const Box& s : EllipseSpans(e))
            spans += s.R - s.L;
    EXPECT_EQ(dark, spans);

    // Dots beyond the printable area are never printed.
    code.PrintableWidthDots = 200;
    const GreyPicture cut = PrintedSymbolPicture(record, code, &window);
    for (int32_t y = 0; y < cut.Height; ++y)
        for (int32_t x = 200 - window.L; x < cut.Width; ++x)
            ASSERT_EQ(cut.Pixel(x, y), 255) << x << "," << y;
    EXPECT_EQ(cut.Pixel(105 - window.L, 55 - window.T), 0);
}

TEST(DataText, TextOrHex) {
    // Valid UTF-8 with tabs and line breaks counts as text; NUL, other C0 controls, DEL, C1
    // controls and malformed, overlong, surrogate or out-of-range sequences do not.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"plain\ttext\r\n", true},
        {"Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC \xF0\x9F\x98\x80",
         true},
        {std::string("nul\0", 4), false},
        {"bell\a", false},
        {"\x7F", false},
        {"\xC3", false},              // cut short
        {"\xC0\xAF", false},          // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xC2\x85", false},          // C1 control
        {"\xFF", false},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(DataIsText(std::vector<uint8_t>(bytes.begin(), bytes.end())), text) << bytes;
    }
    const std::vector<uint8_t> data = {0x00, 0x1f, 0xa0, 0xff, 0x41};
    // Two lowercase hex digits per byte; with a group of 2, bytes in a group are joined by a space
    // and groups by a newline, with nothing after the last byte.
    EXPECT_EQ(DataHex(data), "001fa0ff41");
    EXPECT_EQ(DataHex(data, 2), "00 1f\na0 ff\n41");
}

}  // namespace
}  // namespace tavi
