/*
 * Reads a batch input one line at a time and turns each line into its own symbol picture file,
 * spread over several threads. Workers take chunks of up to eight lines under one lock, so line
 * numbers follow the input order. Each worker then encodes and writes its lines, keeping its
 * failures in a private list that it merges into the shared one when it ends. Atomics count
 * finished and failed lines and the warning kinds, and a shared stop flag ends the run; whoever
 * sets it first records the reason. The calling thread either works too or polls progress, and the
 * merged messages are sorted by line before they go into the report.
 */
#include "cli/Batch.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

#include "cli/Encode.h"
#include "cli/Images.h"

namespace tavi::cli {

namespace {

// Each read asks for 1 << 16 = 65536 bytes.
constexpr size_t kReadBlock = size_t(1) << 16;
// One byte beyond the encoder's maximum, so a cut line is still longer than the encoder takes and
// fails as too long, not as a shorter valid line.
constexpr size_t kKeep = size_t(kMaxDataLength) + 1;

// Write failures that no other line can escape: the run stops at the first.
bool StopsTheRun(int error) {
    // Every listed error would hit each later path the same way; any other errno counts only as
    // the failure of its own line and the workers go on.
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case EACCES:
        case EPERM:
        case EROFS:
        case ENOSPC:
        case EDQUOT:
        case ELOOP:
            return true;
        default:
            return false;
    }
}

}  // namespace

// pos_ and end_ start equal, so the first Next calls Fill before it looks at any byte.
LineReader::LineReader(int fd, std::string name, uint64_t limit)
    : fd_(fd), name_(std::move(name)), limit_(limit), buffer_(kReadBlock) {}

// The whole text is the buffer and eof_ is already true, so Fill returns false before it would
// touch fd_ or limit_.
LineReader::LineReader(const std::string& text) : buffer_(text.begin(), text.end()) {
    end_ = buffer_.size();
    eof_ = true;
}

bool LineReader::Fill() {
    if (eof_ || !error_.empty())
        return false;
    // The limit is checked before the next read, so it trips once more than limit_ bytes were
    // read. The message shows whole GiB when the limit is a multiple of 1 << 30, else whole MiB
    // (e.g. 1 << 30 gives "1 GiB", 512 << 20 gives "512 MiB").
    if (consumed_ > limit_) {
        error_ = "the input of a batch may hold at most " +
                 (limit_ % (uint64_t(1) << 30) == 0 ? std::to_string(limit_ >> 30) + " GiB"
                                                    : std::to_string(limit_ >> 20) + " MiB");
        return false;
    }
    for (;;) {
        // The read overwrites the buffer from its start; Next only calls Fill when pos_ == end_,
        // so no unread byte is lost.
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error_ = "cannot read " + name_ + ": " + std::strerror(errno);
            return false;
        }
        pos_ = 0;
        end_ = size_t(n);
        consumed_ += uint64_t(n);
        // A zero read marks the end, and from then on every Fill returns false at its first check.
        eof_ = n == 0;
        return n > 0;
    }
}

// Appends the bytes up to the next LF, refilling as often as needed, so one line may span many
// blocks. For "a\nb" the calls give "a", then "b", then false; "a\n" gives "a", then false; "\n"
// gives one empty line.
bool LineReader::Next(std::vector<uint8_t>& bytes) {
    bytes.clear();
    bool any = false;     // a line has begun
    bool lastCr = false;  // its last byte so far is CR
    uint64_t length = 0;  // its whole length so far
    for (;;) {
        if (pos_ == end_ && !Fill()) {
            if (!error_.empty())
                return false;
            break;  // the last line has no line break
        }
        // Set even when the LF is the first byte available, so an empty line still counts as a
        // line.
        any = true;
        const uint8_t* start = buffer_.data() + pos_;
        const uint8_t* stop = buffer_.data() + end_;
        const uint8_t* lf = std::find(start, stop, uint8_t('\n'));
        const size_t n = size_t(lf - start);
        if (n > 0) {
            // The room left up to kKeep; once bytes holds kKeep bytes nothing more is kept, but
            // length keeps counting the whole line.
            const size_t keep = std::min(n, kKeep - std::min(kKeep, bytes.size()));
            bytes.insert(bytes.end(), start, start + keep);
            // Taken from the segment's last byte whether kept or not. A segment of zero bytes (an
            // LF at the start of a block) leaves it unchanged, so a CR that ends one block and an
            // LF that starts the next are still paired.
            lastCr = start[n - 1] == '\r';
            length += n;
        }
        pos_ += n;
        if (lf != stop) {
            ++pos_;
            break;
        }
    }
    if (!any)
        return false;
    // The CR of a CR LF (or a final CR) is no part of the line; a kept line lost its last byte.
    if (lastCr && length <= bytes.size())
        bytes.pop_back();
    return true;
}

BatchReport RunBatch(const Options& o, Format format, LineReader& input,
                     const CipherSetting& cipher,
                     void (*progress)(int64_t done, int64_t failed, int64_t total)) {
    BatchReport report;
    // hardware_concurrency may report 0, hence the floor of one thread.
    unsigned jobs = o.jobs > 0 ? unsigned(o.jobs) : std::thread::hardware_concurrency();
    jobs = std::max(1u, jobs);

    std::mutex readMutex;  // the reader and the line count
    // The lines handed out so far; a chunk's first line number is this plus one.
    int64_t read = 0;
    bool inputDone = false;
    // done counts every finished line, failed ones included.
    std::atomic<int64_t> done{0}, failed{0};
    std::atomic<bool> stop{false};
    // Per warning kind (status 1, status 2, characters the page cannot carry): how many lines,
    // and the first of them.
    std::atomic<int64_t> warned[3] = {0, 0, 0};
    // INT64_MAX means no line yet, since any real line number is smaller.
    std::atomic<int64_t> firstWarned[3] = {INT64_MAX, INT64_MAX, INT64_MAX};
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<std::pair<int64_t, std::string>> messages;
    constexpr int64_t kChunk = 8;

    const auto warn = [&](int kind, int64_t lineNumber) {
        warned[kind].fetch_add(1);
        int64_t first = firstWarned[kind].load();
        while (lineNumber < first && !firstWarned[kind].compare_exchange_weak(first, lineNumber)) {
        }
    };

    const PictureOptions picture = PictureOptionsOf(o, format);
    const auto work = [&] {
        // Each worker keeps its own encoder record and chunk buffers, reused from chunk to chunk,
        // so encoding needs no lock.
        EncParameter rec;
        std::vector<std::vector<uint8_t>> chunk(kChunk);
        std::vector<std::pair<int64_t, std::string>> mine;
        while (!stop.load()) {
            int64_t first = 0, count = 0;
            {
                std::lock_guard<std::mutex> lock(readMutex);
                if (inputDone)
                    break;
                first = read + 1;
                while (count < kChunk && input.Next(chunk[size_t(count)]))
                    ++count;
                read += count;
                // A short chunk means Next returned false, at the end or on an error; the exchange
                // lets only the first stop reason be stored.
                if (count < kChunk) {
                    inputDone = true;
                    if (!input.Error().empty() && !stop.exchange(true))
                        report.stopped = input.Error();
                }
            }
            // Checking stop per line leaves the rest of a chunk unencoded and uncounted once any
            // thread stops the run.
            for (int64_t k = 0; k < count && !stop.load(); ++k) {
                const int64_t lineNumber = first + k;
                const std::vector<uint8_t>& line = chunk[size_t(k)];
                std::string error;
                const int32_t status =
                    EncodeSymbol(o, line.data(), int32_t(line.size()), cipher, rec);
                bool ok = status >= 0;
                if (!ok) {
                    error = StatusMessage(status);
                } else {
                    const std::string path = BatchFileName(o.output, lineNumber);
                    // The path is first checked against the run's input and password files; the
                    // picture is written only when that check passes.
                    WriteStatus written = CheckOutputKeepsInputs(o, path);
                    if (written) {
                        written = WriteSymbolPicture(picture, rec, path);
                    }
                    error = written.message;
                    ok = written.ok;
                    if (!ok && StopsTheRun(written.error)) {
                        // No later line can do better: one message, and the run ends.
                        if (!stop.exchange(true))
                            report.stopped = "line " + std::to_string(lineNumber) + ": " + error;
                        // The stopping line still counts as done and failed, so the counts include
                        // it.
                        failed.fetch_add(1);
                        done.fetch_add(1);
                        break;
                    }
                    // The encoder status is itself the warning slot, so slots 1 and 2 follow the
                    // status numbers; slot 0 is for characters the page cannot draw. Only written
                    // symbols are counted.
                    if (ok && (status == kStatusNoData || status == kStatusLowCheck))
                        warn(status, lineNumber);
                    if (ok && UndrawableCharacters(picture, rec) > 0)
                        warn(0, lineNumber);
                }
                if (!ok) {
                    // Failures go to the worker's own list first, so no lock is taken per line.
                    mine.push_back({lineNumber, error});
                    failed.fetch_add(1);
                }
                done.fetch_add(1);
            }
        }
        // Merging under the mutex also wakes the progress loop at once through notify_all.
        std::lock_guard<std::mutex> lock(mutex);
        messages.insert(messages.end(), mine.begin(), mine.end());
        finished.notify_all();
    };

    std::vector<std::thread> threads;
    // jobs - 1 threads here; the caller is the last worker when there is no progress callback.
    for (unsigned t = 1; t < jobs; ++t)
        threads.emplace_back(work);
    if (progress == nullptr) {
        work();
    } else {
        // The calling thread reports progress while the workers run.
        threads.emplace_back(work);
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            // -1 until a short chunk has marked the end of the input.
            int64_t total = -1;
            {
                std::lock_guard<std::mutex> readLock(readMutex);
                if (inputDone)
                    total = read;
            }
            const int64_t d = done.load();
            // After a stop the loop ends at once; the join below still waits for every worker to
            // finish its line.
            if ((total >= 0 && d >= total) || stop.load())
                break;
            progress(d, failed.load(), total);  // the last call, after the join, ends the line
            // Wakes when a worker finishes or after 100 ms; the loop checks its state again either
            // way.
            finished.wait_for(lock, std::chrono::milliseconds(100));
        }
        lock.unlock();
    }
    for (std::thread& t : threads)
        t.join();
    // The lines read, which after a stop may exceed the lines done.
    report.lines = read;
    if (progress != nullptr)
        progress(done.load(), failed.load(), done.load());

    // Workers merge in the order they finish, so sorting by line number puts the messages back in
    // line order.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [line, text] : messages)
        report.messages.push_back("line " + std::to_string(line) + ": " + text);
    report.failed = failed.load();
    const char* what[3] = {"hold characters the page cannot carry in their text (drawn as U+FFFD)",
                           "hold no data codewords (status 1)",
                           "have check codewords below 30 % of the symbol (status 2)"};
    // Reported in the order status 1, status 2, then undrawable characters.
    for (int kind : {1, 2, 0}) {
        // Status 2 gives a warning only when WarnLowCheck says the user chose the size or the
        // ratio.
        if (warned[kind].load() > 0 && (kind != 2 || WarnLowCheck(o))) {
            report.warnings.push_back("warning: " + std::to_string(warned[kind].load()) +
                                      " symbols " + what[kind] + ", the first from line " +
                                      std::to_string(firstWarned[kind].load()));
        }
    }
    return report;
}

}  // namespace tavi::cli
