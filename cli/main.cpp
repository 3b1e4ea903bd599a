// tavi-encode: the command-line encoder.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "cli/Batch.h"
#include "cli/Encode.h"
#include "cli/FileIo.h"
#include "cli/Images.h"
#include "cli/Options.h"
#include "cli/Password.h"
#include "encoder/tavi_encoder.h"
#include "render/core/ImageFile.h"

namespace {

using namespace tavi;
using namespace tavi::cli;

// Status 1 for encoding, input and output failures, and 2 for usage and size errors. Some option
// errors below return 1, not 2.
constexpr int kExitOk = 0;
constexpr int kExitEncode = 1;
constexpr int kExitUsage = 2;

void Error(const std::string& text) {
    std::fprintf(stderr, "tavi-encode: %s\n", text.c_str());
}

int Usage(const std::string& text) {
    Error(text);
    std::fprintf(stderr, "Try 'tavi-encode --help'.\n");
    return kExitUsage;
}

// Writes one JSON line of the symbol's statistics to standard error, computed on a copy so that
// rec stays untouched. Cells are three per character: 9 by 6 characters gives 27 by 18 cells.
void PrintStats(int32_t status, const EncParameter& rec) {
    EncParameter copy = rec;
    const SymbolStatistics st = ComputeStatistics(copy.ToEncoderParams());
    std::fprintf(stderr,
                 "{\"status\": %d, \"x_cells\": %d, \"y_cells\": %d, \"dbcnt\": %d, "
                 "\"PrSI\": %d, \"rslen\": %d, \"ninemsglen\": %d, \"numRScdwds\": %d, "
                 "\"ratio\": %s}\n",
                 status, 3 * rec.XChars, 3 * rec.YChars, st.dbcnt, st.PrSI, st.rslen, st.ninemsglen,
                 st.numRScdwds, ShortestNumber(st.ratio).c_str());
}

// Redraws one status line in place by starting with a carriage return. A negative total means the
// line count is unknown. The closing line break comes only when done equals total, so an unknown
// total never ends the line here.
void ShowProgress(int64_t done, int64_t failed, int64_t total) {
    if (total >= 0)
        std::fprintf(stderr, "\rtavi-encode: %lld of %lld lines", static_cast<long long>(done),
                     static_cast<long long>(total));
    else
        std::fprintf(stderr, "\rtavi-encode: %lld lines", static_cast<long long>(done));
    if (failed > 0)
        std::fprintf(stderr, " (%lld failed)", static_cast<long long>(failed));
    if (done == total)
        std::fputc('\n', stderr);
    std::fflush(stderr);
}

// The input of a batch is read line by line; at most 1 GiB of it.
constexpr uint64_t kBatchInputLimit = uint64_t(1) << 30;

// Takes lines from the text given on the command line, or else from the input file or standard
// input capped at kBatchInputLimit. RunBatch encodes each line. Progress is shown only when
// standard error is a terminal.
int RunBatchMode(const Options& o, const CipherSetting& cipher) {
    const Format format = ResolveFormat(o);
    if (const std::string w = FontWarning(PictureOptionsOf(o, format)); !w.empty())
        Error(w);
    const std::string path = o.inputFile.value_or("-");
    int fd = -1;
    std::unique_ptr<LineReader> input;
    if (o.text) {
        input = std::make_unique<LineReader>(*o.text);
    } else {
        // O_CLOEXEC keeps the descriptor from passing into any child process.
        fd = path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            Error("cannot read " + path + ": " + std::strerror(errno));
            return kExitEncode;
        }
        input = std::make_unique<LineReader>(fd, path == "-" ? "standard input" : path,
                                             kBatchInputLimit);
    }
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    const BatchReport report =
        RunBatch(o, format, *input, cipher, terminal ? ShowProgress : nullptr);
    // Only a descriptor this function opened is closed; standard input is left open.
    if (fd > STDIN_FILENO)
        ::close(fd);
    // Messages and warnings are printed only after the whole run has finished.
    for (const std::string& m : report.messages)
        Error(m);
    for (const std::string& w : report.warnings)
        Error(w);
    // A stopped run fails even when every line read so far was encoded.
    if (!report.stopped.empty()) {
        Error(report.stopped);
        Error("the run stopped after " + std::to_string(report.lines) + " lines read");
        return kExitEncode;
    }
    // Empty input is not an error: it gives status 0 with a notice.
    if (report.lines == 0) {
        Error("the input holds no lines; nothing written");
        return kExitOk;
    }
    if (report.failed > 0) {
        Error(std::to_string(report.failed) + " of " + std::to_string(report.lines) +
              " lines failed");
        return kExitEncode;
    }
    return kExitOk;
}

// Checks run in a fixed order before any input is read or anything is written: option values, then
// the password, then the size. Batch mode branches off before the single-symbol path reads its
// data.
int Run(const std::vector<std::string>& args) {
    Options o;
    if (const Result parsed = ParseOptions(args, o); !parsed)
        return Usage(parsed.message);
    if (o.help) {
        std::fputs(UsageText(), stdout);
        return kExitOk;
    }
    if (o.version) {
        std::printf("tavi-encode 1.0.0\n%s\n%s\n", EncoderVersion(), CipherVersion());
        return kExitOk;
    }

    // Option values the encoder would not take (the absent marker among them), with its own
    // message, before anything is read or written.
    {
        // o.options are checked through a throwaway 9 by 6 parameter set that carries no data.
        EncParameter probe(9, 6, 0, nullptr, o.options);
        if (const int32_t status = CheckOptionValues(probe.ToEncoderParams()); status != 0) {
            Error(StatusMessage(status));
            return kExitEncode;
        }
    }

    CipherSetting cipher;
    std::optional<std::string> password;
    if (const Result resolved = ResolvePassword(o.password, o.passwordFile, password); !resolved) {
        Error(resolved.message);
        return kExitEncode;
    }
    // Without a password, the cipher setting stays default-constructed.
    if (password)
        cipher = {true, *password};

    // The size of the data area in cells: both size messages at once, as the main window
    // shows them.
    if (const Result size = CheckSize(o); !size) {
        Error(size.message);
        return kExitUsage;
    }
    if (o.batch)
        return RunBatchMode(o, cipher);

    const Format format = ResolveFormat(o);
    // Checked before the data are read, so a refusal leaves nothing read or written.
    if (const Result kept = CheckOutputKeepsInputs(o, o.output); !kept) {
        Error(kept.message);
        return kExitUsage;
    }

    // The data; one byte beyond the encoder's limit is enough to know it is too long.
    std::vector<uint8_t> data;
    if (o.text) {
        data.assign(o.text->begin(), o.text->end());
    } else {
        bool truncated = false;
        if (const Result read =
                ReadBounded(o.inputFile.value_or("-"), kMaxDataLength + 1, data, truncated);
            !read) {
            Error(read.message);
            return kExitEncode;
        }
    }
    const int32_t length = static_cast<int32_t>(data.size());

    EncParameter rec;
    // Statistics are printed whenever a symbol size was chosen, even when the status is an error.
    const int32_t status = EncodeSymbol(o, data.data(), length, cipher, rec);
    if (o.stats && rec.XChars > 0)
        PrintStats(status, rec);
    // A negative status stops the run. Any other status goes on to write the picture, with a
    // warning for no data or, when WarnLowCheck allows it, for a low check level.
    if (status < 0) {
        Error(StatusMessage(status));
        return kExitEncode;
    }
    if (status == kStatusNoData || (status == kStatusLowCheck && WarnLowCheck(o))) {
        Error("warning: " + StatusWarning(status));
    }
    const PictureOptions picture = PictureOptionsOf(o, format);
    if (const std::string w = FontWarning(picture); !w.empty())
        Error(w);
    if (const size_t n = UndrawableCharacters(picture, rec); n > 0) {
        Error("warning: " + std::to_string(n) +
              " characters of the text cannot be carried by the page and are drawn as U+FFFD");
    }
    // Vector formats are built and checked first, so a page that fails the check ends with status
    // 2 before anything is written. Its warnings are printed, and the built page is then
    // discarded.
    if (format == Format::Svg || format == Format::Pdf) {
        VectorPage page;
        std::vector<std::string> warnings;
        if (const WriteStatus built = BuildVectorPage(picture, rec, page); !built) {
            Error(built.message);
            return kExitEncode;
        }
        if (const WriteStatus checked = CheckVectorPage(picture, page, warnings); !checked)
            return Usage(checked.message);
        for (const std::string& w : warnings)
            Error(w);
    }
    // Every format ends here, written to o.output.
    if (const WriteStatus written = WriteSymbolPicture(picture, rec, o.output); !written) {
        Error(written.message);
        return kExitEncode;
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0] is dropped, so parsing sees only the arguments.
    std::vector<std::string> args(argv + 1, argv + argc);
    return Run(args);
}
