// tavi-encode: the command-line encoder.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/FileIo.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "encoder/tavi_encoder.h"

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
                 "\"ratio\": %.6f}\n",
                 status, 3 * rec.XChars, 3 * rec.YChars, st.dbcnt, st.PrSI, st.rslen, st.ninemsglen,
                 st.numRScdwds, st.ratio);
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

    // The size of the data area in cells.
    int32_t x = 0, y = 0;
    if (o.xCells) {
        x = *o.xCells;
        y = *o.yCells;
        std::vector<const char*> problems = {CheckXCells(x), CheckYCells(y), CheckYNotOverX(x, y)};
        bool bad = false;
        for (const char* p : problems) {
            if (p) {
                Error(p);
                bad = true;
            }
        }
        if (bad)
            return kExitUsage;
    } else {
        const int32_t ratio = o.ratio.value_or(kDefaultRatio);
        if (const char* p = CheckRatio(ratio)) {
            Error(p);
            return kExitUsage;
        }
        EncParameter probe(20, 20, length, data.data(), o.options);
        const DataArea area = AutomaticDataArea(ratio, probe.ToEncoderParams());
        if (area.status != 0) {
            Error(StatusMessage(area.status));
            return kExitEncode;
        }
        x = area.xCells;
        y = area.yCells;
    }

    EncParameter rec(x / 3, y / 3, length, data.data(), o.options);
    const int32_t status = EncodeFront(rec.ToEncoderParams(), cipher);
    if (o.stats)
        PrintStats(status, rec);
    if (status < 0) {
        Error(StatusMessage(status));
        return kExitEncode;
    }
    if (status == kStatusNoData) {
        Error("warning: the symbol holds no data codewords (status 1)");
    } else if (status == kStatusLowCheck) {
        Error("warning: check codewords are below 30 % of the symbol (status 2)");
    }

    const std::string content =
        ResolveFormat(o) == Format::Pbm ? MatrixPbm(rec, o.scale) : MatrixText(rec);
    if (!WriteWhole(o.output, content, error)) {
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
