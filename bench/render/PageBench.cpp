// The scaled page drawn into a QImage, as the print preview draws it.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>

#include "bench/render/BenchSupport.h"
#include "render/core/PrintMeasures.h"
#include "render/qt/QtPainter.h"

namespace tavi {
namespace {

constexpr double kDotsPerMm = 600 / 25.4;

// The records of an A4 page at 600 dpi: the largest symbol of cells cellDots wide, 10 mm from
// the top and left, with a text block when text is set.
PrintRecords A4At600Dpi(int32_t cellDots, int32_t inkSpread, bool contiguous, bool text = false) {
    PrintMeasures m;
    m.cellSizeByDots = true;
    m.cellWidth = m.cellHeight = cellDots;
    m.symbolWidth = m.symbolHeight = 192 * cellDots;
    m.marginTopMm = m.marginLeftMm = 10;  // 236 dots
    m.inkSpread = inkSpread;
    m.contiguous = contiguous;
    m.printText = text;
    m.textTopMm = 10;
    m.textLeftMm = 2600 / kDotsPerMm;
    m.textWidthMm = m.textHeightMm = 2000 / kDotsPerMm;
    PrintRecords r = MakePrintRecords(m, kDotsPerMm, kDotsPerMm);
    r.code.PrintableWidthMm = 210;
    r.code.PrintableHeightMm = 297;
    r.code.PrintableWidthDots = 4960;
    r.code.PrintableHeightDots = 7016;
    return r;
}

// An A4 page at 600 dpi, scale 1, the largest symbol cell by cell with 80 % ink spread and
// joined cells (10 dots a cell): the page made white, then drawn.
void BM_DrawSymbolScaledA4(benchmark::State& state) {
    EncParameter rec;
    bench::EncodeLargest(rec);
    const CodePrintParameter code = A4At600Dpi(10, 80, true).code;
    QImage page(4960, 7016, QImage::Format_RGB32);
    const QFont font("DejaVu Sans", 10);
    for (auto _ : state) {
        page.fill(Qt::white);
        DrawSymbolScaled(rec, code, {}, font, page, 1, 1);
    }
}
BENCHMARK(BM_DrawSymbolScaledA4)->Unit(benchmark::kMillisecond);

// The same with the text block (font fit and text).
void BM_DrawSymbolScaledA4WithText(benchmark::State& state) {
    EncParameter rec;
    bench::EncodeLargest(rec);
    const PrintRecords records = A4At600Dpi(10, 80, true, true);
    const CodePrintParameter& code = records.code;
    const TextPrintParameter& text = records.text;
    QImage page(4960, 7016, QImage::Format_RGB32);
    const QFont font("DejaVu Sans", 10);
    for (auto _ : state) {
        page.fill(Qt::white);
        DrawSymbolScaled(rec, code, text, font, page, 1, 1);
    }
}
BENCHMARK(BM_DrawSymbolScaledA4WithText)->Unit(benchmark::kMillisecond);

// The preview's first step: a sixth of the page.
void BM_DrawSymbolScaledA4Sixth(benchmark::State& state) {
    EncParameter rec;
    bench::EncodeLargest(rec);
    const CodePrintParameter code = A4At600Dpi(10, 80, true).code;
    QImage page(827, 1169, QImage::Format_RGB32);
    const QFont font("DejaVu Sans", 10);
    for (auto _ : state) {
        page.fill(Qt::white);
        DrawSymbolScaled(rec, code, {}, font, page, 1.0 / 6, 1.0 / 6);
    }
}
BENCHMARK(BM_DrawSymbolScaledA4Sixth)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
