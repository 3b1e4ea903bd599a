// The scaled page drawn into a QImage, as the print preview draws it.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>

#include "bench/render/BenchSupport.h"
#include "render/QtPainter.h"

namespace tavi {
namespace {

CodePrintParameter A4At600Dpi(int32_t cellDots, int32_t inkSpread, uint8_t contiguous) {
    CodePrintParameter code;
    code.PrintableWidthMm = 210;
    code.PrintableHeightMm = 297;
    code.PrintableWidthDots = 4960;
    code.PrintableHeightDots = 7016;
    code.SymbolWidth = code.SymbolHeight = 192 * cellDots;
    code.MarginLeft = code.MarginTop = 236;  // 10 mm
    const int32_t spread = RoundHalfAway(cellDots * (100 - inkSpread) * 0.5 * 0.01);
    code.SpreadX = code.SpreadY = spread;
    code.Contiguous = contiguous;
    return code;
}

// An A4 page at 600 dpi, scale 1, the largest symbol cell by cell with 80 % ink spread and
// joined cells (10 dots a cell): the page made white, then drawn.
void BM_DrawSymbolScaledA4(benchmark::State& state) {
    EncParameter rec;
    bench::EncodeLargest(rec);
    const CodePrintParameter code = A4At600Dpi(10, 80, 1);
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
    const CodePrintParameter code = A4At600Dpi(10, 80, 1);
    const TextPrintParameter text{1, 236, 2600, 2000, 2000};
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
    const CodePrintParameter code = A4At600Dpi(10, 80, 1);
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
