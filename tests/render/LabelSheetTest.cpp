// Sheets of labels: the grid on the page, each label's symbol dot for dot as its own PDF page
// draws it, and the sheets that cannot be printed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "encoder/Sizing.h"
#include "render/core/LabelSheet.h"
#include "render/core/PdfFile.h"
#include "render/core/PdfRead.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;

// EncodeSized returns a negative status on failure; the expectation then fails but the record is
// returned all the same.
EncParameter Encoded(const std::string& text) {
    EncParameter r;
    const int32_t s = EncodeSized(0, 0, 30, reinterpret_cast<const uint8_t*>(text.data()),
                                  int32_t(text.size()), OptParameter{}, CipherSetting{}, r);
    EXPECT_GE(s, 0) << text;
    return r;
}

// Writes into memory through a stream.
template <typename Write>
std::vector<uint8_t> InMemory(Write&& write, WriteStatus& status) {
    // open_memstream fills data and size only as the stream is flushed or closed, so the bytes are
    // copied after fclose and the buffer, allocated by the stream, is released with free.
    char* data = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    status = write(f);
    std::fclose(f);
    std::vector<uint8_t> bytes(data, data + size);
    std::free(data);
    return bytes;
}

std::vector<GreyPicture> Pages(const std::vector<uint8_t>& pdf, double dpi) {
    std::vector<GreyPicture> pages;
    // Every page comes back through the callback with an error string that must be empty; each
    // picture is moved out so the pages outlive the rasterisation.
    const Result r = RasterizePdf(pdf, dpi, [&](int32_t, GreyPicture& p, const std::string& e) {
        EXPECT_EQ(e, "");
        pages.push_back(std::move(p));
    });
    EXPECT_TRUE(r) << r.message;
    return pages;
}

// The dark dots of a part of a picture: their box, and the picture cut to it.
struct Ink {
    // The box starts inverted so that the first dark pixel sets all four sides; with no dark pixel
    // it stays inverted, the second pass adds nothing and dots stays empty.
    Box box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    std::vector<uint8_t> dots;
    size_t count = 0;
};

// A pixel is dark below a grey of 128. The box is half-open: R and B lie one past the last dark
// pixel. The second pass copies the box row by row, so two Ink values compare equal when their
// shapes match, wherever they sit on their pages.
Ink InkOf(const GreyPicture& p, const Box& part) {
    Ink ink;
    for (int32_t y = part.T; y < part.B; ++y) {
        for (int32_t x = part.L; x < part.R; ++x) {
            if (p.Pixel(x, y) < 128) {
                ink.box = {std::min(ink.box.L, x), std::min(ink.box.T, y),
                           std::max(ink.box.R, x + 1), std::max(ink.box.B, y + 1)};
                ++ink.count;
            }
        }
    }
    for (int32_t y = ink.box.T; y < ink.box.B; ++y) {
        for (int32_t x = ink.box.L; x < ink.box.R; ++x) {
            ink.dots.push_back(p.Pixel(x, y) < 128);
        }
    }
    return ink;
}

// Each label on the sheet must hold, dot for dot, the ink of the same symbol written as a page of
// its own, centred in its place to within one dot, with no ink anywhere else on the sheet.
TEST(LabelSheet, EveryLabelIsItsSymbolsOwnPageDotForDotCentredInItsPlace) {
    if (!CairoAvailable()) {
        // A missing cairo fails this test instead of skipping it.
        GTEST_FAIL() << "cairo is missing (tools/deps.sh)";
    }
    // Symbols of three sizes, seven labels on pages of 3 x 2: two pages, the second part full.
    std::vector<EncParameter> records;
    for (const char* text :
         {"L-1", "L-2 a longer line of text", "L-3", "L-4", "L-5",
          "L-6 with a line long enough for a larger symbol than the rest", "L-7"}) {
        records.push_back(Encoded(text));
    }
    // The pointers stay valid because records is not changed after this.
    std::vector<const EncParameter*> symbols;
    for (const EncParameter& r : records) {
        symbols.push_back(&r);
    }
    struct Case {
        const char* name;
        int32_t inkSpread;
        bool round;
        bool contiguous;
    };
    // Two cases: ink spread 80 with square joined cells, and 120 with round separate cells.
    for (const Case& c : {Case{"square, shrunk and joined", 80, false, true},
                          Case{"round, grown", 120, true, false}}) {
        SCOPED_TRACE(c.name);
        PictureOptions o;
        o.format = SymbolFormat::Pdf;
        o.cellDots = 3;
        o.dpi = 300;
        o.inkSpread = c.inkSpread;
        o.round = c.round;
        o.contiguous = c.contiguous;
        SheetLayout layout;
        layout.page = {100, 60};
        layout.pitchXMm = 30;
        layout.pitchYMm = 25;
        layout.marginTopMm = 5;
        layout.marginLeftMm = 4;

        SheetPlan plan;
        ASSERT_TRUE(PlanLabelSheet(o, layout, symbols, plan));
        EXPECT_EQ(plan.columns, 3);
        EXPECT_EQ(plan.rows, 2);
        EXPECT_EQ(plan.pages, 2);
        // labelX and labelY hold the grid's edges, rows and columns plus one. The left margin of 4
        // mm at 300 dpi is 47.24 dots, giving 47; the bottom edge of row 2 is 5 + 2 * 25 = 55 mm,
        // 649.6 dots, giving 650.
        EXPECT_EQ(plan.labelX.front(), 47);  // 4 mm at 300 dpi
        EXPECT_EQ(plan.labelY.back(), 650);  // 55 mm

        WriteStatus status;
        const std::vector<uint8_t> sheet =
            InMemory([&](std::FILE* f) { return WriteLabelSheet(o, layout, symbols, f); }, status);
        ASSERT_TRUE(status) << status.message;
        const std::vector<GreyPicture> pages = Pages(sheet, 300);
        ASSERT_EQ(pages.size(), 2u);
        // 100 mm is 1181.1 dots and 60 mm is 708.7 dots, taken to the nearest whole dot.
        EXPECT_EQ(pages[0].Width, 1181);  // 100 x 60 mm in whole dots
        EXPECT_EQ(pages[0].Height, 709);

        size_t inkOnLabels[2] = {0, 0};
        for (size_t i = 0; i < symbols.size(); ++i) {
            SCOPED_TRACE("label " + std::to_string(i + 1));
            const std::vector<uint8_t> own = InMemory(
                [&](std::FILE* f) { return WriteSymbolPicture(o, *symbols[i], f); }, status);
            ASSERT_TRUE(status) << status.message;
            const std::vector<GreyPicture> ownPage = Pages(own, 300);
            ASSERT_EQ(ownPage.size(), 1u);
            const GreyPicture& single = ownPage[0];
            const Ink expected = InkOf(single, {0, 0, single.Width, single.Height});

            // Labels fill each page of six row by row: label 7 (i = 6) is page 1, column 0, row 0.
            const size_t page = i / 6, col = i % 3, row = i % 6 / 3;
            const Box label{plan.labelX[col], plan.labelY[row], plan.labelX[col + 1],
                            plan.labelY[row + 1]};
            const Ink found = InkOf(pages[page], label);
            // Comparing the sizes first makes a mismatch report its dimensions before the dot
            // comparison does.
            ASSERT_EQ(found.box.R - found.box.L, expected.box.R - expected.box.L);
            ASSERT_EQ(found.box.B - found.box.T, expected.box.B - expected.box.T);
            EXPECT_EQ(found.dots, expected.dots);
            // The gaps on the left and right, and on the top and bottom, differ by at most one
            // dot: the symbol is centred in its label.
            EXPECT_LE(std::abs((found.box.L - label.L) - (label.R - found.box.R)), 1);
            EXPECT_LE(std::abs((found.box.T - label.T) - (label.B - found.box.B)), 1);
            inkOnLabels[page] += found.count;
        }
        // Nothing else is drawn: not between the labels, not in the empty places.
        for (size_t p = 0; p < 2; ++p) {
            // All ink on a page equals the ink found inside its labels, so nothing is drawn
            // between or outside them.
            EXPECT_EQ(InkOf(pages[p], {0, 0, pages[p].Width, pages[p].Height}).count,
                      inkOnLabels[p]);
        }
    }
}

TEST(LabelSheet, TheGridFillsThePageOrWhatIsAskedCentredWithoutMargins) {
    const EncParameter small = Encoded("L-1");
    const std::vector<const EncParameter*> symbols(25, &small);
    PictureOptions o;
    o.format = SymbolFormat::Pdf;
    // Cells of 0.4 mm make dots of 0.01 mm, so the 70 mm pitch is 7000 dots in every case.
    o.cellMmWidth = o.cellMmHeight = 0.4;  // dots of 0.01 mm
    struct Case {
        const char* name;
        SheetLayout layout;
        int32_t columns, rows, pages;
        int32_t left, top;  // the first label's corner in dots
    };
    SheetLayout a4;  // 3 x 8 labels of 70 x 37 mm fill A4 but for 1 mm of its height
    a4.pitchXMm = 70;
    a4.pitchYMm = 37;
    SheetLayout asked = a4;
    asked.columns = 2;
    asked.rows = 3;
    SheetLayout margins = a4;
    margins.marginTopMm = 15;
    margins.marginLeftMm = 0;
    SheetLayout letter = a4;
    letter.page = {215.9, 279.4};
    // A4 centres 8 rows of 37 mm in 297 mm: 0.5 mm, 50 dots, at the top. Asked 2 x 3 leaves 70 and
    // 186 mm, centred as 3500 and 9300 dots, and 25 labels need 5 pages of 6. Given margins place
    // the grid at them: 15 mm top leaves room for 7 rows. Letter leaves 5.9 and 20.4 mm, giving
    // 295 and 1020.
    for (const Case& c :
         {Case{"A4", a4, 3, 8, 2, 0, 50}, Case{"asked", asked, 2, 3, 5, 3500, 9300},
          Case{"margins", margins, 3, 7, 2, 0, 1500}, Case{"Letter", letter, 3, 7, 2, 295, 1020}}) {
        SCOPED_TRACE(c.name);
        SheetPlan plan;
        const Result r = PlanLabelSheet(o, c.layout, symbols, plan);
        ASSERT_TRUE(r) << r.message;
        EXPECT_EQ(plan.columns, c.columns);
        EXPECT_EQ(plan.rows, c.rows);
        EXPECT_EQ(plan.pages, c.pages);
        EXPECT_EQ(plan.labelX.front(), c.left);
        EXPECT_EQ(plan.labelY.front(), c.top);
        EXPECT_EQ(plan.labelX[1] - plan.labelX[0], 7000);
    }
}

// Each refusal must return its message, leave the existing file holding "old" and leave no other
// file in the folder.
TEST(LabelSheet, SheetsThatCannotBePrintedAreRefusedAndNothingIsWritten) {
    if (!CairoAvailable()) {
        GTEST_FAIL() << "cairo is missing (tools/deps.sh)";
    }
    const EncParameter small = Encoded("L-1");
    // A thousand characters give a symbol of 55.51 mm a side, taller than the 37 mm pitch.
    const EncParameter large = Encoded(std::string(1000, 'x'));
    PictureOptions o;
    o.format = SymbolFormat::Pdf;
    o.cellMmWidth = o.cellMmHeight = 0.5;
    SheetLayout labels;
    labels.pitchXMm = 70;
    labels.pitchYMm = 37;
    struct Case {
        const char* name;
        std::vector<const EncParameter*> symbols;
        SheetLayout layout;
        std::string message;
    };
    // with copies the base layout and changes one thing, so each case differs from labels in only
    // what it tests.
    auto with = [&](auto change) {
        SheetLayout l = labels;
        change(l);
        return l;
    };
    const Case cases[] = {
        {"no symbols", {}, labels, "no symbols for the sheet"},
        {"a symbol larger than its label",
         {&small, &large},
         labels,
         "symbol 2 measures 55.51 x 55.51 mm, more than the label pitch of 70 x 37 mm"},
        {"a label wider than the page",
         {&small},
         with([](SheetLayout& l) { l.pitchXMm = 211; }),
         "no label of 211 x 37 mm fits on the page of 210 x 297 mm"},
        {"margins that leave no room",
         {&small},
         with([](SheetLayout& l) {
             l.marginTopMm = 270;
             l.marginLeftMm = 0;
         }),
         "no label of 70 x 37 mm fits on the page of 210 x 297 mm from the margins of 270 mm "
         "(top) and 0 mm (left)"},
        {"more columns than fit",
         {&small},
         with([](SheetLayout& l) { l.columns = 4; }),
         "4 columns of 70 mm do not fit on a page of 210 mm"},
        {"no pitch",
         {&small},
         with([](SheetLayout& l) { l.pitchYMm = 0; }),
         "the label pitch of 70 x 0 mm is not a size"},
        {"a page PDF readers do not take",
         {&small},
         with([](SheetLayout& l) {
             // 6000 mm is beyond 14400 PDF units of 1/72 inch, which is 200 inches or 5080 mm.
             l.page = {6000, 297};
         }),
         "the page would measure 6000 x 297 mm (the page size); PDF readers take at most 5080 mm "
         "(14400 units) a side"},
    };
    // The process id keeps concurrent runs from sharing a folder.
    const fs::path dir = fs::temp_directory_path() / ("tavi-sheet-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path path = dir / "sheet.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(path) << "old"; }
        const WriteStatus s = WriteLabelSheet(o, c.layout, c.symbols, path.string());
        EXPECT_FALSE(s);
        EXPECT_EQ(s.message, c.message);
        std::ifstream in(path);
        std::stringstream kept;
        kept << in.rdbuf();
        EXPECT_TRUE(kept.str() == "old") << "the file was replaced";
        // The folder holds one entry, the seeded file: a failed write leaves no temporary behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
    // Written, the file holds the sheet as the stream does.
    const std::vector<const EncParameter*> two{&small, &small};
    // A sheet that can be printed is written to the path, replacing the seeded file.
    ASSERT_TRUE(WriteLabelSheet(o, labels, two, path.string()));
    WriteStatus status;
    const std::vector<uint8_t> memory =
        InMemory([&](std::FILE* f) { return WriteLabelSheet(o, labels, two, f); }, status);
    ASSERT_TRUE(status);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    // Two labels take one page of the 3 x 8 grid, and the file has the same length as the sheet
    // written to the stream.
    EXPECT_EQ(Pages(file, 100).size(), 1u);
    EXPECT_EQ(file.size(), memory.size());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tavi
