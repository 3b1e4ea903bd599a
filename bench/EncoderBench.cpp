// Encode front timings: the largest symbol, a mid-size symbol, and automatic size plus encode.
#include <benchmark/benchmark.h>

#include <vector>

#include "encoder/tavi_encoder.h"

namespace {

using namespace tavi;

// Fills n bytes with (i * 131 + 7) mod 256, giving 7, 138, 13 and so on. Because 131 is odd, the
// pattern repeats every 256 bytes and covers every byte value.
std::vector<uint8_t> Payload(size_t n) {
    std::vector<uint8_t> data(n);
    for (size_t i = 0; i < n; ++i)
        data[i] = static_cast<uint8_t>((i * 131 + 7) & 0xFF);
    return data;
}

void EncodeFixed(benchmark::State& state, int32_t chars, size_t bytes) {
    const auto data = Payload(bytes);
    EncParameter rec(chars, chars, static_cast<int32_t>(bytes), data.data(), OptParameter{});
    // The parameters are built once, outside the loop, so only EncodeFront is timed.
    const EncoderParams p = rec.ToEncoderParams();
    for (auto _ : state) {
        benchmark::DoNotOptimize(EncodeFront(p));
        benchmark::ClobberMemory();
    }
}

void BM_Largest63x63_1500Bytes(benchmark::State& state) {
    EncodeFixed(state, 63, 1500);
}
BENCHMARK(BM_Largest63x63_1500Bytes)->Unit(benchmark::kMicrosecond);

void BM_21x21_100Bytes(benchmark::State& state) {
    EncodeFixed(state, 21, 100);
}
BENCHMARK(BM_21x21_100Bytes)->Unit(benchmark::kMicrosecond);

void BM_AutomaticSizeAndEncode_100Bytes(benchmark::State& state) {
    const auto data = Payload(100);
    for (auto _ : state) {
        // Here sizing is inside the loop and is timed too. The 20 by 20 probe carries the 100
        // bytes into AutomaticDataArea, and the area's cell counts divided by 3 become the final
        // size.
        EncParameter probe(20, 20, 100, data.data(), OptParameter{});
        const DataArea area = AutomaticDataArea(kDefaultRatio, probe.ToEncoderParams());
        EncParameter rec(area.xCells / 3, area.yCells / 3, 100, data.data(), OptParameter{});
        benchmark::DoNotOptimize(EncodeFront(rec.ToEncoderParams()));
    }
}
BENCHMARK(BM_AutomaticSizeAndEncode_100Bytes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
