#include "cli/Batch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>

#include "cli/Encode.h"
#include "cli/Images.h"

namespace tavi::cli {

std::vector<BatchLine> SplitLines(const std::vector<uint8_t>& input) {
    std::vector<BatchLine> lines;
    size_t start = 0;
    while (start < input.size()) {
        const auto lf = std::find(input.begin() + long(start), input.end(), uint8_t('\n'));
        size_t end = size_t(lf - input.begin());
        const size_t next = end + 1;
        if (end > start && input[end - 1] == '\r')
            --end;
        const size_t length = std::min<size_t>(end - start, std::numeric_limits<int32_t>::max());
        lines.push_back({input.data() + start, int32_t(length)});
        start = next;
    }
    return lines;
}

BatchReport RunBatch(const Options& o, Format format, const std::vector<BatchLine>& lines,
                     const CipherSetting& cipher,
                     void (*progress)(int64_t done, int64_t failed, int64_t total)) {
    BatchReport report;
    report.lines = int64_t(lines.size());
    const int64_t total = report.lines;
    unsigned jobs = o.jobs > 0 ? unsigned(o.jobs) : std::thread::hardware_concurrency();
    jobs = std::max(1u, std::min<unsigned>(jobs, unsigned(std::max<int64_t>(1, total))));

    std::atomic<int64_t> next{0}, done{0}, failed{0};
    // Per warning status (1, 2): how many lines, and the first of them.
    std::atomic<int64_t> warned[3] = {0, 0, 0};
    std::atomic<int64_t> firstWarned[3] = {INT64_MAX, INT64_MAX, INT64_MAX};
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<std::pair<int64_t, std::string>> messages;
    constexpr int64_t kChunk = 8;

    const auto work = [&] {
        EncParameter rec;
        std::vector<std::pair<int64_t, std::string>> mine;
        for (;;) {
            const int64_t first = next.fetch_add(kChunk);
            if (first >= total)
                break;
            const int64_t last = std::min(total, first + kChunk);
            for (int64_t k = first; k < last; ++k) {
                const int64_t lineNumber = k + 1;
                const BatchLine& line = lines[size_t(k)];
                std::string error;
                const int32_t status = EncodeSymbol(o, line.data, line.length, cipher, rec);
                bool ok = status >= 0;
                if (!ok) {
                    error = StatusMessage(status);
                } else {
                    ok = WriteSymbol(o, format, rec, BatchFileName(o.output, lineNumber), error);
                    if (ok && (status == kStatusNoData || status == kStatusLowCheck)) {
                        warned[status].fetch_add(1);
                        int64_t first = firstWarned[status].load();
                        while (lineNumber < first &&
                               !firstWarned[status].compare_exchange_weak(first, lineNumber)) {
                        }
                    }
                }
                if (!ok) {
                    mine.push_back({lineNumber, error});
                    failed.fetch_add(1);
                }
            }
            done.fetch_add(last - first);
        }
        std::lock_guard<std::mutex> lock(mutex);
        messages.insert(messages.end(), mine.begin(), mine.end());
        finished.notify_all();
    };

    std::vector<std::thread> threads;
    for (unsigned t = 1; t < jobs; ++t)
        threads.emplace_back(work);
    if (progress == nullptr) {
        work();
    } else {
        // The calling thread reports progress while the workers run.
        threads.emplace_back(work);
        std::unique_lock<std::mutex> lock(mutex);
        for (int64_t d = done.load(); d < total; d = done.load()) {
            progress(d, failed.load(), total);  // the last call, after the join, ends the line
            finished.wait_for(lock, std::chrono::milliseconds(100));
        }
        lock.unlock();
    }
    for (std::thread& t : threads)
        t.join();
    if (progress != nullptr)
        progress(done.load(), failed.load(), total);

    std::stable_sort(messages.begin(), messages.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [line, text] : messages)
        report.messages.push_back("line " + std::to_string(line) + ": " + text);
    report.failed = failed.load();
    const char* what[3] = {"", "hold no data codewords (status 1)",
                           "have check codewords below 30 % of the symbol (status 2)"};
    for (int status : {1, 2}) {
        if (warned[status].load() > 0 && (status == 1 || WarnLowCheck(o))) {
            report.warnings.push_back("warning: " + std::to_string(warned[status].load()) +
                                      " symbols " + what[status] + ", the first from line " +
                                      std::to_string(firstWarned[status].load()));
        }
    }
    return report;
}

}  // namespace tavi::cli
