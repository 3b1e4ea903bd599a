// Writing a symbol as a picture or a page: the one entry every program uses. Callers only
// choose the format and the measures; the bitmap formats take pixels per cell, SVG and PDF
// either pixels per cell (at 96 pixels to the inch) or a physical cell size, in which case
// the page is the one a print job draws (cells in printer dots, ink spread, shapes, text
// block).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "encoder/Encparam.h"
#include "render/core/Encsub.h"
#include "render/core/ImageFile.h"

namespace tavi {

enum class SymbolFormat { Txt, Pbm, Bmp, Png, Svg, Pdf };

// A cell size in millimetres without a resolution: dots of 0.01 mm.
inline constexpr double kFineDotsPerInch = 2540;

// Pixels to the inch of SVG and PDF pages without a physical size (CSS pixels).
inline constexpr double kPixelDotsPerInch = 96;

// PDF readers take pages of at most this many units (1/72 inch) a side: 5080 mm.
inline constexpr double kMaxPdfUnits = 14400;

// A page size for PDF and SVG: width and height in millimetres.
struct PageSize {
    double widthMm = 0;
    double heightMm = 0;
};

struct PictureOptions {
    SymbolFormat format = SymbolFormat::Png;
    // Pixels per cell of the bitmap formats (and of SVG and PDF without a physical size).
    int32_t cellWidth = 4;
    int32_t cellHeight = 4;

    // Physical size for SVG and PDF: cell size in millimetres or in dots at a resolution.
    std::optional<double> cellMmWidth;
    std::optional<double> cellMmHeight;
    std::optional<double> cellDots;
    // Dots per inch; default: kFineDotsPerInch, or kPixelDotsPerInch without a cell size.
    std::optional<double> dpi;
    int32_t inkSpread = 100;  // percent, 0..200
    bool round = false;
    bool contiguous = false;
    std::optional<double> marginTopMm;  // default: 10 mm with a physical size, else one cell
    std::optional<double> marginLeftMm;
    bool printText = false;
    double textTopMm = 10;
    double textLeftMm = 40;
    double textWidthMm = 100;
    double textHeightMm = 100;
    std::string fontFamily = "DejaVu Sans";
    double fontPoints = 10;
    std::optional<PageSize> page;  // default: the symbol (and text) with its margins

    // How the message of a page too large names where its size came from.
    std::string pageSizeName = "the page size";
    std::string marginsName;  // added after "the symbol and its margins" when not empty

    bool Physical() const { return cellMmWidth.has_value() || cellDots.has_value(); }
};

// The page of an SVG or PDF file: the records in dots, the frame and what is drawn.
struct VectorPage {
    CodePrintParameter code;
    TextPrintParameter text;
    PageFrame frame;
    PageGeometry geometry;
};

// The box in dots that the page draws the symbol in.
Box SymbolExtent(const PageGeometry& page);

// Builds the page the options describe for record. Fails only when the font for the text
// block cannot be loaded.
WriteStatus BuildVectorPage(const PictureOptions& o, const EncParameter& record, VectorPage& page);

// Checks the page of an SVG or PDF file: fails, with the message, when a PDF page would be
// larger than PDF readers take; adds a warning for each part of the page (the symbol, the
// text block) that a page size too small cuts off.
WriteStatus CheckVectorPage(const PictureOptions& o, const VectorPage& page,
                            std::vector<std::string>& warnings);

// Writes record in o.format, whole or not at all. A picture too large to allocate gives
// kMsgNotEnoughMemory before anything is written; a PDF page too large is refused as by
// CheckVectorPage.
WriteStatus WriteSymbolPicture(const PictureOptions& o, const EncParameter& record,
                               const std::string& path);
// The same into an open stream (a file, a pipe, memory through open_memstream).
WriteStatus WriteSymbolPicture(const PictureOptions& o, const EncParameter& record,
                               std::FILE* stream);

// H lines of W characters, 1 dark and 0 light, the picture's top row (matrix row H-1) first:
// the text form (SymbolFormat::Txt).
std::string MatrixText(const EncParameter& record);

// With the text block on an SVG or PDF page: a warning when the font asked for is not
// installed and another face is drawn, naming that face; else empty.
std::string FontWarning(const PictureOptions& o);

// With the text block on an SVG or PDF page: how many characters of record's text cannot be
// carried by the page and are drawn as U+FFFD.
size_t UndrawableCharacters(const PictureOptions& o, const EncParameter& record);

}  // namespace tavi
