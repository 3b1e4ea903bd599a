// The reader: matrix to data for the largest symbol, clean and with half its correction
// capacity used; picture to data for the largest symbol at 4 pixels per cell and for a
// 21 x 21-character symbol turned 17 degrees and blurred. With zxing-cpp, the same pictures'
// Data Matrix counterparts (144 x 144 and a small one, of the same pixel size) in the same run.
//
// TAVI_BENCH_PICTURES=DIR writes the Data Matrix pictures there as PGM files, so that other
// readers can be timed on the very same pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Picture.h"
#include "Support.h"

#ifdef TAVI_BENCH_ZXING
#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>
#endif

namespace {

using namespace tavi;

const test::Symbol& Largest() {
    static const test::Symbol s = [] {
        std::mt19937 rng(1);
        return test::Encode(63, 63, test::RandomBytes(rng, 1500));
    }();
    return s;
}

const test::Symbol& Small() {
    static const test::Symbol s = [] {
        std::mt19937 rng(2);
        return test::Encode(21, 21, test::RandomBytes(rng, 200));
    }();
    return s;
}

const test::Scene kExact4{.scale = 4, .supersample = 1};
const test::Scene kPhoto{.scale = 4, .angle = 17, .blur = 1.0};

void Check(const decode::DecodeResult& r, const test::Symbol& s, benchmark::State& state) {
    if (r.status != decode::kDecoded || r.data != s.data)
        state.SkipWithError(("not read: " + r.message).c_str());
}

void BM_MatrixToData_Largest(benchmark::State& state) {
    const auto& s = Largest();
    for (auto _ : state) {
        auto r = decode::DecodeMatrix(s.matrix);
        benchmark::DoNotOptimize(r.data.data());
    }
    Check(decode::DecodeMatrix(s.matrix), s, state);
}
BENCHMARK(BM_MatrixToData_Largest)->Unit(benchmark::kMicrosecond);

void BM_MatrixToData_Largest_HalfCapacityUsed(benchmark::State& state) {
    const auto& s = Largest();
    auto m = s.matrix;
    const auto clean = decode::DecodeMatrix(m);
    const auto l = test::LayoutOf(m, 63, 63);
    std::mt19937 rng(5);
    for (size_t b = 0; b < clean.blocks.size(); ++b) {
        const int e = clean.blocks[b].checks / 4;  // 2e = half the check codewords
        for (int k = 0; k < e; ++k)
            test::Garble(m, l, l.positions[b][static_cast<size_t>(k) * 2 + 1], rng);
    }
    for (auto _ : state) {
        auto r = decode::DecodeMatrix(m);
        benchmark::DoNotOptimize(r.data.data());
    }
    const auto r = decode::DecodeMatrix(m);
    Check(r, s, state);
    state.counters["unused_ec"] = r.unusedErrorCorrection;
}
BENCHMARK(BM_MatrixToData_Largest_HalfCapacityUsed)->Unit(benchmark::kMicrosecond);

void ReadPicture(benchmark::State& state, const test::Symbol& s, const test::Scene& scene) {
    const auto img = test::Render(s.matrix, scene);
    for (auto _ : state) {
        auto r = decode::DecodeImage(img);
        benchmark::DoNotOptimize(r.data.data());
    }
    Check(decode::DecodeImage(img), s, state);
    state.counters["width_px"] = img.width;
    state.counters["height_px"] = img.height;
}

void BM_ImageToData_Largest_4px(benchmark::State& state) {
    ReadPicture(state, Largest(), kExact4);
}
BENCHMARK(BM_ImageToData_Largest_4px)->Unit(benchmark::kMillisecond);

void BM_ImageToData_21x21_Turned17_Blurred(benchmark::State& state) {
    ReadPicture(state, Small(), kPhoto);
}
BENCHMARK(BM_ImageToData_21x21_Turned17_Blurred)->Unit(benchmark::kMillisecond);

// How often damage beyond a block's capacity still reads as data, and as which: over random
// sizes, options and data, one block gets one to four errors more than its check codewords
// correct. Counters: trials, refused, wrong (data other than encoded, reported as read), and
// the wrong ones among blocks with fewer than 8 check codewords.
void BM_WrongDataRate_BeyondCapacity(benchmark::State& state) {
    std::mt19937 rng(77);
    int64_t trials = 0, refused = 0, wrong = 0, wrongFewChecks = 0, fewChecks = 0;
    for (auto _ : state) {
        for (int t = 0; t < 4000; ++t) {
            const int x = 3 + static_cast<int>(rng() % 61);
            const int y = 2 + static_cast<int>(rng() % (x - 1));
            OptParameter o;
            o.CL = 1 + static_cast<int>(rng() % 8);
            const int cap = test::MaxBytes(x, y, o);
            if (cap < 0)
                continue;
            const auto s = test::Encode(x, y, test::RandomBytes(rng, rng() % (cap + 1)), o);
            const auto clean = decode::DecodeMatrix(s.matrix, test::OptionsFor(s));
            const auto l = test::LayoutOf(s.matrix, x, y);
            const int b = static_cast<int>(rng() % clean.blocks.size());
            const int checks = clean.blocks[b].checks;
            std::vector<int> pos = l.positions[b];
            std::shuffle(pos.begin(), pos.end(), rng);
            const int e = checks / 2 + 1 + static_cast<int>(rng() % 4);
            if (e > static_cast<int>(pos.size()))
                continue;
            auto m = s.matrix;
            for (int k = 0; k < e; ++k)
                test::Garble(m, l, pos[k], rng);
            const auto r = decode::DecodeMatrix(m, test::OptionsFor(s));
            ++trials;
            fewChecks += checks < 8;
            if (r.status != decode::kDecoded) {
                ++refused;
            } else if (r.data != test::Expected(s)) {
                ++wrong;
                wrongFewChecks += checks < 8;
            }
        }
    }
    state.counters["trials"] = static_cast<double>(trials);
    state.counters["refused"] = static_cast<double>(refused);
    state.counters["wrong"] = static_cast<double>(wrong);
    state.counters["wrong_rate"] = trials ? static_cast<double>(wrong) / trials : 0.0;
    state.counters["few_checks"] = static_cast<double>(fewChecks);
    state.counters["wrong_few_checks"] = static_cast<double>(wrongFewChecks);
}
BENCHMARK(BM_WrongDataRate_BeyondCapacity)->Iterations(1)->Unit(benchmark::kMillisecond);

#ifdef TAVI_BENCH_ZXING

struct DataMatrixPicture {
    decode::GreyImage image;
    std::string text;
};

// A Data Matrix of the given side from zxing-cpp's writer, drawn like the symbol it is compared
// with: the same quiet zone in modules, and a module size that gives the same picture size.
DataMatrixPicture MakeDataMatrix(int side, int targetWidth, test::Scene scene, const char* file) {
    // Text of digits and capitals grown until the writer picks the wanted size.
    std::mt19937 rng(9);
    std::string text;
    ZXing::BitMatrix bits;
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::DataMatrix);
    writer.setMargin(0);
    while (true) {
        text += static_cast<char>('A' + rng() % 26);
        bits = writer.encode(text, 0, 0);
        if (bits.width() >= side)
            break;
    }
    decode::CellMatrix m;
    m.width = bits.width();
    m.height = bits.height();
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            m.dark.push_back(bits.get(x, y) ? 1 : 0);
    // Whole pixels per module, the quiet zone making up the rest of the width.
    scene.scale = std::floor(static_cast<double>(targetWidth) / (m.width + 2));
    scene.quiet = (targetWidth / scene.scale - m.width) / 2;
    DataMatrixPicture p{test::Render(m, scene), text};
    if (const char* dir = std::getenv("TAVI_BENCH_PICTURES")) {
        const std::string path = std::string(dir) + "/" + file;
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fprintf(f, "P5\n%d %d\n255\n", p.image.width, p.image.height);
            std::fwrite(p.image.pixels.data(), 1, p.image.pixels.size(), f);
            std::fclose(f);
        }
    }
    return p;
}

void ReadDataMatrix(benchmark::State& state, const DataMatrixPicture& p) {
    const ZXing::ImageView view(p.image.pixels.data(), p.image.width, p.image.height,
                                ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    for (auto _ : state) {
        auto r = ZXing::ReadBarcode(view, hints);
        benchmark::DoNotOptimize(r);
    }
    const auto r = ZXing::ReadBarcode(view, hints);
    if (!r.isValid() || r.text() != p.text)
        state.SkipWithError("zxing-cpp did not read the Data Matrix");
    state.counters["width_px"] = p.image.width;
    state.counters["height_px"] = p.image.height;
}

void BM_ZXing_DataMatrix144_SamePixels(benchmark::State& state) {
    const int width = test::Render(Largest().matrix, kExact4).width;
    static const auto p = MakeDataMatrix(144, width, kExact4, "datamatrix-144.pgm");
    ReadDataMatrix(state, p);
}
BENCHMARK(BM_ZXing_DataMatrix144_SamePixels)->Unit(benchmark::kMillisecond);

// zxing-cpp 1.4 finds no 144 x 144 symbol in pictures that other readers read; the largest size
// below it stands in, at the same picture size.
void BM_ZXing_DataMatrix132_SamePixels(benchmark::State& state) {
    const int width = test::Render(Largest().matrix, kExact4).width;
    static const auto p = MakeDataMatrix(132, width, kExact4, "datamatrix-132.pgm");
    ReadDataMatrix(state, p);
}
BENCHMARK(BM_ZXing_DataMatrix132_SamePixels)->Unit(benchmark::kMillisecond);

void BM_ZXing_DataMatrixSmall_Turned17_Blurred(benchmark::State& state) {
    // The small symbol is 66 cells a side; the nearest Data Matrix is 64 x 64, drawn at the
    // same unturned picture width and then turned and blurred alike.
    const int width = static_cast<int>((Small().matrix.width + 2 * kPhoto.quiet) * kPhoto.scale);
    static const auto p = MakeDataMatrix(64, width, kPhoto, "datamatrix-64-turned.pgm");
    ReadDataMatrix(state, p);
}
BENCHMARK(BM_ZXing_DataMatrixSmall_Turned17_Blurred)->Unit(benchmark::kMillisecond);

#endif

}  // namespace

BENCHMARK_MAIN();
