/*
 * Parses the tavi-decode command line into ReaderOptions. Arguments that are not options, and all
 * arguments after "--", become images. Options go through OptionCursor, so "--name=value" and
 * "--name value" both work. The first bad option stops the parse with its message. Unless help or
 * version was asked, cross-checks follow: at least one image, only one password source, and
 * standard input used at most once.
 */
#include "cli/ReaderOptions.h"

#include <cctype>

#include "cli/Options.h"

namespace tavi::cli {

namespace {

// The parse itself; false with the message in error.
bool Parse(const std::vector<std::string>& args, ReaderOptions& o, std::string& error) {
    bool onlyImages = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" means standard input and counts as an image, as does an empty argument.
        if (onlyImages || a.empty() || a[0] != '-' || a == "-") {
            o.images.push_back(a);
            continue;
        }
        if (a == "--") {
            onlyImages = true;
            continue;
        }
        // The cursor may advance i past the value it consumes, so the loop's ++i lands on the next
        // argument.
        OptionCursor option(args, i);
        const std::string& name = option.Name();
        std::string v;
        // Both lambdas write into v and error. flag sets its field before checking that no
        // "=value" was attached; a failure stops the parse anyway.
        const auto value = [&]() { return option.Value(v, error); };
        const auto flag = [&](bool& f) {
            f = true;
            return option.NoValue(error);
        };
        bool ok = true;
        if (name == "-h" || name == "--help") {
            ok = flag(o.help);
        } else if (name == "--version") {
            ok = flag(o.version);
        } else if (name == "--report") {
            ok = flag(o.report);
        } else if (name == "--cl") {
            ok = value();
            // Both ends of 1..8 are allowed.
            if (ok && (!ParseInt(v, o.cl) || o.cl < 1 || o.cl > 8)) {
                error = "--cl needs the bits per data byte, 1..8, not '" + v + "'";
                ok = false;
            }
        } else if (name == "--password") {
            ok = value();
            // v is stored even when no value came, but the false ok makes Parse return right
            // after.
            o.password = v;
        } else if (name == "--password-file") {
            ok = value();
            o.passwordFile = v;
        } else if (name == "-o" || name == "--output") {
            ok = value();
            o.output = v;
            if (ok && v.empty()) {
                error = "option " + name + " needs a file name";
                ok = false;
            }
        } else if (name == "--dpi") {
            ok = value();
            // Both bounds are inclusive, so --dpi 10 and --dpi 10000 pass.
            if (ok && (!ParseDouble(v, o.dpi) || !(o.dpi >= 10 && o.dpi <= 10000))) {
                error = "--dpi needs a resolution of 10..10000 dots per inch, not '" + v + "'";
                ok = false;
            }
        } else if (name == "--grade-min") {
            ok = value();
            const std::string letters = "FDCBA";
            // The grade becomes its index in "FDCBA": F 0, D 1, C 2, B 3, A 4, so a better grade
            // has a higher number. Lowercase is accepted, e.g. "b" gives 3. Any value not exactly
            // one character yields npos and the error below.
            const size_t at =
                v.size() == 1 ? letters.find(char(std::toupper(static_cast<unsigned char>(v[0]))))
                              : std::string::npos;
            if (ok && at == std::string::npos) {
                error = "--grade-min needs a grade A, B, C, D or F, not '" + v + "'";
                ok = false;
            }
            if (ok) {
                o.gradeMin = int32_t(at);
            }
        } else {
            error = "unknown option " + name;
            ok = false;
        }
        if (!ok) {
            return false;
        }
    }
    // Help and version skip the cross-checks, so "tavi-decode --help" needs no image.
    if (o.help || o.version) {
        return true;
    }
    if (o.images.empty()) {
        error = "no image given";
        return false;
    }
    if (o.password && o.passwordFile) {
        error = "--password and --password-file exclude each other";
        return false;
    }
    // Each "-" adds 1 through the bool-to-size conversion.
    size_t stdinImages = 0;
    for (const std::string& image : o.images) {
        stdinImages += image == "-";
    }
    if (stdinImages > 1) {
        error = "standard input (-) can be read only once";
        return false;
    }
    // A password file of "-" together with an image "-" would both have to consume standard input.
    if (o.passwordFile && *o.passwordFile == "-" && stdinImages > 0) {
        error = "the password file and an image cannot both be standard input";
        return false;
    }
    return true;
}

}  // namespace

// Parse fills o and, on failure, error; ResultOf turns that pair into the Result the caller
// checks.
Result ParseReaderOptions(const std::vector<std::string>& args, ReaderOptions& o) {
    std::string error;
    const bool parsed = Parse(args, o, error);
    return ResultOf(parsed, error);
}

const char* ReaderUsageText() {
    return R"(Usage: tavi-decode [OPTIONS] IMAGE...

Reads Tavi Code symbols back from pictures and writes the data they hold.

IMAGE is a PNG, BMP, PBM, PGM or PPM picture (plain or raw) or a PDF file, whose pages are
rasterised as a printer of --dpi dots per inch would print them; - is standard input. The
format is taken from the file's content. Each picture, and each PDF page, gives one result.

  --cl N                 bits kept of each data byte, 1..8 (default 8); the symbol does
                         not carry it: give the value the symbol was encoded with
  --password TEXT        decipher the data with TEXT
  --password-file FILE   the password is the content of FILE, less one final line break
  -o, --output FILE      write the data, byte for byte, to FILE, whole or not at all
                         (default: standard output). With several results FILE must hold
                         a run of # that becomes the result's number with leading zeros:
                         -o data-##.bin writes data-01.bin, data-02.bin, ... (every
                         picture and PDF page takes its number, whether it reads or not)
  --report               one line of JSON per result on standard output: the file, the
                         figures found, the corrections of every block, the unused error
                         correction and the print-quality grades; the data then go only
                         to -o, if given
  --grade-min GRADE      A, B, C, D or F: a symbol graded below GRADE fails (exit 1)
  --dpi D                resolution for PDF pages, 10..10000 (default 600)
  --help, --version

Several results on standard output follow one another without separator.
A picture that cannot be read or decoded is reported on standard error with the reason
and the run goes on with the next.

Exit status: 0 every symbol decoded (and graded at least --grade-min), 1 a picture could not
be read or decoded or graded too low, 2 usage error.
)";
}

}  // namespace tavi::cli
