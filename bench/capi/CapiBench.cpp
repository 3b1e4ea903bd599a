// The library's encode through its C interface and through the Python module, side by side
// with the C++ call they wrap: the largest symbol and a small one (the per-call overhead), and
// a Python thread pool encoding with 1 and 2 threads (the interpreter's lock is released while
// the library encodes).
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>
#include <tavicode.h>

#include <string>
#include <vector>

#include "encoder/Sizing.h"
#include "encoder/tavi_encoder.h"

namespace py = pybind11;

namespace {

// The largest symbol: 189 x 189 data cells (192 x 192 with the frame), 4451 bytes.
constexpr int32_t kLargestCells = 189;
constexpr size_t kLargestBytes = 4451;
const std::string kSmallText = "Lot 4711";  // automatic size at 15 %: 18 x 18 cells

std::string Payload(size_t n) {
    std::string data(n, '\0');
    for (size_t i = 0; i < n; ++i)
        data[i] = char((i * 131 + 7) & 0xFF);
    return data;
}

struct Case {
    std::string data;
    int32_t cells;  // 0: automatic size
};

Case Largest() {
    return {Payload(kLargestBytes), kLargestCells};
}
Case Small() {
    return {kSmallText, 0};
}

void Cpp(benchmark::State& state, const Case& c) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.data.data());
    for (auto _ : state) {
        tavi::EncParameter rec;
        benchmark::DoNotOptimize(tavi::EncodeSized(c.cells, c.cells, tavi::kDefaultRatio, bytes,
                                                   int32_t(c.data.size()), {}, {}, rec));
        benchmark::DoNotOptimize(rec.Matrix.data());
    }
}

void C(benchmark::State& state, const Case& c) {
    tavi_encode_options o;
    tavi_encode_options_init(&o);
    o.x_cells = o.y_cells = c.cells;
    for (auto _ : state) {
        tavi_symbol* s = tavi_encode(c.data.data(), c.data.size(), &o, nullptr);
        benchmark::DoNotOptimize(tavi_symbol_matrix(s));
        tavi_symbol_free(s);
    }
}

py::module_& Module() {
    static py::module_ m = [] {
        py::module_::import("sys").attr("path").attr("insert")(0, TAVI_PYTHON_DIR);
        return py::module_::import("tavicode");
    }();
    return m;
}

void Python(benchmark::State& state, const Case& c) {
    const py::object encode = Module().attr("encode");
    const py::bytes data(c.data);
    py::dict kwargs;
    if (c.cells != 0) {
        kwargs["x"] = c.cells;
        kwargs["y"] = c.cells;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(encode(data, **kwargs).ptr());
}

BENCHMARK_CAPTURE(Cpp, largest, Largest())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(C, largest, Largest())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Python, largest, Largest())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Cpp, small, Small())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(C, small, Small())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Python, small, Small())->Unit(benchmark::kMicrosecond);

// 32 large symbols encoded by a pool of threads in Python; the time is the wall clock's.
void PythonThreadPool(benchmark::State& state) {
    Module();
    py::dict scope;
    scope["threads"] = state.range(0);
    scope["payload"] = py::bytes(Payload(3000));
    py::exec(R"(
import concurrent.futures, tavicode
pool = concurrent.futures.ThreadPoolExecutor(threads)
def run():
    list(pool.map(lambda i: tavicode.encode(payload, x=189, y=189), range(32)))
)",
             scope);
    const py::object run = scope["run"];
    for (auto _ : state)
        run();
    py::exec("pool.shutdown()", scope);
    state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(PythonThreadPool)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    py::scoped_interpreter python;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
