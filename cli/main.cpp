// tavi-encode: the command-line encoder.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/Batch.h"
#include "cli/Encode.h"
#include "cli/FileIo.h"
#include "cli/Images.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "encoder/tavi_encoder.h"
#include "render/ImageFile.h"

namespace {

using namespace tavi;
using namespace tavi::cli;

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

void ShowProgress(int64_t done, int64_t failed, int64_t total) {
    std::fprintf(stderr, "\rtavi-encode: %lld of %lld lines", static_cast<long long>(done),
                 static_cast<long long>(total));
    if (failed > 0)
        std::fprintf(stderr, " (%lld failed)", static_cast<long long>(failed));
    if (done == total)
        std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Reads the whole input of a batch (at most 1 GiB).
bool ReadInput(const Options& o, std::vector<uint8_t>& data, std::string& error) {
    if (o.text) {
        data.assign(o.text->begin(), o.text->end());
        return true;
    }
    const std::string path = o.inputFile.value_or("-");
    std::FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    constexpr size_t kLimit = size_t(1) << 30;
    size_t got = 0;
    data.resize(1 << 16);
    for (;;) {
        const size_t n = std::fread(data.data() + got, 1, data.size() - got, f);
        got += n;
        if (n == 0 || got > kLimit)
            break;
        if (got == data.size())
            data.resize(std::min(data.size() * 2, kLimit + 1));
    }
    const bool bad = std::ferror(f) != 0;
    if (f != stdin)
        std::fclose(f);
    data.resize(got);
    if (bad) {
        error = "cannot read " + path;
        return false;
    }
    if (got > kLimit) {
        error = "the input of a batch may hold at most 1 GiB";
        return false;
    }
    return true;
}

int RunBatchMode(const Options& o, const CipherSetting& cipher) {
    std::vector<uint8_t> input;
    std::string error;
    if (!ReadInput(o, input, error))
        return Usage(error);
    const std::vector<BatchLine> lines = SplitLines(input);
    if (lines.empty()) {
        Error("the input holds no lines; nothing written");
        return kExitOk;
    }
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    const BatchReport report =
        RunBatch(o, ResolveFormat(o), lines, cipher, terminal ? ShowProgress : nullptr);
    for (const std::string& m : report.messages)
        Error(m);
    for (const std::string& w : report.warnings)
        Error(w);
    if (report.failed > 0) {
        Error(std::to_string(report.failed) + " of " + std::to_string(report.lines) +
              " lines failed");
        return kExitEncode;
    }
    return kExitOk;
}

int Run(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    if (!ParseOptions(args, o, error))
        return Usage(error);
    if (o.help) {
        std::fputs(UsageText(), stdout);
        return kExitOk;
    }
    if (o.version) {
        std::printf("tavi-encode 1.0.0\n%s\n%s\n", EncoderVersion(), CipherVersion());
        return kExitOk;
    }

    CipherSetting cipher;
    if (o.password) {
        cipher = {true, *o.password};
    } else if (o.passwordFile) {
        std::vector<uint8_t> pw;
        bool truncated = false;
        if (!ReadBounded(*o.passwordFile, 4096, pw, truncated, error))
            return Usage(error);
        std::string text(pw.begin(), pw.end());
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        cipher = {true, truncated ? std::string(4097, 'x') : text};
    }

    // The size of the data area in cells: both size messages at once, as the main window
    // shows them.
    std::string problems;
    if (!CheckSize(o, problems)) {
        Error(problems);
        return kExitUsage;
    }
    if (o.batch)
        return RunBatchMode(o, cipher);

    // The data; one byte beyond the encoder's limit is enough to know it is too long.
    std::vector<uint8_t> data;
    if (o.text) {
        data.assign(o.text->begin(), o.text->end());
    } else {
        bool truncated = false;
        if (!ReadBounded(o.inputFile.value_or("-"), kMaxDataLength + 1, data, truncated, error)) {
            return Usage(error);
        }
    }
    const int32_t length = static_cast<int32_t>(data.size());

    EncParameter rec;
    const int32_t status = EncodeSymbol(o, data.data(), length, cipher, rec);
    if (o.stats && rec.XChars > 0)
        PrintStats(status, rec);
    if (status < 0) {
        Error(StatusMessage(status));
        return kExitEncode;
    }
    if (status == kStatusNoData || (status == kStatusLowCheck && WarnLowCheck(o))) {
        Error("warning: " + StatusWarning(status));
    }
    const Format format = ResolveFormat(o);
    if (format == Format::Svg || format == Format::Pdf) {
        VectorPage page;
        std::vector<std::string> warnings;
        if (!BuildVectorPage(o, rec, page, error)) {
            Error(error);
            return kExitEncode;
        }
        if (!CheckVectorPage(o, format, page, warnings, error))
            return Usage(error);
        for (const std::string& w : warnings)
            Error(w);
    }
    if (!WriteSymbol(o, format, rec, o.output, error)) {
        Error(error);
        return kExitEncode;
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Run(args);
}
