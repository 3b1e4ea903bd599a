// PDF pages rasterised at the printer's resolution by Ghostscript, poppler and cairo without
// antialiasing: every dark dot where the page geometry puts one, and no other.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "render/core/PdfFile.h"
#include "tests/render/Rasterise.h"
#include "tests/render/RenderSupport.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;

// Skips when CairoAvailable is false; otherwise each case writes one PDF page and checks the
// output of every installed rasteriser against the dots derived from the same page geometry.
TEST(PrintedDots, PdfPagesAreExactUnderEveryRasterisingRule) {
    if (!CairoAvailable()) {
        GTEST_SKIP() << "cairo missing";
    }
    // The process id keeps runs that share the temporary directory apart.
    const fs::path dir = fs::temp_directory_path() / ("tavi-dots-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const EncParameter symbol = test::WorkedExample();  // 21 x 18 cells
    // A block, a bar, a diagonal and lone cells, for the joins.
    const EncParameter shapes = test::Picture(3, 3,
                                              {"###..#.....#", "###..#....#.", "###..#...#..",
                                               "......#.#...", "#######.....", "..........##"});
    struct Case {
        int dpi;
        const EncParameter* record;
        int32_t pitch;  // dots per cell
        int32_t spread;
        uint8_t contiguous, shape;
        const char* what;
    } cases[] = {
        {300, &symbol, 5, 1, 0, 1, "300 dpi, 80 %: separate shrunk cells"},
        {600, &symbol, 6, 1, 1, 1, "600 dpi, 70 %: joined cells"},
        {600, &symbol, 7, 0, 0, 1, "600 dpi, 100 %: the stretched grid"},
        {1200, &shapes, 12, -2, 0, 1, "1200 dpi, 133 %: grown cells"},
        {1200, &shapes, 10, 2, 1, 1, "1200 dpi, 60 %: joined block, bar and diagonal"},
        {600, &symbol, 9, 1, 0, 0, "600 dpi, 78 %: round cells"},
        {300, &shapes, 8, -1, 0, 0, "300 dpi, 125 %: grown round cells"},
    };
    std::vector<test::Rasteriser> rasterisers;
    for (const auto r : {test::Rasteriser::Ghostscript, test::Rasteriser::PopplerAliased,
                         test::Rasteriser::CairoAliased}) {
        if (test::HaveRasteriser(r)) {
            rasterisers.push_back(r);
        } else {
            // A missing rasteriser fails the test instead of skipping it, but the remaining ones
            // still run.
            ADD_FAILURE() << test::RasteriserName(r) << " is missing (tools/deps.sh installs it)";
        }
    }
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CodePrintParameter code;
        // The symbol is a whole multiple of the pitch, so each cell spans exactly pitch dots; 21 x
        // 18 cells at pitch 5 give 105 x 90 dots.
        code.SymbolWidth = c.pitch * c.record->MatrixWidth();
        code.SymbolHeight = c.pitch * c.record->MatrixHeight();
        // n differs per case, so each case gets its own margins: case 0 has 17 and 23, case 1 has
        // 18 and 25.
        code.MarginLeft = 17 + n;  // odd margins: nothing may depend on even ones
        code.MarginTop = 23 + 2 * n;
        code.SpreadX = code.SpreadY = c.spread;
        code.Contiguous = c.contiguous;
        code.Shape = c.shape;
        const PageGeometry page = PrinterPageGeometry(*c.record, code, {}, nullptr);
        // Both margins, the symbol and one extra dot; for case 0 that is 2 * 17 + 105 + 1 = 140
        // dots wide.
        const int32_t w = code.MarginLeft * 2 + code.SymbolWidth + 1;
        const int32_t h = code.MarginTop * 2 + code.SymbolHeight + 1;
        const std::string pdf = (dir / ("page" + std::to_string(n++) + ".pdf")).string();
        ASSERT_TRUE(
            WritePdf(pdf, page, {double(w), double(h), double(c.dpi), double(c.dpi), true}));
        // Built at w x h, so CompareDots reports a size mismatch if a rasteriser's page comes out
        // larger or smaller.
        const test::DotPage expected = test::GeometryDots(page, w, h);
        for (const auto r : rasterisers) {
            const test::DotPage printed = test::RasterisePdf(pdf, c.dpi, r);
            EXPECT_EQ(test::CompareDots(printed, expected), "") << test::RasteriserName(r);
        }
    }
    // Reached only when no ASSERT above has failed, because a failing ASSERT_TRUE returns from the
    // test and leaves the directory behind.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tavi
