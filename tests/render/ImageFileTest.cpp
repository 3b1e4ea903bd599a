// Image files read back: BMP byte by byte, PNG through libpng, PBM, SVG and PDF pages.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "render/core/BmpFile.h"
#include "render/core/PbmFile.h"
#include "render/core/PdfFile.h"
#include "render/core/PngFile.h"
#include "render/core/SvgFile.h"
#include "render/core/SymbolPicture.h"
#include "tests/render/Rasterise.h"
#include "tests/render/RenderSupport.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;
using test::Record;

class ImageFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tavi-render-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir_;
};

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

// Reads an 8-bit BMP back as rows from the top (true = black).
std::vector<std::vector<bool>> BmpPixels(const std::vector<uint8_t>& b) {
    const int32_t w = int32_t(U32(b, 18)), h = int32_t(U32(b, 22));
    const size_t stride = (size_t(w) + 3) / 4 * 4;
    std::vector<std::vector<bool>> rows(size_t(h), std::vector<bool>(size_t(w), false));
    for (int32_t y = 0; y < h; ++y) {
        const size_t row = U32(b, 10) + size_t(h - 1 - y) * stride;
        for (int32_t x = 0; x < w; ++x) {
            const size_t entry = 54 + 4 * size_t(b[row + size_t(x)]);
            rows[size_t(y)][size_t(x)] = b[entry] == 0 && b[entry + 1] == 0 && b[entry + 2] == 0;
        }
    }
    return rows;
}

std::vector<std::vector<bool>> PngPixels(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> buf(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr));
    std::vector<std::vector<bool>> rows(image.height, std::vector<bool>(image.width));
    for (size_t y = 0; y < image.height; ++y) {
        for (size_t x = 0; x < image.width; ++x) {
            rows[y][x] = buf[y * image.width + x] < 128;
        }
    }
    return rows;
}

// The expected picture of a record at fx x fy pixels per cell, quiet zone included.
std::vector<std::vector<bool>> Expected(const EncParameter& r, int fx, int fy) {
    const int w = r.MatrixWidth(), h = r.MatrixHeight();
    std::vector<std::vector<bool>> rows(size_t((h + 2) * fy),
                                        std::vector<bool>(size_t((w + 2) * fx)));
    for (int y = 0; y < (h + 2) * fy; ++y) {
        for (int x = 0; x < (w + 2) * fx; ++x) {
            const int col = x / fx - 1, pictureRow = y / fy - 1;
            if (col >= 0 && col < w && pictureRow >= 0 && pictureRow < h) {
                rows[size_t(y)][size_t(x)] = r.Matrix[size_t(h - 1 - pictureRow) * w + col] != 0;
            }
        }
    }
    return rows;
}

TEST_F(ImageFiles, BmpHeaderFieldsAndPixels) {
    const EncParameter r = Record(3, 3, {{0, 0}, {11, 11}, {0, 5}});
    SymbolBitmap bmp;
    MakeSymbolBitmap(bmp, r);
    ASSERT_TRUE(WriteBmp(Path("a.bmp"), bmp, 4, 4));
    const std::vector<uint8_t> b = ReadAll(Path("a.bmp"));
    // 56 x 56 pixels, rows of 56 bytes (already a multiple of four).
    ASSERT_EQ(b.size(), 14u + 40 + 1024 + 56 * 56);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32(b, 2), b.size());
    EXPECT_EQ(U32(b, 6), 0u);
    EXPECT_EQ(U32(b, 10), 1078u);
    EXPECT_EQ(U32(b, 14), 40u);
    EXPECT_EQ(U32(b, 18), 56u);
    EXPECT_EQ(U32(b, 22), 56u);  // positive: bottom-up
    EXPECT_EQ(U16(b, 26), 1);
    EXPECT_EQ(U16(b, 28), 8);
    EXPECT_EQ(U32(b, 30), 0u);
    EXPECT_EQ(U32(b, 34), 56u * 56);
    EXPECT_EQ(U32(b, 46), 256u);
    EXPECT_EQ(U32(b, 54), 0u);           // entry 0 black
    EXPECT_EQ(U32(b, 58), 0x00FFFFFFu);  // entry 1 white
    EXPECT_EQ(U32(b, 54 + 4 * 255), 0x00FFFFFFu);
    const auto px = BmpPixels(b);
    EXPECT_EQ(px, Expected(r, 4, 4));
    // The symbol proper covers pixels 4..51: row 0, column 0 is the block at (4..7, 48..51).
    EXPECT_TRUE(px[48][4] && px[51][7] && !px[47][4] && !px[48][3]);
    EXPECT_TRUE(px[4][51] && px[7][48] && !px[3][51] && !px[4][52]);
    // The first stored row is the picture's bottom row: the quiet zone.
    EXPECT_EQ(b[1078], kWhiteIndex);
}

TEST_F(ImageFiles, BmpRowsArePaddedWithZeroBytes) {
    const EncParameter r = Record(3, 3, {{0, 0}});
    SymbolBitmap bmp;
    MakeSymbolBitmap(bmp, r);
    ASSERT_TRUE(WriteBmp(Path("b.bmp"), bmp, 3, 5));
    const std::vector<uint8_t> b = ReadAll(Path("b.bmp"));
    EXPECT_EQ(U32(b, 18), 42u);
    EXPECT_EQ(U32(b, 22), 70u);
    ASSERT_EQ(b.size(), 1078u + 44 * 70);
    for (size_t row = 0; row < 70; ++row) {
        EXPECT_EQ(b[1078 + row * 44 + 42], 0);
        EXPECT_EQ(b[1078 + row * 44 + 43], 0);
    }
    EXPECT_EQ(BmpPixels(b), Expected(r, 3, 5));
}

TEST_F(ImageFiles, WorkedExampleRoundTripsThroughEveryBitmapFormat) {
    const EncParameter r = test::WorkedExample();
    ASSERT_EQ(r.MatrixWidth(), 21);
    ASSERT_EQ(r.MatrixHeight(), 18);
    SymbolBitmap bmp;
    MakeSymbolBitmap(bmp, r);
    ASSERT_TRUE(WriteBmp(Path("w.bmp"), bmp, 2, 3));
    ASSERT_TRUE(WritePng(Path("w.png"), bmp, 2, 3));
    ASSERT_TRUE(WritePbm(Path("w.pbm"), bmp, 2, 3));
    const auto expected = Expected(r, 2, 3);
    EXPECT_EQ(BmpPixels(ReadAll(Path("w.bmp"))), expected);
    EXPECT_EQ(PngPixels(Path("w.png")), expected);
    // PBM: "P4\n46 60\n", rows of six bytes, 1 = black.
    const std::vector<uint8_t> p = ReadAll(Path("w.pbm"));
    const std::string head = "P4\n46 60\n";
    ASSERT_EQ(std::string(p.begin(), p.begin() + long(head.size())), head);
    ASSERT_EQ(p.size(), head.size() + 6 * 60);
    for (size_t y = 0; y < 60; ++y) {
        for (size_t x = 0; x < 46; ++x) {
            const bool black = p[head.size() + y * 6 + x / 8] & (0x80 >> (x % 8));
            ASSERT_EQ(black, expected[y][x]) << x << "," << y;
        }
    }
}

// The PNG writer packs runs and repeated rows itself: long runs, odd widths, all-dark and
// random pictures at several factors must read back exactly.
TEST_F(ImageFiles, PngReadsBackForRunsOfEveryLength) {
    uint32_t seed = 99;
    const auto random = [&](int32_t x, int32_t y, int percentDark) {
        EncParameter r = Record(x, y, {});
        for (uint8_t& cell : r.Matrix) {
            seed = seed * 1103515245u + 12345u;
            cell = int((seed >> 16) % 100) < percentDark;
        }
        return r;
    };
    const struct {
        EncParameter record;
        int fx, fy;
    } cases[] = {
        {random(63, 63, 100), 11, 1},  // rows of 2134 dark pixels: runs far beyond 258
        {random(63, 63, 0), 1, 300},   // white, long runs of repeated rows
        {random(63, 2, 50), 1, 1},    {random(3, 3, 50), 3, 7},   {random(17, 9, 90), 5, 2},
        {random(40, 40, 50), 4, 4},   {random(5, 5, 95), 259, 1},  // one cell: 259 pixels
        {random(5, 5, 95), 2072, 1},  // a run of 2072 pixels: 259 bytes, one beyond a match
    };
    for (const auto& c : cases) {
        SymbolBitmap bmp;
        MakeSymbolBitmap(bmp, c.record);
        ASSERT_TRUE(WritePng(Path("r.png"), bmp, c.fx, c.fy));
        EXPECT_EQ(PngPixels(Path("r.png")), Expected(c.record, c.fx, c.fy))
            << c.record.XChars << " " << c.fx << "x" << c.fy;
    }
}

TEST_F(ImageFiles, TooLargeIsRefusedBeforeAnythingIsWritten) {
    SymbolBitmap bmp;
    MakeSymbolBitmap(bmp, Record(63, 63, {}));
    using Writer = WriteStatus (*)(const std::string&, const SymbolBitmap&, int32_t, int32_t);
    const Writer writers[] = {[](const std::string& p, const SymbolBitmap& b, int32_t x,
                                 int32_t y) { return WriteBmp(p, b, x, y); },
                              [](const std::string& p, const SymbolBitmap& b, int32_t x,
                                 int32_t y) { return WritePng(p, b, x, y); },
                              [](const std::string& p, const SymbolBitmap& b, int32_t x,
                                 int32_t y) { return WritePbm(p, b, x, y, PbmForm::Raw); },
                              [](const std::string& p, const SymbolBitmap& b, int32_t x,
                                 int32_t y) { return WritePbm(p, b, x, y, PbmForm::Plain); }};
    for (const Writer write : writers) {
        const WriteStatus s = write(Path("big"), bmp, 999, 999);
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.message, "Not Enough Memory!!!!");
    }
    EXPECT_TRUE(Files().empty());
}

TEST_F(ImageFiles, FailedWriteLeavesTheOldFileAndNoTemporary) {
    SymbolBitmap bmp;
    MakeSymbolBitmap(bmp, Record(3, 3, {{0, 0}}));
    { std::ofstream(Path("keep.png")) << "old"; }
    // A directory in the way of the rename: the write fails, the directory and the other file
    // stay, no temporary file is left.
    fs::create_directory(Path("dir.png"));
    const WriteStatus s = WritePng(Path("dir.png"), bmp, 2, 2);
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.message.find("Cannot write"), std::string::npos) << s.message;
    EXPECT_EQ(Files(), (std::vector<std::string>{"dir.png", "keep.png"}));
    // A missing folder.
    EXPECT_FALSE(WriteBmp(Path("missing/x.bmp"), bmp).ok);
    // Overwriting replaces the whole file.
    ASSERT_TRUE(WritePng(Path("keep.png"), bmp, 2, 2));
    EXPECT_EQ(PngPixels(Path("keep.png")).size(), 28u);
    EXPECT_EQ(Files(), (std::vector<std::string>{"dir.png", "keep.png"}));
}

TEST_F(ImageFiles, WrittenFilesGetTheUsualPermissions) {
    SymbolBitmap bmp;
    MakeSymbolBitmap(bmp, Record(3, 3, {}));
    const mode_t old = ::umask(022);
    ASSERT_TRUE(WritePng(Path("p.png"), bmp));
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(Path("p.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A page of the 12 x 12 fixture at a pitch of 10 dots with a 10-dot margin.
PageGeometry FixturePage(int32_t spread, uint8_t contiguous, uint8_t shape) {
    CodePrintParameter c;
    c.SymbolWidth = c.SymbolHeight = 120;
    c.MarginLeft = c.MarginTop = 10;
    c.SpreadX = c.SpreadY = spread;
    c.Contiguous = contiguous;
    c.Shape = shape;
    return PrinterPageGeometry(test::Picture(3, 3, {"###", "#..", "...", ".#"}), c, {}, nullptr);
}

// The rectangles of an SVG's one path ("M l t H r V b H l Z" each).
std::vector<AreaRect> SvgPathRects(const std::string& svg) {
    std::vector<AreaRect> rects;
    const std::regex sub("M([-0-9.e]+) ([-0-9.e]+)H([-0-9.e]+)V([-0-9.e]+)H([-0-9.e]+)Z");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), sub); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        EXPECT_EQ(m[1], m[5]);
        rects.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return rects;
}

TEST_F(ImageFiles, SvgIsOnePathOfTheDarkDotsAtThePhysicalSize) {
    const PageFrame frame{140, 140, 254, 254, true};  // 10 dots per millimetre
    struct Case {
        int32_t spread;
        uint8_t contiguous, shape;
    } cases[] = {{2, 0, 1}, {2, 1, 1}, {0, 0, 1}, {-1, 0, 1}, {2, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("spread " + std::to_string(c.spread) + " contiguous " +
                     std::to_string(c.contiguous) + " shape " + std::to_string(c.shape));
        const PageGeometry page = FixturePage(c.spread, c.contiguous, c.shape);
        const std::string svg = SvgDocument(page, frame, "DejaVu Sans");
        EXPECT_NE(svg.find("width=\"14mm\" height=\"14mm\" viewBox=\"0 0 140 140\""),
                  std::string::npos);
        EXPECT_EQ(std::count(svg.begin(), svg.end(), '<'), 5) << svg;  // xml, svg, rect, path, /svg
        const std::vector<AreaRect> rects = SvgPathRects(svg);
        // Whether a dot is dark by the dots whose centres the path covers, and by the dots it
        // touches: both are the cells' dots.
        std::vector<uint8_t> centres(140 * 140, 0), touched(140 * 140, 0);
        for (const AreaRect& r : rects) {
            for (int y = 0; y < 140; ++y) {
                for (int x = 0; x < 140; ++x) {
                    centres[y * 140 + x] |=
                        r.L < x + 0.5 && x + 0.5 < r.R && r.T < y + 0.5 && y + 0.5 < r.B;
                    touched[y * 140 + x] |= r.L < x + 1 && r.R > x && r.T < y + 1 && r.B > y;
                }
            }
        }
        const std::vector<uint8_t> expected = test::GeometryDots(page, 140, 140).Dark;
        EXPECT_EQ(centres, expected);
        EXPECT_EQ(touched, expected);
    }
    ASSERT_TRUE(WriteSvg(Path("f.svg"), FixturePage(0, 0, 1), {140, 140, 96, 96, false}));
    const std::vector<uint8_t> bytes = ReadAll(Path("f.svg"));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("width=\"140\" height=\"140\""), std::string::npos);
}

// The physical size is written with the digits it takes to give back the same dots.
TEST_F(ImageFiles, SvgSizeReadsBackAsTheSameDots) {
    const struct {
        double w, h, dpi;
    } pages[] = {{4961, 7016, 600},
                 {2480, 3508, 300},
                 {9921, 14031, 1200},
                 {599, 301, 600},
                 {1275, 1650, 150}};
    for (const auto& p : pages) {
        const std::string svg = SvgDocument(PageGeometry{}, {p.w, p.h, p.dpi, p.dpi, true}, "");
        std::smatch m;
        ASSERT_TRUE(
            std::regex_search(svg, m, std::regex("width=\"([0-9.]+)mm\" height=\"([0-9.]+)mm\"")));
        EXPECT_EQ(std::stod(m[1]) * p.dpi / 25.4, p.w) << m[1];
        EXPECT_EQ(std::stod(m[2]) * p.dpi / 25.4, p.h) << m[2];
    }
}

// The symbol page of the vector writers is the enlarged bitmap's picture, quiet zone included.
TEST_F(ImageFiles, SymbolPixelPageMatchesTheEnlargedBitmap) {
    const EncParameter r = test::WorkedExample();
    PictureOptions svg;
    svg.format = SymbolFormat::Svg;
    svg.cellWidth = 3;
    svg.cellHeight = 2;
    VectorPage built;
    ASSERT_TRUE(BuildVectorPage(svg, r, built));
    const PageGeometry& page = built.geometry;
    const PageFrame& frame = built.frame;
    EXPECT_EQ(frame.WidthDots, 23 * 3);
    EXPECT_EQ(frame.HeightDots, 20 * 2);
    EXPECT_FALSE(frame.Physical);
    const auto canvas = test::Rasterize(MakeDrawList(page).Boxes, 69, 40);
    const auto expected = Expected(r, 3, 2);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 69; ++x) {
            ASSERT_EQ(canvas[size_t(y) * 69 + x] != 0, expected[size_t(y)][size_t(x)])
                << x << "," << y;
        }
    }
    ASSERT_TRUE(WriteSymbolPicture(svg, r, Path("s.svg")));
    const std::vector<uint8_t> bytes = ReadAll(Path("s.svg"));
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("width=\"69\" height=\"40\""),
              std::string::npos);
}

bool HavePdftoppm() {
    return std::system("pdftoppm -v >/dev/null 2>&1") == 0;
}

// Renders page 1 of a PDF with pdftoppm (antialiased: a pixel counts as black when more than
// half of it is covered).
std::vector<std::vector<bool>> RenderPdf(const std::string& pdf, int dpi) {
    const std::string out = pdf + ".r";
    const std::string cmd =
        "pdftoppm -gray -r " + std::to_string(dpi) + " -singlefile " + pdf + " " + out;
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(out + ".pgm", std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    std::vector<std::vector<bool>> rows(size_t(h), std::vector<bool>(size_t(w), false));
    for (auto& row : rows) {
        for (size_t x = 0; x < row.size(); ++x) {
            row[x] = in.get() < 128;
        }
    }
    return rows;
}

TEST_F(ImageFiles, PdfPageMeasuresTheSymbolAtItsPhysicalSize) {
    if (!CairoAvailable() || !HavePdftoppm()) {
        GTEST_SKIP() << "cairo or pdftoppm missing";
    }
    // 0.5 mm cells at 2540 dots per inch (100 dots per millimetre): the 21 x 18 worked example
    // measures 10.5 x 9 mm; margins of 2 mm.
    const EncParameter r = test::WorkedExample();
    CodePrintParameter c;
    c.SymbolWidth = 21 * 50;
    c.SymbolHeight = 18 * 50;
    c.MarginLeft = c.MarginTop = 200;
    const PageGeometry page = PrinterPageGeometry(r, c, {}, nullptr);
    const PageFrame frame{21 * 50 + 400, 18 * 50 + 400, 2540, 2540, true};
    ASSERT_TRUE(WritePdf(Path("s.pdf"), page, frame));
    // At 508 dpi a cell is 10 pixels and the margin 40.
    const auto px = RenderPdf(Path("s.pdf"), 508);
    ASSERT_NEAR(double(px.size()), 18 * 10 + 80, 1);  // the page, rounded up to whole pixels
    ASSERT_NEAR(double(px[0].size()), 21 * 10 + 80, 1);
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    for (size_t y = 0; y < px.size(); ++y) {
        for (size_t x = 0; x < px[y].size(); ++x) {
            if (px[y][x]) {
                left = std::min(left, int(x));
                right = std::max(right, int(x));
                top = std::min(top, int(y));
                bottom = std::max(bottom, int(y));
            }
        }
    }
    // The grid path stretches over one dot more than the symbol: 0.01 mm, under a pixel here.
    EXPECT_EQ(left, 40);
    EXPECT_EQ(top, 40);
    EXPECT_NEAR(right - left + 1, 210, 1);
    EXPECT_NEAR(bottom - top + 1, 180, 1);
    // Cell by cell, every cell checked at its centre.
    for (int i = 0; i < 18; ++i) {
        for (int j = 0; j < 21; ++j) {
            const bool dark = r.Matrix[size_t(17 - i) * 21 + j] != 0;
            ASSERT_EQ(px[size_t(40 + i * 10 + 5)][size_t(40 + j * 10 + 5)], dark) << j << "," << i;
        }
    }
}

TEST_F(ImageFiles, PdfRoundCellsAreSeparateEllipses) {
    if (!CairoAvailable() || !HavePdftoppm()) {
        GTEST_SKIP() << "cairo or pdftoppm missing";
    }
    // Dark cells at the two ends of the top row and one at the bottom left, 10 dots a cell.
    CodePrintParameter c;
    c.SymbolWidth = c.SymbolHeight = 120;
    c.MarginLeft = c.MarginTop = 10;
    c.Shape = 0;
    const PageGeometry page = PrinterPageGeometry(
        test::Picture(3, 3, {"#..........#", "", "", "", "", "", "", "", "", "", "", "#"}), c, {},
        nullptr);
    ASSERT_TRUE(WritePdf(Path("r.pdf"), page, {140, 140, 254, 254, true}));
    const auto px = RenderPdf(Path("r.pdf"), 254);
    int black = 0;
    for (const auto& row : px) {
        black += int(std::count(row.begin(), row.end(), true));
    }
    // Three discs of diameter 10: about 3 * 78 pixels, and nothing between them.
    EXPECT_NEAR(black, 3 * 78, 30);
    EXPECT_TRUE(px[15][15] && px[15][125] && px[125][15]);
    EXPECT_FALSE(px[10][10] || px[15][70] || px[70][70] || px[70][15]);
}

TEST_F(ImageFiles, PdfTextUsesARealFontAndIsClipped) {
    if (!CairoAvailable() || !HavePdftoppm()) {
        GTEST_SKIP() << "cairo or pdftoppm missing";
    }
    EncParameter r = Record(3, 3, {});
    const std::string text = "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM\r\nMM";
    r.Data.assign(text.begin(), text.end());
    r.Data.push_back(0);
    const CairoTextMeasurer m("DejaVu Sans", 12, 254, 254);
    ASSERT_TRUE(m.Valid());
    EXPECT_GT(m.TextWidth("MM", 12), m.TextWidth("M", 12) * 1.9);
    CodePrintParameter c;
    c.SymbolWidth = c.SymbolHeight = 120;
    const TextPrintParameter t{1, 200, 100, 300, 300};  // 30 mm wide: the first line is cut
    const PageGeometry page = PrinterPageGeometry(r, c, t, &m);
    ASSERT_EQ(page.Text.Runs.size(), 2u);
    ASSERT_TRUE(WritePdf(Path("t.pdf"), page, {600, 600, 254, 254, true}));
    const auto px = RenderPdf(Path("t.pdf"), 254);
    int inside = 0, outside = 0;
    for (size_t y = 0; y < px.size(); ++y) {
        for (size_t x = 0; x < px[y].size(); ++x) {
            if (px[y][x]) {
                // The rasteriser may take the pixel on the clip edge.
                const bool in = x >= 100 && x <= 400 && y >= 200 && y <= 500;
                (in ? inside : outside)++;
            }
        }
    }
    EXPECT_GT(inside, 500);
    EXPECT_EQ(outside, 0);
    // Ink reaches the right edge of the rectangle on the first line (the text is cut there).
    bool atEdge = false;
    for (size_t y = 200; y < 240; ++y) {
        atEdge = atEdge || px[y][398] || px[y][399];
    }
    EXPECT_TRUE(atEdge);
}

}  // namespace
}  // namespace tavi
