/*
 * Scales a page's user measures into print records. Each length is multiplied by the dots per
 * millimetre of its axis, rounded half away from zero and held within ±limit. Cell and symbol
 * sizes already given in dots skip the scaling, but margins and the text block are always in
 * millimetres.
 */
#include "render/core/PrintMeasures.h"

#include <algorithm>

namespace tavi {

int32_t LimitDots(int32_t dots, int32_t limit) {
    // limit must not be negative, because std::clamp needs low <= high. With limit INT32_MAX the
    // range is ±2147483647, so a saturated INT32_MIN becomes -2147483647.
    return std::clamp(dots, -limit, limit);
}

PrintRecords MakePrintRecords(const PrintMeasures& m, double dotsPerMmX, double dotsPerMmY,
                              int32_t limit) {
    auto round = [limit](double x) { return LimitDots(RoundHalfAway(x), limit); };
    PrintRecords r;
    CodePrintParameter& code = r.code;
    double cw = 0;  // a cell in dots, unrounded
    double ch = 0;
    if (m.cellSizeByDots) {
        code.SymbolWidth = round(m.symbolWidth);
        code.SymbolHeight = round(m.symbolHeight);
        cw = m.cellWidth;
        ch = m.cellHeight;
    } else {
        code.SymbolWidth = round(m.symbolWidth * dotsPerMmX);
        code.SymbolHeight = round(m.symbolHeight * dotsPerMmY);
        cw = m.cellWidth * dotsPerMmX;
        ch = m.cellHeight * dotsPerMmY;
    }
    // Example: inkSpread 80 gives q = 10, so a 6-dot cell loses round(0.6) = 1 dot on each side.
    // inkSpread 120 gives q = -10 and a negative, growing spread.
    const double q = (100.0 - m.inkSpread) * 0.5;
    code.SpreadX = round(cw * q * 0.01);
    code.SpreadY = round(ch * q * 0.01);
    code.MarginTop = round(m.marginTopMm * dotsPerMmY);
    code.MarginLeft = round(m.marginLeftMm * dotsPerMmX);
    code.Contiguous = m.contiguous ? 1 : 0;
    code.Shape = m.round ? 0 : kShapeRectangle;

    TextPrintParameter& text = r.text;
    text.PrintFlag = m.printText ? 1 : 0;
    text.MarginTop = round(m.textTopMm * dotsPerMmY);
    text.MarginLeft = round(m.textLeftMm * dotsPerMmX);
    text.AreaWidth = round(m.textWidthMm * dotsPerMmX);
    text.AreaHeight = round(m.textHeightMm * dotsPerMmY);
    return r;
}

}  // namespace tavi
