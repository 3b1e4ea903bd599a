// The page in dots: exactly what a painter draws for one page, as a list of boxes
// (PrinterPageGeometry for the printer, ScaledPageGeometry for a bitmap at any scale), and the
// draw list, dot bands and dark area the painters (QPainter, SVG, PDF) fill. None of the
// painters computes geometry itself.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "encoder/Encparam.h"
#include "render/core/PrintRecords.h"
#include "render/core/SymbolBitmap.h"
#include "render/core/TextLayout.h"

namespace tavi {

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

// Whether every distance of the page, scaled by fx across and fy down, stays far inside the
// 32-bit range of a drawing's coordinates.
bool ScaledPageFits(const CodePrintParameter& code, const TextPrintParameter& text, double fx,
                    double fy);

// What DrawSymbolScaled draws into a target bitmap targetWidth pixels wide, every horizontal
// distance multiplied by fx and every vertical one by fy. The text size is fitted so that a
// sample takes the same share of the target's width as it takes of the printable width on the
// printer (FitFontPoints); without both measurers the text block is left out.
PageGeometry ScaledPageGeometry(const EncParameter& record, const CodePrintParameter& code,
                                const TextPrintParameter& text, double fx, double fy,
                                int32_t targetWidth, const TextMeasurer* printer,
                                const TextMeasurer* target);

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
