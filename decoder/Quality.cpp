// Print-quality grades from the sampled grey values, in the manner of the published method for
// two-dimensional matrix symbols.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "decoder/Geometry2D.h"
#include "decoder/Internal.h"
#include "encoder/Encoder.h"
#include "encoder/Matrix.h"
#include "encoder/ReedSolomon.h"

namespace tavi::decode {

namespace {

// Grade 4..0 for a figure that is better when higher: the limits of A, B, C and D.
int GradeAtLeast(double v, double a, double b, double c, double d) {
    return v >= a ? 4 : v >= b ? 3 : v >= c ? 2 : v >= d ? 1 : 0;
}

// The same for a figure that is better when lower.
int GradeAtMost(double v, double a, double b, double c, double d) {
    return v <= a ? 4 : v <= b ? 3 : v <= c ? 2 : v <= d ? 1 : 0;
}

int UecGrade(double uec) {
    return GradeAtLeast(uec, 0.62, 0.50, 0.37, 0.25);
}

int ModulationGrade(double m) {
    return GradeAtLeast(m, 0.50, 0.40, 0.30, 0.20);
}

void Overall(QualityReport& q) {
    q.overall =
        std::min({q.contrast.value, q.modulation.value, q.reflectanceMargin.value,
                  q.fixedPatternDamage.value, q.axialNonuniformity.value, q.gridNonuniformity.value,
                  q.unusedErrorCorrection.value, q.decode.value});
}

}  // namespace

void GradeQuality(DecodeResult& r, const SymbolParams* params, const uint8_t* bytes) {
    const CellMatrix& m = r.matrix;
    if (m.grey.empty() || m.grey.size() != m.dark.size()) {
        r.quality.reset();
        return;
    }
    QualityReport q;
    const auto [lo, hi] = std::minmax_element(m.grey.begin(), m.grey.end());
    const double rmin = *lo * 100.0 / 255.0, rmax = *hi * 100.0 / 255.0;
    const double sc = rmax - rmin;
    const double gt = (rmax + rmin) / 2;
    q.contrast = {GradeAtLeast(sc, 70, 55, 40, 20), sc};
    q.axialNonuniformity = {4, 0.0};
    q.gridNonuniformity = {4, 0.0};
    q.decode = {r.status == kDecoded ? 4 : 0, r.status == kDecoded ? 1.0 : 0.0};
    const auto reflectance = [&](int x, int y) {  // row 0 at the bottom
        return m.grey[static_cast<size_t>(m.height - 1 - y) * m.width + x] * 100.0 / 255.0;
    };
    const int X = r.x, Y = r.y;

    // The frame and clock cells against the frame the size calls for.
    int frameCells = 0, frameWrong = 0;
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            if (!IsFrameCell(X, Y, x, y))
                continue;
            ++frameCells;
            frameWrong += (reflectance(x, y) <= gt) != FrameCellDark(X, Y, x, y);
        }
    }
    const double damage = frameCells ? static_cast<double>(frameWrong) / frameCells : 1.0;
    q.fixedPatternDamage = {GradeAtMost(damage, 0.0, 0.02, 0.05, 0.09), damage};

    if (r.status != kDecoded || params == nullptr || sc <= 0) {
        q.modulation = {0, 0.0};
        q.reflectanceMargin = {0, 0.0};
        q.unusedErrorCorrection = {0, 0.0};
        Overall(q);
        r.quality = q;
        return;
    }
    q.unusedErrorCorrection = {UecGrade(r.unusedErrorCorrection), r.unusedErrorCorrection};

    // The symbol's own cells, rebuilt by the encoder from what was read.
    WorkMatrix ideal;
    StatisticsWords stats;
    EncoderEntry(*params, bytes, ideal, stats);

    // Per stream codeword: whether it was read wrong, and the lowest grade of its cells by
    // modulation and by reflectance margin.
    const int N = r.n;
    const int B = static_cast<int>(r.blocks.size());
    std::vector<uint8_t> owner(static_cast<size_t>(N));
    AssignPositions(B, N, owner.data());
    std::vector<uint8_t> wrong, modGrade, marginGrade;
    wrong.reserve(N);
    double minMod = 1e9, minMargin = 1e9;
    ForEachStreamCharacter(X, Y, N, [&](int i, int j) {
        bool bad = false;
        int gm = 4, gr = 4;
        for (int k = 0; k < 9; ++k) {
            const int x = BitColumn(i, k), y = BitRow(j, k);
            const bool dark = ideal[x * kMaxCells + y] != 0;
            const double rf = reflectance(x, y);
            const double mod = 2 * std::abs(rf - gt) / sc;
            const double margin = 2 * (dark ? gt - rf : rf - gt) / sc;
            bad = bad || (m.dark[static_cast<size_t>(m.height - 1 - y) * m.width + x] != 0) != dark;
            gm = std::min(gm, ModulationGrade(mod));
            gr = std::min(gr, ModulationGrade(margin));
            minMod = std::min(minMod, mod);
            minMargin = std::min(minMargin, margin);
        }
        wrong.push_back(bad);
        modGrade.push_back(static_cast<uint8_t>(gm));
        marginGrade.push_back(static_cast<uint8_t>(gr));
    });

    // A cell grade counts as far as the error correction covers the codewords below it: at
    // each level, those codewords are taken as erasures, and the level stands as high as the
    // unused error correction left then allows.
    const auto combine = [&](const std::vector<uint8_t>& grade) {
        int best = 0;
        for (int level = 4; level >= 1; --level) {
            std::vector<int> e(B, 0), f(B, 0);
            for (int p = 0; p < N; ++p) {
                if (wrong[p])
                    ++e[owner[p]];
                else if (grade[p] < level)
                    ++f[owner[p]];
            }
            double uec = 1.0;
            for (int b = 0; b < B; ++b) {
                const int checks = r.blocks[b].checks;
                if (checks > 0)
                    uec = std::min(uec, 1.0 - (2.0 * e[b] + f[b]) / checks);
                else if (e[b] + f[b] > 0)
                    uec = 0.0;
            }
            best = std::max(best, std::min(level, uec < 0 ? 0 : UecGrade(uec)));
        }
        return best;
    };
    q.modulation = {combine(modGrade), std::max(0.0, minMod)};
    q.reflectanceMargin = {combine(marginGrade), minMargin};
    Overall(q);
    r.quality = q;
}

void GradeGeometry(DecodeResult& r) {
    if (!r.quality || r.matrix.width <= 0 || r.matrix.height <= 0)
        return;
    const auto& c = r.corners;
    const double W = r.matrix.width, H = r.matrix.height;
    const double xavg = (Distance(c[0], c[1]) + Distance(c[3], c[2])) / (2 * W);
    const double yavg = (Distance(c[0], c[3]) + Distance(c[1], c[2])) / (2 * H);
    const double an = std::abs(xavg - yavg) / ((xavg + yavg) / 2);
    r.quality->axialNonuniformity = {GradeAtMost(an, 0.06, 0.08, 0.10, 0.12), an};

    // The best affine grid through the four corners (the parallelogram of their mean sides)
    // against the grid the corners span in perspective; the largest gap in cells.
    const Perspective actual(c);
    const PointF centre{(c[0].x + c[1].x + c[2].x + c[3].x) / 4,
                        (c[0].y + c[1].y + c[2].y + c[3].y) / 4};
    const PointF ex{((c[1].x - c[0].x) + (c[2].x - c[3].x)) / 2,
                    ((c[1].y - c[0].y) + (c[2].y - c[3].y)) / 2};
    const PointF ey{((c[3].x - c[0].x) + (c[2].x - c[1].x)) / 2,
                    ((c[3].y - c[0].y) + (c[2].y - c[1].y)) / 2};
    const double cell = (xavg + yavg) / 2;
    double worst = 0;
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            const double u = i / 8.0, v = j / 8.0;
            const PointF a = actual(u, v);
            const PointF b{centre.x + (u - 0.5) * ex.x + (v - 0.5) * ey.x,
                           centre.y + (u - 0.5) * ex.y + (v - 0.5) * ey.y};
            worst = std::max(worst, Distance(a, b) / cell);
        }
    }
    r.quality->gridNonuniformity = {GradeAtMost(worst, 0.38, 0.50, 0.63, 0.75), worst};
    Overall(*r.quality);
}

}  // namespace tavi::decode
