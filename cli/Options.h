// Command-line options of tavi-encode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "encoder/Encparam.h"

namespace tavi::cli {

enum class Format { Txt, Pbm };

struct Options {
    bool help = false;
    bool version = false;

    // Data: a file, standard input ("-" or no file), or --text.
    std::optional<std::string> inputFile;
    std::optional<std::string> text;

    // Size: manual cells, or the automatic square size from a ratio.
    std::optional<int32_t> xCells;
    std::optional<int32_t> yCells;
    std::optional<int32_t> ratio;

    OptParameter options;
    std::optional<std::string> password;
    std::optional<std::string> passwordFile;

    std::string output = "-";
    std::optional<Format> format;
    int32_t scale = 1;
    bool stats = false;
};

// Parses argv; on a usage error returns false with a message naming the problem.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

// The format to write: --format, else the output file's extension, else text.
Format ResolveFormat(const Options& o);

const char* UsageText();

}  // namespace tavi::cli
