// tavi-encode's image formats, physical pages and batch mode, run as a user runs them.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>

#include "RunTool.h"
#include "cli/Encode.h"
#include "cli/Images.h"
#include "cli/Options.h"
#include "tests/render/Rasterise.h"

namespace tavi::test {
namespace {

using Dots = DotPage;

// The symbol of "--x 18 --y 15 --text AB" as text, top row first.
std::vector<std::string> MatrixRows(const ScratchDir& dir) {
    const auto r = RunEncoder(dir, {"--x", "18", "--y", "15", "--text", "AB"});
    std::vector<std::string> rows;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        rows.push_back(line);
    return rows;
}

struct Gray {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    bool Black(int x, int y) const { return px[size_t(y) * w + x] < 128; }
};

Gray ReadPng(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Gray g;
    if (!png_image_begin_read_from_file(&image, path.string().c_str()))
        return g;
    image.format = PNG_FORMAT_GRAY;
    g.px.resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, g.px.data(), 0, nullptr);
    g.w = int(image.width);
    g.h = int(image.height);
    return g;
}

// pdftoppm's greyscale page at dpi (antialiased; black is more than half covered).
Gray RenderPdf(const ScratchDir& dir, const std::string& pdf, int dpi) {
    const std::string cmd = "pdftoppm -gray -r " + std::to_string(dpi) + " -singlefile " +
                            Quote((dir / pdf).string()) + " " + Quote((dir / "page").string());
    Gray g;
    if (std::system(cmd.c_str()) != 0)
        return g;
    std::istringstream in(ReadFile(dir / "page.pgm"));
    std::string magic;
    int max = 0;
    in >> magic >> g.w >> g.h >> max;
    in.get();
    g.px.resize(size_t(g.w) * g.h);
    in.read(reinterpret_cast<char*>(g.px.data()), std::streamsize(g.px.size()));
    return g;
}

bool HaveTool(const std::string& tool) {
    return std::system((tool + " -v >/dev/null 2>&1").c_str()) == 0;
}

TEST(CliImages, PngAndBmpShowTheMatrixWithItsQuietZone) {
    ScratchDir dir;
    const auto rows = MatrixRows(dir);
    ASSERT_EQ(rows.size(), 18u);
    auto r = RunEncoder(dir, {"--x", "18", "--y", "15", "--text", "AB", "-o", "a.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Gray png = ReadPng(dir / "a.png");
    ASSERT_EQ(png.w, 23 * 4);  // four pixels a cell by default
    ASSERT_EQ(png.h, 20 * 4);
    for (int y = 0; y < png.h; ++y) {
        for (int x = 0; x < png.w; ++x) {
            const int row = y / 4 - 1, col = x / 4 - 1;
            const bool dark = row >= 0 && row < 18 && col >= 0 && col < 21 && rows[row][col] == '1';
            ASSERT_EQ(png.Black(x, y), dark) << x << "," << y;
        }
    }

    r = RunEncoder(dir, {"--x", "18", "--y", "15", "--text", "AB", "-o", "a.BMP", "--cell", "3x5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string bmp = ReadFile(dir / "a.BMP");
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    const auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bmp[at])) | uint32_t(uint8_t(bmp[at + 1])) << 8 |
               uint32_t(uint8_t(bmp[at + 2])) << 16 | uint32_t(uint8_t(bmp[at + 3])) << 24;
    };
    EXPECT_EQ(u32(18), 23u * 3);
    EXPECT_EQ(u32(22), 20u * 5);
    EXPECT_EQ(bmp.size(), 1078u + 72 * 100);  // rows of 69 bytes padded to 72

    // --format wins over the extension.
    r = RunEncoder(dir, {"--text", "AB", "--format", "png", "-o", "out.dat"});
    EXPECT_EQ(ReadFile(dir / "out.dat").substr(1, 3), "PNG");
}

TEST(CliImages, PdfSymbolMeasuresItsCellSize) {
    if (!HaveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm missing";
    ScratchDir dir;
    const auto rows = MatrixRows(dir);
    const auto r = RunEncoder(dir, {"--x", "18", "--y", "15", "--text", "AB", "-o", "s.pdf",
                                    "--cell-mm", "0.5", "--margin-mm", "2,3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // At 508 dpi a millimetre is 20 pixels: a cell 10, the margins 40 (top) and 60 (left).
    const Gray page = RenderPdf(dir, "s.pdf", 508);
    ASSERT_NEAR(page.w, 60 + 210 + 60, 1);
    ASSERT_NEAR(page.h, 40 + 180 + 40, 1);
    int left = page.w, right = -1, top = page.h, bottom = -1;
    for (int y = 0; y < page.h; ++y) {
        for (int x = 0; x < page.w; ++x) {
            if (page.Black(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_EQ(left, 60);
    EXPECT_EQ(top, 40);
    EXPECT_EQ(right - left + 1, 210);  // 21 cells of 0.5 mm
    EXPECT_EQ(bottom - top + 1, 180);
    for (int i = 0; i < 18; ++i) {
        for (int j = 0; j < 21; ++j)
            ASSERT_EQ(page.Black(60 + j * 10 + 5, 40 + i * 10 + 5), rows[i][j] == '1');
    }
}

TEST(CliImages, PhysicalOptionsShapeTheCells) {
    if (!HaveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm missing";
    ScratchDir dir;
    // 10 dots of a 254-dpi printer a cell (1 mm), 80 % ink: 1 dot off each side; joined.
    auto r = RunEncoder(dir, {"--x", "18", "--y", "15", "--text", "AB", "-o", "j.pdf",
                              "--cell-dots", "10", "--dpi", "254", "--ink-spread", "80",
                              "--contiguous", "--margin-mm", "0,0", "--page", "30x30mm"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Gray page = RenderPdf(dir, "j.pdf", 254);
    ASSERT_NEAR(page.w, 300, 1);
    // The bottom row of the symbol (matrix row 0) is all dark: one bar from 1 to 209.
    const int y = 17 * 10 + 5;
    EXPECT_FALSE(page.Black(0, y));
    for (int x = 1; x < 209; ++x)
        ASSERT_TRUE(page.Black(x, y)) << x;
    EXPECT_FALSE(page.Black(209, y));
    // Not joined: a gap of two dots between the cells of that row.
    r = RunEncoder(dir, {"--x", "18", "--y", "15", "--text", "AB", "-o", "g.pdf", "--cell-dots",
                         "10", "--dpi", "254", "--ink-spread", "80", "--margin-mm", "0,0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    page = RenderPdf(dir, "g.pdf", 254);
    EXPECT_TRUE(page.Black(1, y) && page.Black(8, y) && page.Black(11, y));
    EXPECT_FALSE(page.Black(9, y) || page.Black(10, y));
}

TEST(CliImages, SvgIsSizedInMillimetresOrPixels) {
    ScratchDir dir;
    auto r =
        RunEncoder(dir, {"--text", "AB", "-o", "a.svg", "--cell-mm", "0.5", "--margin-mm", "1,1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // 15 x 15 cells: 7.5 mm, the printer's extra dot (0.01 mm) and the margins on both sides.
    EXPECT_NE(ReadFile(dir / "a.svg").find("width=\"9.51mm\" height=\"9.51mm\""),
              std::string::npos);
    r = RunEncoder(dir, {"--text", "AB", "-o", "b.svg", "--scale", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(ReadFile(dir / "b.svg").find("width=\"34\" height=\"34\""), std::string::npos);
}

TEST(CliImages, TextBlockIsThePrintedDataUpToItsZeroByte) {
    if (!HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext missing";
    ScratchDir dir;
    WriteFile(dir / "in.bin", std::string("Lot 42 & co\nsecond line\0hidden", 30));
    const auto r = RunEncoder(dir, {"in.bin", "-o", "t.pdf", "--cell-mm", "0.4", "--print-text",
                                    "--font", "DejaVu Sans,9", "--text-mm", "5,20,60,20"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string cmd =
        "pdftotext " + Quote((dir / "t.pdf").string()) + " " + Quote((dir / "t.txt").string());
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string text = ReadFile(dir / "t.txt");
    EXPECT_NE(text.find("Lot 42 & co"), std::string::npos) << text;
    EXPECT_NE(text.find("second line"), std::string::npos) << text;
    EXPECT_EQ(text.find("hidden"), std::string::npos) << text;
}

TEST(CliImages, UsageErrorsAndTooLargeBitmaps) {
    ScratchDir dir;
    WriteFile(dir / "keep.png", "old");
    const std::vector<std::pair<std::vector<std::string>, std::string>> usage = {
        {{"--cell-mm", "0.5", "-o", "keep.png"}, "svg and pdf only"},
        {{"--round", "-o", "keep.png"}, "svg and pdf only"},
        {{"--cell", "0x4", "-o", "keep.png"}, "--cell needs"},
        {{"--cell", "4", "-o", "keep.png"}, "--cell needs"},
        {{"--ink-spread", "201", "-o", "x.pdf"}, "0..200"},
        {{"--cell-dots", "6", "-o", "x.pdf"}, "needs --dpi"},
        {{"--cell-mm", "0.5", "--scale", "3", "-o", "x.pdf"}, "exclude"},
        {{"--page", "B5", "-o", "x.pdf"}, "--page needs"},
        {{"--font", "Serif", "-o", "x.pdf", "--print-text"}, "--font needs"},
        {{"--batch", "-o", "x.png"}, "pattern"},
        {{"--scale", "3"}, "image formats only"},
    };
    for (const auto& [args, message] : usage) {
        auto a = args;
        a.insert(a.end(), {"--text", "AB"});
        const auto r = RunEncoder(dir, a);
        EXPECT_EQ(r.exitCode, 2) << message;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    // 192 x 192 cells at 999 pixels a cell: refused before anything is written.
    for (const std::string out : {"keep.png", "keep.bmp", "keep.pbm"}) {
        const auto r = RunEncoder(
            dir, {"--x", "189", "--y", "189", "--text", "AB", "--scale", "999", "-o", out});
        EXPECT_EQ(r.exitCode, 1) << out;
        EXPECT_NE(r.err.find("Not Enough Memory!!!!"), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadFile(dir / "keep.png"), "old");
    EXPECT_FALSE(std::filesystem::exists(dir / "keep.bmp"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// PDF pages of tavi-encode rasterised at the printer's resolution by Ghostscript (PostScript
// printers, the CUPS raster filters), poppler and cairo without antialiasing: the dark dots
// are exactly those of the page geometry. Pages of whole dots, also for a --page in
// millimetres that is not.
TEST(CliImages, PdfPagesAreExactToThePrinterDot) {
    ScratchDir dir;
    const std::vector<std::vector<std::string>> cases = {
        {"--cell-dots", "6", "--dpi", "600", "--ink-spread", "80"},
        {"--cell-dots", "7", "--dpi", "600", "--ink-spread", "60", "--contiguous", "--margin-mm",
         "3.3,2.1"},
        {"--cell-mm", "0.4", "--dpi", "1200", "--ink-spread", "120", "--page", "41.3x33.9mm",
         "--margin-mm", "2,3"},
        {"--cell-dots", "5", "--dpi", "300", "--round", "--ink-spread", "90"},
        {"--cell-mm", "0.3", "--dpi", "300", "--margin-mm", "1.7,1.1"},
        // 577 dots: 69.24 points, which turn back into a hair more than 577 dots.
        {"--text", "Lot 18844xxxxxxx", "--cell-dots", "5", "--dpi", "600", "--ink-spread", "80",
         "--contiguous"},
    };
    for (const auto& extra : cases) {
        std::vector<std::string> args = {"--text", "Lot 4711 / 2026-12", "-o", "p.pdf"};
        if (extra[0] == "--text")
            args.erase(args.begin(), args.begin() + 2);
        args.insert(args.end(), extra.begin(), extra.end());
        std::string all;
        for (const auto& a : args)
            all += a + " ";
        SCOPED_TRACE(all);
        const auto r = RunEncoder(dir, args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The page the options describe, as tavi-encode builds it.
        cli::Options o;
        const Result parsed = cli::ParseOptions(args, o);
        ASSERT_TRUE(parsed) << parsed.message;
        EncParameter rec;
        ASSERT_GE(cli::EncodeSymbol(o, reinterpret_cast<const uint8_t*>(o.text->data()),
                                    int32_t(o.text->size()), {}, rec),
                  0);
        VectorPage page;
        const WriteStatus built =
            BuildVectorPage(cli::PictureOptionsOf(o, cli::ResolveFormat(o)), rec, page);
        ASSERT_TRUE(built) << built.message;
        ASSERT_EQ(page.frame.WidthDots, std::round(page.frame.WidthDots));
        ASSERT_EQ(page.frame.HeightDots, std::round(page.frame.HeightDots));
        const Dots expected = GeometryDots(page.geometry, int32_t(page.frame.WidthDots),
                                           int32_t(page.frame.HeightDots));
        for (const auto rasteriser :
             {Rasteriser::Ghostscript, Rasteriser::PopplerAliased, Rasteriser::CairoAliased}) {
            if (!HaveRasteriser(rasteriser)) {
                ADD_FAILURE() << RasteriserName(rasteriser) << " is missing (tools/deps.sh)";
                continue;
            }
            const Dots printed =
                RasterisePdf((dir / "p.pdf").string(), int(*o.picture.dpi), rasteriser);
            EXPECT_EQ(CompareDots(printed, expected), "") << RasteriserName(rasteriser);
        }
    }
}

// A --page smaller than the symbol or its text block is written with a warning naming what is
// cut off; a page larger than PDF readers take (14400 units, 5080 mm, a side) is refused
// before anything is written.
TEST(CliImages, PageSizeChecks) {
    ScratchDir dir;
    const std::vector<std::string> base = {"--text", "AB", "--cell-mm", "1", "--print-text"};
    struct Case {
        std::vector<std::string> extra;
        int exitCode;
        std::vector<std::string> messages;  // each must be in the error output
        bool written;
    } cases[] = {
        {{"-o", "a.pdf", "--page", "30x200mm"},
         0,
         {"cuts off the text block at its right edge"},
         true},
        {{"-o", "a.svg", "--page", "15x20mm"},
         0,
         {"cuts off the symbol at its right and bottom edges",
          "cuts off the text block at its right and bottom edges"},
         true},
        {{"-o", "a.pdf", "--page", "A4"}, 0, {}, true},
        {{"-o", "b.pdf", "--margin-mm", "10,5100"}, 2, {"5080 mm (14400 units)"}, false},
        {{"-o", "b.pdf", "--page", "5100x100mm"}, 2, {"PDF readers take at most"}, false},
        {{"-o", "b.svg", "--margin-mm", "10,5100"}, 0, {}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = base;
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        SCOPED_TRACE(c.extra[1] + " " + c.extra[2] + " " + c.extra[3]);
        std::filesystem::remove(dir / c.extra[1]);
        const auto r = RunEncoder(dir, args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        for (const auto& m : c.messages) {
            EXPECT_NE(r.err.find(m), std::string::npos) << r.err;
        }
        if (c.messages.empty()) {
            EXPECT_EQ(r.err.find("tavi-encode:"), std::string::npos) << r.err;
        }
        EXPECT_EQ(std::filesystem::exists(dir / c.extra[1]), c.written);
    }
    // In a batch, each line's page is refused alike.
    WriteFile(dir / "lines.txt", "AB\nCD\n");
    const auto batch = RunEncoder(
        dir, {"--batch", "lines.txt", "--cell-mm", "1", "--page", "5100x100mm", "-o", "l-#.pdf"});
    EXPECT_EQ(batch.exitCode, 1);
    EXPECT_NE(batch.err.find("line 2: the page would measure 5100 x 100 mm"), std::string::npos)
        << batch.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "l-1.pdf"));
}

TEST(CliImages, BatchWritesOneFilePerLineAndReportsFailures) {
    ScratchDir dir;
    // Line 3 is too long for 18 x 15 cells; line 4 is empty (a symbol without data); CR LF and
    // the final line break are line ends.
    WriteFile(dir / "lines.txt", "AB\r\nCD\n" + std::string(100, 'x') + "\n\nEF\n");
    const auto r = RunEncoder(dir, {"--batch", "--x", "18", "--y", "15", "-o", "out/l-##.png",
                                    "lines.txt", "--jobs", "2"});
    // No folder yet: the first line that cannot be written stops the run.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("the run stopped"), std::string::npos) << r.err;

    std::filesystem::create_directory(dir / "out");
    const auto b =
        RunEncoder(dir, {"--batch", "--x", "18", "--y", "15", "-o", "out/l-##.png", "lines.txt"});
    EXPECT_EQ(b.exitCode, 1);
    EXPECT_NE(b.err.find("line 3: Too much data (-41)"), std::string::npos) << b.err;
    EXPECT_NE(b.err.find("warning: 1 symbols hold no data codewords (status 1), the first from "
                         "line 4"),
              std::string::npos)
        << b.err;
    EXPECT_NE(b.err.find("1 of 5 lines failed"), std::string::npos) << b.err;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir / "out"))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"l-01.png", "l-02.png", "l-04.png", "l-05.png"}));
    // Each file is the symbol a single run makes of its line.
    const auto one = RunEncoder(dir, {"--x", "18", "--y", "15", "--text", "CD", "-o", "cd.png"});
    ASSERT_EQ(one.exitCode, 0);
    EXPECT_EQ(ReadFile(dir / "out/l-02.png"), ReadFile(dir / "cd.png"));

    // All lines good: exit 0, numbers wider than the pattern are written whole.
    std::string many;
    for (int k = 0; k < 12; ++k)
        many += "item " + std::to_string(k) + "\n";
    WriteFile(dir / "many.txt", many);
    const auto m = RunEncoder(dir, {"--batch", "-o", "m#.svg", "many.txt"});
    EXPECT_EQ(m.exitCode, 0) << m.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "m9.svg"));
    EXPECT_TRUE(std::filesystem::exists(dir / "m12.svg"));
    EXPECT_FALSE(std::filesystem::exists(dir / "m13.svg"));
}

}  // namespace
}  // namespace tavi::test
