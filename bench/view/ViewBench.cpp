// One live refresh of the code view window with the largest symbol (63 x 63 characters,
// 192 x 192 cells) at the starting zoom of 3, as typing in the memo causes it: build the
// record, encode, hand it to the window (symbol bitmap, status bar and figures) and paint the
// whole 582 x 582 picture. One screen frame is about 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <memory>
#include <vector>

#include "encoder/tavi_encoder.h"
#include "platform/QtPlatform.h"
#include "render/widgets/Codeview.h"

namespace {

using namespace tavi;

constexpr int32_t kChars = 63;

std::vector<uint8_t> Payload(size_t n) {
    std::vector<uint8_t> data(n);
    for (size_t i = 0; i < n; ++i) {
        data[i] = static_cast<uint8_t>('A' + (i * 7 + i / 13) % 26);
    }
    return data;
}

bool Fits(int32_t bytes) {
    const std::vector<uint8_t> data = Payload(size_t(bytes));
    EncParameter rec(kChars, kChars, bytes, data.data(), OptParameter{});
    return EncodeFront(rec.ToEncoderParams()) >= 0;
}

// The most data the largest symbol takes with the default options.
int32_t FullLength() {
    static const int32_t length = [] {
        int32_t lo = 1, hi = kMaxDataLength;
        while (lo < hi) {
            const int32_t mid = (lo + hi + 1) / 2;
            if (Fits(mid)) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        return lo;
    }();
    return length;
}

struct Window {
    Window() {
        const EncParameter empty(3, 3, 0, nullptr, OptParameter{});
        form = std::make_unique<TCodeViewForm>(platform, QString(), empty);
        form->show();
        QApplication::processEvents();
    }
    QtPlatform platform;
    std::unique_ptr<TCodeViewForm> form;
};

void Refresh(benchmark::State& state, int32_t bytes) {
    Window w;
    const std::vector<uint8_t> data = Payload(size_t(bytes));
    for (auto _ : state) {
        EncParameter rec(kChars, kChars, bytes, data.data(), OptParameter{});
        if (EncodeFront(rec.ToEncoderParams()) < 0) {
            state.SkipWithError("the data do not fit");
            break;
        }
        w.form->SetCode(rec, 1);
        const QPixmap picture = w.form->Image1->grab();
        benchmark::DoNotOptimize(picture.cacheKey());
    }
    state.counters["bytes"] = bytes;
    state.counters["picture"] = w.form->Image1->width();
}

void BM_LiveRefresh_Largest_Zoom3_FullData(benchmark::State& state) {
    Refresh(state, FullLength());
}
BENCHMARK(BM_LiveRefresh_Largest_Zoom3_FullData)->Unit(benchmark::kMillisecond);

void BM_LiveRefresh_Largest_Zoom3_1500Bytes(benchmark::State& state) {
    Refresh(state, 1500);
}
BENCHMARK(BM_LiveRefresh_Largest_Zoom3_1500Bytes)->Unit(benchmark::kMillisecond);

// The window's part alone: symbol bitmap, status and figures, and the painted picture.
void BM_Redraw_Largest_Zoom3(benchmark::State& state) {
    Window w;
    const std::vector<uint8_t> data = Payload(size_t(FullLength()));
    EncParameter rec(kChars, kChars, FullLength(), data.data(), OptParameter{});
    EncodeFront(rec.ToEncoderParams());
    for (auto _ : state) {
        w.form->SetCode(rec, 1);
        const QPixmap picture = w.form->Image1->grab();
        benchmark::DoNotOptimize(picture.cacheKey());
    }
}
BENCHMARK(BM_Redraw_Largest_Zoom3)->Unit(benchmark::kMillisecond);

// The copy at the largest zoom: the whole 19400 x 19400 picture built for the clipboard.
void BM_CopyPicture_Largest_Zoom100(benchmark::State& state) {
    Window w;
    const std::vector<uint8_t> data = Payload(size_t(FullLength()));
    EncParameter rec(kChars, kChars, FullLength(), data.data(), OptParameter{});
    EncodeFront(rec.ToEncoderParams());
    w.form->SetCode(rec, 1);
    for (int k = 3; k < TCodeViewForm::kMaxZoom; ++k) {
        w.form->ZoomInSBtnClick();
    }
    for (auto _ : state) {
        const QImage picture = w.form->Image1->Render();
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_CopyPicture_Largest_Zoom100)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
