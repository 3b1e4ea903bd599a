#include "cli/Options.h"

#include <charconv>

namespace tavi::cli {

namespace {

bool ParseInt(const std::string& text, int32_t& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last && first != last;
}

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

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    std::vector<std::string> positional;
    bool onlyPositional = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (onlyPositional || a == "-" || a.empty() || a[0] != '-') {
            positional.push_back(a);
            continue;
        }
        if (a == "--") {
            onlyPositional = true;
            continue;
        }
        // "--name=value" is accepted as well as "--name value".
        std::string name = a;
        std::optional<std::string> inlineValue;
        if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            inlineValue = a.substr(eq + 1);
        }
        const auto value = [&](std::string& v) {
            if (inlineValue) {
                v = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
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
        const auto optionalNumber = [&](std::optional<int32_t>& n) {
            int32_t v = 0;
            if (!number(v))
                return false;
            n = v;
            return true;
        };
        const auto flagged = [&](uint8_t& enabled, int32_t& n) {
            if (!number(n))
                return false;
            enabled = 1;
            return true;
        };
        const auto noValue = [&]() {
            if (inlineValue) {
                error = "option " + name + " takes no value";
                return false;
            }
            return true;
        };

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
            if (ok && v == "txt") {
                o.format = Format::Txt;
            } else if (ok && v == "pbm") {
                o.format = Format::Pbm;
            } else if (ok) {
                error = "unknown format '" + v + "' (txt or pbm)";
                ok = false;
            }
        } else if (name == "--scale") {
            ok = number(o.scale);
            if (ok && (o.scale < 1 || o.scale > 999)) {
                error = "--scale must be 1..999 pixels per cell";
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
    return true;
}

Format ResolveFormat(const Options& o) {
    if (o.format)
        return *o.format;
    if (EndsWith(o.output, ".pbm"))
        return Format::Pbm;
    return Format::Txt;
}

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
Output:
  -o, --output FILE      write to FILE (standard output when absent or -)
  --format txt|pbm       txt: one line of 1 (dark) and 0 (light) per row, top row first;
                         pbm: plain PBM with a one-cell white quiet zone
                         (default: from the extension of FILE, else txt)
  --scale N              pixels per cell for pbm, 1..999 (default 1)
  --stats                print the symbol's figures as one line of JSON on standard error
  --help, --version

Exit status: 0 encoded (a warning on standard error for status 1 or 2), 1 the data cannot
be encoded (the encoder's message on standard error, nothing written), 2 usage error.
)";
}

}  // namespace tavi::cli
