// Whole tavi-encode runs: one symbol to PNG, and a batch of 10,000 lines.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/render/BenchSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path Scratch(const char* name) {
    const fs::path dir = fs::temp_directory_path() /
                         (std::string("tavi-bench-") + std::to_string(::getpid()) + "-" + name);
    fs::create_directories(dir);
    return dir;
}

// One process writing one PNG of 100 characters (automatic size), start to exit; a new file
// each time (range 0) or the same file replaced (range 1).
void BM_CliOnePng(benchmark::State& state) {
    const fs::path dir = Scratch("one");
    const std::vector<uint8_t> data = tavi::bench::Text(100, 5);
    const std::string text(data.begin(), data.end());
    int64_t n = 0;
    for (auto _ : state) {
        const std::string out =
            (dir /
             (state.range(0) == 1 ? std::string("one.png") : "one-" + std::to_string(n++) + ".png"))
                .string();
        if (Spawn({TAVI_ENCODE_EXE, "--text", text, "-o", out}) != 0) {
            state.SkipWithError("tavi-encode failed");
            break;
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_CliOnePng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: starting a process that does nothing.
void BM_ProcessStart(benchmark::State& state) {
    for (auto _ : state) {
        Spawn({"/bin/true"});
    }
}
BENCHMARK(BM_ProcessStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// Batch mode: 10,000 lines of 100 characters, one PNG each; items per second = symbols.
// state.range(0) = 0: into an empty folder; 1: over the files of the previous run.
void BatchPng(benchmark::State& state, const std::string& exe, bool overwrite) {
    const fs::path dir = Scratch("batch");
    const int lines = 10000;
    {
        std::ofstream in(dir / "lines.txt", std::ios::binary);
        for (int k = 0; k < lines; ++k) {
            const std::vector<uint8_t> data = tavi::bench::Text(100, uint32_t(k + 1));
            in.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
            in.put('\n');
        }
    }
    fs::create_directories(dir / "out");
    const std::string pattern = (dir / "out" / "s-#####.png").string();
    const std::vector<std::string> args = {exe, "--batch", "-o", pattern,
                                           (dir / "lines.txt").string()};
    if (overwrite) {
        Spawn(args);
    }
    for (auto _ : state) {
        if (!overwrite) {
            state.PauseTiming();
            fs::remove_all(dir / "out");
            fs::create_directories(dir / "out");
            state.ResumeTiming();
        }
        if (Spawn(args) != 0) {
            state.SkipWithError("tavi-encode failed");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * lines);
    fs::remove_all(dir);
}
void BM_CliBatchPng(benchmark::State& state) {
    BatchPng(state, TAVI_ENCODE_EXE, state.range(0) == 1);
}
BENCHMARK(BM_CliBatchPng)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// With TAVI_ENCODE_PEER naming another tavi-encode (an earlier build, say), its batch runs are
// timed in the same run, right after ours: BM_CliBatchPeer/0 and /1.
const bool kPeerRegistered = [] {
    const char* peer = std::getenv("TAVI_ENCODE_PEER");
    if (peer == nullptr || *peer == '\0')
        return false;
    for (const int overwrite : {0, 1}) {
        benchmark::RegisterBenchmark(("BM_CliBatchPeer/" + std::to_string(overwrite)).c_str(),
                                     [exe = std::string(peer), overwrite](benchmark::State& state) {
                                         BatchPng(state, exe, overwrite == 1);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
    }
    return true;
}();

}  // namespace
