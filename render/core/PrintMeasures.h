// Millimetres to printer dots: the page records of a print job (symbol size, margins, ink
// spread, text block) from the measures the user gives and the printer's dots per millimetre.
// The print dialog, the command line's SVG and PDF pages and every other page in dots are
// built here.
#pragma once

#include <cstdint>

#include "render/core/Encsub.h"

namespace tavi {

// Page records never hold more dots than this (about 21 metres at 1200 dpi), so that nothing
// computed from them on any page leaves the 32-bit range.
inline constexpr int32_t kMaxPageDots = 1000000;

// dots held within +-limit.
int32_t LimitDots(int32_t dots, int32_t limit = kMaxPageDots);

// A page as the user measures it.
struct PrintMeasures {
    bool cellSizeByDots = false;  // cell and symbol sizes in printer dots, else in millimetres
    double cellWidth = 0;         // one cell
    double cellHeight = 0;
    double symbolWidth = 0;  // the whole symbol, as shown to the user
    double symbolHeight = 0;
    double marginTopMm = 0;  // top of the printable area to the top of the symbol
    double marginLeftMm = 0;
    double inkSpread = 100;  // percent of a cell the ink covers; 100 draws cells as they are
    bool contiguous = false;
    bool round = false;
    bool printText = false;
    double textTopMm = 0;  // the text block
    double textLeftMm = 0;
    double textWidthMm = 0;
    double textHeightMm = 0;
};

struct PrintRecords {
    CodePrintParameter code;  // the printable area's fields are left 0
    TextPrintParameter text;
};

// The records in dots at dotsPerMmX across and dotsPerMmY down. Every length is rounded to
// the nearest dot (halves away from zero) and held within +-limit: kMaxPageDots for a
// printer's page; the pages of files, whose resolution may be far finer than a printer's,
// pass a larger one. The ink spread takes (100 - inkSpread) / 2 percent of a cell off each
// side of every dark cell (a negative spread grows it).
PrintRecords MakePrintRecords(const PrintMeasures& m, double dotsPerMmX, double dotsPerMmY,
                              int32_t limit = kMaxPageDots);

}  // namespace tavi
