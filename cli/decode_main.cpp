// tavi-decode: reads symbols back from pictures and PDF pages.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/FileIo.h"
#include "cli/Options.h"
#include "cli/Password.h"
#include "cli/ReaderOptions.h"
#include "decoder/tavi_decoder.h"
#include "encoder/tavi_encoder.h"
#include "render/core/DecodeReport.h"
#include "render/core/PdfRead.h"
#include "render/core/PictureRead.h"

namespace {

using namespace tavi;
using namespace tavi::cli;

// Status 0 when no result failed, 1 once any picture or page failed, and 2 for a usage error found
// before any file is read.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Picture files larger than this are refused unread.
constexpr size_t kMaxFileBytes = size_t(1) << 30;

void Error(const std::string& text) {
    std::fprintf(stderr, "tavi-decode: %s\n", text.c_str());
}

// Prints the message and a hint on standard error, then yields status 2 so that callers can return
// it directly.
int Usage(const std::string& text) {
    Error(text);
    std::fprintf(stderr, "Try 'tavi-decode --help'.\n");
    return kExitUsage;
}

// Reads each named file and keeps a running count of results (pictures and PDF pages) and a
// failure flag across all files. The count numbers the '#' output names, so ReadFile must be
// called in the order the files were given.
class Reader {
  public:
    Reader(const ReaderOptions& o, decode::DecodeOptions options)
        : o_(o), options_(std::move(options)) {}

    // Loads the file up to kMaxFileBytes, then branches on the sniffed format. A PDF is rasterised
    // at o_.dpi and each page is decoded through the callback. Any other picture is read as grey
    // and decoded once. Every failure path still counts as a result.
    void ReadFile(const std::string& path) {
        const std::string shown = path == "-" ? "standard input" : path;
        std::vector<uint8_t> bytes;
        if (const Result read = ReadFileBytes(path, kMaxFileBytes, bytes); !read) {
            Unreadable(read.message);
            return;
        }
        // A page that could not be rasterised arrives with a non-empty reason and counts as one
        // unreadable result, named by file and page.
        if (SniffPictureFormat(bytes.data(), bytes.size()) == PictureFormat::Pdf) {
            const Result opened = RasterizePdf(
                bytes, o_.dpi, [&](int32_t page, GreyPicture& picture, const std::string& why) {
                    const std::string name = shown + " page " + std::to_string(page);
                    if (!why.empty()) {
                        Unreadable(name + ": " + why);
                    } else {
                        Decode(shown, page, name, picture);
                    }
                });
            // A PDF that cannot be opened at all still takes one result number.
            if (!opened) {
                Unreadable(shown + ": " + opened.message);
            }
            return;
        }
        GreyPicture picture;
        if (const Result read = ReadGreyPicture(bytes.data(), bytes.size(), picture); !read) {
            Unreadable(shown + ": " + read.message);
            return;
        }
        bytes = {};
        Decode(shown, std::nullopt, shown, picture);
    }

    // Status 1 once any result failed, whatever later results did. Otherwise 0, which includes the
    // case where no files were named.
    int ExitStatus() const { return failed_ ? kExitFailed : kExitOk; }

  private:
    // A picture (or PDF page) that cannot be read still takes its number among the results.
    void Unreadable(const std::string& text) {
        // Counting before failing keeps every later result's number tied to its position among all
        // pictures and pages, so '#' file names stay aligned.
        ++results_;
        Fail(text);
    }

    void Fail(const std::string& text) {
        Error(text);
        failed_ = true;
    }

    // Moves the picture's pixels into the decoder's image and decodes it. When a report is
    // requested, its line is written before the status is checked, so failed reads get a line too.
    // A grade below the minimum, or a missing grade, marks the run as failed, but the data are
    // still written.
    void Decode(const std::string& file, std::optional<int> page, const std::string& name,
                GreyPicture& picture) {
        decode::GreyImage image{picture.Width, picture.Height, std::move(picture.Pixels)};
        const decode::DecodeResult r = decode::DecodeImage(image, options_);
        ++results_;
        if (o_.report) {
            // Flushing after each line lets a reader of standard output see each result as soon as
            // it is decoded.
            const std::string line = DecodeReportJson(r, file, page) + "\n";
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fflush(stdout);
        }
        if (r.status != decode::kDecoded) {
            Fail(name + ": not decodable: " + r.message);
            return;
        }
        // Grades compare as numbers from 4 (A) down to 0 (F). For example, a minimum of 2 fails a
        // result graded 1.
        if (o_.gradeMin) {
            if (!r.quality) {
                Fail(name + ": decoded, but the print could not be graded");
            } else if (r.quality->overall < *o_.gradeMin) {
                Fail(name + ": grade " + decode::GradeLetter(r.quality->overall) +
                     " is below the minimum " + decode::GradeLetter(*o_.gradeMin));
            }
        }
        WriteData(name, r.data);
    }

    // With a report and no -o, standard output carries only the report and the data are dropped. A
    // name holding '#' gives one file per result. A plain file name takes only the first data
    // written, and later ones fail. "-" takes every result one after another.
    void WriteData(const std::string& name, const std::vector<uint8_t>& data) {
        if (o_.report && !o_.output) {
            return;  // standard output carries the report
        }
        const std::string target = o_.output.value_or("-");
        std::string path = target;
        if (target != "-" && target.find('#') != std::string::npos) {
            // results_ was already raised for this result, so the first picture or page is number
            // 1 and unreadable ones leave gaps in the numbering.
            path = BatchFileName(target, results_);
        } else if (target != "-" && written_ > 0) {
            Fail(name + ": not written: -o " + target +
                 " holds one result; put # in the name for several");
            return;
        }
        if (const Result written = WriteWhole(path, std::string(data.begin(), data.end()));
            !written) {
            Fail(name + ": " + written.message);
            return;
        }
        ++written_;
    }

    // Held by reference: the options passed in must outlive the Reader.
    const ReaderOptions& o_;
    decode::DecodeOptions options_;
    int64_t results_ = 0;  // pictures and PDF pages met so far, read or not
    int64_t written_ = 0;  // data written
    bool failed_ = false;
};

// Answers --help and --version before anything else. It then resolves the password from the option
// or a file, refuses one over kMaxPasswordLength as a usage error, and reads each image in the
// order given.
int Run(const std::vector<std::string>& args) {
    ReaderOptions o;
    if (const Result parsed = ParseReaderOptions(args, o); !parsed) {
        return Usage(parsed.message);
    }
    if (o.help) {
        std::fputs(ReaderUsageText(), stdout);
        return kExitOk;
    }
    if (o.version) {
        std::printf("tavi-decode 1.0.0\n%s\n%s\n", EncoderVersion(), CipherVersion());
        return kExitOk;
    }
    decode::DecodeOptions options;
    options.cl = o.cl;
    if (const Result resolved = ResolvePassword(o.password, o.passwordFile, options.password);
        !resolved) {
        return Usage(resolved.message);
    }
    if (options.password && options.password->size() > size_t(kMaxPasswordLength)) {
        return Usage("the password is longer than " + std::to_string(kMaxPasswordLength) +
                     " bytes");
    }
    Reader reader(o, options);
    for (const std::string& image : o.images) {
        reader.ReadFile(image);
    }
    return reader.ExitStatus();
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0] is dropped, so parsing sees only the arguments.
    std::vector<std::string> args(argv + 1, argv + argc);
    return Run(args);
}
