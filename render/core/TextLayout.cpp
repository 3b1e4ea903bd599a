/*
 * Turns a record's bytes into text for a page and lays that text out. RecordText keeps the bytes
 * before the first zero as they are when they form valid UTF-8, else reads every byte as Latin-1.
 * DrawableText swaps characters a page cannot carry for U+FFFD. LayoutText places runs line by
 * line, measured through the given TextMeasurer.
 */
#include "render/core/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace tavi {

std::string RecordText(const EncParameter& record) {
    const auto end = std::find(record.Data.begin(), record.Data.end(), uint8_t{0});
    const std::string bytes(record.Data.begin(), end);
    // Valid UTF-8 stays as it is.
    bool valid = true;
    for (size_t k = 0; k < bytes.size() && valid;) {
        const uint8_t c = uint8_t(bytes[k]);
        size_t n;  // continuation bytes
        uint32_t cp;
        if (c < 0x80) {
            n = 0, cp = c;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 1, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3, cp = c & 0x07;
        } else {
            valid = false;
            break;
        }
        // A sequence running past the last byte makes the whole text Latin-1.
        if (k + n >= bytes.size()) {
            valid = false;
            break;
        }
        for (size_t m = 1; m <= n; ++m) {
            const uint8_t d = uint8_t(bytes[k + m]);
            valid = valid && (d & 0xC0) == 0x80;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Rejects three-byte overlong forms and surrogates; lead bytes C0, C1 and F5 up were
        // refused above.
        if (n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) {
            valid = false;
        }
        if (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) {
            valid = false;
        }
        k += n + 1;
    }
    if (valid) {
        return bytes;
    }
    std::string latin;
    latin.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const uint8_t c = uint8_t(ch);
        if (c < 0x80) {
            latin.push_back(char(c));
        } else {
            // Latin-1 byte c is code point c, two bytes in UTF-8: 0xE9 becomes C3 A9.
            latin.push_back(char(0xC0 | (c >> 6)));
            latin.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return latin;
}

std::string DrawableText(std::string_view utf8, size_t* replaced) {
    std::string out;
    out.reserve(utf8.size());
    size_t count = 0;
    for (size_t k = 0; k < utf8.size();) {
        const uint8_t c = uint8_t(utf8[k]);
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1Fu : n == 3 ? c & 0x0Fu : c & 0x07u;
        // A cut-off sequence or a bad continuation byte is replaced and only its lead byte
        // skipped, so the next byte is read afresh.
        bool ok = k + n <= utf8.size();
        for (size_t m = 1; ok && m < n; ++m) {
            const uint8_t d = uint8_t(utf8[k + m]);
            ok = (d & 0xC0) == 0x80;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        // CR and LF are control characters too and become U+FFFD here.
        const bool control = cp < 0x20 && cp != '\t';
        // The mask catches the last two code points of every plane: U+1FFFE and U+1FFFF both give
        // 0xFFFE.
        const bool nonCharacter = (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFEu) == 0xFFFEu;
        if (!ok || control || nonCharacter) {
            out += "\xEF\xBF\xBD";  // U+FFFD
            ++count;
            k += ok ? n : 1;
        } else {
            out.append(utf8.substr(k, n));
            k += n;
        }
    }
    if (replaced != nullptr) {
        *replaced = count;
    }
    return out;
}

TextBlock LayoutText(const std::string& utf8, const Box& rect, const TextMeasurer& measurer,
                     double points) {
    TextBlock block;
    block.Rect = rect;
    block.Utf8 = utf8;
    block.PointSize = points;
    const FontMetrics m = measurer.Metrics(points);
    const double lineHeight = m.Ascent + m.Descent + m.ExternalLeading;
    const double tab = 8 * m.AverageCharWidth;
    double top = rect.T;
    size_t k = 0;
    // Each pass lays out the line starting at byte k; a line whose top reaches the box's bottom
    // ends the layout.
    while (k <= utf8.size() && top < rect.B) {
        size_t end = utf8.find_first_of("\r\n", k);
        if (end == std::string::npos) {
            end = utf8.size();
        }
        double x = rect.L;
        size_t piece = k;
        while (piece <= end) {
            size_t stop = utf8.find('\t', piece);
            if (stop == std::string::npos || stop > end) {
                stop = end;
            }
            if (stop > piece) {
                std::string text = utf8.substr(piece, stop - piece);
                const double width = measurer.TextWidth(text, points);
                block.Runs.push_back({x, top + m.Ascent, std::move(text)});
                x += width;
            }
            if (stop == end) {
                break;
            }
            if (tab > 0) {
                // Moves to the next stop strictly past x: with stops 40 apart, 39 goes to 40 and
                // 40 to 80; the 1e-9 counts an x a rounding error short of a stop as on it.
                x = rect.L + (std::floor((x - rect.L) / tab + 1e-9) + 1) * tab;
            }
            piece = stop + 1;
        }
        if (end >= utf8.size()) {
            break;
        }
        // CR LF is one break, as is a lone CR or LF.
        k = end + (utf8[end] == '\r' && end + 1 < utf8.size() && utf8[end + 1] == '\n' ? 2 : 1);
        // A font with no height still moves down one dot, so the loop reaches the bottom.
        top += lineHeight > 0 ? lineHeight : 1;
    }
    return block;
}

int32_t FitFontPoints(double targetRatio, const std::function<double(int32_t)>& ratioAt) {
    double bestError = 1000.0;
    int32_t bestSize = 10;
    for (int32_t s = 1; s <= 99; ++s) {
        const double e = std::fabs(ratioAt(s) - targetRatio);
        // Ties go to the larger size, and size 1 never ends the search. Errors 0.5, 0.3, 0.3, 0.4
        // for sizes 1 to 4 give 3.
        if (!(e > bestError)) {
            bestError = e;
            bestSize = s;
        } else if (s != 1) {
            break;
        }
    }
    return bestSize;
}

}  // namespace tavi
