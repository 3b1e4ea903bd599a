// The page geometry of the printer and the scaled drawing: exact boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "render/core/Encsub.h"
#include "tests/render/RenderSupport.h"

namespace tavi {
namespace {

using test::Picture;

// 12 x 12 cells at a pitch of 10 dots, symbol corner at (100, 50).
CodePrintParameter Code(int32_t sx, int32_t sy, uint8_t contiguous, uint8_t shape) {
    CodePrintParameter c;
    c.PrintableWidthMm = 200;
    c.PrintableHeightMm = 280;
    c.PrintableWidthDots = 4000;
    c.PrintableHeightDots = 5600;
    c.SymbolWidth = 120;
    c.SymbolHeight = 120;
    c.MarginLeft = 100;
    c.MarginTop = 50;
    c.SpreadX = sx;
    c.SpreadY = sy;
    c.Contiguous = contiguous;
    c.Shape = shape;
    return c;
}

std::vector<CellShape> Shapes(const std::vector<std::string>& picture,
                              const CodePrintParameter& code) {
    return PrinterPageGeometry(Picture(3, 3, picture), code, {}, nullptr).Shapes;
}

constexpr auto kBody = ShapeKind::Body;
constexpr auto kLeft = ShapeKind::BridgeLeft;
constexpr auto kUp = ShapeKind::BridgeUp;
constexpr auto kCorner = ShapeKind::BridgeCorner;
constexpr auto kEllipse = ShapeKind::Ellipse;

TEST(PrinterGeometry, NoSpreadRectangularStretchesTheGridOneDotLarger) {
    const PageGeometry page =
        PrinterPageGeometry(Picture(3, 3, {"#"}), Code(0, 0, 1, 1), {}, nullptr);
    EXPECT_FALSE(page.CellByCell);
    EXPECT_TRUE(page.Shapes.empty());
    EXPECT_EQ(page.GridBox, (Box{100, 50, 221, 171}));
    // The stretched grid puts the top-left cell (matrix row H - 1, column 0) at the corner.
    const DrawList list = MakeDrawList(page);
    ASSERT_EQ(list.Boxes.size(), 1u);
    EXPECT_EQ(list.Boxes[0].L, 100);
    EXPECT_EQ(list.Boxes[0].T, 50);
}

TEST(PrinterGeometry, PitchRoundsTheQuotient) {
    CodePrintParameter c = Code(1, 1, 0, 1);
    c.SymbolWidth = 1002;   // 83.5 per cell
    c.SymbolHeight = 1000;  // 83.33 per cell
    const PageGeometry page = PrinterPageGeometry(Picture(3, 3, {"...........#"}), c, {}, nullptr);
    EXPECT_EQ(page.PitchX, 84);
    EXPECT_EQ(page.PitchY, 83);
    ASSERT_EQ(page.Shapes.size(), 1u);
    EXPECT_EQ(page.Shapes[0].Bounds, (Box{100 + 11 * 84 + 1, 51, 100 + 1008 - 1, 50 + 83 - 1}));
}

TEST(PrinterGeometry, BridgesJoinNeighboursButNotDiagonals) {
    const CodePrintParameter c = Code(2, 2, 1, 1);
    // Two cells side by side: one bar.
    EXPECT_EQ(Shapes({"##"}, c), (std::vector<CellShape>{{kBody, {102, 52, 108, 58}},
                                                         {kLeft, {108, 52, 112, 58}},
                                                         {kBody, {112, 52, 118, 58}}}));
    // A 2 x 2 block: one square, corner included.
    EXPECT_EQ(Shapes({"##", "##"}, c), (std::vector<CellShape>{{kBody, {102, 52, 108, 58}},
                                                               {kLeft, {108, 52, 112, 58}},
                                                               {kBody, {112, 52, 118, 58}},
                                                               {kUp, {102, 58, 108, 62}},
                                                               {kBody, {102, 62, 108, 68}},
                                                               {kLeft, {108, 62, 112, 68}},
                                                               {kUp, {112, 58, 118, 62}},
                                                               {kCorner, {108, 58, 112, 62}},
                                                               {kBody, {112, 62, 118, 68}}}));
    // Touching at a corner only: two separate shrunk squares.
    EXPECT_EQ(Shapes({"#.", ".#"}, c),
              (std::vector<CellShape>{{kBody, {102, 52, 108, 58}}, {kBody, {112, 62, 118, 68}}}));
    // An L shape has no corner bridge where the diagonal cell is light.
    const auto l = Shapes({"#.", "##"}, c);
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](auto& s) { return s.Kind == kCorner; }), 0);
}

TEST(PrinterGeometry, BridgesOnlyWithHorizontalSpreadContiguousAndRectangles) {
    // Vertical spread only: no bridges, a gap of 4 dots between vertical neighbours.
    EXPECT_EQ(Shapes({"#", "#"}, Code(0, 2, 1, 1)),
              (std::vector<CellShape>{{kBody, {100, 52, 110, 58}}, {kBody, {100, 62, 110, 68}}}));
    // Not contiguous.
    EXPECT_EQ(Shapes({"##"}, Code(2, 2, 0, 1)),
              (std::vector<CellShape>{{kBody, {102, 52, 108, 58}}, {kBody, {112, 52, 118, 58}}}));
    // Round cells: ellipses, never bridges.
    EXPECT_EQ(
        Shapes({"##"}, Code(2, 2, 1, 0)),
        (std::vector<CellShape>{{kEllipse, {102, 52, 108, 58}}, {kEllipse, {112, 52, 118, 58}}}));
    // Round cells without spread: ellipses inscribed in whole pitches, touching.
    EXPECT_EQ(
        Shapes({"##"}, Code(0, 0, 1, 7)),
        (std::vector<CellShape>{{kEllipse, {100, 50, 110, 60}}, {kEllipse, {110, 50, 120, 60}}}));
}

TEST(PrinterGeometry, NegativeSpreadsGrowCells) {
    const PageGeometry page =
        PrinterPageGeometry(Picture(3, 3, {"##"}), Code(-1, -1, 1, 1), {}, nullptr);
    EXPECT_TRUE(page.CellByCell);
    EXPECT_FALSE(page.Bridges);
    EXPECT_EQ(page.Shapes,
              (std::vector<CellShape>{{kBody, {99, 49, 111, 61}}, {kBody, {109, 49, 121, 61}}}));
}

TEST(PrinterGeometry, SpreadBeyondHalfThePitchKeepsADotOfEveryCell) {
    CodePrintParameter c = Code(7, 5, 1, 1);
    c.SymbolWidth = 12 * 6;   // pitch 6: at most 2 dots off each side
    c.SymbolHeight = 12 * 7;  // pitch 7: at most 3
    const PageGeometry page = PrinterPageGeometry(Picture(3, 3, {"##"}), c, {}, nullptr);
    EXPECT_EQ(page.SpreadX, 2);
    EXPECT_EQ(page.SpreadY, 3);
    EXPECT_EQ(page.Shapes, (std::vector<CellShape>{{kBody, {102, 53, 104, 54}},
                                                   {kLeft, {104, 53, 108, 54}},
                                                   {kBody, {108, 53, 110, 54}}}));
}

TEST(ScaledGeometry, FactorsScaleOriginPitchAndSpread) {
    CodePrintParameter c = Code(0, 0, 1, 1);
    c.MarginLeft = 100;
    c.MarginTop = 200;
    PageGeometry page =
        ScaledPageGeometry(Picture(3, 3, {"#"}), c, {}, 0.5, 0.25, 2000, nullptr, nullptr);
    EXPECT_EQ(page.OriginX, 50);
    EXPECT_EQ(page.OriginY, 50);
    EXPECT_FALSE(page.CellByCell);
    EXPECT_EQ(page.GridBox, (Box{50, 50, 110, 80}));  // exactly the scaled size, no extra dot

    c.SpreadX = c.SpreadY = 2;
    page = ScaledPageGeometry(Picture(3, 3, {"##"}), c, {}, 0.5, 0.25, 2000, nullptr, nullptr);
    EXPECT_EQ(page.PitchX, 5);
    EXPECT_EQ(page.PitchY, 3);  // 2.5 rounds away from zero
    EXPECT_EQ(page.SpreadX, 1);
    EXPECT_EQ(page.SpreadY, 1);  // 0.5 -> 1
    EXPECT_EQ(page.Shapes, (std::vector<CellShape>{{kBody, {51, 51, 54, 52}},
                                                   {kLeft, {54, 51, 56, 52}},
                                                   {kBody, {56, 51, 59, 52}}}));
}

TEST(ScaledGeometry, SmallGridDropsWholeCells) {
    CodePrintParameter c = Code(0, 0, 0, 1);
    // A 2 x 2 block at a twentieth: 12 cells on 6 pixels keep every other row and column, so
    // the block leaves one whole pixel.
    const PageGeometry page =
        ScaledPageGeometry(Picture(3, 3, {"##", "##"}), c, {}, 0.05, 0.05, 200, nullptr, nullptr);
    EXPECT_EQ(page.GridBox, (Box{5, 3, 11, 9}));
    const DrawList list = MakeDrawList(page);
    ASSERT_EQ(list.Boxes.size(), 1u);
    EXPECT_EQ(list.Boxes[0], (Box{5, 3, 6, 4}));
}

TEST(FontFit, StopsAtTheFirstGrowingErrorAndPrefersTheLargerOfEqualErrors) {
    const struct {
        std::map<int, double> errors;
        int expected;
        int calls;
    } cases[] = {
        {{{1, 0.30}, {2, 0.20}, {3, 0.25}}, 2, 3},
        {{{1, 0.50}, {2, 0.40}, {3, 0.30}, {4, 0.20}, {5, 0.20}, {6, 0.21}}, 5, 6},
        {{{1, 0.50}, {2, 0.60}, {3, 0.40}}, 1, 2},
    };
    for (const auto& c : cases) {
        int calls = 0;
        const int size = FitFontPoints(0.0, [&](int32_t s) {
            ++calls;
            const auto it = c.errors.find(s);
            return it != c.errors.end() ? it->second : 1.0;
        });
        EXPECT_EQ(size, c.expected);
        EXPECT_EQ(calls, c.calls);
    }
}

// Every byte is 10 units wide at 10 points and scales with the size; ascent 8, descent 2,
// leading 1, average character 5 (so tabs every 40 units).
class FakeMeasurer : public TextMeasurer {
  public:
    explicit FakeMeasurer(double base = 10) : base_(base) {}
    double BasePointSize() const override { return base_; }
    double TextWidth(std::string_view utf8, double points) const override {
        return double(utf8.size()) * points;
    }
    FontMetrics Metrics(double points) const override {
        const double k = points / 10;
        return {8 * k, 2 * k, 1 * k, 5 * k};
    }

  private:
    double base_;
};

TEST(TextBlock, CutAtZeroByteLinesTabsAndRectangle) {
    EncParameter r = Picture(3, 3, {});
    const std::string data = std::string("AB\0CD", 5);
    r.Data.assign(data.begin(), data.end());
    r.Data.push_back(0);
    EXPECT_EQ(RecordText(r), "AB");

    const FakeMeasurer m;
    TextBlock b = LayoutText("A\tBC\r\nD&E\nF\rG", {10, 20, 200, 54}, m, 10);
    ASSERT_EQ(b.Runs.size(), 5u);
    const auto run = [&](size_t k) {
        return std::make_tuple(b.Runs[k].X, b.Runs[k].Y, b.Runs[k].Utf8);
    };
    EXPECT_EQ(run(0), std::make_tuple(10.0, 28.0, std::string("A")));
    EXPECT_EQ(run(1), std::make_tuple(50.0, 28.0, std::string("BC")));   // tab stop at 40
    EXPECT_EQ(run(2), std::make_tuple(10.0, 39.0, std::string("D&E")));  // lines 11 apart
    EXPECT_EQ(run(3), std::make_tuple(10.0, 50.0, std::string("F")));
    EXPECT_EQ(run(4),
              std::make_tuple(10.0, 61.0, std::string("G")));  // starts inside, drawn clipped
    b = LayoutText("A\nB\nC\nD", {0, 0, 100, 22}, m, 10);
    EXPECT_EQ(b.Runs.size(), 2u);  // the third line starts at the bottom edge
    // A tab right on a stop goes on to the next one.
    b = LayoutText("ABCD\tE", {0, 0, 100, 22}, m, 10);
    EXPECT_EQ(b.Runs[1].X, 80.0);
}

TEST(TextBlock, BytesThatAreNotUtf8AreLatin1) {
    EncParameter r = Picture(3, 3, {});
    r.Data = {0xE9, 'x', 0};
    EXPECT_EQ(RecordText(r), "\xC3\xA9x");
    r.Data = {0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0};
    EXPECT_EQ(RecordText(r), "\xC3\xA9\xE2\x82\xAC");
    r.Data = {0xE2, 0x82, 0};  // cut short
    EXPECT_EQ(RecordText(r), "\xC3\xA2\xC2\x82");
}

TEST(TextBlock, PrinterTextAtTheFontSizeScaledTextAtTheFittedSize) {
    EncParameter r = Picture(3, 3, {});
    r.Data = {'H', 'i', 0};
    const TextPrintParameter t{1, 300, 400, 500, 200};
    const FakeMeasurer printer(12);
    PageGeometry page = PrinterPageGeometry(r, Code(0, 0, 1, 1), t, &printer);
    ASSERT_TRUE(page.HasText);
    EXPECT_EQ(page.Text.Rect, (Box{400, 300, 900, 500}));
    EXPECT_EQ(page.Text.PointSize, 12);
    ASSERT_EQ(page.Text.Runs.size(), 1u);
    EXPECT_EQ(page.Text.Runs[0].Utf8, "Hi");

    // Printer: the sample is 14 * 12 = 168 of 4000 dots (0.042); target: 14 * s of 1000 pixels.
    // s = 3 gives 0.042 exactly.
    const FakeMeasurer target(12);
    page = ScaledPageGeometry(r, Code(0, 0, 1, 1), t, 0.5, 0.5, 1000, &printer, &target);
    EXPECT_EQ(page.Text.PointSize, 3);
    EXPECT_EQ(page.Text.Rect, (Box{200, 150, 450, 250}));

    // The text block is left out without the flag.
    page = PrinterPageGeometry(r, Code(0, 0, 1, 1), {0, 300, 400, 500, 200}, &printer);
    EXPECT_FALSE(page.HasText);
}

// The painters draw the merged list; it must cover exactly the dots of the cell shapes.
TEST(DrawList, CoversExactlyTheCellShapes) {
    std::vector<std::string> rows;
    uint32_t seed = 12345;
    for (int i = 0; i < 12; ++i) {
        std::string row;
        for (int j = 0; j < 12; ++j) {
            seed = seed * 1103515245u + 12345u;
            row += (seed >> 16) % 3 ? '#' : '.';
        }
        rows.push_back(row);
    }
    const EncParameter r = Picture(3, 3, rows);
    const CodePrintParameter codes[] = {Code(2, 2, 1, 1), Code(2, 2, 0, 1), Code(-1, -1, 1, 1),
                                        Code(0, 2, 1, 1), Code(4, 1, 1, 1), Code(0, 0, 0, 1)};
    for (const CodePrintParameter& c : codes) {
        for (const double f : {1.0, 0.5}) {
            const PageGeometry page = ScaledPageGeometry(r, c, {}, f, f, 1000, nullptr, nullptr);
            std::vector<Box> shapes;
            if (page.CellByCell) {
                for (const CellShape& s : page.Shapes) {
                    shapes.push_back(s.Bounds);
                }
            } else {
                // The grid: every dark cell's stretched block.
                const auto xs = StretchEdges(12, page.GridBox.L, page.GridBox.R - page.GridBox.L);
                const auto ys = StretchEdges(12, page.GridBox.T, page.GridBox.B - page.GridBox.T);
                for (int i = 0; i < 12; ++i) {
                    for (int j = 0; j < 12; ++j) {
                        if (page.Grid.Dark(j, i)) {
                            shapes.push_back({xs[j], ys[i], xs[j + 1], ys[i + 1]});
                        }
                    }
                }
            }
            const DrawList list = MakeDrawList(page);
            EXPECT_LT(list.Boxes.size(), shapes.size() + 1);
            EXPECT_EQ(test::Rasterize(list.Boxes, 300, 300), test::Rasterize(shapes, 300, 300))
                << "spread " << c.SpreadX << "," << c.SpreadY << " contiguous " << int(c.Contiguous)
                << " factor " << f;
        }
    }
}

// The vector area of the dark dots, rasterised in memory by both rules a printer may follow:
// dots whose centres it covers, and dots it touches at all (any overlap with the dot's open
// square), with the area shifted by a few hundredths of a dot as a PDF's coordinates may be.
std::vector<uint8_t> RasteriseArea(const std::vector<AreaRect>& area, int w, int h, bool touched,
                                   double shiftX, double shiftY) {
    std::vector<uint8_t> canvas(size_t(w) * h, 0);
    for (AreaRect r : area) {
        EXPECT_LT(r.L, r.R);
        EXPECT_LT(r.T, r.B);
        r = {r.L + shiftX, r.T + shiftY, r.R + shiftX, r.B + shiftY};
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool in =
                    touched ? r.L < x + 1 && r.R > x && r.T < y + 1 && r.B > y
                            : r.L <= x + 0.5 && x + 0.5 < r.R && r.T <= y + 0.5 && y + 0.5 < r.B;
                canvas[size_t(y) * w + x] |= in;
            }
        }
    }
    return canvas;
}

TEST(DarkArea, EveryRuleFindsExactlyTheDarkDots) {
    const std::vector<std::string> picture = {"##.#......##", "##..#.....#.", "...###..####",
                                              "#..#.#......", "....#.....##", ".##.......##"};
    struct Case {
        int32_t sx, sy;
        uint8_t contiguous, shape;
        const char* what;
    } cases[] = {
        {0, 0, 1, 1, "stretched grid: neighbours share edges"},
        {2, 1, 0, 1, "separate shrunk cells"},
        {2, 2, 1, 1, "joined cells with bridges and corners"},
        {-2, -1, 0, 1, "grown cells overlapping their neighbours"},
        {1, 1, 0, 0, "ellipses"},
        {0, 0, 0, 0, "touching ellipses"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CodePrintParameter code = Code(c.sx, c.sy, c.contiguous, c.shape);
        code.MarginLeft = 3;
        code.MarginTop = 2;
        const PageGeometry page = PrinterPageGeometry(Picture(3, 3, picture), code, {}, nullptr);
        const DrawList list = MakeDrawList(page);
        std::vector<Box> dots = list.Boxes;
        for (const Box& e : list.Ellipses) {
            for (const Box& s : EllipseSpans(e)) {
                dots.push_back(s);
            }
        }
        const auto expected = test::Rasterize(dots, 130, 130);
        const std::vector<AreaRect> area = DarkArea(list);
        for (const bool touched : {false, true}) {
            for (const double shift : {0.0, 0.2, -0.2}) {
                EXPECT_EQ(RasteriseArea(area, 130, 130, touched, shift, -shift), expected)
                    << (touched ? "touched dots" : "centre sampling") << ", shifted by " << shift;
            }
        }
        // Joined dots stay one area: between two dark dots that share an edge there is no line
        // the area leaves uncovered.
        for (int y = 0; y < 130; ++y) {
            for (int x = 0; x + 1 < 130; ++x) {
                if (expected[size_t(y) * 130 + x] && expected[size_t(y) * 130 + x + 1]) {
                    const bool covered =
                        std::any_of(area.begin(), area.end(), [&](const AreaRect& r) {
                            return r.L < x + 1 && r.R > x + 1 && r.T <= y + 0.5 && r.B > y + 0.5;
                        });
                    ASSERT_TRUE(covered) << "seam between (" << x << ", " << y << ") and its right";
                }
                if (y + 1 < 130 && expected[size_t(y) * 130 + x] &&
                    expected[size_t(y + 1) * 130 + x]) {
                    const bool covered =
                        std::any_of(area.begin(), area.end(), [&](const AreaRect& r) {
                            return r.T < y + 1 && r.B > y + 1 && r.L <= x + 0.5 && r.R > x + 0.5;
                        });
                    ASSERT_TRUE(covered) << "seam between (" << x << ", " << y << ") and below";
                }
            }
        }
    }
}

}  // namespace
}  // namespace tavi
