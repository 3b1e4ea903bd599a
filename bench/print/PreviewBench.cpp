// The preview of a 600 dpi A4 page: 4960 x 7016 dots, the largest symbol (192 x 192 cells of
// 6 dots) and a text block.
//  - PreviewAtScale1: the page made ready at scale 1 (one pixel per printer dot), as on every
//    zoom step to 1 and after a printer change.
//  - PreviewZoomStep: a zoom step opened as the user sees it: the step taken and the window's
//    view of the page (720 x 560 pixels at the symbol's corner) painted.
//
//   bench_print --benchmark_min_time=2
//   /usr/bin/time -v bench_print --benchmark_filter='PreviewZoomStep/step:4/'   # peak memory
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QPixmap>

#include <memory>

#include "encoder/Encoder.h"
#include "platform/testing/ScriptedPlatform.h"
#include "print/Preview.h"

namespace {

using namespace tavi;

struct Page {
    ScriptedPlatform platform;
    RegParameter reg;
    std::optional<QFont> printTextFont;
    bool byDots = true, contiguous = true, rectangular = true, fromPreview = false;
    EncParameter record;
    QFont font{"DejaVu Sans", 10};
    CodePrintParameter code;
    TextPrintParameter text;

    // spread: dots off each side of a dark cell (0: the grid is stretched in one piece).
    Page(int spread, bool withText) {
        platform.printerMetrics = PrinterMetrics{210, 297, 4960, 7016, 600, 600};
        QByteArray data(1200, 'A');
        for (int k = 0; k < data.size(); ++k) {
            data[k] = char('A' + k * 7 % 26);
        }
        data.append(QByteArray(16, '\0'));
        record = EncParameter(63, 63, 1200, reinterpret_cast<const uint8_t*>(data.constData()),
                              OptParameter{});
        EncodeFront(record.ToEncoderParams());
        code = CodePrintParameter{210, 297, 4960, 7016, 1152, 1152, 236, 236, spread, spread, 1, 1};
        text = TextPrintParameter{uint8_t(withText ? 1 : 0), 236, 1500, 2362, 2362};
    }
    PrintContext Context() {
        return PrintContext{platform,    reg,         printTextFont, byDots, contiguous,
                            rectangular, fromPreview, QString(),     {},     {},
                            {}};
    }
};

void PreviewAtScale1(benchmark::State& state) {
    Page page(int(state.range(0)), state.range(1) != 0);
    TPreviewForm preview(nullptr, page.Context(), page.font, page.text, page.code, page.record);
    for (int k = 0; k < 6; ++k) {
        preview.ZoomInSBtnClick();  // -6 ... -1, 1
    }
    if (preview.PreviewZoom() != 1 || preview.PageImage().width() != 4960 ||
        page.platform.Beeps() + int(page.platform.Boxes().size()) != 0) {
        state.SkipWithError("the page was not built at scale 1");
        return;
    }
    for (auto _ : state) {
        const bool built = preview.BuildPageImage();
        benchmark::DoNotOptimize(built);
    }
    state.counters["Mpixels"] = 4960.0 * 7016.0 / 1e6;
    if (page.platform.busyDepth != 0) {
        state.SkipWithError("the hourglass was left on");
    }
}

void PreviewZoomStep(benchmark::State& state) {
    const int step = int(state.range(0));
    Page page(1, true);
    TPreviewForm preview(nullptr, page.Context(), page.font, page.text, page.code, page.record);
    const double scale = step > 0 ? step : 1.0 / -step;
    const QRect view(QPoint(int(200 * scale), int(200 * scale)), QSize(720, 560));
    for (auto _ : state) {
        state.PauseTiming();
        while (preview.PreviewZoom() != -6) {  // back to the opening step
            preview.ZoomOutSBtnClick();
        }
        while (preview.PreviewZoom() < step - 1 && !(step == 1 && preview.PreviewZoom() == -1)) {
            preview.ZoomInSBtnClick();
        }
        state.ResumeTiming();
        preview.ZoomInSBtnClick();
        const QPixmap shown = preview.Image1->grab(view);
        benchmark::DoNotOptimize(shown.cacheKey());
    }
    if (preview.PreviewZoom() != step ||
        page.platform.Beeps() + int(page.platform.Boxes().size())) {
        state.SkipWithError("the step did not open");
    }
}

}  // namespace

BENCHMARK(PreviewZoomStep)
    ->ArgNames({"step"})
    ->Arg(-5)
    ->Arg(-1)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(8)
    ->Arg(20)
    ->Arg(2000)  // about the largest: the page is then 16.7 million pixels wide
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

BENCHMARK(PreviewAtScale1)
    ->ArgNames({"spread", "text"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
