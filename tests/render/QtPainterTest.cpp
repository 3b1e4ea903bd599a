// The QPainter painter on a QImage and on a PDF printer, checked on a few pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <filesystem>
#include <fstream>

#include "render/qt/QtImage.h"
#include "render/qt/QtPainter.h"
#include "tests/render/PrintOnDevice.h"
#include "tests/render/Rasterise.h"
#include "tests/render/RenderSupport.h"

namespace tavi {
namespace {

using test::Picture;

QImage WhitePage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool Black(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

int BlackCount(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            n += Black(image, x, y);
        }
    }
    return n;
}

CodePrintParameter Code(int32_t spread, uint8_t contiguous, uint8_t shape) {
    CodePrintParameter c;
    c.PrintableWidthMm = 50;
    c.PrintableHeightMm = 50;
    c.PrintableWidthDots = 500;
    c.PrintableHeightDots = 500;
    c.SymbolWidth = c.SymbolHeight = 120;  // pitch 10
    c.MarginLeft = 20;
    c.MarginTop = 30;
    c.SpreadX = c.SpreadY = spread;
    c.Contiguous = contiguous;
    c.Shape = shape;
    return c;
}

TEST(QtPainter, ScaledDrawingJoinsCellsAndKeepsOrientation) {
    // Picture rows from the top: a bar of two cells, and a diagonal pair below it.
    const EncParameter r = Picture(3, 3, {"##", "..", "#.", ".#"});
    QImage page = WhitePage(500, 500);
    DrawSymbolScaled(r, Code(1, 1, 1), {}, QFont(), page, 1, 1);
    // Bar: bodies 21..28 and 31..38, the bridge 29..30 filled; rows 31..38.
    EXPECT_TRUE(Black(page, 21, 31) && Black(page, 29, 35) && Black(page, 38, 38));
    EXPECT_FALSE(Black(page, 20, 35) || Black(page, 39, 35) || Black(page, 25, 30));
    // Diagonal pair: no bridge at the touching corner.
    EXPECT_TRUE(Black(page, 25, 55) && Black(page, 35, 65));
    EXPECT_FALSE(Black(page, 29, 59) || Black(page, 30, 60) || Black(page, 31, 59));
    // The matrix row 0 (bottom of the picture) is empty.
    EXPECT_EQ(BlackCount(page, QRect(20, 30 + 11 * 10, 120, 10)), 0);
    EXPECT_EQ(BlackCount(page, page.rect()), 8 * 18 + 2 * 64);
}

TEST(QtPainter, RoundCellsAndHalfScale) {
    const EncParameter r = Picture(3, 3, {"#"});
    QImage page = WhitePage(250, 250);
    DrawSymbolScaled(r, Code(0, 1, 0), {}, QFont(), page, 0.5, 0.5);
    // One ellipse inscribed in (10, 15)-(15, 20): its centre is black, its corners white.
    EXPECT_TRUE(Black(page, 12, 17));
    EXPECT_FALSE(Black(page, 10, 15) || Black(page, 14, 19));
    EXPECT_EQ(BlackCount(page, QRect(0, 0, 250, 250)), BlackCount(page, QRect(10, 15, 5, 5)));
}

TEST(QtPainter, PrinterPathOnAnImageStretchesTheGridOneDotLarger) {
    const EncParameter r = Picture(3, 3, {"############", "#"});
    QImage page = WhitePage(500, 500);
    ASSERT_TRUE(test::PrintSymbolPage(page, r, Code(0, 0, 1), {}, QFont()));
    // 12 cells over 121 dots: the top row runs from 20 to 140 inclusive.
    EXPECT_TRUE(Black(page, 20, 30) && Black(page, 140, 30));
    EXPECT_FALSE(Black(page, 19, 30) || Black(page, 141, 30) || Black(page, 20, 29));
}

TEST(QtPainter, TextIsCutAtTheZeroByteAndClippedToItsRectangle) {
    EncParameter r = Picture(3, 3, {});
    const std::string data("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\r\nW&W\0WWWWWWWWWWWW", 52);
    r.Data.assign(data.begin(), data.end());
    r.Data.push_back(0);
    QImage page = WhitePage(500, 500);
    const QFont font("DejaVu Sans", 12);
    test::PrintSymbolPage(page, r, Code(0, 0, 1), {1, 100, 50, 200, 300}, font);
    const QRect rect(50, 100, 200, 300);
    EXPECT_GT(BlackCount(page, rect), 100);
    EXPECT_EQ(BlackCount(page, page.rect()), BlackCount(page, rect));
    // The first line reaches the rectangle's right edge; the second line is short.
    EXPECT_GT(BlackCount(page, QRect(240, 100, 10, 30)), 0);
    const QtTextMeasurer m(font, &page);
    const int secondLine =
        100 + int(m.Metrics(12).Ascent + m.Metrics(12).Descent + m.Metrics(12).ExternalLeading);
    const int shortWidth = int(m.TextWidth("W&W", 12)) + 3;
    EXPECT_GT(BlackCount(page, QRect(50, secondLine, shortWidth, 15)), 10);
    EXPECT_EQ(BlackCount(page, QRect(50 + shortWidth, secondLine, 200 - shortWidth,
                                     300 - (secondLine - 100))),
              0);
}

TEST(QtPainter, ScaledTextFitsTheSampleShare) {
    // The printer of Code() has 10 dots per millimetre (254 dpi); the picture has 96 pixels to
    // the inch. The text must take the same share of the page as on paper, so at scale f its
    // size is about 12 pt * f * 254 / 96, whatever the picture's own resolution.
    EncParameter r = Picture(3, 3, {});
    r.Data = {'A', 'B', 'C', 0};
    const QFont font("DejaVu Sans", 12);
    QImage printerLike(1, 1, QImage::Format_RGB32);
    printerLike.setDotsPerMeterX(10000);
    printerLike.setDotsPerMeterY(10000);
    for (const double f : {1.0, 0.5, 0.25}) {
        const int side = int(500 * f);
        QImage page = WhitePage(side, side);
        page.setDotsPerMeterX(3780);  // 96 dpi
        page.setDotsPerMeterY(3780);
        const QtTextMeasurer onPrinter(font, &printerLike);
        const QtTextMeasurer onTarget(font, &page);
        const TextPrintParameter text{1, 100, 50, 300, 300};
        const PageGeometry geometry =
            ScaledPageGeometry(r, Code(0, 0, 1), text, f, f, page.width(), &onPrinter, &onTarget);
        const double expected = 12 * f * 254 / 96;
        EXPECT_NEAR(geometry.Text.PointSize, expected, 1.0 + 0.05 * expected) << "scale " << f;
        DrawSymbolScaled(r, Code(0, 0, 1), text, font, page, f, f);
        EXPECT_GT(BlackCount(page, QRect(int(50 * f), int(100 * f), int(300 * f), int(300 * f))),
                  int(20 * f))
            << "scale " << f;
    }
}

bool HavePdftoppm() {
    return std::system("pdftoppm -v >/dev/null 2>&1") == 0;
}

TEST(QtPainter, PdfPrinterPageHasTheSymbolAtItsPhysicalSize) {
    if (!HavePdftoppm()) {
        GTEST_SKIP() << "pdftoppm missing";
    }
    const std::string dir = std::filesystem::temp_directory_path().string() + "/tavi-qtpdf-" +
                            std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir + "/p.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.setResolution(1200);
    CodePrintParameter c;
    test::ReadPrintableArea(printer, c);
    EXPECT_EQ(c.PrintableWidthMm, 190u);
    EXPECT_NEAR(c.PrintableWidthDots, 190 * 1200 / 25.4, 10);
    // A 12 x 12 symbol of 1 mm cells (47.24 dots: 47 by the pitch rule) at 10 mm margins;
    // matrix row 0, column 0 dark.
    const EncParameter r = test::Record(3, 3, {{0, 0}, {11, 0}});
    c.SymbolWidth = c.SymbolHeight = RoundHalfAway(12 * 1200 / 25.4);
    c.MarginLeft = c.MarginTop = RoundHalfAway(10 * 1200 / 25.4);
    c.SpreadX = c.SpreadY = 5;
    ASSERT_TRUE(test::PrintSymbolPage(printer, r, c, {}, QFont()));
    const std::string cmd = "pdftoppm -gray -r 254 -singlefile " + dir + "/p.pdf " + dir + "/p";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    QImage page(QString::fromStdString(dir + "/p.pgm"));
    ASSERT_FALSE(page.isNull());
    // At 10 pixels per millimetre: printable area from (100, 100); the symbol from (200, 200).
    // Column 0 holds dark cells at the top row (matrix row 11) and bottom row (matrix row 0).
    const double pitch = 47 * 254.0 / 1200;  // 9.95 pixels
    EXPECT_TRUE(Black(page, 205, 205));
    EXPECT_TRUE(Black(page, 205, int(200 + 11 * pitch + 5)));
    EXPECT_FALSE(Black(page, int(200 + pitch + 5), 205));
    EXPECT_FALSE(Black(page, 205, int(200 + pitch + 5)));
    // The top-left cell: 47 - 2 * 5 = 37 dots (7.8 pixels) wide, starting 5 dots (1 pixel) in.
    int start = 190;
    while (start < 215 && !Black(page, start, 205)) {
        ++start;
    }
    int end = start;
    while (end < 230 && Black(page, end, 205)) {
        ++end;
    }
    EXPECT_GE(start, 200);
    EXPECT_LE(start, 202);
    EXPECT_NEAR(end - start, 7.8, 1);
    std::filesystem::remove_all(dir);
}

// Qt's PDF at the printer's resolution, rasterised by the renderers printers use: the dark
// dots are exactly those of the page geometry. The papers' heights are not whole dots (a
// rasteriser that counts from the bottom edge sees the dots shifted by the fraction).
TEST(QtPainter, PdfPrinterPageIsExactToTheDot) {
    const std::string dir = std::filesystem::temp_directory_path().string() + "/tavi-qtdots-" +
                            std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const EncParameter symbol = test::WorkedExample();
    struct Case {
        int dpi;
        QSize paperPoints;
        int32_t pitch, spread;
        uint8_t contiguous, shape;
        const char* what;
    } cases[] = {
        {300, {170, 130}, 7, 0, 0, 1, "300 dpi: the stretched grid"},
        {600, {200, 160}, 9, 1, 1, 1, "600 dpi: joined cells"},
        {1200, {170, 131}, 17, -2, 0, 1, "1200 dpi: grown cells"},
        {600, {201, 161}, 12, 2, 0, 0, "600 dpi: round cells"},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string pdf = dir + "/q" + std::to_string(n++) + ".pdf";
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setResolution(k.dpi);
        printer.setPageSize(
            QPageSize(k.paperPoints, QPageSize::Point, QString(), QPageSize::ExactMatch));
        printer.setPageMargins(QMarginsF(7.3, 9.1, 5, 5), QPageLayout::Millimeter);
        CodePrintParameter c;
        test::ReadPrintableArea(printer, c);
        c.SymbolWidth = k.pitch * symbol.MatrixWidth();
        c.SymbolHeight = k.pitch * symbol.MatrixHeight();
        c.MarginLeft = 31;
        c.MarginTop = 27;
        c.SpreadX = c.SpreadY = k.spread;
        c.Contiguous = k.contiguous;
        c.Shape = k.shape;
        ASSERT_TRUE(test::PrintSymbolPage(printer, symbol, c, {}, QFont()));
        // The printable area lies a whole number of dots from the paper's corner.
        const QRect area = printer.pageLayout().paintRectPixels(k.dpi);
        CodePrintParameter onPaper = c;
        onPaper.MarginLeft += area.left();
        onPaper.MarginTop += area.top();
        const PageGeometry geometry = PrinterPageGeometry(symbol, onPaper, {}, nullptr);
        const QRect paper = printer.pageLayout().fullRectPixels(k.dpi);
        for (const auto r : {test::Rasteriser::Ghostscript, test::Rasteriser::PopplerAliased,
                             test::Rasteriser::CairoAliased}) {
            if (!test::HaveRasteriser(r)) {
                ADD_FAILURE() << test::RasteriserName(r) << " is missing (tools/deps.sh)";
                continue;
            }
            const test::DotPage printed = test::RasterisePdf(pdf, k.dpi, r);
            ASSERT_GT(printed.Width, 0) << test::RasteriserName(r);
            // Rasterisers round the paper's fraction of a dot up or to the nearest: compare
            // the whole dots both have.
            EXPECT_NEAR(printed.Height, paper.height(), 1);
            const test::DotPage expected =
                test::GeometryDots(geometry, printed.Width, printed.Height);
            EXPECT_EQ(test::CompareDots(printed, expected), "") << test::RasteriserName(r);
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(QtImage, IndexedCopyAndEnlargement) {
    SymbolBitmap bmp;
    MakeSymbolBitmap(bmp, test::Record(3, 3, {{0, 0}}));
    const QImage small = ToQImage(bmp);
    ASSERT_EQ(small.size(), QSize(14, 14));
    EXPECT_EQ(small.format(), QImage::Format_Indexed8);
    EXPECT_EQ(small.pixel(1, 12), qRgb(0, 0, 0));
    EXPECT_EQ(small.pixel(1, 11), qRgb(255, 255, 255));
    const QImage big = EnlargedQImage(bmp, 3, 3);
    ASSERT_EQ(big.size(), QSize(42, 42));
    EXPECT_EQ(big.pixel(3, 36), qRgb(0, 0, 0));
    EXPECT_EQ(big.pixel(5, 38), qRgb(0, 0, 0));
    EXPECT_EQ(big.pixel(6, 38), qRgb(255, 255, 255));
    EXPECT_EQ(big.pixel(2, 38), qRgb(255, 255, 255));
    MakeSymbolBitmap(bmp, test::Record(63, 63, {}));
    EXPECT_TRUE(EnlargedQImage(bmp, 999, 999).isNull());
}

}  // namespace
}  // namespace tavi

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
