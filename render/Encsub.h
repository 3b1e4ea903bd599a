// Symbol pictures and the physical page, without any GUI toolkit.
//
// Everything here is plain C++ and works in pixels or printer dots:
//  - SymbolBitmap: the symbol with a one-pixel white border, one pixel per cell, 8 bits per
//    pixel with a 256-entry colour table (entry 0 black, all others white). Made by
//    MakeSymbolBitmap and enlarged by whole factors (EnlargeSymbolBitmap) for the screen, the
//    clipboard and the image files.
//  - CellGrid: one byte per cell, no border; 0 is a dark cell, 0xFF a light one.
//  - The print records RegParameter (settings in millimetres), CodePrintParameter and
//    TextPrintParameter (one page in printer dots).
//  - PageGeometry: exactly what a painter draws for one page, as a list of boxes in dots
//    (PrinterPageGeometry for the printer, ScaledPageGeometry for a bitmap at any scale).
//    Painters (QPainter, SVG, PDF) draw the list; none of them computes geometry itself.
//
// Every picture shows matrix row 0 at the bottom and column 0 at the left.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "encoder/Encparam.h"

namespace tavi {

// The message shown when a picture is too large to be allocated.
inline constexpr const char* kMsgNotEnoughMemory = "Not Enough Memory!!!!";

// Pictures whose 8-bit pixel data would exceed this many bytes are refused as too large to
// allocate (a 192 x 192 matrix at 200 pixels per cell still fits, at 240 it does not).
inline constexpr int64_t kMaxImageBytes = int64_t{1} << 31;

// ---------------------------------------------------------------------------------------------
// Symbol bitmap and cell grid

struct PaletteEntry {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Flags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

inline constexpr uint8_t kBlackIndex = 0;    // the one black entry of the colour table
inline constexpr uint8_t kWhiteIndex = 255;  // the white entry that white pixels use

// An 8-bit palette-indexed picture, rows from the top, Width bytes per row, no padding.
struct SymbolBitmap {
    int32_t Width = 0;
    int32_t Height = 0;
    std::array<PaletteEntry, 256> ColorTable{};
    std::vector<uint8_t> Pixels;

    uint8_t Pixel(int32_t x, int32_t y) const { return Pixels[size_t(y) * Width + x]; }
    bool IsBlack(int32_t x, int32_t y) const { return Pixel(x, y) == kBlackIndex; }
    const uint8_t* Row(int32_t y) const { return Pixels.data() + size_t(y) * Width; }
};

// One byte per cell, rows from the top (grid row 0 is matrix row H - 1).
struct CellGrid {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;  // 0 = dark (black), 0xFF = light (white)

    bool Dark(int32_t x, int32_t y) const { return Pixels[size_t(y) * Width + x] == 0; }
};

// The colour table of every symbol bitmap: entry 0 black, entries 1..255 white, flag byte 1.
const std::array<PaletteEntry, 256>& SymbolColorTable();

// Gives bitmap the size (W + 2) x (H + 2), the colour table and the picture of the record's
// matrix (W = 3 * XChars + 3, H = 3 * YChars + 3). A matrix shorter than W * H bytes reads as
// light beyond its end; a record without cells (negative sizes) gives a 2 x 2 white bitmap.
void MakeSymbolBitmap(SymbolBitmap& bitmap, const EncParameter& record);

// Gives grid the size W x H and the record's cells.
void MakeCellGrid(CellGrid& grid, const EncParameter& record);

// Whether a picture of width x height 8-bit pixels may be allocated (both at least 1 and the
// pixel bytes within kMaxImageBytes).
bool ImageSizeFits(int64_t width, int64_t height);

// Enlarges source by whole factors (nearest neighbour: every pixel becomes an fx x fy block).
// Returns false, leaving out untouched, when a factor is below 1 or the result is too large to
// allocate (show kMsgNotEnoughMemory then).
bool EnlargeSymbolBitmap(const SymbolBitmap& source, int32_t fx, int32_t fy, SymbolBitmap& out);

// One row of an enlargement: writes width * fx bytes, every source byte fx times.
void EnlargeRow(const uint8_t* source, int32_t width, int32_t fx, uint8_t* out);

// Nearest-neighbour stretch of count source pixels onto length destination pixels starting at
// start: returns count + 1 edges; source pixel k covers [edges[k], edges[k + 1]). Destination
// pixel d samples source pixel floor((2d + 1) * count / (2 * length)), so whole multiples give
// equal blocks, and when length < count whole pixels are dropped (empty ranges).
std::vector<int32_t> StretchEdges(int32_t count, int32_t start, int32_t length);

// ---------------------------------------------------------------------------------------------
// Print records

// The print settings as the user last chose them (section "Encode" of the settings file).
struct RegParameter {
    double CellSizeWidth = 0.2117;  // mm
    double CellSizeHeight = 0.2117;
    double CellDotWidth = 6.0;  // printer dots
    double CellDotHeight = 6.0;
    double CodeMargineTop = 10.0;  // mm
    double CodeMargineLeft = 10.0;
    int32_t InkSpread = 100;       // percent
    uint8_t PrintText = 0;         // 0 or 1
    double TextMargineTop = 10.0;  // mm
    double TextMargineLeft = 40.0;
    double TextAreaWidth = 100.0;
    double TextAreaHeight = 100.0;

    friend bool operator==(const RegParameter&, const RegParameter&) = default;
};

inline constexpr uint8_t kShapeRectangle = 1;  // CodePrintParameter::Shape; other values: round

// One page's symbol layout in printer dots; the origin is the printable area's top-left corner.
struct CodePrintParameter {
    uint32_t PrintableWidthMm = 0;  // the printer's printable area in millimetres
    uint32_t PrintableHeightMm = 0;
    int32_t PrintableWidthDots = 0;  // ... and in dots
    int32_t PrintableHeightDots = 0;
    int32_t SymbolWidth = 0;  // the whole symbol (W cells) in dots
    int32_t SymbolHeight = 0;
    int32_t MarginTop = 0;  // top of the printable area to the top of the symbol
    int32_t MarginLeft = 0;
    int32_t SpreadX = 0;     // dots off the left and right of every dark cell; negative grows it
    int32_t SpreadY = 0;     // dots off the top and bottom
    uint8_t Contiguous = 0;  // 1: join dark neighbours (rectangular cells only)
    uint8_t Shape = kShapeRectangle;  // 1: rectangular cells, anything else: ellipses

    friend bool operator==(const CodePrintParameter&, const CodePrintParameter&) = default;
};

// The text block of one page, in printer dots from the same origin.
struct TextPrintParameter {
    uint8_t PrintFlag = 0;  // 1: draw the text block
    int32_t MarginTop = 0;  // top edge of the text rectangle
    int32_t MarginLeft = 0;
    int32_t AreaWidth = 0;
    int32_t AreaHeight = 0;

    friend bool operator==(const TextPrintParameter&, const TextPrintParameter&) = default;
};

// Nearest integer, halves away from zero: 2.5 -> 3, -2.5 -> -3, 2.4999 -> 2. Values beyond the
// int32 range saturate.
int32_t RoundHalfAway(double x);

// ---------------------------------------------------------------------------------------------
// Text measuring: each painter provides one for its drawing surface and font.

struct FontMetrics {
    double Ascent = 0;  // device units
    double Descent = 0;
    double ExternalLeading = 0;  // extra space between lines
    double AverageCharWidth = 0;
};

class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    // The point size the font was handed over with.
    virtual double BasePointSize() const = 0;
    // Width in device units of a run of UTF-8 text (no tabs, no line breaks) at the given size.
    virtual double TextWidth(std::string_view utf8, double points) const = 0;
    virtual FontMetrics Metrics(double points) const = 0;
};

// ---------------------------------------------------------------------------------------------
// Page geometry

// A box covering the dots L <= x < R, T <= y < B.
struct Box {
    int32_t L = 0;
    int32_t T = 0;
    int32_t R = 0;
    int32_t B = 0;
    bool Empty() const { return R <= L || B <= T; }
    friend bool operator==(const Box&, const Box&) = default;
};

enum class ShapeKind : uint8_t {
    Body,          // a dark cell's filled box
    Ellipse,       // a dark cell's ellipse inscribed in its box (round cells)
    BridgeLeft,    // gap to the dark left neighbour
    BridgeUp,      // gap to the dark upper neighbour
    BridgeCorner,  // corner gap of a dark 2 x 2 block
};

struct CellShape {
    ShapeKind Kind = ShapeKind::Body;
    Box Bounds;
    friend bool operator==(const CellShape&, const CellShape&) = default;
};

// One piece of text on one line: drawn with its left end at X and its baseline at Y.
struct TextRun {
    double X = 0;
    double Y = 0;
    std::string Utf8;
};

struct TextBlock {
    Box Rect;                   // the text is clipped to this box
    std::string Utf8;           // the whole text up to the first zero byte
    double PointSize = 0;       // size the runs were laid out at
    std::vector<TextRun> Runs;  // tabs expanded, one run per tab-separated piece
};

struct PageGeometry {
    int32_t PitchX = 0;  // cell pitch
    int32_t PitchY = 0;
    int32_t OriginX = 0;  // symbol's top-left corner
    int32_t OriginY = 0;
    int32_t SpreadX = 0;  // spreads as drawn
    int32_t SpreadY = 0;
    bool CellByCell = false;        // true: Shapes; false: Grid stretched over GridBox
    bool Bridges = false;           // whether bridges were drawn
    std::vector<CellShape> Shapes;  // dark cells row by row from the top, bridges before body
    CellGrid Grid;
    Box GridBox;
    bool HasText = false;
    TextBlock Text;
};

// A page for the vector painters (SVG, PDF): its size in dots and the size of a dot.
struct PageFrame {
    double WidthDots = 0;
    double HeightDots = 0;
    double DotsPerInchX = 96;
    double DotsPerInchY = 96;
    bool Physical = true;  // false: an SVG is sized in plain pixels (one per dot)
};

// The text rectangle of a page in dots, every horizontal distance multiplied by fx and every
// vertical one by fy: the corner rounded first, then the width and height, so that the size
// does not change with where the box lies.
Box TextRect(const TextPrintParameter& text, double fx, double fy);

// Cells are drawn one by one when a spread is not 0 or the cells are round, else the cell grid
// is stretched over the symbol. A spread of more than half the pitch would turn a cell's box
// inside out; it is held at (pitch - 1) / 2, so every dark cell keeps at least one dot.
//
// What DrawSymbolToPrinter draws, in printer dots. The measurer measures on the printer (the
// supplied font at its own size); without one the text block is left out.
PageGeometry PrinterPageGeometry(const EncParameter& record, const CodePrintParameter& code,
                                 const TextPrintParameter& text, const TextMeasurer* printer);

// What DrawSymbolScaled draws into a target bitmap targetWidth pixels wide, every horizontal
// distance multiplied by fx and every vertical one by fy. The text size is fitted so that a
// sample takes the same share of the target's width as it takes of the printable width on the
// printer (FitFontPoints); without both measurers the text block is left out.
PageGeometry ScaledPageGeometry(const EncParameter& record, const CodePrintParameter& code,
                                const TextPrintParameter& text, double fx, double fy,
                                int32_t targetWidth, const TextMeasurer* printer,
                                const TextMeasurer* target);

// The sample text of the font fit.
inline constexpr const char* kFontFitSample = "ABCDEFGhijklmn";

// Font fit: for point sizes 1..99 compares ratioAt(size) with targetRatio and returns the size
// of the smallest error; the search stops at the first size whose error grows, and of equal
// errors the larger size wins. Returns 10 if no size is tried.
int32_t FitFontPoints(double targetRatio, const std::function<double(int32_t)>& ratioAt);

// The record's text up to its first zero byte, as UTF-8 (bytes that are not valid UTF-8 are
// taken as Latin-1).
std::string RecordText(const EncParameter& record);

// utf8 (valid UTF-8) with every character that an SVG (XML) or PDF text cannot carry replaced
// by U+FFFD: control characters other than tab, and the Unicode noncharacters (U+FDD0 to
// U+FDEF and the last two code points of every plane, U+FFFE and U+FFFF among them). replaced,
// when given, receives how many characters were replaced.
std::string DrawableText(std::string_view utf8, size_t* replaced = nullptr);

// Lays out text in rect: lines break at CR LF, LF and CR only (no word wrap); tabs stop every
// eight average character widths; each line is as high as the font's ascent, descent and
// external leading. Lines that start below the rectangle are left out.
TextBlock LayoutText(const std::string& utf8, const Box& rect, const TextMeasurer& measurer,
                     double points);

// The filled boxes and ellipses a painter draws for the symbol, fewer than the cell shapes:
// joined runs of a row become one box, and so do the bridges between two rows; the stretched
// grid becomes one box per run of dark cells in a row. Covers exactly the dots of the shapes.
struct DrawList {
    std::vector<Box> Boxes;
    std::vector<Box> Ellipses;
};
DrawList MakeDrawList(const PageGeometry& page);

// The pixels of the ellipse inscribed in a box, one box per row: those whose centres lie
// inside it. Raster painters fill these spans, so small ellipses come out round.
std::vector<Box> EllipseSpans(const Box& box);

// The dots a page makes dark: the boxes of the draw list and the spans of its ellipses, as
// bands of rows, each band a run of rows with the same dark stretches (merged, left to right).
struct DotBand {
    int32_t T = 0;
    int32_t B = 0;
    std::vector<std::pair<int32_t, int32_t>> Runs;  // dots L <= x < R of every row of the band
};
std::vector<DotBand> DarkDotBands(const DrawList& list);

// The dark dots of a page as one area for vector painters (PDF, SVG, printers), made so that a
// rasteriser at the page's resolution paints exactly those dots whether it takes a dot when
// the area covers the dot's centre or when the area touches the dot at all: every outer edge
// of the dark dots is pulled in by inset (a fraction of a dot, below one half), and dark dots
// that share an edge stay joined, so that the area has no inner seams. The rectangles overlap
// where they meet; they are one path to be filled by the non-zero winding rule (all of them
// run the same way round).
struct AreaRect {
    double L = 0;
    double T = 0;
    double R = 0;
    double B = 0;
    friend bool operator==(const AreaRect&, const AreaRect&) = default;
};
inline constexpr double kDotInset = 0.25;
std::vector<AreaRect> DarkArea(const DrawList& list, double inset = kDotInset);

}  // namespace tavi
