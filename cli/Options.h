// Command-line options of tavi-encode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "encoder/Encparam.h"
#include "render/core/SymbolPicture.h"

namespace tavi::cli {

// The formats of -o and --format; --cell-mm without --dpi counts dots of 0.01 mm
// (kFineDotsPerInch).
using Format = SymbolFormat;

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
    // The picture: pixels per cell of the bitmap formats (and of SVG and PDF without a
    // physical size), the physical size of SVG and PDF pages.
    PictureOptions picture;
    bool cellGiven = false;  // --scale or --cell
    bool stats = false;
    bool shapingGiven = false;  // any option that shapes the page of SVG and PDF

    // Batch mode: every input line is its own symbol, written to a file named by the output
    // pattern (a run of '#' is the line number, zero-padded to the run's length).
    bool batch = false;
    int32_t jobs = 0;  // worker threads; 0: one per core
};

// A whole number (an optional leading +) filling all of text.
bool ParseInt(const std::string& text, int32_t& value);
// A finite decimal number without exponent filling all of text.
bool ParseDouble(const std::string& text, double& value);

// One option of a command line as it is parsed: "--name=value" and "--name value" alike.
class OptionCursor {
  public:
    // The option at args[i]; Value may take the next argument and advance i.
    OptionCursor(const std::vector<std::string>& args, size_t& i);
    const std::string& Name() const { return name_; }
    // Its value: the part after '=', else the next argument. False with "option NAME needs a
    // value" when there is none.
    bool Value(std::string& value, std::string& error);
    // False with "option NAME takes no value" when a value was given after '='.
    bool NoValue(std::string& error) const;

  private:
    const std::vector<std::string>& args_;
    size_t& i_;
    std::string name_;
    std::optional<std::string> inline_;
};

// Parses argv; a usage error fails with a message naming the problem.
Result ParseOptions(const std::vector<std::string>& args, Options& out);

// The format to write: --format, else the output file's extension, else text (PNG in batch
// mode).
Format ResolveFormat(const Options& o);

const char* UsageText();

// The output file of line number n (1-based) in batch mode: every run of '#' in pattern
// becomes n with leading zeros to the run's length (longer numbers are written whole).
std::string BatchFileName(const std::string& pattern, int64_t n);

}  // namespace tavi::cli
