// The one picture writer: every format into a file and into memory, the plain PBM form, and
// the page records in dots from millimetres.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "render/core/PbmFile.h"
#include "render/core/PdfFile.h"
#include "render/core/PrintMeasures.h"
#include "render/core/SymbolPicture.h"
#include "tests/render/RenderSupport.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;

struct TempFolder {
    TempFolder() {
        path = fs::temp_directory_path() / ("tavi-picture-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a writer puts into a memory stream.
std::string InMemory(const PictureOptions& o, const EncParameter& record, WriteStatus& status) {
    char* data = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    status = WriteSymbolPicture(o, record, f);
    std::fclose(f);
    std::string bytes(data, size);
    std::free(data);
    return bytes;
}

// PDF files carry the time they were made; the rest must match byte for byte.
std::string WithoutDates(const std::string& pdf) {
    std::istringstream in(pdf);
    std::string line, out;
    while (std::getline(in, line)) {
        if (line.find("CreationDate") == std::string::npos &&
            line.find("ModDate") == std::string::npos) {
            out += line + '\n';
        }
    }
    return out;
}

TEST(SymbolPicture, EveryFormatWritesTheSameBytesIntoMemoryAsIntoAFile) {
    const EncParameter record = test::WorkedExample();
    TempFolder dir;
    struct Case {
        SymbolFormat format;
        const char* name;
        const char* start;
        bool physical;
    };
    const Case cases[] = {
        {SymbolFormat::Txt, "s.txt", "", false},
        {SymbolFormat::Pbm, "s.pbm", "P1\n", false},
        {SymbolFormat::Bmp, "s.bmp", "BM", false},
        {SymbolFormat::Png, "s.png", "\x89PNG", false},
        {SymbolFormat::Svg, "s.svg", "<?xml", false},
        {SymbolFormat::Svg, "p.svg", "<?xml", true},
        {SymbolFormat::Pdf, "p.pdf", "%PDF", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.format == SymbolFormat::Pdf && !CairoAvailable()) {
            ADD_FAILURE() << "cairo is missing (tools/deps.sh)";
            continue;
        }
        PictureOptions o;
        o.format = c.format;
        o.cellWidth = 3;
        o.cellHeight = 2;
        if (c.physical) {
            o.cellMmWidth = o.cellMmHeight = 0.5;
            o.dpi = 600;
            o.inkSpread = 80;
            o.contiguous = true;
        }
        ASSERT_TRUE(WriteSymbolPicture(o, record, (dir.path / c.name).string()));
        WriteStatus status;
        const std::string memory = InMemory(o, record, status);
        ASSERT_TRUE(status) << status.message;
        const std::string file = ReadAll(dir.path / c.name);
        EXPECT_EQ(memory.rfind(c.start, 0), 0u);
        if (c.format == SymbolFormat::Pdf) {
            EXPECT_EQ(WithoutDates(memory), WithoutDates(file));
        } else {
            EXPECT_EQ(memory, file);
        }
    }
}

TEST(SymbolPicture, AStreamThatRefusesWritesIsReportedWithItsReason) {
    TempFolder dir;
    const fs::path path = dir.path / "read-only";
    { std::ofstream(path) << "x"; }
    std::FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    PictureOptions o;
    o.format = SymbolFormat::Png;
    const WriteStatus s = WriteSymbolPicture(o, test::WorkedExample(), f);
    std::fclose(f);
    EXPECT_FALSE(s);
    EXPECT_EQ(s.error, EBADF);
    EXPECT_EQ(s.message.rfind("Cannot write: ", 0), 0u) << s.message;
    EXPECT_EQ(ReadAll(path), "x");
}

TEST(SymbolPicture, PlainPbmKeepsLinesShortAndStartsEveryPixelRowOnANewLine) {
    // 23 cells of 4 pixels: rows of 92 characters, a line of 70 and one of 22 each.
    const EncParameter record = test::WorkedExample();
    PictureOptions o;
    o.format = SymbolFormat::Pbm;
    WriteStatus status;
    const std::string pbm = InMemory(o, record, status);
    ASSERT_TRUE(status);
    std::istringstream in(pbm);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "P1");
    std::getline(in, line);
    EXPECT_EQ(line, "92 80");
    std::vector<std::string> lines;
    while (std::getline(in, line)) {
        EXPECT_EQ(line.size(), lines.size() % 2 == 0 ? 70u : 22u) << lines.size();
        EXPECT_EQ(line.find_first_not_of("01"), std::string::npos);
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 2u * 80);
    // Four pixel rows of quiet zone, then the symbol's top row: four light pixels and the
    // first cell, as the text form shows it, four times across.
    EXPECT_EQ(lines[7], std::string(22, '0'));
    const char first = MatrixText(record)[0];
    EXPECT_EQ(lines[8].substr(0, 8), "0000" + std::string(4, first));
}

TEST(PrintRecords, MillimetresBecomeWholeDotsOnEachAxis) {
    PrintMeasures m;
    m.cellWidth = 0.5;
    m.cellHeight = 0.25;
    m.symbolWidth = 0.5 * 21;
    m.symbolHeight = 0.25 * 18;
    m.marginTopMm = 10;
    m.marginLeftMm = 5;
    m.inkSpread = 80;
    m.printText = true;
    m.textTopMm = 1;
    m.textLeftMm = 2;
    m.textWidthMm = 3;
    m.textHeightMm = 4;
    // 600 dots per inch across, 300 down.
    const PrintRecords r = MakePrintRecords(m, 600 / 25.4, 300 / 25.4);
    EXPECT_EQ(r.code.SymbolWidth, 248);  // 10.5 mm = 248.03 dots
    EXPECT_EQ(r.code.SymbolHeight, 53);  // 4.5 mm = 53.15 dots
    EXPECT_EQ(r.code.SpreadX, 1);        // 10 % of 11.81 dots
    EXPECT_EQ(r.code.SpreadY, 0);        // 10 % of 2.95 dots
    EXPECT_EQ(r.code.MarginTop, 118);
    EXPECT_EQ(r.code.MarginLeft, 118);
    EXPECT_EQ(r.code.Shape, kShapeRectangle);
    EXPECT_EQ(r.text, (TextPrintParameter{1, 12, 47, 71, 47}));
}

TEST(PrintRecords, SpreadGrowsCellsAboveOneHundredPercentAndDotsAreHeldWithinTheLimit) {
    PrintMeasures m;
    m.cellSizeByDots = true;
    m.cellWidth = m.cellHeight = 10;
    m.symbolWidth = m.symbolHeight = 90;
    m.inkSpread = 150;  // a quarter of a cell more on each side
    m.round = true;
    m.marginTopMm = 1e9;  // far beyond any page
    m.marginLeftMm = -1e9;
    const PrintRecords r = MakePrintRecords(m, 600 / 25.4, 600 / 25.4);
    EXPECT_EQ(r.code.SymbolWidth, 90);
    EXPECT_EQ(r.code.SpreadX, -3);  // -2.5 rounds away from zero
    EXPECT_EQ(r.code.Shape, 0);
    EXPECT_EQ(r.code.MarginTop, kMaxPageDots);
    EXPECT_EQ(r.code.MarginLeft, -kMaxPageDots);
    EXPECT_EQ(r.text.PrintFlag, 0);
    // A larger limit keeps what the page asks for.
    m.marginTopMm = 3000;
    EXPECT_EQ(MakePrintRecords(m, 100000 / 25.4, 100000 / 25.4, 1 << 30).code.MarginTop, 11811024);
}

}  // namespace
}  // namespace tavi
