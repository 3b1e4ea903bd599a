/*
 * Turns an encoded record's cell matrix into pictures and page geometry. MakeSymbolBitmap and
 * MakeCellGrid share PictureRows to write one byte per cell, either into a bordered colour-table
 * bitmap for the screen or into a plain grid for printing. The page functions place that grid as
 * cell shapes or a single stretched box, and lay out the record's text. MakeDrawList then turns
 * the geometry into boxes and ellipses. DarkDotBands and DarkArea sweep these boxes into merged
 * horizontal bands. The file also holds the helpers used along the way: enlargement, rounding,
 * edge stretching, UTF-8 repair and font fitting.
 */
#include "render/Encsub.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace tavi {

namespace {

// Matrix size of a record; 0 x 0 for a record without cells.
void MatrixSize(const EncParameter& record, int32_t& w, int32_t& h) {
    // A character count outside the range 0 to kMaxChars makes that side 0.
    w = record.XChars >= 0 && record.XChars <= kMaxChars ? record.MatrixWidth() : 0;
    h = record.YChars >= 0 && record.YChars <= kMaxChars ? record.MatrixHeight() : 0;
    // One empty side empties both, so later loops never see a w x 0 grid.
    if (w == 0 || h == 0) {
        w = h = 0;
    }
}

// Writes the picture rows of the matrix (from the top) into out, one byte a cell: light for a
// byte of 0, dark for any other, and light beyond the end of a short matrix. Branch-free:
// symbol rows are close to random.
void PictureRows(const EncParameter& record, int32_t w, int32_t h, uint8_t dark, uint8_t light,
                 uint8_t* out, size_t stride) {
    // The matrix may hold fewer bytes than w * h. Missing cells are drawn light.
    const size_t available = record.Matrix.size();
    for (int32_t i = 0; i < h; ++i) {
        uint8_t* dst = out + size_t(i) * stride;
        // Output row i reads matrix row h - 1 - i. For example, with h = 3, row 0 reads the bytes
        // from 2w up to 3w - 1.
        const size_t rowStart = size_t(h - 1 - i) * w;
        // n is the number of real bytes in this row. It is 0 when the row starts past the end of
        // the data.
        const int32_t n =
            rowStart >= available ? 0 : int32_t(std::min<size_t>(w, available - rowStart));
        const uint8_t* row = record.Matrix.data() + rowStart;
        for (int32_t j = 0; j < n; ++j) {
            dst[j] = row[j] != 0 ? dark : light;
        }
        for (int32_t j = n; j < w; ++j) {
            dst[j] = light;
        }
    }
}

}  // namespace

const std::array<PaletteEntry, 256>& SymbolColorTable() {
    // The table is built once on first use. Index 0 is black and every other index is white.
    static const std::array<PaletteEntry, 256> table = [] {
        std::array<PaletteEntry, 256> t;
        t[0] = {0, 0, 0, 1};
        for (size_t k = 1; k < t.size(); ++k) {
            t[k] = {255, 255, 255, 1};
        }
        return t;
    }();
    return table;
}

void MakeSymbolBitmap(SymbolBitmap& bitmap, const EncParameter& record) {
    int32_t w, h;
    MatrixSize(record, w, h);
    // The bitmap is one cell larger on every side. With the kWhiteIndex fill, this leaves a border
    // around the matrix. An empty record gives a 2 x 2 bitmap made only of border.
    bitmap.Width = w + 2;
    bitmap.Height = h + 2;
    bitmap.ColorTable = SymbolColorTable();
    bitmap.Pixels.assign(size_t(bitmap.Width) * bitmap.Height, kWhiteIndex);
    const size_t stride = size_t(bitmap.Width);
    // Writing starts one row and one column in, inside the border.
    PictureRows(record, w, h, kBlackIndex, kWhiteIndex, bitmap.Pixels.data() + stride + 1, stride);
}

void MakeCellGrid(CellGrid& grid, const EncParameter& record) {
    int32_t w, h;
    MatrixSize(record, w, h);
    grid.Width = w;
    grid.Height = h;
    grid.Pixels.resize(size_t(w) * h);
    // Dark cells are 0 and light cells are 0xFF. PictureRows writes every cell, so the old
    // contents of the grid do not matter.
    PictureRows(record, w, h, 0, 0xFF, grid.Pixels.data(), size_t(w));
}

bool ImageSizeFits(int64_t width, int64_t height) {
    // Each side must lie between 1 and kMaxImageBytes.
    if (width < 1 || height < 1 || width > kMaxImageBytes || height > kMaxImageBytes) {
        return false;
    }
    // Dividing instead of multiplying checks width * height <= kMaxImageBytes without overflow.
    // For integers, width <= floor(M / height) holds exactly when width * height <= M.
    return width <= kMaxImageBytes / height;
}

bool EnlargeSymbolBitmap(const SymbolBitmap& source, int32_t fx, int32_t fy, SymbolBitmap& out) {
    // out is changed only on success, so every failure path leaves it as it was.
    if (fx < 1 || fy < 1) {
        return false;
    }
    const int64_t w = int64_t(source.Width) * fx;
    const int64_t h = int64_t(source.Height) * fy;
    if (!ImageSizeFits(w, h)) {
        return false;
    }
    std::vector<uint8_t> pixels;
    // A failed allocation is reported as false instead of letting the exception through.
    try {
        pixels.resize(size_t(w * h));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t y = 0; y < source.Height; ++y) {
        // Each source row owns fy output rows, starting at row y * fy.
        uint8_t* first = pixels.data() + size_t(y) * fy * w;
        EnlargeRow(source.Row(y), source.Width, fx, first);
        // Only the first copy is built pixel by pixel. The other fy - 1 rows are copied from it.
        for (int32_t k = 1; k < fy; ++k) {
            std::memcpy(first + size_t(k) * w, first, size_t(w));
        }
    }
    out.Width = int32_t(w);
    out.Height = int32_t(h);
    out.ColorTable = source.ColorTable;
    out.Pixels = std::move(pixels);
    return true;
}

// out must hold width * fx bytes.
void EnlargeRow(const uint8_t* source, int32_t width, int32_t fx, uint8_t* out) {
    if (fx == 1) {
        std::memcpy(out, source, size_t(width));
        return;
    }
    if (fx <= 16) {
        // Short blocks: a plain loop beats a call per pixel.
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t v = source[x];
            for (int32_t k = 0; k < fx; ++k) {
                *out++ = v;
            }
        }
        return;
    }
    // With long blocks, one memset per pixel is cheaper than an inner loop.
    for (int32_t x = 0; x < width; ++x) {
        std::memset(out + size_t(x) * fx, source[x], size_t(fx));
    }
}

// Returns count + 1 edges that spread count cells over length pixels starting at start. Cell k
// covers the range from edges[k] to edges[k + 1], and the last edge is start + length. For
// example, count 3 and length 4 give the offsets 0, 1, 3, 4, so the cells are 1, 2 and 1 pixels
// wide.
std::vector<int32_t> StretchEdges(int32_t count, int32_t start, int32_t length) {
    // For zero or negative input, every edge equals start, so every cell is empty.
    std::vector<int32_t> edges(size_t(std::max(count, 0)) + 1, start);
    if (count <= 0 || length <= 0) {
        return edges;
    }
    // The first destination pixel d with floor((2d + 1) * count / (2 * length)) >= k is
    // ceil((2k * length - count) / (2 * count)).
    const int64_t S = count, D = length;
    for (int64_t k = 1; k <= S; ++k) {
        const int64_t num = 2 * k * D - S;
        // This is integer ceiling division with the numerator floored at 0. For count 3 and length
        // 4 at k = 2, it gives (13 + 5) / 6 = 3.
        const int64_t d = num <= 0 ? 0 : (num + 2 * S - 1) / (2 * S);
        // The min keeps each edge at or before start + length.
        edges[size_t(k)] = start + int32_t(std::min(d, D));
    }
    return edges;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Results outside int32_t saturate,
// and NaN gives 0.
int32_t RoundHalfAway(double x) {
    const double r = x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
    // The negated test is also true for NaN, which is then sorted out here.
    if (!(r > double(std::numeric_limits<int32_t>::min()))) {
        return std::isnan(r) ? 0 : std::numeric_limits<int32_t>::min();
    }
    if (r >= double(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return int32_t(r);
}

// ---------------------------------------------------------------------------------------------
// Text

std::string RecordText(const EncParameter& record) {
    // The text ends at the first zero byte, or at the end of Data if it has none.
    const auto end = std::find(record.Data.begin(), record.Data.end(), uint8_t{0});
    const std::string bytes(record.Data.begin(), end);
    // Valid UTF-8 stays as it is.
    bool valid = true;
    // Strict UTF-8 check: leads C0, C1 and F5 to FF are rejected, as are overlong 3- and 4-byte
    // forms, surrogates and code points above 10FFFF.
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
        // A sequence that would run past the end makes the whole text invalid.
        if (k + n >= bytes.size()) {
            valid = false;
            break;
        }
        for (size_t m = 1; m <= n; ++m) {
            const uint8_t d = uint8_t(bytes[k + m]);
            valid = valid && (d & 0xC0) == 0x80;
            cp = (cp << 6) | (d & 0x3F);
        }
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
    // When the text is not valid UTF-8, each byte is read as Latin-1 and re-encoded. For example,
    // a lone 0xE9 becomes 0xC3 0xA9.
    std::string latin;
    latin.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const uint8_t c = uint8_t(ch);
        if (c < 0x80) {
            latin.push_back(char(c));
        } else {
            latin.push_back(char(0xC0 | (c >> 6)));
            latin.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return latin;
}

// Copies the UTF-8 text, replacing malformed sequences, control characters other than tab, and
// noncharacters with U+FFFD. The number of replacements goes to *replaced when a pointer is given.
// CR and LF are below 0x20, so they are replaced too.
std::string DrawableText(std::string_view utf8, size_t* replaced) {
    std::string out;
    out.reserve(utf8.size());
    size_t count = 0;
    for (size_t k = 0; k < utf8.size();) {
        const uint8_t c = uint8_t(utf8[k]);
        // The length comes from the lead byte alone. The loop below checks the continuation bytes.
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1Fu : n == 3 ? c & 0x0Fu : c & 0x07u;
        // A sequence cut off by the end of the text counts as malformed.
        bool ok = k + n <= utf8.size();
        for (size_t m = 1; ok && m < n; ++m) {
            const uint8_t d = uint8_t(utf8[k + m]);
            ok = (d & 0xC0) == 0x80;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        const bool control = cp < 0x20 && cp != '\t';
        // This covers FDD0 to FDEF and every code point whose low 16 bits are FFFE or FFFF.
        const bool nonCharacter = (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFEu) == 0xFFFEu;
        if (!ok || control || nonCharacter) {
            out += "\xEF\xBF\xBD";  // U+FFFD
            ++count;
            // A malformed sequence skips only its lead byte, so the next byte is tried as a new
            // start. A well-formed but unwanted character is skipped whole.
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

// Breaks the text into lines at CR, LF or CRLF, and each line into runs at tabs. Every run has its
// left x, its baseline (line top plus ascent) and its text. Lines are added only while their top
// lies above rect.B. Runs are never clipped in width.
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
    // The test uses <= so that empty text, or text ending in a newline, still passes through once
    // without adding runs.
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
                // Empty pieces between adjacent tabs add no run but still advance to the next tab
                // stop.
                block.Runs.push_back({x, top + m.Ascent, std::move(text)});
                x += width;
            }
            if (stop == end) {
                break;
            }
            if (tab > 0) {
                // Tabs move to the next stop every eight average character widths from rect.L. The
                // 1e-9 makes a run ending exactly on a stop move on to the next one: with tab 40,
                // offset 40 goes to 80, and offset 0 goes to 40.
                x = rect.L + (std::floor((x - rect.L) / tab + 1e-9) + 1) * tab;
            }
            piece = stop + 1;
        }
        if (end >= utf8.size()) {
            break;
        }
        // CRLF counts as one break. A lone CR or LF also ends a line.
        k = end + (utf8[end] == '\r' && end + 1 < utf8.size() && utf8[end + 1] == '\n' ? 2 : 1);
        // A line height of 0 or less still moves down by 1, so the loop always ends.
        top += lineHeight > 0 ? lineHeight : 1;
    }
    return block;
}

// Tries sizes from 1 upward and keeps the one whose ratio is nearest the target. Ties go to the
// larger size. Once a size does worse than the best so far, the search stops. If every error
// exceeds 1000, the result is 10.
int32_t FitFontPoints(double targetRatio, const std::function<double(int32_t)>& ratioAt) {
    double bestError = 1000.0;
    int32_t bestSize = 10;
    for (int32_t s = 1; s <= 99; ++s) {
        const double e = std::fabs(ratioAt(s) - targetRatio);
        if (!(e > bestError)) {
            bestError = e;
            bestSize = s;
        } else if (s != 1) {
            break;
        }
    }
    return bestSize;
}

// ---------------------------------------------------------------------------------------------
// Page geometry

namespace {

// Largest spread that still leaves a body of at least one dot in a pitch.
int32_t LimitSpread(int32_t spread, int32_t pitch) {
    // The result keeps pitch - 2 * spread at 1 or more. For example, pitch 10 allows at most
    // spread 4, which leaves a 2-dot body. A negative spread passes through unchanged.
    const int32_t most = pitch >= 1 ? (pitch - 1) / 2 : 0;
    return std::min(spread, most);
}

// Adds a body or ellipse for each dark cell, inset by the spread on each side. With bridges on, it
// also adds boxes that close the gaps to a dark left neighbour and a dark upper neighbour, plus a
// corner box when all four cells are dark. Empty boxes, such as bridges at spread 0, are dropped.
void AddCellShapes(PageGeometry& page, uint8_t shape) {
    const CellGrid& g = page.Grid;
    const int32_t px = page.PitchX, py = page.PitchY, sx = page.SpreadX, sy = page.SpreadY;
    const bool round = shape != kShapeRectangle;
    auto add = [&](ShapeKind kind, const Box& b) {
        if (!b.Empty()) {
            page.Shapes.push_back({kind, b});
        }
    };
    for (int32_t i = 0; i < g.Height; ++i) {
        for (int32_t j = 0; j < g.Width; ++j) {
            if (!g.Dark(j, i)) {
                continue;
            }
            const int32_t x0 = page.OriginX + j * px, y0 = page.OriginY + i * py;
            const Box body{x0 + sx, y0 + sy, x0 + px - sx, y0 + py - sy};
            if (page.Bridges) {
                const bool left = j > 0 && g.Dark(j - 1, i);
                const bool up = i > 0 && g.Dark(j, i - 1);
                // A left bridge runs from the neighbour's inset right edge (x0 - sx) to this
                // cell's body.
                if (left) {
                    add(ShapeKind::BridgeLeft, {x0 - sx, body.T, body.L, body.B});
                }
                if (up) {
                    add(ShapeKind::BridgeUp, {body.L, y0 - sy, body.R, body.T});
                }
                if (left && up && g.Dark(j - 1, i - 1)) {
                    add(ShapeKind::BridgeCorner, {x0 - sx, y0 - sy, body.L, body.T});
                }
            }
            add(round ? ShapeKind::Ellipse : ShapeKind::Body, body);
        }
    }
}

// Any spread or a non-rectangular shape needs per-cell shapes. Otherwise, one stretched grid box
// is enough.
bool NeedsCellByCell(const CodePrintParameter& code) {
    return code.SpreadX != 0 || code.SpreadY != 0 || code.Shape != kShapeRectangle;
}

// Bridges only make sense for rectangles that are pulled apart by a positive spread.
bool WantsBridges(const CodePrintParameter& code) {
    return code.SpreadX > 0 && code.Contiguous == 1 && code.Shape == kShapeRectangle;
}

}  // namespace

Box TextRect(const TextPrintParameter& text, double fx, double fy) {
    const int32_t l = RoundHalfAway(fx * text.MarginLeft);
    const int32_t t = RoundHalfAway(fy * text.MarginTop);
    return {l, t, l + RoundHalfAway(fx * text.AreaWidth), t + RoundHalfAway(fy * text.AreaHeight)};
}

// Works in printer dots as given: the margins are used directly, and the pitch is the symbol size
// divided by the cell count, rounded half up. Text is laid out at scale 1 in the printer's base
// point size, and only when a printer measurer is given.
PageGeometry PrinterPageGeometry(const EncParameter& record, const CodePrintParameter& code,
                                 const TextPrintParameter& text, const TextMeasurer* printer) {
    PageGeometry page;
    MakeCellGrid(page.Grid, record);
    const int32_t w = page.Grid.Width, h = page.Grid.Height;
    page.OriginX = code.MarginLeft;
    page.OriginY = code.MarginTop;
    page.CellByCell = NeedsCellByCell(code);
    if (w > 0 && h > 0) {
        page.PitchX = int32_t(std::trunc(double(code.SymbolWidth) / w + 0.5));
        page.PitchY = int32_t(std::trunc(double(code.SymbolHeight) / h + 0.5));
    }
    if (page.CellByCell) {
        page.SpreadX = LimitSpread(code.SpreadX, page.PitchX);
        page.SpreadY = LimitSpread(code.SpreadY, page.PitchY);
        page.Bridges = WantsBridges(code);
        AddCellShapes(page, code.Shape);
    } else {
        page.GridBox = {code.MarginLeft, code.MarginTop, code.MarginLeft + code.SymbolWidth + 1,
                        code.MarginTop + code.SymbolHeight + 1};
    }
    if (text.PrintFlag == 1 && printer != nullptr) {
        page.HasText = true;
        page.Text = LayoutText(RecordText(record), TextRect(text, 1, 1), *printer,
                               printer->BasePointSize());
    }
    return page;
}

// Scales the printer geometry by fx and fy, rounding each value with RoundHalfAway. Spreads are
// scaled first and then limited against the scaled pitch, so a small pitch can cut a spread back
// to keep a body of at least one dot.
PageGeometry ScaledPageGeometry(const EncParameter& record, const CodePrintParameter& code,
                                const TextPrintParameter& text, double fx, double fy,
                                int32_t targetWidth, const TextMeasurer* printer,
                                const TextMeasurer* target) {
    PageGeometry page;
    MakeCellGrid(page.Grid, record);
    const int32_t w = page.Grid.Width, h = page.Grid.Height;
    page.OriginX = RoundHalfAway(code.MarginLeft * fx);
    page.OriginY = RoundHalfAway(code.MarginTop * fy);
    page.CellByCell = NeedsCellByCell(code);
    if (w > 0 && h > 0) {
        page.PitchX = RoundHalfAway(fx * code.SymbolWidth / w);
        page.PitchY = RoundHalfAway(fy * code.SymbolHeight / h);
    }
    if (page.CellByCell) {
        page.SpreadX = LimitSpread(RoundHalfAway(fx * code.SpreadX), page.PitchX);
        page.SpreadY = LimitSpread(RoundHalfAway(fy * code.SpreadY), page.PitchY);
        page.Bridges = WantsBridges(code);
        AddCellShapes(page, code.Shape);
    } else {
        page.GridBox = {page.OriginX, page.OriginY,
                        page.OriginX + RoundHalfAway(fx * code.SymbolWidth),
                        page.OriginY + RoundHalfAway(fy * code.SymbolHeight)};
    }
    if (text.PrintFlag == 1 && printer != nullptr && target != nullptr) {
        double points = 10;
        // The font size is chosen so that the sample text takes the same share of targetWidth as
        // it takes of the printable width on the printer. For example, 500 dots out of 5000 gives
        // a target of 0.1. Without usable widths, the size stays at 10.
        if (code.PrintableWidthDots > 0 && targetWidth > 0) {
            const double t = printer->TextWidth(kFontFitSample, printer->BasePointSize()) /
                             code.PrintableWidthDots;
            points = FitFontPoints(
                t, [&](int32_t s) { return target->TextWidth(kFontFitSample, s) / targetWidth; });
        }
        page.HasText = true;
        page.Text = LayoutText(RecordText(record), TextRect(text, fx, fy), *target, points);
    }
    return page;
}

// Returns one horizontal span per pixel row, covering the pixels whose centres lie inside the
// ellipse that fills box. For example, a 4 x 4 box at the origin gives the span from x 1 to x 3 on
// row 0.
std::vector<Box> EllipseSpans(const Box& box) {
    std::vector<Box> spans;
    if (box.Empty()) {
        return spans;
    }
    const double cx = (box.L + box.R) / 2.0, cy = (box.T + box.B) / 2.0;
    const double rx = (box.R - box.L) / 2.0, ry = (box.B - box.T) / 2.0;
    for (int32_t y = box.T; y < box.B; ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        const double q = 1 - dy * dy;
        if (q < 0) {
            continue;
        }
        // Pixel x is inside when |x + 0.5 - cx| <= half.
        const double half = rx * std::sqrt(q);
        // The left edge is the first pixel centre at or right of cx - half. The right edge is one
        // past the last pixel centre at or left of cx + half.
        const int32_t l = int32_t(std::ceil(cx - half - 0.5));
        const int32_t r = int32_t(std::floor(cx + half - 0.5)) + 1;
        if (r > l) {
            spans.push_back({std::max(l, box.L), y, std::min(r, box.R), y + 1});
        }
    }
    return spans;
}

// Without cell-by-cell shapes, each row's runs of dark cells are stretched across GridBox. With
// them, ellipses are taken from page.Shapes, while bodies are rebuilt row by row so that runs and
// their bridges come out as a few wide boxes instead of many small ones.
DrawList MakeDrawList(const PageGeometry& page) {
    DrawList list;
    const CellGrid& g = page.Grid;
    if (!page.CellByCell) {
        const Box& d = page.GridBox;
        const std::vector<int32_t> xs = StretchEdges(g.Width, d.L, d.R - d.L);
        const std::vector<int32_t> ys = StretchEdges(g.Height, d.T, d.B - d.T);
        for (int32_t i = 0; i < g.Height; ++i) {
            // Cells squeezed to zero height by StretchEdges are skipped.
            if (ys[i] == ys[i + 1]) {
                continue;
            }
            for (int32_t j = 0; j < g.Width;) {
                if (!g.Dark(j, i)) {
                    ++j;
                    continue;
                }
                int32_t k = j;
                while (k < g.Width && g.Dark(k, i)) {
                    ++k;
                }
                // A run of dark cells from j up to k becomes one box between its stretched edges.
                const Box b{xs[j], ys[i], xs[k], ys[i + 1]};
                if (!b.Empty()) {
                    list.Boxes.push_back(b);
                }
                j = k;
            }
        }
        return list;
    }
    for (const CellShape& s : page.Shapes) {
        if (s.Kind == ShapeKind::Ellipse) {
            list.Ellipses.push_back(s.Bounds);
        }
    }
    // Body and Ellipse are never mixed in one page, so without any body there are only ellipses.
    const bool anyBody = std::any_of(page.Shapes.begin(), page.Shapes.end(),
                                     [](const CellShape& s) { return s.Kind == ShapeKind::Body; });
    if (!anyBody) {
        return list;
    }
    const int32_t px = page.PitchX, py = page.PitchY, sx = page.SpreadX, sy = page.SpreadY;
    auto push = [&](const Box& b) {
        if (!b.Empty()) {
            list.Boxes.push_back(b);
        }
    };
    for (int32_t i = 0; i < g.Height; ++i) {
        const int32_t y0 = page.OriginY + i * py;
        const int32_t top = y0 + sy, bottom = y0 + py - sy;
        if (!page.Bridges) {
            for (int32_t j = 0; j < g.Width; ++j) {
                if (g.Dark(j, i)) {
                    const int32_t x0 = page.OriginX + j * px;
                    push({x0 + sx, top, x0 + px - sx, bottom});
                }
            }
            continue;
        }
        // A run of dark cells with its left bridges is one box.
        for (int32_t j = 0; j < g.Width;) {
            if (!g.Dark(j, i)) {
                ++j;
                continue;
            }
            int32_t k = j;
            while (k < g.Width && g.Dark(k, i)) {
                ++k;
            }
            // The box spans from the first cell's inset left edge to the last cell's inset right
            // edge, which covers the left bridges in between.
            push({page.OriginX + j * px + sx, top, page.OriginX + (k - 1) * px + px - sx, bottom});
            j = k;
        }
        // The upper bridges and corners of a run of cells dark in this row and the row above.
        if (i == 0) {
            continue;
        }
        for (int32_t j = 0; j < g.Width;) {
            if (!(g.Dark(j, i) && g.Dark(j, i - 1))) {
                ++j;
                continue;
            }
            int32_t k = j;
            while (k < g.Width && g.Dark(k, i) && g.Dark(k, i - 1)) {
                ++k;
            }
            // Cells dark in both rows get one box from y0 - sy down to this row's inset top. This
            // covers their upper bridges and the corners between them.
            push({page.OriginX + j * px + sx, y0 - sy, page.OriginX + (k - 1) * px + px - sx, top});
            j = k;
        }
    }
    return list;
}

// Sweeps the boxes, and the ellipses turned into spans, into bands. Each band is a range of rows
// that share the same sorted, merged list of dark x-runs. Adjacent slabs with equal runs join into
// one band.
std::vector<DotBand> DarkDotBands(const DrawList& list) {
    std::vector<Box> boxes;
    boxes.reserve(list.Boxes.size() + list.Ellipses.size() * 8);
    for (const Box& b : list.Boxes) {
        if (!b.Empty()) {
            boxes.push_back(b);
        }
    }
    for (const Box& e : list.Ellipses) {
        for (const Box& s : EllipseSpans(e)) {
            boxes.push_back(s);
        }
    }
    std::vector<int32_t> edges;
    edges.reserve(boxes.size() * 2);
    for (const Box& b : boxes) {
        edges.push_back(b.T);
        edges.push_back(b.B);
    }
    std::sort(edges.begin(), edges.end());
    // The sorted, distinct top and bottom edges split the plane into slabs. Inside each slab, the
    // set of active boxes does not change.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.T < b.T; });

    std::vector<DotBand> bands;
    std::vector<Box> active;
    std::vector<std::pair<int32_t, int32_t>> runs;
    size_t next = 0;
    for (size_t k = 0; k + 1 < edges.size(); ++k) {
        const int32_t top = edges[k], bottom = edges[k + 1];
        // Boxes ending at or above the slab top drop out before new ones join.
        std::erase_if(active, [top](const Box& b) { return b.B <= top; });
        // Every box top is an edge, so each box joins exactly at its own top.
        while (next < boxes.size() && boxes[next].T <= top) {
            active.push_back(boxes[next++]);
        }
        runs.clear();
        for (const Box& b : active) {
            runs.emplace_back(b.L, b.R);
        }
        std::sort(runs.begin(), runs.end());
        size_t n = 0;
        for (const auto& r : runs) {
            // Runs that overlap or just touch are merged. For example, the runs 0 to 2 and 2 to 5
            // become 0 to 5.
            if (n > 0 && r.first <= runs[n - 1].second) {
                runs[n - 1].second = std::max(runs[n - 1].second, r.second);
            } else {
                runs[n++] = r;
            }
        }
        runs.resize(n);
        if (runs.empty()) {
            continue;
        }
        // The band grows only when it ends exactly at this slab and has the same runs.
        if (!bands.empty() && bands.back().B == top && bands.back().Runs == runs) {
            bands.back().B = bottom;
        } else {
            bands.push_back({top, bottom, runs});
        }
    }
    return bands;
}

// Each band run becomes a rect shrunk by inset on all sides. Wherever two bands touch, the x-range
// dark in both gets a connector rect 2 * inset tall across their shared line, so the inset does
// not split shapes that are joined. For example, runs 0 to 10 above and 4 to 20 below, with inset
// 0.5, give the connector from 4.5 to 9.5.
std::vector<AreaRect> DarkArea(const DrawList& list, double inset) {
    const std::vector<DotBand> bands = DarkDotBands(list);
    std::vector<AreaRect> area;
    const double d = inset;
    for (size_t k = 0; k < bands.size(); ++k) {
        const DotBand& band = bands[k];
        for (const auto& [l, r] : band.Runs) {
            area.push_back({l + d, band.T + d, r - d, band.B - d});
        }
        // Where this band meets the one above, the stretches dark in both stay joined across
        // the line between them.
        if (k == 0 || bands[k - 1].B != band.T) {
            continue;
        }
        const auto& above = bands[k - 1].Runs;
        size_t a = 0, b = 0;
        // This is a two-pointer walk over both sorted run lists. After each comparison, the run
        // that ends first moves on.
        while (a < above.size() && b < band.Runs.size()) {
            const int32_t lo = std::max(above[a].first, band.Runs[b].first);
            const int32_t hi = std::min(above[a].second, band.Runs[b].second);
            if (hi > lo) {
                area.push_back({lo + d, band.T - d, hi - d, band.T + d});
            }
            (above[a].second < band.Runs[b].second ? a : b)++;
        }
    }
    return area;
}

}  // namespace tavi
