// File reading and whole-or-nothing writing for the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/core/Result.h"

namespace tavi::cli {

// Reads at most limit bytes of path ("-" is standard input); sets truncated when more follow.
Result ReadBounded(const std::string& path, size_t limit, std::vector<uint8_t>& out,
                   bool& truncated);

// Writes content to path ("-" is standard output) through AtomicFile: a plain file is either
// whole or untouched; a device, FIFO or socket is written into.
Result WriteWhole(const std::string& path, const std::string& content);

}  // namespace tavi::cli
