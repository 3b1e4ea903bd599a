// The print records: RegParameter (the settings in millimetres), CodePrintParameter and
// TextPrintParameter (one page in printer dots), and the rounding of lengths to whole dots.
// PrintMeasures.h turns the one into the others.
#pragma once

#include <cstdint>

namespace tavi {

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

// The integer part of v, saturated to the 32-bit range (0 for NaN).
int32_t TruncateToInt(double v);

}  // namespace tavi
