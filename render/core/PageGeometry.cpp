/*
 * Turns an encoded record into the dot geometry of its printed symbol, and that geometry into
 * areas to fill. The two builders make a PageGeometry either in printer dots as given or scaled by
 * fx and fy; with a spread or a non-rectangular shape each dark cell gets its own shape (body or
 * ellipse, plus bridges to dark neighbours), otherwise the cell grid is stretched over one box.
 * MakeDrawList reduces the geometry to boxes and ellipses, DarkDotBands rasterises those into
 * horizontal bands of merged runs, and DarkArea turns the bands into rectangles inset by a
 * distance. ScaledPageFits is the range check for a scale.
 */
#include "render/core/PageGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace tavi {

namespace {

// Largest spread that still leaves a body of at least one dot in a pitch.
int32_t LimitSpread(int32_t spread, int32_t pitch) {
    // Example: pitch 10 → at most 4, leaving a body of 10 − 8 = 2; pitch 9 → 4, body 1; a pitch
    // below 1 allows none.
    const int32_t most = pitch >= 1 ? (pitch - 1) / 2 : 0;
    return std::min(spread, most);
}

void AddCellShapes(PageGeometry& page, uint8_t shape) {
    const CellGrid& g = page.Grid;
    const int32_t px = page.PitchX, py = page.PitchY, sx = page.SpreadX, sy = page.SpreadY;
    const bool round = shape != kShapeRectangle;
    auto add = [&](ShapeKind kind, const Box& b) {
        if (!b.Empty()) {
            page.Shapes.push_back({kind, b});
        }
    };
    for (int32_t i = 0; i < g.Height; ++i) {
        for (int32_t j = 0; j < g.Width; ++j) {
            if (!g.Dark(j, i)) {
                continue;
            }
            const int32_t x0 = page.OriginX + j * px, y0 = page.OriginY + i * py;
            // The body is the cell shrunk by the spread on each side; the neighbour's body thus
            // ends at x0 − sx and y0 − sy, where the bridges start.
            const Box body{x0 + sx, y0 + sy, x0 + px - sx, y0 + py - sy};
            if (page.Bridges) {
                const bool left = j > 0 && g.Dark(j - 1, i);
                const bool up = i > 0 && g.Dark(j, i - 1);
                if (left) {
                    add(ShapeKind::BridgeLeft, {x0 - sx, body.T, body.L, body.B});
                }
                if (up) {
                    add(ShapeKind::BridgeUp, {body.L, y0 - sy, body.R, body.T});
                }
                // The corner square is filled only when the cells left, up and up-left are all
                // dark, closing the gap among four bodies.
                if (left && up && g.Dark(j - 1, i - 1)) {
                    add(ShapeKind::BridgeCorner, {x0 - sx, y0 - sy, body.L, body.T});
                }
            }
            // Empty boxes (a spread that eats the cell) are skipped by add.
            add(round ? ShapeKind::Ellipse : ShapeKind::Body, body);
        }
    }
}

bool NeedsCellByCell(const CodePrintParameter& code) {
    // Any spread or a non-rectangular shape needs each cell drawn apart; otherwise the grid is
    // just stretched over a box.
    return code.SpreadX != 0 || code.SpreadY != 0 || code.Shape != kShapeRectangle;
}

bool WantsBridges(const CodePrintParameter& code) {
    // Bridges only join rectangles with a positive spread; ellipses are never bridged.
    return code.SpreadX > 0 && code.Contiguous == 1 && code.Shape == kShapeRectangle;
}

}  // namespace

Box TextRect(const TextPrintParameter& text, double fx, double fy) {
    const int32_t l = RoundHalfAway(fx * text.MarginLeft);
    const int32_t t = RoundHalfAway(fy * text.MarginTop);
    // Margin and size are rounded each on its own, so the right edge is l plus the rounded width.
    return {l, t, l + RoundHalfAway(fx * text.AreaWidth), t + RoundHalfAway(fy * text.AreaHeight)};
}

PageGeometry PrinterPageGeometry(const EncParameter& record, const CodePrintParameter& code,
                                 const TextPrintParameter& text, const TextMeasurer* printer) {
    PageGeometry page;
    MakeCellGrid(page.Grid, record);
    const int32_t w = page.Grid.Width, h = page.Grid.Height;
    page.OriginX = code.MarginLeft;
    page.OriginY = code.MarginTop;
    page.CellByCell = NeedsCellByCell(code);
    if (w > 0 && h > 0) {
        // Rounds half up for positive sizes: 300 dots over 21 cells is 14.29, so 14.
        page.PitchX = int32_t(std::trunc(double(code.SymbolWidth) / w + 0.5));
        page.PitchY = int32_t(std::trunc(double(code.SymbolHeight) / h + 0.5));
    }
    if (page.CellByCell) {
        page.SpreadX = LimitSpread(code.SpreadX, page.PitchX);
        page.SpreadY = LimitSpread(code.SpreadY, page.PitchY);
        page.Bridges = WantsBridges(code);
        AddCellShapes(page, code.Shape);
    } else {
        page.GridBox = {code.MarginLeft, code.MarginTop, code.MarginLeft + code.SymbolWidth + 1,
                        code.MarginTop + code.SymbolHeight + 1};
    }
    // Text needs the flag at 1 and a measurer; it is laid out unscaled at the printer's base size.
    if (text.PrintFlag == 1 && printer != nullptr) {
        page.HasText = true;
        page.Text = LayoutText(RecordText(record), TextRect(text, 1, 1), *printer,
                               printer->BasePointSize());
    }
    return page;
}

PageGeometry ScaledPageGeometry(const EncParameter& record, const CodePrintParameter& code,
                                const TextPrintParameter& text, double fx, double fy,
                                int32_t targetWidth, const TextMeasurer* printer,
                                const TextMeasurer* target) {
    PageGeometry page;
    MakeCellGrid(page.Grid, record);
    const int32_t w = page.Grid.Width, h = page.Grid.Height;
    page.OriginX = RoundHalfAway(code.MarginLeft * fx);
    page.OriginY = RoundHalfAway(code.MarginTop * fy);
    page.CellByCell = NeedsCellByCell(code);
    if (w > 0 && h > 0) {
        // Scaled, then rounded; the spread is scaled before LimitSpread so the limit holds in
        // target dots.
        page.PitchX = RoundHalfAway(fx * code.SymbolWidth / w);
        page.PitchY = RoundHalfAway(fy * code.SymbolHeight / h);
    }
    if (page.CellByCell) {
        page.SpreadX = LimitSpread(RoundHalfAway(fx * code.SpreadX), page.PitchX);
        page.SpreadY = LimitSpread(RoundHalfAway(fy * code.SpreadY), page.PitchY);
        page.Bridges = WantsBridges(code);
        AddCellShapes(page, code.Shape);
    } else {
        page.GridBox = {page.OriginX, page.OriginY,
                        page.OriginX + RoundHalfAway(fx * code.SymbolWidth),
                        page.OriginY + RoundHalfAway(fy * code.SymbolHeight)};
    }
    if (text.PrintFlag == 1 && printer != nullptr && target != nullptr) {
        // 10 points when the widths are unknown; otherwise the sample's share of the printer's
        // printable width and the target's share as a function of point size go to FitFontPoints
        // to choose the size.
        double points = 10;
        if (code.PrintableWidthDots > 0 && targetWidth > 0) {
            const double t = printer->TextWidth(kFontFitSample, printer->BasePointSize()) /
                             code.PrintableWidthDots;
            points = FitFontPoints(
                t, [&](int32_t s) { return target->TextWidth(kFontFitSample, s) / targetWidth; });
        }
        page.HasText = true;
        page.Text = LayoutText(RecordText(record), TextRect(text, fx, fy), *target, points);
    }
    return page;
}

std::vector<Box> EllipseSpans(const Box& box) {
    std::vector<Box> spans;
    if (box.Empty()) {
        return spans;
    }
    const double cx = (box.L + box.R) / 2.0, cy = (box.T + box.B) / 2.0;
    const double rx = (box.R - box.L) / 2.0, ry = (box.B - box.T) / 2.0;
    // Each row is sampled at its centre y + 0.5; a row whose centre is outside the ellipse height
    // gives q < 0 and no span.
    for (int32_t y = box.T; y < box.B; ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        const double q = 1 - dy * dy;
        if (q < 0) {
            continue;
        }
        // Pixel x is inside when |x + 0.5 - cx| <= half.
        const double half = rx * std::sqrt(q);
        // l is the first pixel whose centre is inside, r one past the last. Example: box 0..4
        // square, row 0: half ≈ 1.323, l = ceil(0.177) = 1, r = floor(2.823) + 1 = 3.
        const int32_t l = int32_t(std::ceil(cx - half - 0.5));
        const int32_t r = int32_t(std::floor(cx + half - 0.5)) + 1;
        if (r > l) {
            spans.push_back({std::max(l, box.L), y, std::min(r, box.R), y + 1});
        }
    }
    return spans;
}

DrawList MakeDrawList(const PageGeometry& page) {
    DrawList list;
    const CellGrid& g = page.Grid;
    // Stretch path: StretchEdges splits the box among the cells, rows of no height are skipped,
    // and each run of dark cells in a row becomes one box.
    if (!page.CellByCell) {
        const Box& d = page.GridBox;
        const std::vector<int32_t> xs = StretchEdges(g.Width, d.L, d.R - d.L);
        const std::vector<int32_t> ys = StretchEdges(g.Height, d.T, d.B - d.T);
        for (int32_t i = 0; i < g.Height; ++i) {
            if (ys[i] == ys[i + 1]) {
                continue;
            }
            for (int32_t j = 0; j < g.Width;) {
                if (!g.Dark(j, i)) {
                    ++j;
                    continue;
                }
                int32_t k = j;
                while (k < g.Width && g.Dark(k, i)) {
                    ++k;
                }
                const Box b{xs[j], ys[i], xs[k], ys[i + 1]};
                if (!b.Empty()) {
                    list.Boxes.push_back(b);
                }
                j = k;
            }
        }
        return list;
    }
    for (const CellShape& s : page.Shapes) {
        if (s.Kind == ShapeKind::Ellipse) {
            list.Ellipses.push_back(s.Bounds);
        }
    }
    // With round shapes the geometry holds only ellipses, so there are no boxes to build.
    const bool anyBody = std::any_of(page.Shapes.begin(), page.Shapes.end(),
                                     [](const CellShape& s) { return s.Kind == ShapeKind::Body; });
    if (!anyBody) {
        return list;
    }
    const int32_t px = page.PitchX, py = page.PitchY, sx = page.SpreadX, sy = page.SpreadY;
    auto push = [&](const Box& b) {
        if (!b.Empty()) {
            list.Boxes.push_back(b);
        }
    };
    // Boxes are rebuilt from the grid rather than from Shapes, so bridged runs come out as single
    // boxes.
    for (int32_t i = 0; i < g.Height; ++i) {
        const int32_t y0 = page.OriginY + i * py;
        const int32_t top = y0 + sy, bottom = y0 + py - sy;
        if (!page.Bridges) {
            for (int32_t j = 0; j < g.Width; ++j) {
                if (g.Dark(j, i)) {
                    const int32_t x0 = page.OriginX + j * px;
                    push({x0 + sx, top, x0 + px - sx, bottom});
                }
            }
            continue;
        }
        // A run of dark cells with its left bridges is one box.
        for (int32_t j = 0; j < g.Width;) {
            if (!g.Dark(j, i)) {
                ++j;
                continue;
            }
            int32_t k = j;
            while (k < g.Width && g.Dark(k, i)) {
                ++k;
            }
            // From the first cell's body left to the last cell's body right, covering the left
            // bridges between them.
            push({page.OriginX + j * px + sx, top, page.OriginX + (k - 1) * px + px - sx, bottom});
            j = k;
        }
        // The upper bridges and corners of a run of cells dark in this row and the row above.
        if (i == 0) {
            continue;
        }
        for (int32_t j = 0; j < g.Width;) {
            if (!(g.Dark(j, i) && g.Dark(j, i - 1))) {
                ++j;
                continue;
            }
            int32_t k = j;
            while (k < g.Width && g.Dark(k, i) && g.Dark(k, i - 1)) {
                ++k;
            }
            // The strip between this row's bodies and those above spans a run of cells dark in
            // both rows, covering their up bridges and the corners within the run.
            push({page.OriginX + j * px + sx, y0 - sy, page.OriginX + (k - 1) * px + px - sx, top});
            j = k;
        }
    }
    return list;
}

std::vector<DotBand> DarkDotBands(const DrawList& list) {
    std::vector<Box> boxes;
    // The 8 per ellipse only sizes the reservation.
    boxes.reserve(list.Boxes.size() + list.Ellipses.size() * 8);
    for (const Box& b : list.Boxes) {
        if (!b.Empty()) {
            boxes.push_back(b);
        }
    }
    for (const Box& e : list.Ellipses) {
        for (const Box& s : EllipseSpans(e)) {
            boxes.push_back(s);
        }
    }
    std::vector<int32_t> edges;
    edges.reserve(boxes.size() * 2);
    for (const Box& b : boxes) {
        edges.push_back(b.T);
        edges.push_back(b.B);
    }
    // Between two consecutive distinct edges no box starts or ends, so each such strip has one set
    // of covering boxes.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.T < b.T; });

    std::vector<DotBand> bands;
    std::vector<Box> active;
    std::vector<std::pair<int32_t, int32_t>> runs;
    size_t next = 0;
    for (size_t k = 0; k + 1 < edges.size(); ++k) {
        const int32_t top = edges[k], bottom = edges[k + 1];
        // Boxes ending at or above top leave, boxes starting at or above top join; any box still
        // active covers the whole strip.
        std::erase_if(active, [top](const Box& b) { return b.B <= top; });
        while (next < boxes.size() && boxes[next].T <= top) {
            active.push_back(boxes[next++]);
        }
        runs.clear();
        for (const Box& b : active) {
            runs.emplace_back(b.L, b.R);
        }
        std::sort(runs.begin(), runs.end());
        size_t n = 0;
        for (const auto& r : runs) {
            // Overlapping or touching runs are merged: boxes 0..4 and 4..8 give one run 0..8.
            if (n > 0 && r.first <= runs[n - 1].second) {
                runs[n - 1].second = std::max(runs[n - 1].second, r.second);
            } else {
                runs[n++] = r;
            }
        }
        runs.resize(n);
        // Strips covered by nothing are skipped, so bands can have gaps between them.
        if (runs.empty()) {
            continue;
        }
        // A strip adjoining the last band with identical runs extends it, so bands are as tall as
        // possible.
        if (!bands.empty() && bands.back().B == top && bands.back().Runs == runs) {
            bands.back().B = bottom;
        } else {
            bands.push_back({top, bottom, runs});
        }
    }
    return bands;
}

std::vector<AreaRect> DarkArea(const DrawList& list, double inset) {
    const std::vector<DotBand> bands = DarkDotBands(list);
    std::vector<AreaRect> area;
    const double d = inset;
    for (size_t k = 0; k < bands.size(); ++k) {
        const DotBand& band = bands[k];
        for (const auto& [l, r] : band.Runs) {
            // Each run is shrunk by inset on every side, which leaves a gap of twice inset between
            // bands that touch.
            area.push_back({l + d, band.T + d, r - d, band.B - d});
        }
        // Where this band meets the one above, the stretches dark in both stay joined across
        // the line between them.
        if (k == 0 || bands[k - 1].B != band.T) {
            continue;
        }
        const auto& above = bands[k - 1].Runs;
        size_t a = 0, b = 0;
        // Runs in a band are sorted and disjoint, so a two-pointer walk finds the overlaps;
        // whichever run ends first is passed.
        while (a < above.size() && b < band.Runs.size()) {
            const int32_t lo = std::max(above[a].first, band.Runs[b].first);
            const int32_t hi = std::min(above[a].second, band.Runs[b].second);
            if (hi > lo) {
                area.push_back({lo + d, band.T - d, hi - d, band.T + d});
            }
            (above[a].second < band.Runs[b].second ? a : b)++;
        }
    }
    return area;
}

// Whether every distance of the page, scaled, stays far inside the 32-bit range of the
// drawing's coordinates.
bool ScaledPageFits(const CodePrintParameter& code, const TextPrintParameter& text, double fx,
                    double fy) {
    // 2^29 is a quarter of the int32 range, leaving room for sums of scaled distances. Sums are
    // formed in double so they cannot overflow before the test.
    constexpr double kLimit = double(1 << 29);
    auto fits = [](double dots, double f) { return std::fabs(dots * f) < kLimit; };
    return fits(code.MarginLeft, fx) && fits(code.SymbolWidth, fx) && fits(code.SpreadX, fx) &&
           fits(double(code.MarginLeft) + code.SymbolWidth, fx) && fits(code.MarginTop, fy) &&
           fits(code.SymbolHeight, fy) && fits(code.SpreadY, fy) &&
           fits(double(code.MarginTop) + code.SymbolHeight, fy) &&
           fits(double(text.MarginLeft) + text.AreaWidth, fx) && fits(text.MarginLeft, fx) &&
           fits(double(text.MarginTop) + text.AreaHeight, fy) && fits(text.MarginTop, fy);
}

}  // namespace tavi
