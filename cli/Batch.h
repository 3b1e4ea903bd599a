// Batch mode: every line of the input is its own symbol, written to its own file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "encoder/Encoder.h"

namespace tavi::cli {

struct BatchLine {
    const uint8_t* data = nullptr;
    int32_t length = 0;  // without the line break (LF, or CR LF)
};

// Splits input into lines at LF; a CR before the LF is dropped; a final line break does not
// start another line. Lines longer than the encoder can take keep their length (they fail).
std::vector<BatchLine> SplitLines(const std::vector<uint8_t>& input);

struct BatchReport {
    int64_t lines = 0;
    int64_t failed = 0;
    // "line N: message" for every failure, in line order.
    std::vector<std::string> messages;
    // Symbols made with a warning (status 1 or 2), counted rather than listed one by one.
    std::vector<std::string> warnings;
};

// Encodes and writes every line on o.jobs threads (one per core when 0). progress, when not
// null, is called now and then from the calling thread with the lines done and failed so far.
BatchReport RunBatch(const Options& o, Format format, const std::vector<BatchLine>& lines,
                     const CipherSetting& cipher,
                     void (*progress)(int64_t done, int64_t failed, int64_t total) = nullptr);

}  // namespace tavi::cli
