// File reading and whole-or-nothing writing for the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavi::cli {

// Reads at most limit bytes of path ("-" is standard input); sets truncated when more follow.
bool ReadBounded(const std::string& path, size_t limit, std::vector<uint8_t>& out, bool& truncated,
                 std::string& error);

// Writes content to path ("-" is standard output) through AtomicFile: a plain file is either
// whole or untouched; a device, FIFO or socket is written into. systemError, when given,
// receives the errno of a failure (0 when it has none).
bool WriteWhole(const std::string& path, const std::string& content, std::string& error,
                int* systemError = nullptr);

}  // namespace tavi::cli
