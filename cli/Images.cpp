#include "cli/Images.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "cli/FileIo.h"
#include "cli/Output.h"
#include "render/BmpFile.h"
#include "render/PbmFile.h"
#include "render/PdfFile.h"
#include "render/PngFile.h"
#include "render/SvgFile.h"

namespace tavi::cli {

namespace {

constexpr double kPixelDpi = 96;  // CSS pixels: SVG and PDF without a physical size

// The box in dots that the page draws the symbol in.
Box SymbolExtent(const PageGeometry& g) {
    if (!g.CellByCell) {
        return g.GridBox;
    }
    return {g.OriginX, g.OriginY, g.OriginX + g.Grid.Width * g.PitchX,
            g.OriginY + g.Grid.Height * g.PitchY};
}

}  // namespace

bool BuildVectorPage(const Options& o, const EncParameter& rec, VectorPage& page,
                     std::string& error) {
    const int32_t n = rec.MatrixWidth(), m = rec.MatrixHeight();
    const bool physical = o.cellMmWidth || o.cellDots;
    const double dpi = o.dpi ? *o.dpi : physical ? kFineDotsPerInch : kPixelDpi;
    const double k = dpi / 25.4;  // dots per millimetre
    CodePrintParameter& c = page.code;
    double cw = 0, ch = 0;  // cell size in dots, unrounded
    if (o.cellMmWidth) {
        c.SymbolWidth = RoundHalfAway(*o.cellMmWidth * n * k);
        c.SymbolHeight = RoundHalfAway(*o.cellMmHeight * m * k);
        cw = *o.cellMmWidth * k;
        ch = *o.cellMmHeight * k;
    } else if (o.cellDots) {
        c.SymbolWidth = int32_t(*o.cellDots * n + 0.5);
        c.SymbolHeight = int32_t(*o.cellDots * m + 0.5);
        cw = ch = *o.cellDots;
    } else {
        cw = o.cellWidth;
        ch = o.cellHeight;
        c.SymbolWidth = o.cellWidth * n;
        c.SymbolHeight = o.cellHeight * m;
    }
    const double q = (100 - o.inkSpread) * 0.5;
    c.SpreadX = RoundHalfAway(cw * q * 0.01);
    c.SpreadY = RoundHalfAway(ch * q * 0.01);
    if (o.marginTopMm) {
        c.MarginTop = RoundHalfAway(*o.marginTopMm * k);
        c.MarginLeft = RoundHalfAway(*o.marginLeftMm * k);
    } else if (physical) {
        const RegParameter defaults;
        c.MarginTop = RoundHalfAway(defaults.CodeMargineTop * k);
        c.MarginLeft = RoundHalfAway(defaults.CodeMargineLeft * k);
    } else {
        c.MarginTop = o.cellHeight;  // the quiet zone of the bitmaps
        c.MarginLeft = o.cellWidth;
    }
    c.Contiguous = o.contiguous ? 1 : 0;
    c.Shape = o.round ? 0 : kShapeRectangle;

    TextPrintParameter& t = page.text;
    t.PrintFlag = o.printText ? 1 : 0;
    t.MarginTop = RoundHalfAway(o.textTopMm * k);
    t.MarginLeft = RoundHalfAway(o.textLeftMm * k);
    t.AreaWidth = RoundHalfAway(o.textWidthMm * k);
    t.AreaHeight = RoundHalfAway(o.textHeightMm * k);

    std::unique_ptr<CairoTextMeasurer> measurer;
    if (o.printText) {
        std::string why;
        if (!CairoAvailable(&why)) {
            error = "cannot print the text: " + why;
            return false;
        }
        measurer = std::make_unique<CairoTextMeasurer>(o.fontFamily, o.fontPoints, dpi, dpi);
        if (!measurer->Valid()) {
            error = "cannot load the font \"" + o.fontFamily + "\"";
            return false;
        }
    }
    // The physical page is what the printer draws; the pixel page has the bitmaps' exact size.
    if (physical) {
        page.geometry = PrinterPageGeometry(rec, c, t, measurer.get());
    } else {
        page.geometry = ScaledPageGeometry(rec, c, t, 1, 1, 1, nullptr, nullptr);
        if (measurer) {
            // At scale 1 the text keeps the font's own size.
            page.geometry.HasText = true;
            page.geometry.Text = LayoutText(
                RecordText(rec),
                {t.MarginLeft, t.MarginTop, t.MarginLeft + t.AreaWidth, t.MarginTop + t.AreaHeight},
                *measurer, o.fontPoints);
        }
    }

    PageFrame& f = page.frame;
    f.DotsPerInchX = f.DotsPerInchY = dpi;
    if (o.page) {
        // Whole dots: a rasteriser that places the page from its bottom edge then finds the
        // dots where one placing it from the top does.
        f.WidthDots = RoundHalfAway(o.page->widthMm * k);
        f.HeightDots = RoundHalfAway(o.page->heightMm * k);
    } else {
        // The symbol (and the text block) with the left and top margins repeated on the far
        // sides.
        const PageGeometry& g = page.geometry;
        int32_t right = SymbolExtent(g).R;
        int32_t bottom = SymbolExtent(g).B;
        if (g.HasText) {
            right = std::max(right, g.Text.Rect.R);
            bottom = std::max(bottom, g.Text.Rect.B);
        }
        f.WidthDots = right + c.MarginLeft;
        f.HeightDots = bottom + c.MarginTop;
    }
    f.Physical = physical || o.page.has_value();
    return true;
}

namespace {

bool PrintsText(const Options& o, Format f) {
    return o.printText && (f == Format::Svg || f == Format::Pdf);
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "210 x 297 mm"
std::string SizeMm(double wDots, double hDots, double dpi) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g x %.6g mm", wDots * 25.4 / dpi, hDots * 25.4 / dpi);
    return buf;
}

}  // namespace

std::string FontWarning(const Options& o, Format f) {
    if (!PrintsText(o, f) || !CairoAvailable())
        return {};
    const CairoTextMeasurer measurer(o.fontFamily, o.fontPoints, kPixelDpi, kPixelDpi);
    const std::string face = measurer.FaceFamily();
    if (face.empty() || Lower(face) == Lower(o.fontFamily))
        return {};
    return "warning: the font \"" + o.fontFamily + "\" is not installed; the text is drawn in \"" +
           face + "\"";
}

size_t UndrawableCharacters(const Options& o, Format f, const EncParameter& rec) {
    size_t replaced = 0;
    if (PrintsText(o, f))
        DrawableText(RecordText(rec), &replaced);
    return replaced;
}

bool CheckVectorPage(const Options& o, Format f, const VectorPage& page,
                     std::vector<std::string>& warnings, std::string& error) {
    const PageFrame& frame = page.frame;
    const PageGeometry& g = page.geometry;
    const double dpi = frame.DotsPerInchX;
    if (f == Format::Pdf && (frame.WidthDots * 72 / frame.DotsPerInchX > kMaxPdfUnits ||
                             frame.HeightDots * 72 / frame.DotsPerInchY > kMaxPdfUnits)) {
        error = "the page would measure " + SizeMm(frame.WidthDots, frame.HeightDots, dpi) +
                (o.page ? " (--page)" : " (the symbol and its margins, --margin-mm)") +
                "; PDF readers take at most 5080 mm (14400 units) a side";
        return false;
    }
    if (!o.page) {
        return true;
    }
    const Box symbol = SymbolExtent(g);
    auto cut = [&](const char* what, int32_t r, int32_t b) {
        const bool across = r > frame.WidthDots, down = b > frame.HeightDots;
        if (across || down) {
            warnings.push_back(std::string("warning: the page of ") +
                               SizeMm(frame.WidthDots, frame.HeightDots, dpi) + " cuts off " +
                               what + " at its " +
                               (across && down ? "right and bottom edges"
                                : across       ? "right edge"
                                               : "bottom edge"));
        }
    };
    if (g.Grid.Width > 0 && g.Grid.Height > 0) {
        cut("the symbol", symbol.R, symbol.B);
    }
    if (g.HasText) {
        cut("the text block", g.Text.Rect.R, g.Text.Rect.B);
    }
    return true;
}

bool WriteSymbol(const Options& o, Format f, const EncParameter& rec, const std::string& path,
                 std::string& error, int* systemError) {
    if (systemError != nullptr)
        *systemError = 0;
    switch (f) {
        case Format::Txt:
            return WriteWhole(path, MatrixText(rec), error, systemError);
        case Format::Pbm:
            // Plain PBM takes about two characters a pixel.
            if (!ImageSizeFits(2 * int64_t(rec.MatrixWidth() + 2) * o.cellWidth,
                               int64_t(rec.MatrixHeight() + 2) * o.cellHeight)) {
                error = kMsgNotEnoughMemory;
                return false;
            }
            return WriteWhole(path, MatrixPbm(rec, o.cellWidth, o.cellHeight), error, systemError);
        default:
            break;
    }
    WriteStatus status;
    if (f == Format::Bmp || f == Format::Png) {
        SymbolBitmap bmp;
        MakeSymbolBitmap(bmp, rec);
        status = f == Format::Bmp ? WriteBmp(path, bmp, o.cellWidth, o.cellHeight)
                                  : WritePng(path, bmp, o.cellWidth, o.cellHeight);
    } else {
        VectorPage page;
        std::vector<std::string> cutOff;  // a single run shows these before it writes
        if (!BuildVectorPage(o, rec, page, error) || !CheckVectorPage(o, f, page, cutOff, error))
            return false;
        status = f == Format::Svg ? WriteSvg(path, page.geometry, page.frame, o.fontFamily)
                                  : WritePdf(path, page.geometry, page.frame, o.fontFamily);
    }
    if (!status) {
        error = status.message;
        if (systemError != nullptr)
            *systemError = status.error;
        return false;
    }
    return true;
}

}  // namespace tavi::cli
