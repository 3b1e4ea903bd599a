/*
 * Writes a record's symbol as matrix text, a bitmap format (PBM, BMP, PNG) or a vector page (SVG,
 * PDF). WriteSymbolPicture first prepares everything: the text, the one-pixel-per-cell bitmap, or
 * a page built by BuildVectorPage and checked by CheckVectorPage. It then dispatches by format to
 * the matching writer for a path or a stream. Vector pages come from the options' measures through
 * MakePrintRecords at the chosen dots per inch, and are laid out either for the printer or at the
 * bitmaps' pixel scale. FontWarning and UndrawableCharacters report on the text block without
 * writing anything.
 */
#include "render/core/SymbolPicture.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <memory>

#include "render/core/BmpFile.h"
#include "render/core/PbmFile.h"
#include "render/core/PdfFile.h"
#include "render/core/PngFile.h"
#include "render/core/PrintMeasures.h"
#include "render/core/SvgFile.h"

namespace tavi {

namespace {

// Only SVG and PDF draw the text block, so for the bitmap and text formats printText changes
// nothing.
bool PrintsText(const PictureOptions& o) {
    return o.printText && (o.format == SymbolFormat::Svg || o.format == SymbolFormat::Pdf);
}

std::string Lower(std::string s) {
    // The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative
    // values.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "210 x 297 mm"
std::string SizeMm(double wDots, double hDots, double dpi) {
    char buf[64];
    // Example: 600 x 1200 dots at 600 dpi give "25.4 x 50.8 mm".
    std::snprintf(buf, sizeof buf, "%.6g x %.6g mm", wDots * 25.4 / dpi, hDots * 25.4 / dpi);
    return buf;
}

// The page's measures in millimetres at dpi dots per inch.
PrintMeasures MeasuresOf(const PictureOptions& o, const EncParameter& record, double dpi) {
    const int32_t n = record.MatrixWidth(), m = record.MatrixHeight();
    const double mmPerDot = 25.4 / dpi;
    PrintMeasures p;
    // Millimetre cell sizes take precedence. cellMmHeight is read whenever cellMmWidth is set, so
    // the two must be set together, and the same holds for the two margins below.
    if (o.cellMmWidth) {
        p.cellWidth = *o.cellMmWidth;
        p.cellHeight = *o.cellMmHeight;
        p.symbolWidth = *o.cellMmWidth * n;
        p.symbolHeight = *o.cellMmHeight * m;
    } else {
        // Printer dots, or pixels (the dots of the pixel page).
        p.cellSizeByDots = true;
        // cellDots, when given, sets both axes to one square size. Otherwise the bitmaps'
        // enlargement factors serve as dots, so the pixel page matches the bitmaps cell for cell.
        p.cellWidth = o.cellDots ? *o.cellDots : o.cellWidth;
        p.cellHeight = o.cellDots ? *o.cellDots : o.cellHeight;
        p.symbolWidth = p.cellWidth * n;
        p.symbolHeight = p.cellHeight * m;
    }
    if (o.marginTopMm) {
        p.marginTopMm = *o.marginTopMm;
        p.marginLeftMm = *o.marginLeftMm;
    } else if (o.Physical()) {
        const RegParameter defaults;
        p.marginTopMm = defaults.CodeMargineTop;
        p.marginLeftMm = defaults.CodeMargineLeft;
    } else {
        // The one-cell quiet zone is converted from dots to millimetres so that MakePrintRecords
        // turns it back into the same dots. For example, cellWidth 4 at 300 dpi gives 0.33867 mm,
        // and times 300 / 25.4 that is 4 dots again.
        p.marginTopMm = o.cellHeight * mmPerDot;  // the quiet zone of the bitmaps
        p.marginLeftMm = o.cellWidth * mmPerDot;
    }
    p.inkSpread = o.inkSpread;
    p.contiguous = o.contiguous;
    p.round = o.round;
    p.printText = o.printText;
    p.textTopMm = o.textTopMm;
    p.textLeftMm = o.textLeftMm;
    p.textWidthMm = o.textWidthMm;
    p.textHeightMm = o.textHeightMm;
    return p;
}

}  // namespace

// Cell by cell, the extent is the origin plus the grid size times the pitch. For example, a 30 x
// 30 grid at pitch 6 from (10, 10) ends at (190, 190). Otherwise GridBox already holds the extent.
Box SymbolExtent(const PageGeometry& g) {
    if (!g.CellByCell) {
        return g.GridBox;
    }
    return {g.OriginX, g.OriginY, g.OriginX + g.Grid.Width * g.PitchX,
            g.OriginY + g.Grid.Height * g.PitchY};
}

WriteStatus BuildVectorPage(const PictureOptions& o, const EncParameter& record, VectorPage& page) {
    const bool physical = o.Physical();
    const double dpi = o.dpi ? *o.dpi : physical ? kFineDotsPerInch : kPixelDotsPerInch;
    const double k = dpi / 25.4;  // dots per millimetre
    // Files are not held to a printer's page: at 100000 dots per inch a PDF page of 5080 mm
    // is 20 million dots.
    const PrintRecords records =
        MakePrintRecords(MeasuresOf(o, record, dpi), k, k, std::numeric_limits<int32_t>::max());
    page.code = records.code;
    page.text = records.text;
    const CodePrintParameter& c = page.code;
    const TextPrintParameter& t = page.text;

    // The measurer exists only when text is printed. A missing Cairo or an unloadable font fails
    // the whole page here, before any layout or writing.
    std::unique_ptr<CairoTextMeasurer> measurer;
    if (o.printText) {
        std::string why;
        if (!CairoAvailable(&why)) {
            return WriteStatus::Fail("cannot print the text: " + why);
        }
        measurer = std::make_unique<CairoTextMeasurer>(o.fontFamily, o.fontPoints, dpi, dpi);
        if (!measurer->Valid()) {
            return WriteStatus::Fail("cannot load the font \"" + o.fontFamily + "\"");
        }
    }
    // The physical page is what the printer draws; the pixel page has the bitmaps' exact size.
    if (physical) {
        page.geometry = PrinterPageGeometry(record, c, t, measurer.get());
    } else {
        // The pixel page gets no measurer from this call. When text is asked for, the block is
        // laid out by the lines below with LayoutText.
        page.geometry = ScaledPageGeometry(record, c, t, 1, 1, 1, nullptr, nullptr);
        if (measurer) {
            // At scale 1 the text keeps the font's own size.
            page.geometry.HasText = true;
            page.geometry.Text =
                LayoutText(RecordText(record), TextRect(t, 1, 1), *measurer, o.fontPoints);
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
        // Example: a symbol ending at R = 190 with MarginLeft 10 gives a page 200 dots wide.
        int32_t right = SymbolExtent(g).R;
        int32_t bottom = SymbolExtent(g).B;
        if (g.HasText) {
            right = std::max(right, g.Text.Rect.R);
            bottom = std::max(bottom, g.Text.Rect.B);
        }
        f.WidthDots = right + c.MarginLeft;
        f.HeightDots = bottom + c.MarginTop;
    }
    // A physical frame is sized in millimetres by the writers. That applies to printer pages and
    // to any explicitly sized page, while a pixel page without a page size stays in pixels.
    f.Physical = physical || o.page.has_value();
    return WriteStatus::Ok();
}

WriteStatus CheckVectorPage(const PictureOptions& o, const VectorPage& page,
                            std::vector<std::string>& warnings) {
    const PageFrame& frame = page.frame;
    const PageGeometry& g = page.geometry;
    const double dpi = frame.DotsPerInchX;
    // A side of W dots at dpi measures W * 72 / dpi PDF units. For example, 120000 dots at 600 dpi
    // give exactly 14400 units.
    if (o.format == SymbolFormat::Pdf &&
        (frame.WidthDots * 72 / frame.DotsPerInchX > kMaxPdfUnits ||
         frame.HeightDots * 72 / frame.DotsPerInchY > kMaxPdfUnits)) {
        // The message names what set the size: the chosen page size's name, or the symbol with its
        // margins and the margins' name when there is one.
        const std::string origin =
            o.page ? o.pageSizeName
                   : "the symbol and its margins" +
                         (o.marginsName.empty() ? std::string() : ", " + o.marginsName);
        return WriteStatus::Fail("the page would measure " +
                                 SizeMm(frame.WidthDots, frame.HeightDots, dpi) + " (" + origin +
                                 "); PDF readers take at most 5080 mm (14400 units) a side");
    }
    // Without an explicit page size the frame was built around the symbol and the text block, so
    // nothing can reach beyond it.
    if (!o.page) {
        return WriteStatus::Ok();
    }
    const Box symbol = SymbolExtent(g);
    // An overlap is only reported as a warning; the page is still accepted and the status stays
    // Ok.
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
    // An empty grid has no symbol to be cut off.
    if (g.Grid.Width > 0 && g.Grid.Height > 0) {
        cut("the symbol", symbol.R, symbol.B);
    }
    if (g.HasText) {
        cut("the text block", g.Text.Rect.R, g.Text.Rect.B);
    }
    return WriteStatus::Ok();
}

namespace {

// The picture prepared for writing: the bitmap or the page, with the checks that come before
// anything is written.
struct Prepared {
    WriteStatus status;
    SymbolBitmap bitmap;
    VectorPage page;
    std::string text;
};

// Only the vector formats can fail here. Text and bitmaps leave status as constructed.
Prepared Prepare(const PictureOptions& o, const EncParameter& record) {
    Prepared p;
    switch (o.format) {
        case SymbolFormat::Txt:
            p.text = MatrixText(record);
            break;
        case SymbolFormat::Pbm:
        case SymbolFormat::Bmp:
        case SymbolFormat::Png:
            // The bitmap holds one pixel per cell, and the writers below enlarge it by cellWidth x
            // cellHeight.
            MakeSymbolBitmap(p.bitmap, record);
            break;
        case SymbolFormat::Svg:
        case SymbolFormat::Pdf: {
            std::vector<std::string> cutOff;  // the caller shows these before it writes
            p.status = BuildVectorPage(o, record, p.page);
            if (p.status) {
                p.status = CheckVectorPage(o, p.page, cutOff);
            }
            break;
        }
    }
    return p;
}

WriteStatus WritePrepared(const PictureOptions& o, const Prepared& p, std::FILE* f) {
    switch (o.format) {
        case SymbolFormat::Txt:
            std::fwrite(p.text.data(), 1, p.text.size(), f);
            return StreamStatus(f);
        case SymbolFormat::Pbm:
            return WritePbm(f, p.bitmap, o.cellWidth, o.cellHeight, PbmForm::Plain);
        case SymbolFormat::Bmp:
            return WriteBmp(f, p.bitmap, o.cellWidth, o.cellHeight);
        case SymbolFormat::Png:
            return WritePng(f, p.bitmap, o.cellWidth, o.cellHeight);
        case SymbolFormat::Svg:
            return WriteSvg(f, p.page.geometry, p.page.frame, o.fontFamily);
        case SymbolFormat::Pdf:
            return WritePdf(f, p.page.geometry, p.page.frame, o.fontFamily);
    }
    // Reached only for a format value outside the listed enumerators.
    return WriteStatus::Fail("unknown picture format");
}

}  // namespace

WriteStatus WriteSymbolPicture(const PictureOptions& o, const EncParameter& record,
                               const std::string& path) {
    const Prepared p = Prepare(o, record);
    if (!p.status) {
        return p.status;
    }
    // The path writers open the file themselves. Text has no such writer, so it goes through
    // WriteWholeFile with the stream dispatch.
    switch (o.format) {
        case SymbolFormat::Txt:
            return WriteWholeFile(path, [&](std::FILE* f) { return WritePrepared(o, p, f); });
        case SymbolFormat::Pbm:
            return WritePbm(path, p.bitmap, o.cellWidth, o.cellHeight, PbmForm::Plain);
        case SymbolFormat::Bmp:
            return WriteBmp(path, p.bitmap, o.cellWidth, o.cellHeight);
        case SymbolFormat::Png:
            return WritePng(path, p.bitmap, o.cellWidth, o.cellHeight);
        case SymbolFormat::Svg:
            return WriteSvg(path, p.page.geometry, p.page.frame, o.fontFamily);
        case SymbolFormat::Pdf:
            return WritePdf(path, p.page.geometry, p.page.frame, o.fontFamily);
    }
    return WriteStatus::Fail("unknown picture format");
}

WriteStatus WriteSymbolPicture(const PictureOptions& o, const EncParameter& record,
                               std::FILE* stream) {
    const Prepared p = Prepare(o, record);
    if (!p.status) {
        return p.status;
    }
    return WritePrepared(o, p, stream);
}

// Rows are emitted from matrix row h - 1 down to 0, so the first text line is the top of the
// picture. For example, the 2 x 2 bytes {1, 0, 0, 1} give the lines "01" and "10".
std::string MatrixText(const EncParameter& record) {
    const int w = record.MatrixWidth(), h = record.MatrixHeight();
    std::string out;
    out.reserve(static_cast<size_t>((w + 1) * h));
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x)
            out += record.Matrix[y * w + x] ? '1' : '0';
        out += '\n';
    }
    return out;
}

std::string FontWarning(const PictureOptions& o) {
    // No warning is given when no text is drawn or Cairo is missing, since BuildVectorPage reports
    // the latter itself.
    if (!PrintsText(o) || !CairoAvailable())
        return {};
    const CairoTextMeasurer measurer(o.fontFamily, o.fontPoints, kPixelDotsPerInch,
                                     kPixelDotsPerInch);
    const std::string face = measurer.FaceFamily();
    // The comparison ignores case, so a request for "serif" drawn in face "Serif" gives no
    // warning, and an empty face gives none either.
    if (face.empty() || Lower(face) == Lower(o.fontFamily))
        return {};
    return "warning: the font \"" + o.fontFamily + "\" is not installed; the text is drawn in \"" +
           face + "\"";
}

size_t UndrawableCharacters(const PictureOptions& o, const EncParameter& record) {
    size_t replaced = 0;
    // The converted text is discarded; only the count of characters DrawableText replaced is kept.
    if (PrintsText(o))
        DrawableText(RecordText(record), &replaced);
    return replaced;
}

}  // namespace tavi
