// Text on a page: measuring (each painter provides a TextMeasurer for its drawing surface
// and font), the layout of the text block and the font fit of scaled pages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "encoder/Encparam.h"

namespace tavi {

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

// A box covering the dots L <= x < R, T <= y < B.
struct Box {
    int32_t L = 0;
    int32_t T = 0;
    int32_t R = 0;
    int32_t B = 0;
    bool Empty() const { return R <= L || B <= T; }
    friend bool operator==(const Box&, const Box&) = default;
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

}  // namespace tavi
