// Pictures of a cell matrix made in memory: scaled, turned, tilted, mirrored, with ink spread,
// blur, noise, uneven light or inverted.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "decoder/tavi_decoder.h"

namespace tavi::test {

// Describes one synthetic picture; the defaults give an upright, sharp picture at 4 pixels per
// cell, with a one-cell quiet margin and 3 by 3 supersampling.
struct Scene {
    double scale = 4;  // pixels per cell
    double angle = 0;  // degrees, counter-clockwise
    double tilt = 0;   // the top side shorter than the bottom by this fraction
    bool mirror = false;
    double spread = 0;  // dark cells grown (> 0) or shrunk (< 0), fraction of a cell per side
    double quiet = 1;   // light margin in cells
    double blur = 0;    // Gaussian, sigma in pixels
    double noise = 0;   // Gaussian, sigma in grey levels
    double shade = 0;   // uneven light: the far corner darker by this fraction
    bool invert = false;
    // Grey levels of ink and paper before shading, noise and inversion are applied.
    double darkGrey = 20, lightGrey = 235;
    // Samples per pixel side; n * n samples are averaged, so 1 gives hard edges.
    int supersample = 3;
    // Seed for the noise generator, so pictures are reproducible.
    unsigned seed = 1;
};

// Plane projective map from four point pairs.
struct Homography {
    // A row-major 3 by 3 matrix whose last entry is fixed at 1.
    std::array<double, 9> h{};
    // Each point pair gives two equations, such as u(h6 x + h7 y + 1) = h0 x + h1 y + h2; the
    // eight equations are solved for the eight unknowns, with column 8 holding the right-hand
    // side.
    static Homography From(const std::array<std::array<double, 2>, 4>& src,
                           const std::array<std::array<double, 2>, 4>& dst) {
        double a[8][9] = {};
        for (int i = 0; i < 4; ++i) {
            const double x = src[i][0], y = src[i][1], u = dst[i][0], v = dst[i][1];
            const double r0[9] = {x, y, 1, 0, 0, 0, -u * x, -u * y, u};
            const double r1[9] = {0, 0, 0, x, y, 1, -v * x, -v * y, v};
            std::copy(r0, r0 + 9, a[2 * i]);
            std::copy(r1, r1 + 9, a[2 * i + 1]);
        }
        // Gauss-Jordan elimination with partial pivoting clears column c from every other row, not
        // just those below; the matrix ends up diagonal, so each unknown is a[i][8] / a[i][i].
        for (int c = 0; c < 8; ++c) {
            int piv = c;
            for (int r = c + 1; r < 8; ++r)
                if (std::abs(a[r][c]) > std::abs(a[piv][c]))
                    piv = r;
            std::swap(a[c], a[piv]);
            for (int r = 0; r < 8; ++r) {
                if (r == c)
                    continue;
                const double f = a[r][c] / a[c][c];
                for (int k = c; k < 9; ++k)
                    a[r][k] -= f * a[c][k];
            }
        }
        Homography m;
        for (int i = 0; i < 8; ++i)
            m.h[i] = a[i][8] / a[i][i];
        m.h[8] = 1;
        return m;
    }
    // Applies the map with the perspective divide by w.
    std::array<double, 2> operator()(double x, double y) const {
        const double w = h[6] * x + h[7] * y + h[8];
        return {(h[0] * x + h[1] * y + h[2]) / w, (h[3] * x + h[4] * y + h[5]) / w};
    }
};

// Maps every output pixel back into cell coordinates and samples the matrix there, so turns, tilt
// and mirroring all come from one homography.
inline decode::GreyImage Render(const decode::CellMatrix& m, const Scene& s) {
    const double W = m.width * s.scale, H = m.height * s.scale;
    // Corners of the symbol around the origin: top-left, top-right, bottom-right, bottom-left.
    std::array<std::array<double, 2>, 4> c = {{{-W / 2 * (1 - s.tilt), -H / 2},
                                               {W / 2 * (1 - s.tilt), -H / 2},
                                               {W / 2, H / 2},
                                               {-W / 2, H / 2}}};
    // Image y points down, so rotating by minus angle turns the picture counter-clockwise on
    // screen.
    const double a = -s.angle * M_PI / 180;
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (auto& p : c) {
        // Mirroring flips x before the rotation.
        if (s.mirror)
            p[0] = -p[0];
        const double x = p[0] * std::cos(a) - p[1] * std::sin(a);
        const double y = p[0] * std::sin(a) + p[1] * std::cos(a);
        p = {x, y};
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // The picture is the bounding box of the turned corners plus the margin on each side; the
    // corners are then shifted so the box starts at the margin.
    const double margin = s.quiet * s.scale;
    decode::GreyImage img;
    img.width = static_cast<int>(std::ceil(maxX - minX + 2 * margin));
    img.height = static_cast<int>(std::ceil(maxY - minY + 2 * margin));
    for (auto& p : c)
        p = {p[0] - minX + margin, p[1] - minY + margin};
    const std::array<std::array<double, 2>, 4> plane = {
        {{0, 0}, {double(m.width), 0}, {double(m.width), double(m.height)}, {0, double(m.height)}}};
    // In the cell plane, cell (i, j) covers [i, i+1) by [j, j+1).
    const Homography toCells = Homography::From(c, plane);
    // Points more than one cell outside the matrix are light; within that band, a dark edge cell
    // can still spread into them.
    const auto darkAt = [&](double x, double y) {
        if (x < -1 || y < -1 || x >= m.width + 1 || y >= m.height + 1)
            return false;
        const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
        const double fx = x - cx, fy = y - cy;
        const auto cell = [&](int i, int j) {
            return i >= 0 && j >= 0 && i < m.width && j < m.height &&
                   m.dark[static_cast<size_t>(j) * m.width + i] != 0;
        };
        // A point is dark if its own cell is dark, or if a dark neighbour's ink reaches spread
        // into its cell: with spread 0.2, a point at fx 0.1 is dark when the left neighbour is
        // dark. Diagonal neighbours need both fractions in the band, so corners grow square.
        if (s.spread >= 0) {
            for (int dj = -1; dj <= 1; ++dj) {
                for (int di = -1; di <= 1; ++di) {
                    if (!cell(cx + di, cy + dj))
                        continue;
                    // With spread 0, only di == 0 can be true, so just the point's own cell
                    // counts.
                    const bool inX = di == 0 || (di < 0 ? fx < s.spread : fx >= 1 - s.spread);
                    const bool inY = dj == 0 || (dj < 0 ? fy < s.spread : fy >= 1 - s.spread);
                    if (inX && inY)
                        return true;
                }
            }
            return false;
        }
        // A shrunk dark cell keeps the centred square [g, 1-g) on each axis; spread -0.2 leaves
        // ink 0.6 of a cell wide.
        const double g = -s.spread;
        return cell(cx, cy) && fx >= g && fx < 1 - g && fy >= g && fy < 1 - g;
    };
    std::vector<double> v(static_cast<size_t>(img.width) * img.height);
    const int n = s.supersample;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            int dark = 0;
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    const auto p = toCells(x + (i + 0.5) / n, y + (j + 0.5) / n);
                    dark += darkAt(p[0], p[1]);
                }
            }
            // The share of dark samples interpolates linearly from lightGrey down to darkGrey.
            v[static_cast<size_t>(y) * img.width + x] =
                s.lightGrey - (s.lightGrey - s.darkGrey) * dark / (n * n);
        }
    }
    // A separable Gaussian: a horizontal pass, then a vertical one, with radius ceil(3 sigma) and
    // weights that sum to 1; pixels past the edge repeat the border. Sigma 1.2 gives radius 4 and
    // 9 taps.
    if (s.blur > 0) {
        const int r = static_cast<int>(std::ceil(3 * s.blur));
        std::vector<double> k(2 * r + 1);
        double sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += k[i + r] = std::exp(-i * i / (2 * s.blur * s.blur));
        for (double& e : k)
            e /= sum;
        std::vector<double> t(v.size());
        for (int pass = 0; pass < 2; ++pass) {
            for (int y = 0; y < img.height; ++y) {
                for (int x = 0; x < img.width; ++x) {
                    double acc = 0;
                    for (int i = -r; i <= r; ++i) {
                        const int xx = std::clamp(pass == 0 ? x + i : x, 0, img.width - 1);
                        const int yy = std::clamp(pass == 0 ? y : y + i, 0, img.height - 1);
                        acc += k[i + r] * v[static_cast<size_t>(yy) * img.width + xx];
                    }
                    t[static_cast<size_t>(y) * img.width + x] = acc;
                }
            }
            // After the swap, the next pass reads this pass's result; after both passes, v holds
            // the blurred picture.
            v.swap(t);
        }
    }
    std::mt19937 rng(s.seed);
    // The distribution needs a positive sigma, so 1.0 stands in when noise is off; it is never
    // sampled then.
    std::normal_distribution<double> noise(0.0, s.noise > 0 ? s.noise : 1.0);
    img.pixels.resize(v.size());
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            double g = v[static_cast<size_t>(y) * img.width + x];
            // The brightness factor falls linearly from 1 at the top-left corner to nearly 1 -
            // shade at the bottom-right.
            g *= 1.0 - s.shade * (x + y) / double(img.width + img.height);
            if (s.noise > 0)
                g += noise(rng);
            // Inversion comes after shading and noise, so it flips the finished grey.
            if (s.invert)
                g = 255 - g;
            // Rounded, then clamped to the range 0 to 255.
            img.pixels[static_cast<size_t>(y) * img.width + x] =
                static_cast<uint8_t>(std::clamp(std::lround(g), 0L, 255L));
        }
    }
    return img;
}

// A symbol as a printer draws it: square cells of whole dots on a white page of width by height
// dots, its upper-left corner at (left, top). Dark cells shrink by spread dots a side (grow when
// negative); joined, neighbouring dark cells stay connected across the dots they lost.
struct PrintedPage {
    // All in printer dots.
    int width = 0, height = 0, left = 0, top = 0;
    int dots = 12;  // per cell
    int spread = 0;
    bool joined = false;
};

// The page starts white (255); ink is black (0), drawn as whole-dot rectangles.
inline decode::GreyImage Print(const decode::CellMatrix& m, const PrintedPage& page) {
    decode::GreyImage img{page.width, page.height,
                          std::vector<uint8_t>(static_cast<size_t>(page.width) * page.height, 255)};
    // Fills the half-open rectangle [x0, x1) by [y0, y1), clipped to the page; the outer max keeps
    // the end from falling before the start, so a rectangle off the page fills nothing.
    const auto fill = [&](int x0, int y0, int x1, int y1) {
        for (int y = std::max(0, y0); y < std::min(page.height, y1); ++y)
            std::fill(img.pixels.begin() + static_cast<ptrdiff_t>(y) * page.width + std::max(0, x0),
                      img.pixels.begin() + static_cast<ptrdiff_t>(y) * page.width +
                          std::max(std::max(0, x0), std::min(page.width, x1)),
                      uint8_t{0});
    };
    const auto dark = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < m.width && y < m.height &&
               m.dark[static_cast<size_t>(y) * m.width + x] != 0;
    };
    const int c = page.dots, d = page.spread;
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            if (!dark(x, y))
                continue;
            const int x0 = page.left + x * c, y0 = page.top + y * c;
            // Insetting by d shrinks the cell for positive d and grows it for negative d: with 12
            // dots and d = 3, the ink is 6 dots wide.
            fill(x0 + d, y0 + d, x0 + c - d, y0 + c - d);
            // Bridges are drawn only when cells were shrunk and joined is set.
            if (!page.joined || d <= 0)
                continue;
            // Fills the 2d-dot gap to the right neighbour, as tall as the shrunk ink.
            if (dark(x + 1, y))
                fill(x0 + c - d, y0 + d, x0 + c + d, y0 + c - d);
            if (dark(x, y + 1))
                fill(x0 + d, y0 + c - d, x0 + c - d, y0 + c + d);
            // The corner gap is filled only when all four cells of the 2 by 2 block are dark, so
            // cells that touch only diagonally stay apart.
            if (dark(x + 1, y) && dark(x, y + 1) && dark(x + 1, y + 1))
                fill(x0 + c - d, y0 + c - d, x0 + c + d, y0 + c + d);
        }
    }
    return img;
}

}  // namespace tavi::test
