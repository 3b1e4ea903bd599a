// File reading and whole-or-nothing writing for the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavi::cli {

// Reads at most limit bytes of path ("-" is standard input); sets truncated when more follow.
bool ReadBounded(const std::string& path, size_t limit, std::vector<uint8_t>& out, bool& truncated,
                 std::string& error);

// Writes content to path ("-" is standard output). A file is written to a temporary file
// beside it and renamed over it, so it is either whole or untouched.
bool WriteWhole(const std::string& path, const std::string& content, std::string& error);

}  // namespace tavi::cli
