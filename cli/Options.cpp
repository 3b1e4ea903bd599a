/*
 * Turns the command line's arguments into Options and checks that they fit together. Parse walks
 * the arguments once, collects positional ones, and uses OptionCursor to read an option's name and
 * value, either from "--name=value" or from the next argument, advancing the shared index. After
 * the loop, the rules about combinations run in a fixed order and the first broken one gives the
 * error. ResolveFormat chooses the output format, BatchFileName expands a batch pattern for one
 * line, and UsageText holds the help text.
 */
#include "cli/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "render/core/ImageFile.h"

namespace tavi::cli {

// Takes one leading '+' and leaves '-' to from_chars. The whole text must be a number in int32_t
// range: "+12" gives 12, while "+", "12a", "1e3" and "99999999999" fail.
bool ParseInt(const std::string& text, int32_t& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last && first != last;
}

bool ParseDouble(const std::string& text, double& value) {
    // The character list keeps out spaces, exponents, hex, "inf" and "nan", which strtod would
    // take; "1e3" and " 2" fail.
    if (text.empty() || text.find_first_not_of("+-.0123456789") != std::string::npos)
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // isfinite rejects a digit string too large for a double, which strtod turns into infinity.
    return end == text.c_str() + text.size() && std::isfinite(value);
}

// Holds the parse loop's index by reference, so taking a separate value moves the loop past it.
OptionCursor::OptionCursor(const std::vector<std::string>& args, size_t& i)
    : args_(args), i_(i), name_(args[i]) {
    const std::string& a = args[i];
    // Only "--" options split at '=': "--scale=4" is name "--scale" with value "4", "--text=" has
    // an empty value, and "-o=x" keeps the whole text as its name and is then unknown.
    if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
        name_ = a.substr(0, eq);
        inline_ = a.substr(eq + 1);
    }
}

bool OptionCursor::Value(std::string& value, std::string& error) {
    if (inline_) {
        value = *inline_;
        return true;
    }
    // The next argument is taken whatever it looks like, so "--text -h" encodes "-h".
    if (i_ + 1 >= args_.size()) {
        error = "option " + name_ + " needs a value";
        return false;
    }
    value = args_[++i_];
    return true;
}

// A flag can only be given a value in the inline form, so that form is the one refused.
bool OptionCursor::NoValue(std::string& error) const {
    if (inline_) {
        error = "option " + name_ + " takes no value";
        return false;
    }
    return true;
}

namespace {

// Only s is lowercased; the suffix must be given in lowercase, and then "OUT.PNG" ends with
// ".png".
bool EndsWith(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size())
        return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        const char a = s[s.size() - suffix.size() + i];
        if (std::tolower(static_cast<unsigned char>(a)) != suffix[i])
            return false;
    }
    return true;
}

// "A,B,..." into exactly count numbers.
bool ParseList(const std::string& text, char separator, size_t count, std::vector<double>& out) {
    // Each piece between separators must parse, so an empty piece fails: "2x3" with count 2 gives
    // {2, 3}, while "2x" and "2" fail. At the last piece end is npos and substr takes the rest.
    out.clear();
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        double v = 0;
        if (!ParseDouble(text.substr(start, end - start), v))
            return false;
        out.push_back(v);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out.size() == count;
}

std::string FormatNumber(double v) {
    char buf[32];
    // Six significant digits: 25.4 / 1200 prints as "0.0211667".
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

}  // namespace

// Each run of # becomes n, padded with zeros to the run's length and never cut: "a-##-#.png" gives
// "a-05-5.png" for 5 and "a-123-123.png" for 123.
std::string BatchFileName(const std::string& pattern, int64_t n) {
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        if (pattern[i] != '#') {
            out += pattern[i++];
            continue;
        }
        size_t run = 0;
        while (i < pattern.size() && pattern[i] == '#') {
            ++run;
            ++i;
        }
        std::string digits = std::to_string(n);
        if (digits.size() < run)
            digits.insert(0, run - digits.size(), '0');
        out += digits;
    }
    return out;
}

namespace {

// The parse itself; false with the message in error.
bool Parse(const std::vector<std::string>& args, Options& o, std::string& error) {
    std::vector<std::string> positional;
    bool onlyPositional = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // "-" (standard input) and an empty argument are positional, as is everything after "--".
        if (onlyPositional || a == "-" || a.empty() || a[0] != '-') {
            positional.push_back(a);
            continue;
        }
        if (a == "--") {
            onlyPositional = true;
            continue;
        }
        // May advance i past a separate value.
        OptionCursor option(args, i);
        const std::string& name = option.Name();
        const auto value = [&](std::string& v) { return option.Value(v, error); };
        const auto number = [&](int32_t& n) {
            std::string v;
            if (!value(v))
                return false;
            if (!ParseInt(v, n)) {
                error = "option " + name + " needs a whole number, not '" + v + "'";
                return false;
            }
            return true;
        };
        // The optional field is set only after the number parses.
        const auto optionalNumber = [&](std::optional<int32_t>& n) {
            int32_t v = 0;
            if (!number(v))
                return false;
            n = v;
            return true;
        };
        // The option is marked present only once its number parses.
        const auto flagged = [&](uint8_t& enabled, int32_t& n) {
            if (!number(n))
                return false;
            enabled = 1;
            return true;
        };
        const auto noValue = [&]() { return option.NoValue(error); };

        // Each option simply overwrites its field, so a repeated option keeps its last value: "--x
        // 9 --x 12" gives 12.
        bool ok = true;
        if (name == "-h" || name == "--help") {
            ok = noValue();
            o.help = true;
        } else if (name == "--version") {
            ok = noValue();
            o.version = true;
        } else if (name == "--text") {
            std::string v;
            ok = value(v);
            o.text = v;
        } else if (name == "--x") {
            ok = optionalNumber(o.xCells);
        } else if (name == "--y") {
            ok = optionalNumber(o.yCells);
        } else if (name == "--ratio") {
            ok = optionalNumber(o.ratio);
        } else if (name == "--xyr") {
            ok = noValue();
            o.options.XYR = 1;
        } else if (name == "--z") {
            ok = flagged(o.options.ZEnabled, o.options.Z);
        } else if (name == "--l") {
            ok = flagged(o.options.LEnabled, o.options.L);
        } else if (name == "--g") {
            ok = flagged(o.options.GEnabled, o.options.G);
        } else if (name == "--tn") {
            ok = flagged(o.options.TnEnabled, o.options.Tn);
        } else if (name == "--tt") {
            ok = flagged(o.options.TtEnabled, o.options.Tt);
        } else if (name == "--cl") {
            ok = number(o.options.CL);
        } else if (name == "--password") {
            std::string v;
            ok = value(v);
            o.password = v;
        } else if (name == "--password-file") {
            std::string v;
            ok = value(v);
            o.passwordFile = v;
        } else if (name == "-o" || name == "--output") {
            ok = value(o.output);
        } else if (name == "--format") {
            std::string v;
            ok = value(v);
            const std::pair<const char*, Format> formats[] = {
                {"txt", Format::Txt}, {"pbm", Format::Pbm}, {"bmp", Format::Bmp},
                {"png", Format::Png}, {"svg", Format::Svg}, {"pdf", Format::Pdf}};
            bool known = false;
            std::string lower = v;
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            // Matched after lowercasing, so "PNG" and "png" both give Format::Png.
            for (const auto& [text, f] : formats) {
                if (ok && lower == text) {
                    o.format = f;
                    known = true;
                }
            }
            if (ok && !known) {
                error = "unknown format '" + v + "' (txt, pbm, bmp, png, svg or pdf)";
                ok = false;
            }
        } else if (name == "--scale") {
            int32_t n = 0;
            ok = number(n);
            // The one number becomes both the width and the height of a cell in pixels.
            if (ok && (n < 1 || n > 999)) {
                error = "--scale must be 1..999 pixels per cell";
                ok = false;
            }
            o.picture.cellWidth = o.picture.cellHeight = n;
            o.cellGiven = true;
        } else if (name == "--cell") {
            std::string v;
            std::vector<double> wh;
            ok = value(v);
            // Both sides must be whole numbers in range: "4x6" passes, "4.5x6" and "0x6" fail.
            if (ok && (!ParseList(v, 'x', 2, wh) || wh[0] != std::floor(wh[0]) ||
                       wh[1] != std::floor(wh[1]) || wh[0] < 1 || wh[0] > 999 || wh[1] < 1 ||
                       wh[1] > 999)) {
                error = "--cell needs WIDTHxHEIGHT, whole pixels 1..999 each, not '" + v + "'";
                ok = false;
            }
            if (ok) {
                o.picture.cellWidth = int32_t(wh[0]);
                o.picture.cellHeight = int32_t(wh[1]);
                o.cellGiven = true;
            }
        } else if (name == "--cell-mm") {
            std::string v;
            std::vector<double> wh;
            ok = value(v);
            // A single number gives a square cell: "0.5" gives 0.5 x 0.5 mm. A list that does not
            // parse is emptied so the size check below reports it.
            if (ok && ParseList(v, 'x', 1, wh))
                wh.push_back(wh[0]);
            else if (ok && !ParseList(v, 'x', 2, wh))
                wh.clear();
            if (ok &&
                (wh.size() != 2 || !(wh[0] > 0 && wh[0] <= 100 && wh[1] > 0 && wh[1] <= 100))) {
                error = "--cell-mm needs W or WxH in millimetres, above 0 and at most 100, not '" +
                        v + "'";
                ok = false;
            }
            if (ok) {
                o.picture.cellMmWidth = wh[0];
                o.picture.cellMmHeight = wh[1];
            }
        } else if (name == "--cell-dots") {
            std::string v;
            double d = 0;
            ok = value(v);
            // Only values above 0 and at most 10000 dots are accepted.
            if (ok && (!ParseDouble(v, d) || !(d > 0 && d <= 10000))) {
                error = "--cell-dots needs a number of dots above 0, not '" + v + "'";
                ok = false;
            }
            o.picture.cellDots = d;
        } else if (name == "--dpi") {
            std::string v;
            double d = 0;
            ok = value(v);
            if (ok && (!ParseDouble(v, d) || !(d >= 10 && d <= 100000))) {
                error = "--dpi needs a resolution of 10..100000 dots per inch, not '" + v + "'";
                ok = false;
            }
            o.picture.dpi = d;
        } else if (name == "--ink-spread") {
            ok = number(o.picture.inkSpread);
            if (ok && (o.picture.inkSpread < 0 || o.picture.inkSpread > 200)) {
                error = "--ink-spread must be 0..200 percent";
                ok = false;
            }
            // shapingGiven marks the options that only svg and pdf can use.
            o.shapingGiven = true;
        } else if (name == "--round") {
            ok = noValue();
            o.picture.round = true;
            o.shapingGiven = true;
        } else if (name == "--contiguous") {
            ok = noValue();
            o.picture.contiguous = true;
            o.shapingGiven = true;
        } else if (name == "--margin-mm") {
            std::string v;
            std::vector<double> tl;
            ok = value(v);
            if (ok && (!ParseList(v, ',', 2, tl) || tl[0] < 0 || tl[1] < 0 || tl[0] > 10000 ||
                       tl[1] > 10000)) {
                error = "--margin-mm needs TOP,LEFT in millimetres, not '" + v + "'";
                ok = false;
            }
            if (ok) {
                o.picture.marginTopMm = tl[0];
                o.picture.marginLeftMm = tl[1];
            }
        } else if (name == "--print-text") {
            ok = noValue();
            o.picture.printText = true;
        } else if (name == "--text-mm") {
            std::string v;
            std::vector<double> r;
            ok = value(v);
            if (ok && (!ParseList(v, ',', 4, r) || r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 ||
                       r[0] > 10000 || r[1] > 10000 || r[2] > 10000 || r[3] > 10000)) {
                error = "--text-mm needs TOP,LEFT,WIDTH,HEIGHT in millimetres, not '" + v + "'";
                ok = false;
            }
            if (ok) {
                o.picture.textTopMm = r[0];
                o.picture.textLeftMm = r[1];
                o.picture.textWidthMm = r[2];
                o.picture.textHeightMm = r[3];
            }
        } else if (name == "--font") {
            std::string v;
            ok = value(v);
            // The last comma splits, so the family name may hold commas: "DejaVu Sans,10" gives
            // "DejaVu Sans" at 10 points. A comma at the start leaves no name and fails.
            const size_t comma = v.rfind(',');
            double points = 0;
            if (ok &&
                (comma == std::string::npos || comma == 0 ||
                 !ParseDouble(v.substr(comma + 1), points) || !(points >= 1 && points <= 999))) {
                error = "--font needs NAME,POINTS (1..999 points), not '" + v + "'";
                ok = false;
            }
            if (ok) {
                o.picture.fontFamily = v.substr(0, comma);
                o.picture.fontPoints = points;
            }
        } else if (name == "--page") {
            std::string v;
            ok = value(v);
            // Lowercased, so "A4", "LETTER" and "100X150MM" are accepted.
            std::string size = v;
            for (char& c : size)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            std::vector<double> wh;
            if (ok && size == "a4") {
                o.picture.page = PageSize{210, 297};
            } else if (ok && size == "letter") {
                // US Letter, 8.5 x 11 inches in millimetres.
                o.picture.page = PageSize{215.9, 279.4};
            } else if (ok && EndsWith(size, "mm") &&
                       ParseList(size.substr(0, size.size() - 2), 'x', 2, wh) && wh[0] > 0 &&
                       wh[1] > 0 && wh[0] <= 10000 && wh[1] <= 10000) {
                o.picture.page = PageSize{wh[0], wh[1]};
            } else if (ok) {
                error = "--page needs A4, Letter or WxHmm, not '" + v + "'";
                ok = false;
            }
        } else if (name == "--batch") {
            ok = noValue();
            o.batch = true;
        } else if (name == "--jobs") {
            ok = number(o.jobs);
            // 0, the value when --jobs is absent, lets RunBatch use one thread per core.
            if (ok && (o.jobs < 1 || o.jobs > 256)) {
                error = "--jobs must be 1..256";
                ok = false;
            }
        } else if (name == "--stats") {
            ok = noValue();
            o.stats = true;
        } else {
            error = "unknown option " + name;
            ok = false;
        }
        if (!ok)
            return false;
    }

    // /dev/stdout is standard output whatever it is connected to, never a file to replace.
    // (assign, not operator=: GCC 12 at -O3 warns falsely of overlapping copies there.)
    if (IsStandardOutput(o.output))
        o.output.assign(1, '-');
    // All positional arguments were collected first, so a second input file is refused here.
    if (positional.size() > 1) {
        error = "only one input file may be given";
        return false;
    }
    if (!positional.empty())
        o.inputFile = positional[0];
    if (o.text && o.inputFile) {
        error = "--text and an input file exclude each other";
        return false;
    }
    // Manual size needs both counts; this rule lets the size code read yCells whenever xCells is
    // set.
    if (o.xCells.has_value() != o.yCells.has_value()) {
        error = "--x and --y go together";
        return false;
    }
    if (o.xCells && o.ratio) {
        error = "--ratio chooses the size automatically; it excludes --x and --y";
        return false;
    }
    if (o.password && o.passwordFile) {
        error = "--password and --password-file exclude each other";
        return false;
    }
    // No input file means standard input, so value_or("-") catches that case together with an
    // explicit "-".
    if (o.passwordFile && *o.passwordFile == "-" && !o.text && o.inputFile.value_or("-") == "-") {
        error = "--password-file - and the data cannot both come from standard input";
        return false;
    }
    if (o.picture.cellMmWidth && o.picture.cellDots) {
        error = "--cell-mm and --cell-dots exclude each other";
        return false;
    }
    if (o.picture.cellDots && !o.picture.dpi) {
        error = "--cell-dots needs --dpi";
        return false;
    }
    // --dpi only sets the size of a dot, so it is useless without a cell size in mm or dots.
    if (o.picture.dpi && !o.picture.cellMmWidth && !o.picture.cellDots) {
        error = "--dpi goes with --cell-mm or --cell-dots";
        return false;
    }
    if ((o.picture.cellMmWidth || o.picture.cellDots) && o.cellGiven) {
        error = "--scale and --cell give pixels per cell; they exclude --cell-mm and --cell-dots";
        return false;
    }
    // A cell must cover at least one printer dot, or the page holds no symbol.
    if (o.picture.cellDots && *o.picture.cellDots < 1) {
        error = "--cell-dots " + FormatNumber(*o.picture.cellDots) +
                " is smaller than one printer dot; the smallest cell is 1 dot";
        return false;
    }
    if (o.picture.cellMmWidth) {
        // The smallest cell is one dot: at 600 dpi that is 25.4 / 600 = 0.0423 mm, so --cell-mm
        // 0.04 fails. The factor 1 - 1e-9 keeps a cell equal to one dot from failing on
        // floating-point rounding.
        const double dpi = o.picture.dpi.value_or(kFineDotsPerInch);
        const double smallest = 25.4 / dpi;
        if (std::min(*o.picture.cellMmWidth, *o.picture.cellMmHeight) < smallest * (1 - 1e-9)) {
            error = "--cell-mm " +
                    FormatNumber(std::min(*o.picture.cellMmWidth, *o.picture.cellMmHeight)) +
                    " is smaller than one printer dot; the smallest cell is " +
                    FormatNumber(smallest) + " mm at " + FormatNumber(dpi) + " dots per inch";
            return false;
        }
    }
    // Resolved only now, when both --format and the output name are known.
    const Format f = ResolveFormat(o);
    // marginTopMm is set only by --margin-mm, so it stands for that option.
    const bool physical = o.picture.cellMmWidth || o.picture.cellDots || o.shapingGiven ||
                          o.picture.marginTopMm || o.picture.printText || o.picture.page;
    if (physical && f != Format::Svg && f != Format::Pdf) {
        error =
            "--cell-mm, --cell-dots, --ink-spread, --round, --contiguous, --margin-mm, "
            "--print-text and --page apply to svg and pdf only";
        return false;
    }
    if (o.cellGiven && f == Format::Txt) {
        error = "--scale and --cell apply to image formats only";
        return false;
    }
    if (o.batch) {
        // The pattern must hold a #, or every line would go to the same file.
        if (o.output == "-" || o.output.find('#') == std::string::npos) {
            error =
                "--batch needs -o with a file name pattern holding # for the line number, "
                "e.g. -o label-####.png";
            return false;
        }
        if (o.stats) {
            error = "--stats is not available with --batch";
            return false;
        }
    } else if (o.jobs != 0) {
        error = "--jobs goes with --batch";
        return false;
    }
    return true;
}

}  // namespace

Result ParseOptions(const std::vector<std::string>& args, Options& o) {
    std::string error;
    const bool parsed = Parse(args, o, error);
    return ResultOf(parsed, error);
}

// An explicit --format wins. Otherwise the first matching extension, in any case, decides:
// "label-####.PNG" gives Format::Png. Failing that, batch mode gives png and a single run txt.
Format ResolveFormat(const Options& o) {
    if (o.format)
        return *o.format;
    const std::pair<const char*, Format> extensions[] = {
        {".pbm", Format::Pbm}, {".bmp", Format::Bmp}, {".png", Format::Png},
        {".svg", Format::Svg}, {".pdf", Format::Pdf}, {".txt", Format::Txt}};
    for (const auto& [ext, f] : extensions) {
        if (EndsWith(o.output, ext))
            return f;
    }
    return o.batch ? Format::Png : Format::Txt;
}

// The help text for -h and --help.
const char* UsageText() {
    return R"(Usage: tavi-encode [OPTIONS] [FILE]

Encodes the bytes of FILE (standard input when FILE is - or absent) as a Tavi Code symbol.

Data:
  --text STRING          encode STRING instead of a file
Size (data area in cells; the whole symbol is 3 cells larger each way):
  --x CELLS --y CELLS    manual size: X 9..189, Y 6..189, multiples of 3, Y not above X
  --ratio PERCENT        automatic square size for an error-correction ratio 0..99
                         (the default: automatic with 15 %)
Option parameters (each present in the symbol only when given):
  --xyr                  write X, Y and the check length into the symbol
  --z N  --l N  --g N  --tn N  --tt N
  --cl N                 bits taken from each data byte, 1..8 (default 8)
  --password TEXT        encipher the data with TEXT (an empty TEXT still enciphers)
  --password-file FILE   the password is the content of FILE, less one final line break
                         (no zero byte; FILE - is standard input, if the data are not)
Output:
  -o, --output FILE      write to FILE (standard output when absent, - or /dev/stdout);
                         a file is replaced whole or not at all, keeping its permissions
                         (a link's target is replaced); devices, FIFOs and sockets are
                         written into
  --format FORMAT        txt: one line of 1 (dark) and 0 (light) per row, top row first;
                         pbm: plain PBM; bmp: 8-bit Windows bitmap; png: 1-bit greyscale;
                         svg, pdf: vector page (see below). The bitmaps have a one-cell
                         white quiet zone. Default: from the extension of FILE
                         (.txt .pbm .bmp .png .svg .pdf), else txt (png in batch mode)
  --scale N              pixels per cell, 1..999 (default 4)
  --cell WxH             pixels per cell across and down, 1..999 each
  --stats                print the symbol's figures as one line of JSON on standard error
  -h, --help             print this text
  --version              print the versions of the program and of the encoder library

Physical size (svg and pdf): the page the print job draws, to print at 100 % scale.
  --cell-mm W[xH]        cell size in millimetres (dots of 0.01 mm unless --dpi is given)
  --cell-dots N --dpi D  cell size in whole or fractional dots of a D dots-per-inch printer
  --ink-spread PERCENT   0..200 (default 100): below 100 every dark cell is shrunk by
                         (100 - PERCENT) / 2 % of a cell on each side, above 100 it grows
  --round                elliptic cells
  --contiguous           join neighbouring dark cells (rectangular cells, spread below 100)
  --margin-mm TOP,LEFT   symbol position on the page (default 10,10; one cell without a
                         physical size)
  --print-text           print the data as text beside the symbol:
  --text-mm T,L,W,H      the text rectangle (default 10,40,100,100), clipped to it
  --font NAME,POINTS     its font (default "DejaVu Sans,10")
  --page A4|Letter|WxHmm page size (default: the symbol and text with their margins)
Without --cell-mm or --cell-dots, svg and pdf are drawn at the pixels per cell above,
96 pixels to the inch.

Batch mode:
  --batch                encode every line of the input (without its line break) as its own
                         symbol, on all cores; -o is a file name pattern where a run of #
                         is the line number with leading zeros to the run's length:
                         -o label-####.png writes label-0001.png, label-0002.png, ...
                         A line that cannot be encoded is reported with its number and the
                         run goes on; the exit status is then 1.
  --jobs N               worker threads (default: one per core)

Exit status: 0 encoded (a warning on standard error for status 1 or 2), 1 the data cannot
be encoded (the encoder's message on standard error, nothing written) or a file cannot be
read or written, 2 usage error.
)";
}

}  // namespace tavi::cli
