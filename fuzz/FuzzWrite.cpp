// Fuzzes the command line's way from options and data to a file: the options (zero-separated
// arguments up to an empty one) shape the page, the rest is the data; the symbol is encoded and
// written in every format the options allow. Checks: no fault, and a well-formed file of the
// expected size (text and PBM rows, BMP and PNG headers, SVG as XML, PDF framing).
#include <png.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "cli/Encode.h"
#include "cli/Images.h"
#include "cli/Options.h"

namespace {

using tavi::fuzz::Check;

using namespace tavi;
using namespace tavi::cli;

// The whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Little-endian 32-bit value at byte offset at, as BMP headers store them; the top byte is widened
// first so the shift by 24 stays unsigned. The caller keeps at + 3 inside b.
uint32_t U32(const std::string& b, size_t at) {
    return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// Valid UTF-8 of characters XML allows.
bool XmlCharacters(const std::string& s) {
    for (size_t k = 0; k < s.size();) {
        const uint8_t c = uint8_t(s[k]);
        // The lead byte gives the sequence length; 0x80 to 0xC1 and 0xF5 up are refused as leads,
        // and a sequence cut short by the end of s fails.
        const size_t n = c < 0x80                ? 1
                         : c >= 0xC2 && c < 0xE0 ? 2
                         : c >= 0xE0 && c < 0xF0 ? 3
                         : c >= 0xF0 && c < 0xF5 ? 4
                                                 : 0;
        if (n == 0 || k + n > s.size())
            return false;
        // The lead keeps 7 - n payload bits: for "é" (C3 A9), 0xC3 & 0x1F = 0x03, then 0x03 << 6 |
        // 0x29 = 0xE9.
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (size_t m = 1; m < n; ++m) {
            if ((uint8_t(s[k + m]) & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (uint8_t(s[k + m]) & 0x3F);
        }
        // Tab, LF, CR and printable code points, without the surrogates D800 to DFFF and without
        // FFFE and FFFF.
        const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                             (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
        if (!allowed)
            return false;
        k += n;
    }
    return true;
}

// A small well-formedness check: allowed characters, known entities, balanced elements with
// quoted attributes, one root.
bool WellFormedXml(const std::string& s) {
    // The text must open with an XML declaration; scanning starts after its closing "?>".
    if (!XmlCharacters(s) || s.rfind("<?xml", 0) != 0)
        return false;
    std::vector<std::string> open;
    size_t k = s.find("?>");
    if (k == std::string::npos)
        return false;
    k += 2;
    int roots = 0;
    while (k < s.size()) {
        // Only the five predefined entities pass; numeric character references are refused.
        if (s[k] == '&') {
            const size_t semi = s.find(';', k);
            if (semi == std::string::npos)
                return false;
            const std::string e = s.substr(k, semi - k + 1);
            if (e != "&amp;" && e != "&lt;" && e != "&gt;" && e != "&quot;" && e != "&apos;")
                return false;
            k = semi + 1;
            continue;
        }
        if (s[k] != '<') {
            if (open.empty() && s[k] != '\n' && s[k] != ' ')
                return false;  // text outside the root
            ++k;
            continue;
        }
        const bool closing = k + 1 < s.size() && s[k + 1] == '/';
        size_t p = k + (closing ? 2 : 1);
        const size_t nameStart = p;
        while (p < s.size() && (std::isalnum(uint8_t(s[p])) || s[p] == ':' || s[p] == '-'))
            ++p;
        const std::string name = s.substr(nameStart, p - nameStart);
        // After "<" or "</" the name is letters, digits, ':' and '-'; "<!--" or "<?" leave it
        // empty, so comments and doctypes are refused.
        if (name.empty())
            return false;
        // Attributes: name="value" with no '<' or '"' inside.
        for (;;) {
            // Only spaces separate attributes; a tab or line break inside a tag fails the check.
            while (p < s.size() && s[p] == ' ')
                ++p;
            if (p >= s.size())
                return false;
            if (s[p] == '>' || (s[p] == '/' && p + 1 < s.size() && s[p + 1] == '>'))
                break;
            if (closing)
                return false;
            const size_t eq = s.find('=', p);
            if (eq == std::string::npos || eq + 1 >= s.size() || s[eq + 1] != '"')
                return false;
            const size_t end = s.find('"', eq + 2);
            if (end == std::string::npos ||
                s.substr(eq + 2, end - eq - 2).find('<') != std::string::npos)
                return false;
            p = end + 1;
        }
        const bool empty = s[p] == '/';
        k = p + (empty ? 2 : 1);
        // A closing tag must match the innermost open element; an opening one at top level counts
        // as a root, and an empty element at top level is refused.
        if (closing) {
            if (open.empty() || open.back() != name)
                return false;
            open.pop_back();
        } else if (!empty) {
            roots += open.empty() ? 1 : 0;
            open.push_back(name);
        } else if (open.empty()) {
            return false;
        }
    }
    // Every element closed and exactly one top-level element.
    return open.empty() && roots == 1;
}

void CheckFile(Format f, const std::string& path, const EncParameter& rec, const Options& o) {
    const std::string b = ReadAll(path);
    const int32_t w = rec.MatrixWidth(), h = rec.MatrixHeight();
    switch (f) {
        case Format::Txt:
            // Each of the h rows holds w characters and one line end: a 20 x 20 matrix gives 420
            // bytes.
            Check(b.size() == size_t(w + 1) * size_t(h));
            break;
        case Format::Pbm: {
            std::istringstream in(b);
            std::string magic;
            int64_t pw = 0, ph = 0;
            in >> magic >> pw >> ph;
            // The picture spans two cells more than the matrix each way: w = 20 at 3 pixels a cell
            // gives 66 pixels across.
            Check(magic == "P1" && pw == int64_t(w + 2) * o.picture.cellWidth &&
                  ph == int64_t(h + 2) * o.picture.cellHeight);
            int64_t digits = 0;
            // tellg stands just after the height, so only pixel digits are counted, one per pixel.
            for (char c : b.substr(size_t(in.tellg())))
                digits += c == '0' || c == '1';
            Check(digits == pw * ph);
            break;
        }
        case Format::Bmp:
            // 54 bytes are the BMP file and info headers, which the reads at 2, 18 and 22 rely on;
            // the size field at 2 must equal the file's length.
            Check(b.size() > 54 && b[0] == 'B' && b[1] == 'M' && U32(b, 2) == b.size() &&
                  U32(b, 18) == uint32_t((w + 2) * o.picture.cellWidth) &&
                  U32(b, 22) == uint32_t((h + 2) * o.picture.cellHeight));
            break;
        case Format::Png: {
            // The simplified libpng reader needs its version set first and parses only the header
            // here.
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            Check(png_image_begin_read_from_memory(&image, b.data(), b.size()) != 0);
            Check(image.width == uint32_t((w + 2) * o.picture.cellWidth) &&
                  image.height == uint32_t((h + 2) * o.picture.cellHeight));
            png_image_free(&image);
            break;
        }
        case Format::Svg:
            Check(WellFormedXml(b));
            break;
        case Format::Pdf: {
            // Only the framing is checked: the header at the start, a cross-reference pointer and
            // the end marker somewhere.
            Check(b.rfind("%PDF-", 0) == 0 && b.find("startxref") != std::string::npos);
            Check(b.find("%%EOF") != std::string::npos);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    const std::string& dir = tavi::fuzz::ScratchFolder("fuzz-write");
    // Arguments up to an empty one; the rest is the data.
    std::vector<std::string> args(1);
    // Each zero byte ends an argument and an empty one ends the list: "-t\0abc\0\0XYZ" gives
    // arguments {"-t", "abc"} and data "XYZ", k then standing past the second zero.
    size_t k = 0;
    for (; k < size; ++k) {
        if (input[k] != 0) {
            args.back() += char(input[k]);
        } else if (args.back().empty()) {
            args.pop_back();
            ++k;
            break;
        } else {
            args.emplace_back();
        }
    }
    // Input without an empty argument leaves k at size and so no data; an empty last argument left
    // by a final zero, or by empty input, is dropped here.
    if (!args.empty() && args.back().empty())
        args.pop_back();
    if (args.size() > 40)
        return 0;
    const std::vector<uint8_t> data(input + k, input + size);

    // Runs asking for batch mode, help, version, a password or an input file are skipped, so each
    // remaining run encodes the data, or the text option, with an empty CipherSetting.
    Options probe;
    if (!ParseOptions(args, probe) || probe.batch || probe.help || probe.version ||
        probe.password || probe.passwordFile || probe.inputFile)
        return 0;
    // Pictures stay small: a few pixels per cell, printers up to 1200 dots per inch.
    if (probe.picture.cellWidth > 12 || probe.picture.cellHeight > 12 ||
        probe.picture.dpi.value_or(0) > 1200 || probe.picture.cellMmWidth.value_or(0) > 3 ||
        probe.picture.cellMmHeight.value_or(0) > 3)
        return 0;

    // Every format the options allow (only the one --format names, when given).
    const std::vector<std::string> extensions =
        probe.format ? std::vector<std::string>{"out"}
                     : std::vector<std::string>{"txt", "pbm", "bmp", "png", "svg", "pdf"};
    // Runs differ only in the appended -o path; with a format named, the single ".out" name leaves
    // the choice to that option.
    for (const std::string& ext : extensions) {
        std::vector<std::string> withOutput = args;
        const std::string path = dir + "/out." + ext;
        withOutput.insert(withOutput.end(), {"-o", path});
        Options o;
        if (!ParseOptions(withOutput, o))
            continue;  // the options do not apply to this format
        // A size the options refuse ends the whole run, not just this format.
        if (!CheckSize(o))
            return 0;
        EncParameter rec;
        const std::vector<uint8_t> bytes =
            o.text ? std::vector<uint8_t>(o.text->begin(), o.text->end()) : data;
        if (bytes.size() > size_t(kMaxDataLength) + 1)
            return 0;
        const int32_t status =
            EncodeSymbol(o, bytes.data(), int32_t(bytes.size()), CipherSetting{}, rec);
        // A refused encoding ends the run with nothing written.
        if (status < 0)
            return 0;
        const Format f = ResolveFormat(o);
        // Removed first so that, after a refused write, the exists check sees only what this
        // attempt left.
        std::filesystem::remove(path);
        // A written file must match the picture options; a refused one must say why and leave no
        // file behind.
        if (const WriteStatus written = WriteSymbolPicture(PictureOptionsOf(o, f), rec, path))
            CheckFile(f, path, rec, o);
        else
            Check(!written.message.empty() && !std::filesystem::exists(path));
        std::filesystem::remove(path);
    }
    return 0;
}
