// Symbol pictures and image files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench/render/BenchSupport.h"
#include "render/core/BmpFile.h"
#include "render/core/Encsub.h"
#include "render/core/PngFile.h"

namespace tavi {
namespace {

// A scratch file: on the memory file system when there is one (the cost of the picture and
// the file calls), or in the temporary folder on disk.
std::string TempFile(const char* name, bool disk = false) {
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path dir =
        !disk && std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    return (dir / (std::string("tavi-bench-") + std::to_string(::getpid()) + "-" + name)).string();
}

// The largest symbol, encoded and written as PNG at 4 pixels per cell; range 1 replaces a
// file on disk every time (the file system's cost of a safe replace included).
void BM_LargestSymbolEncodeAndPng(benchmark::State& state) {
    const std::string path = TempFile("largest.png", state.range(0) == 1);
    const std::vector<uint8_t> data = bench::Text(2000, 7);
    EncParameter rec;
    SymbolBitmap bmp;
    for (auto _ : state) {
        rec.Set(63, 63, int32_t(data.size()), data.data(), {});
        if (EncodeFront(rec.ToEncoderParams()) < 0) {
            state.SkipWithError("encode failed");
            break;
        }
        MakeSymbolBitmap(bmp, rec);
        if (!WritePng(path, bmp, 4, 4)) {
            state.SkipWithError("write failed");
            break;
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LargestSymbolEncodeAndPng)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The encode alone.
void BM_LargestSymbolEncodeOnly(benchmark::State& state) {
    const std::vector<uint8_t> data = bench::Text(2000, 7);
    EncParameter rec;
    for (auto _ : state) {
        rec.Set(63, 63, int32_t(data.size()), data.data(), {});
        EncodeFront(rec.ToEncoderParams());
        benchmark::DoNotOptimize(rec.Matrix.data());
    }
}
BENCHMARK(BM_LargestSymbolEncodeOnly)->Unit(benchmark::kMicrosecond);

// The same without the encode: bitmap and PNG file only.
void BM_LargestSymbolPng(benchmark::State& state) {
    const std::string path = TempFile("largest-only.png");
    EncParameter rec;
    bench::EncodeLargest(rec);
    SymbolBitmap bmp;
    for (auto _ : state) {
        MakeSymbolBitmap(bmp, rec);
        WritePng(path, bmp, 4, 4);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LargestSymbolPng)->Unit(benchmark::kMicrosecond);

void BM_LargestSymbolBmp(benchmark::State& state) {
    const std::string path = TempFile("largest.bmp");
    EncParameter rec;
    bench::EncodeLargest(rec);
    SymbolBitmap bmp;
    for (auto _ : state) {
        MakeSymbolBitmap(bmp, rec);
        WriteBmp(path, bmp, 4, 4);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LargestSymbolBmp)->Unit(benchmark::kMicrosecond);

// A small symbol (100 characters): encode, bitmap, PNG, the work of one batch line.
void BM_SmallSymbolEncodeAndPng(benchmark::State& state) {
    const std::string path = TempFile("small.png");
    const std::vector<uint8_t> data = bench::Text(100, 3);
    EncParameter rec;
    SymbolBitmap bmp;
    for (auto _ : state) {
        bench::EncodeAuto(data, rec);
        MakeSymbolBitmap(bmp, rec);
        WritePng(path, bmp, 4, 4);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SmallSymbolEncodeAndPng)->Unit(benchmark::kMicrosecond);

void BM_SmallSymbolEncodeOnly(benchmark::State& state) {
    const std::vector<uint8_t> data = bench::Text(100, 3);
    EncParameter rec;
    for (auto _ : state) {
        bench::EncodeAuto(data, rec);
        benchmark::DoNotOptimize(rec.Matrix.data());
    }
}
BENCHMARK(BM_SmallSymbolEncodeOnly)->Unit(benchmark::kMicrosecond);

// The page geometry of an A4 page at 600 dpi: the largest symbol, 6 dots a cell, 80 % ink,
// joined cells (what every painter draws).
void BM_PageGeometryA4(benchmark::State& state) {
    EncParameter rec;
    bench::EncodeLargest(rec);
    CodePrintParameter code;
    code.PrintableWidthMm = 210;
    code.PrintableHeightMm = 297;
    code.PrintableWidthDots = 4960;
    code.PrintableHeightDots = 7016;
    code.SymbolWidth = code.SymbolHeight = 192 * 6;
    code.MarginLeft = code.MarginTop = 236;
    code.SpreadX = code.SpreadY = 1;
    code.Contiguous = 1;
    for (auto _ : state) {
        const PageGeometry page = ScaledPageGeometry(rec, code, {}, 1, 1, 4960, nullptr, nullptr);
        const DrawList list = MakeDrawList(page);
        benchmark::DoNotOptimize(list.Boxes.data());
    }
}
BENCHMARK(BM_PageGeometryA4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavi
