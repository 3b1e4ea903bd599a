// Command-line options of tavi-decode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/core/Result.h"

namespace tavi::cli {

struct ReaderOptions {
    bool help = false;
    bool version = false;
    std::vector<std::string> images;  // in the order given
    int32_t cl = 8;                   // bits kept of each data byte, 1..8
    std::optional<std::string> password;
    std::optional<std::string> passwordFile;
    // Where the data go: standard output ("-") or a file; with several results a name pattern
    // whose run of '#' is the result's number.
    std::optional<std::string> output;
    bool report = false;              // one JSON line per result on standard output
    std::optional<int32_t> gradeMin;  // 4 (A) .. 0 (F)
    double dpi = 600;                 // PDF pages are rasterised at this resolution
};

// Parses argv; a usage error fails with a message naming the problem.
Result ParseReaderOptions(const std::vector<std::string>& args, ReaderOptions& out);

const char* ReaderUsageText();

}  // namespace tavi::cli
