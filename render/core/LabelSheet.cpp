/*
 * Lays symbols out on a grid of labels over the pages of one PDF and writes them. Plan checks the
 * layout, measures each symbol by building its page with no margins, converts the grid to dots at
 * that page's resolution, and checks every symbol against the narrowest label. Labels then returns
 * the page source that WritePdfPages calls once per page; it rebuilds each symbol of the page with
 * margins that centre it in its label. Labels fill across, then down, columns × rows to a page.
 * The page source holds o, plan and extents by reference, so they must outlive the call to
 * WritePdfPages, as WriteSheet's locals do.
 */
#include "render/core/LabelSheet.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/core/PdfFile.h"

namespace tavi {

namespace {

// "70 x 37 mm"
std::string Mm(double w, double h) {
    return ShortestNumber(w) + " x " + ShortestNumber(h) + " mm";
}

// False for zero, negatives, NaN and infinities.
bool Size(double v) {
    return std::isfinite(v) && v > 0;
}

// The symbol's page with its margins set in dots (a whole number of dots in millimetres
// rounds back to the same dots).
WriteStatus BuildAt(const PictureOptions& o, const EncParameter& record, int32_t left, int32_t top,
                    double dotsPerMm, VectorPage& page) {
    // A copy, so the caller's options keep their own margins and format; the margins given in dots
    // become millimetres by dividing by dotsPerMm (Measure passes 0 dots at 1 dot per mm, that is
    // no margin).
    PictureOptions at = o;
    at.format = SymbolFormat::Pdf;
    at.marginLeftMm = left / dotsPerMm;
    at.marginTopMm = top / dotsPerMm;
    return BuildVectorPage(at, record, page);
}

// How many labels of pitch fit from start on a page of length (millimetres): a label fits when
// all of it lies on the page. A hair of tolerance lets 3 labels of 70 mm fill 210 mm.
int32_t Fitting(double length, double start, double pitch) {
    // Example: 210 / 70 may come out a hair under 3; multiplied by 1 + 1e-9 it floors to 3. A
    // start past the page end gives a negative n, hence 0; the count is capped at a million.
    const double n = std::floor((length - start) / pitch * (1 + 1e-9));
    return n < 1 ? 0 : n > 1e6 ? 1000000 : int32_t(n);
}

// The columns (or rows) of a grid across length: fails with the message when none, or fewer
// than asked, fit. margin: given, or the grid centred. Sets the count and the first margin.
Result Axis(double length, double pitch, const std::optional<double>& margin, int32_t asked,
            const char* what, int32_t& count, double& start) {
    // Example: 210 mm, pitch 70, no margin, asked 2: fit 3, count 2, start (210 − 140) / 2 = 35.
    // Asked 0 takes all 3 with start 0. Plan has already made sure fit is at least 1.
    const int32_t fit = Fitting(length, margin.value_or(0), pitch);
    if (asked > fit) {
        return Result::Fail(std::to_string(asked) + " " + what + " of " + ShortestNumber(pitch) +
                            " mm" +
                            (margin ? " from a margin of " + ShortestNumber(*margin) + " mm" : "") +
                            " do not fit on a page of " + ShortestNumber(length) + " mm");
    }
    count = asked > 0 ? asked : fit;
    start = margin ? *margin : (length - count * pitch) / 2;
    return Result::Ok();
}

// The edges of count labels of pitch from start, in dots.
std::vector<int32_t> Edges(double start, double pitch, int32_t count, double dotsPerMm) {
    std::vector<int32_t> edges(size_t(count) + 1);
    for (int32_t i = 0; i <= count; ++i) {
        // Each edge is rounded on its own, so labels can differ by a dot: at 300 dpi (k ≈ 11.811)
        // pitch 70 from 0 gives edges 0, 827, 1654, 2480, widths 827, 827, 826.
        edges[size_t(i)] = RoundHalfAway((start + i * pitch) * dotsPerMm);
    }
    return edges;
}

int32_t Narrowest(const std::vector<int32_t>& edges) {
    // edges has count + 1 ≥ 2 entries, as Plan never lays out zero columns or rows.
    int32_t least = edges[1] - edges[0];
    for (size_t i = 1; i + 1 < edges.size(); ++i) {
        least = std::min(least, edges[i + 1] - edges[i]);
    }
    return least;
}

// Each symbol's box in dots on a page without margins, and the resolution of the pages.
Result Measure(const PictureOptions& o, std::span<const EncParameter* const> symbols,
               std::vector<Box>& extents, double& dotsPerInch) {
    // A null symbol fails with its place counted from 1. Each symbol is built with no margins at
    // one dot per millimetre, so its extent is where it lies from the page corner in dots.
    extents.reserve(symbols.size());
    for (size_t i = 0; i < symbols.size(); ++i) {
        if (symbols[i] == nullptr) {
            return Result::Fail("symbol " + std::to_string(i + 1) + " is missing");
        }
        VectorPage page;
        if (Result r = BuildAt(o, *symbols[i], 0, 0, 1, page); !r) {
            return r;
        }
        extents.push_back(SymbolExtent(page.geometry));
        // The resolution kept is that of the last symbol's page.
        dotsPerInch = page.frame.DotsPerInchX;
    }
    return Result::Ok();
}

// The plan and each symbol's box, as WriteLabelSheet needs them.
Result Plan(const PictureOptions& o, const SheetLayout& layout,
            std::span<const EncParameter* const> symbols, SheetPlan& plan,
            std::vector<Box>& extents) {
    if (symbols.empty()) {
        return Result::Fail("no symbols for the sheet");
    }
    // The layout supplies the page and margins, and Labels sets the margins itself; options that
    // set them are refused rather than overridden.
    if (o.page || o.marginTopMm || o.marginLeftMm || o.printText) {
        return Result::Fail(
            "the page and margins of a sheet are those of its layout, and a "
            "sheet prints no text");
    }
    if (!Size(layout.page.widthMm) || !Size(layout.page.heightMm)) {
        return Result::Fail("the page of " + Mm(layout.page.widthMm, layout.page.heightMm) +
                            " is not a size");
    }
    if (!Size(layout.pitchXMm) || !Size(layout.pitchYMm)) {
        return Result::Fail("the label pitch of " + Mm(layout.pitchXMm, layout.pitchYMm) +
                            " is not a size");
    }
    for (const std::optional<double>& m : {layout.marginTopMm, layout.marginLeftMm}) {
        // Zero is allowed; negative, NaN or infinite margins are refused.
        if (m && !(std::isfinite(*m) && *m >= 0)) {
            return Result::Fail("the margin of " + ShortestNumber(*m) + " mm is not a distance");
        }
    }
    if (layout.columns < 0 || layout.rows < 0) {
        return Result::Fail("the columns and rows cannot be negative");
    }

    double dotsPerInch = 0;
    // Measuring comes before any layout, so a missing or unbuildable symbol fails first.
    if (Result r = Measure(o, symbols, extents, dotsPerInch); !r) {
        return r;
    }
    // k: dots per millimetre.
    const double k = dotsPerInch / 25.4;
    plan.frame = {};
    plan.frame.DotsPerInchX = plan.frame.DotsPerInchY = dotsPerInch;
    plan.frame.WidthDots = RoundHalfAway(layout.page.widthMm * k);
    plan.frame.HeightDots = RoundHalfAway(layout.page.heightMm * k);
    PictureOptions pageOptions = o;
    pageOptions.format = SymbolFormat::Pdf;
    pageOptions.page = layout.page;
    VectorPage sheet;
    sheet.frame = plan.frame;
    std::vector<std::string> none;
    // The whole sheet goes through the checks of a single-symbol PDF page (which refuse pages too
    // large); the strings it fills in none are not used.
    if (Result r = CheckVectorPage(pageOptions, sheet, none); !r) {
        return r;
    }

    double left = 0, top = 0;
    // Checked both ways before Axis: with columns or rows 0 and no label fitting, Axis would
    // succeed with a count of 0, leaving one edge for Narrowest and zero labels per page.
    const bool across =
        Fitting(layout.page.widthMm, layout.marginLeftMm.value_or(0), layout.pitchXMm) > 0;
    const bool down =
        Fitting(layout.page.heightMm, layout.marginTopMm.value_or(0), layout.pitchYMm) > 0;
    if (!across || !down) {
        std::string margins;
        if (layout.marginTopMm || layout.marginLeftMm) {
            margins = " from the margins of " + ShortestNumber(layout.marginTopMm.value_or(0)) +
                      " mm (top) and " + ShortestNumber(layout.marginLeftMm.value_or(0)) +
                      " mm (left)";
        }
        return Result::Fail("no label of " + Mm(layout.pitchXMm, layout.pitchYMm) +
                            " fits on the page of " +
                            Mm(layout.page.widthMm, layout.page.heightMm) + margins);
    }
    if (Result r = Axis(layout.page.widthMm, layout.pitchXMm, layout.marginLeftMm, layout.columns,
                        "columns", plan.columns, left);
        !r) {
        return r;
    }
    if (Result r = Axis(layout.page.heightMm, layout.pitchYMm, layout.marginTopMm, layout.rows,
                        "rows", plan.rows, top);
        !r) {
        return r;
    }
    plan.labelX = Edges(left, layout.pitchXMm, plan.columns, k);
    plan.labelY = Edges(top, layout.pitchYMm, plan.rows, k);

    // Symbols are checked against the narrowest label so that each fits whichever label it lands
    // in.
    const int32_t labelW = Narrowest(plan.labelX), labelH = Narrowest(plan.labelY);
    for (size_t i = 0; i < extents.size(); ++i) {
        const Box& e = extents[i];
        if (e.R - e.L > labelW || e.B - e.T > labelH) {
            return Result::Fail("symbol " + std::to_string(i + 1) + " measures " +
                                Mm((e.R - e.L) / k, (e.B - e.T) / k) +
                                ", more than the label pitch of " +
                                Mm(layout.pitchXMm, layout.pitchYMm));
        }
    }
    // Ceiling division in 64 bits, as columns × rows can reach 10^12. Example: 25 symbols at 3 × 8
    // = 24 a page make 2 pages.
    const int64_t perPage = int64_t(plan.columns) * plan.rows;
    const int64_t pages = (int64_t(symbols.size()) + perPage - 1) / perPage;
    if (pages > 1000000) {
        return Result::Fail("the sheet would have more than a million pages");
    }
    plan.pages = int32_t(pages);
    return Result::Ok();
}

// Draws the labels of one page.
PdfPageSource Labels(const PictureOptions& o, std::span<const EncParameter* const> symbols,
                     const SheetPlan& plan, const std::vector<Box>& extents) {
    // symbols is held by value (a span), the rest by reference; perPage is computed once.
    return [&o, symbols, &plan, &extents, perPage = size_t(plan.columns) * size_t(plan.rows)](
               int32_t page, const PdfDraw& draw) {
        const double k = plan.frame.DotsPerInchX / 25.4;
        // Example: 3 columns, 24 a page, page 1: symbol 26 (i = 26) is at 2 from first = 24, so
        // column 2, row 0.
        const size_t first = size_t(page) * perPage;
        const size_t end = std::min(symbols.size(), first + perPage);
        for (size_t i = first; i < end; ++i) {
            const size_t c = (i - first) % size_t(plan.columns),
                         r = (i - first) / size_t(plan.columns);
            const Box& e = extents[i];
            // Centred in the label, to the dot; e is where the symbol lies without margins.
            const int32_t left =
                plan.labelX[c] + (plan.labelX[c + 1] - plan.labelX[c] - (e.R - e.L)) / 2 - e.L;
            const int32_t top =
                plan.labelY[r] + (plan.labelY[r + 1] - plan.labelY[r] - (e.B - e.T)) / 2 - e.T;
            VectorPage label;
            // A failed build stops the page and its status goes back to WritePdfPages.
            if (WriteStatus s = BuildAt(o, *symbols[i], left, top, k, label); !s) {
                return s;
            }
            draw(label.geometry);
        }
        return WriteStatus::Ok();
    };
}

// Plans the sheet and writes it to a file (path) or a stream.
template <typename Target>
WriteStatus WriteSheet(const PictureOptions& o, const SheetLayout& layout,
                       std::span<const EncParameter* const> symbols, const Target& target) {
    SheetPlan plan;
    std::vector<Box> extents;
    // Plan runs in full before WritePdfPages, so a bad sheet fails before any output.
    if (Result r = Plan(o, layout, symbols, plan, extents); !r) {
        return r;
    }
    return WritePdfPages(target, plan.frame, plan.pages, Labels(o, symbols, plan, extents),
                         o.fontFamily);
}

}  // namespace

Result PlanLabelSheet(const PictureOptions& o, const SheetLayout& layout,
                      std::span<const EncParameter* const> symbols, SheetPlan& plan) {
    std::vector<Box> extents;
    // The symbol extents are only needed to draw, so they are discarded here.
    return Plan(o, layout, symbols, plan, extents);
}

WriteStatus WriteLabelSheet(const PictureOptions& o, const SheetLayout& layout,
                            std::span<const EncParameter* const> symbols, const std::string& path) {
    return WriteSheet(o, layout, symbols, path);
}

WriteStatus WriteLabelSheet(const PictureOptions& o, const SheetLayout& layout,
                            std::span<const EncParameter* const> symbols, std::FILE* stream) {
    return WriteSheet(o, layout, symbols, stream);
}

}  // namespace tavi
