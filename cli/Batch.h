// Batch mode: every line of the input is its own symbol, written to its own file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "encoder/Encoder.h"

namespace tavi::cli {

// Reads the lines of a batch input one at a time, so memory stays small whatever the input.
// Lines end at LF; a CR before the LF is dropped; a final line break does not start another
// line. Of a line longer than the encoder can take only the first kMaxDataLength + 1 bytes are
// kept (it fails as too long either way).
class LineReader {
  public:
    // Reads from fd (not closed); name is used in messages.
    LineReader(int fd, std::string name, uint64_t limit);
    // Reads the lines of text.
    explicit LineReader(const std::string& text);

    // The next line into bytes; false at the end of the input or on an error (see Error).
    bool Next(std::vector<uint8_t>& bytes);
    // Why reading stopped early (a read error with its reason, or the size limit); empty at a
    // normal end.
    const std::string& Error() const { return error_; }

  private:
    bool Fill();

    int fd_ = -1;
    std::string name_;
    uint64_t limit_ = 0;
    uint64_t consumed_ = 0;
    std::vector<uint8_t> buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
    bool eof_ = false;
    std::string error_;
};

struct BatchReport {
    int64_t lines = 0;
    int64_t failed = 0;
    // "line N: message" for every failure, in line order.
    std::vector<std::string> messages;
    // Symbols made with a warning, counted rather than listed one by one.
    std::vector<std::string> warnings;
    // Why the run stopped before the end of the input (a file that no line can write, a read
    // error); empty when it ran to the end.
    std::string stopped;
};

// Encodes and writes every line on o.jobs threads (one per core when 0). progress, when not
// null, is called now and then from the calling thread with the lines done and failed so far
// and the number of lines (-1 while the input is still being read).
BatchReport RunBatch(const Options& o, Format format, LineReader& input,
                     const CipherSetting& cipher,
                     void (*progress)(int64_t done, int64_t failed, int64_t total) = nullptr);

}  // namespace tavi::cli
