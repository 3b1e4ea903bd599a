// Image to matrix: binarise, find the frame, fit its corners and the perspective, count the
// clock cells, sample every cell, and hand the matrix to the matrix reader.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numeric>
#include <vector>

#include "decoder/Geometry2D.h"
#include "decoder/Internal.h"
#include "decoder/tavi_decoder.h"
#include "encoder/Geometry.h"

namespace tavi::decode {

namespace {

constexpr int64_t kMaxPixels = int64_t{1} << 26;  // 64 million: a 600 dpi A3 page
constexpr int kMinCells = 9;  // the smallest symbol's shorter side (3 x 2 characters: 12 by 9)
constexpr int kMaxSide = 192;

// The picture with light/dark as read: 0 black .. 255 white, optionally inverted.
struct Picture {
    int w = 0, h = 0;
    const uint8_t* px = nullptr;
    bool inverted = false;
    double At(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const double v = px[static_cast<size_t>(y) * w + x];
        return inverted ? 255.0 - v : v;
    }
    // Bilinear value at a point in pixel coordinates (pixel (i, j) covers [i, i+1) x [j, j+1)).
    double Sample(double x, double y) const {
        const double fx = x - 0.5, fy = y - 0.5;
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        const double ax = fx - ix, ay = fy - iy;
        double v;
        if (ix >= 0 && iy >= 0 && ix + 1 < w && iy + 1 < h) {
            const uint8_t* q = px + static_cast<size_t>(iy) * w + ix;
            v = (q[0] * (1 - ax) + q[1] * ax) * (1 - ay) + (q[w] * (1 - ax) + q[w + 1] * ax) * ay;
            return inverted ? 255.0 - v : v;
        }
        return (At(ix, iy) * (1 - ax) + At(ix + 1, iy) * ax) * (1 - ay) +
               (At(ix, iy + 1) * (1 - ax) + At(ix + 1, iy + 1) * ax) * ay;
    }
};

// Otsu's split of a histogram, placed midway between the means of its two classes.
int Otsu(const std::array<int64_t, 256>& hist) {
    int64_t total = 0;
    double sum = 0;
    for (int i = 0; i < 256; ++i) {
        total += hist[i];
        sum += static_cast<double>(i) * hist[i];
    }
    double sumB = 0, best = -1;
    int64_t wB = 0;
    int t = 127;
    for (int i = 0; i < 256; ++i) {
        wB += hist[i];
        if (wB == 0)
            continue;
        const int64_t wF = total - wB;
        if (wF == 0)
            break;
        sumB += static_cast<double>(i) * hist[i];
        const double mB = sumB / wB, mF = (sum - sumB) / wF;
        const double between = static_cast<double>(wB) * wF * (mB - mF) * (mB - mF);
        if (between > best) {
            best = between;
            t = static_cast<int>((mB + mF) / 2);
        }
    }
    return t;
}

// Dark mask: 1 where a pixel is darker than the threshold. Global: Otsu over the picture.
// Local: the mean of a square window around the pixel, less a small margin, where the window
// shows enough contrast; elsewhere the global threshold.
// Otsu's threshold of the picture as stored (not inverted).
int GlobalThreshold(const GreyImage& image) {
    // Every other row; four histograms in turn, so that runs of one grey do not wait on each
    // other's counts.
    std::array<std::array<int64_t, 256>, 4> part{};
    for (int y = 0; y < image.height; y += 2) {
        const uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * image.width;
        int x = 0;
        for (; x + 4 <= image.width; x += 4) {
            ++part[0][row[x]];
            ++part[1][row[x + 1]];
            ++part[2][row[x + 2]];
            ++part[3][row[x + 3]];
        }
        for (; x < image.width; ++x)
            ++part[0][row[x]];
    }
    std::array<int64_t, 256> hist{};
    for (int i = 0; i < 256; ++i)
        hist[i] = part[0][i] + part[1][i] + part[2][i] + part[3][i];
    return Otsu(hist);
}

// The global threshold's mask reduced by an integer factor f: a reduced pixel is dark when any
// of the f by f pixels it stands for is.
std::vector<uint8_t> GlobalMask(const Picture& p, int t, int f, int& rw, int& rh) {
    rw = (p.w + f - 1) / f;
    rh = (p.h + f - 1) / f;
    std::vector<uint8_t> out(static_cast<size_t>(rw) * rh, 0);
    // Dark as read: at or below t, or at or above it when the picture is read inverted.
    for (int y = 0; y < p.h; ++y) {
        const uint8_t* row = p.px + static_cast<size_t>(y) * p.w;
        uint8_t* to = out.data() + static_cast<size_t>(y / f) * rw;
        for (int x0 = 0, rx = 0; x0 < p.w; x0 += f, ++rx) {
            const int x1 = std::min(p.w, x0 + f);
            uint8_t dark = 0;
            if (p.inverted) {
                for (int x = x0; x < x1; ++x)
                    dark |= row[x] >= t;
            } else {
                for (int x = x0; x < x1; ++x)
                    dark |= row[x] <= t;
            }
            to[rx] |= dark;
        }
    }
    return out;
}

// The local threshold's mask: the mean of a square window around the pixel, less a small
// margin.
std::vector<uint8_t> LocalMask(const Picture& p) {
    std::vector<uint8_t> mask(static_cast<size_t>(p.w) * p.h);
    // Integral image of the (possibly inverted) values.
    const int W = p.w + 1;
    std::vector<int64_t> sum(static_cast<size_t>(W) * (p.h + 1), 0);
    for (int y = 0; y < p.h; ++y) {
        int64_t row = 0;
        for (int x = 0; x < p.w; ++x) {
            row += static_cast<int64_t>(p.At(x, y));
            sum[static_cast<size_t>(y + 1) * W + x + 1] =
                sum[static_cast<size_t>(y) * W + x + 1] + row;
        }
    }
    const int r = std::max(4, std::min(p.w, p.h) / 16);
    for (int y = 0; y < p.h; ++y) {
        const int y0 = std::max(0, y - r), y1 = std::min(p.h, y + r + 1);
        for (int x = 0; x < p.w; ++x) {
            const int x0 = std::max(0, x - r), x1 = std::min(p.w, x + r + 1);
            const int64_t s =
                sum[static_cast<size_t>(y1) * W + x1] - sum[static_cast<size_t>(y0) * W + x1] -
                sum[static_cast<size_t>(y1) * W + x0] + sum[static_cast<size_t>(y0) * W + x0];
            const double mean = static_cast<double>(s) / ((x1 - x0) * (y1 - y0));
            mask[static_cast<size_t>(y) * p.w + x] = p.At(x, y) < mean - 4.0;
        }
    }
    return mask;
}

// Grows the dark pixels by r in every direction (a square window), in two passes.
void Dilate(std::vector<uint8_t>& mask, int w, int h, int r) {
    std::vector<uint8_t> t(mask.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t v = 0;
            for (int d = std::max(0, x - r); d <= std::min(w - 1, x + r) && !v; ++d)
                v = mask[static_cast<size_t>(y) * w + d];
            t[static_cast<size_t>(y) * w + x] = v;
        }
    }
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            uint8_t v = 0;
            for (int d = std::max(0, y - r); d <= std::min(h - 1, y + r) && !v; ++d)
                v = t[static_cast<size_t>(d) * w + x];
            mask[static_cast<size_t>(y) * w + x] = v;
        }
    }
}

struct Component {
    int minX, minY, maxX, maxY;
    int64_t pixels;
    std::vector<PointF> hull;
};

// Cross product of (b - a) and (c - a).
double Cross(PointF a, PointF b, PointF c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

std::vector<PointF> ConvexHull(std::vector<PointF> pts) {
    std::sort(pts.begin(), pts.end(),
              [](PointF a, PointF b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (pts.size() < 3)
        return pts;
    std::vector<PointF> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0)
            --k;
        hull[k++] = pts[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

// 8-connected components of the mask large enough to be a symbol, largest first. Each keeps the
// convex hull of its pixels' outer corners, in picture pixels; the mask may be a reduced one
// whose pixels stand for scale by scale picture pixels.
std::vector<Component> Components(const std::vector<uint8_t>& mask, int w, int h, int scale) {
    // Runs of dark pixels, row by row, joined with the runs they touch (diagonals included) in
    // the row above.
    struct Run {
        int y, x0, x1;  // x1 inclusive
        int32_t parent;
    };
    std::vector<Run> runs;
    const auto find = [&](int32_t i) {
        while (runs[i].parent != i) {
            runs[i].parent = runs[runs[i].parent].parent;
            i = runs[i].parent;
        }
        return i;
    };
    size_t prevBegin = 0, prevEnd = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = mask.data() + static_cast<size_t>(y) * w;
        const size_t begin = runs.size();
        size_t above = prevBegin;
        for (int x = 0; x < w;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < w && row[x])
                ++x;
            const int32_t id = static_cast<int32_t>(runs.size());
            runs.push_back({y, x0, x - 1, id});
            while (above < prevEnd && runs[above].x1 < x0 - 1)
                ++above;
            for (size_t a = above; a < prevEnd && runs[a].x0 <= x; ++a) {
                const int32_t ra = find(static_cast<int32_t>(a)), rb = find(id);
                if (ra != rb)
                    runs[std::max(ra, rb)].parent = std::min(ra, rb);
            }
        }
        prevBegin = begin;
        prevEnd = runs.size();
    }
    // Boxes of the components, by their roots.
    std::vector<int32_t> compOf(runs.size(), -1);
    std::vector<Component> found;
    for (size_t i = 0; i < runs.size(); ++i) {
        const int32_t root = find(static_cast<int32_t>(i));
        if (compOf[root] < 0) {
            compOf[root] = static_cast<int32_t>(found.size());
            found.push_back(Component{w, h, -1, -1, 0, {}});
        }
        Component& c = found[compOf[root]];
        const Run& r = runs[i];
        c.minX = std::min(c.minX, r.x0);
        c.maxX = std::max(c.maxX, r.x1);
        c.minY = std::min(c.minY, r.y);
        c.maxY = std::max(c.maxY, r.y);
        c.pixels += r.x1 - r.x0 + 1;
    }
    const int minSide = std::max(kMinCells / scale, 3);
    std::vector<int32_t> order;
    for (int32_t i = 0; i < static_cast<int32_t>(found.size()); ++i) {
        const Component& c = found[i];
        if (c.maxX - c.minX + 1 >= minSide && c.maxY - c.minY + 1 >= minSide)
            order.push_back(i);
    }
    const auto boxArea = [&](int32_t i) {
        const Component& c = found[i];
        return int64_t{c.maxX - c.minX + 1} * (c.maxY - c.minY + 1);
    };
    std::sort(order.begin(), order.end(),
              [&](int32_t a, int32_t b) { return boxArea(a) > boxArea(b); });
    if (order.size() > 4)
        order.resize(4);
    // The hull of each from its rows' ends (the hull of a set of pixels is the hull of the
    // rows' ends), in picture pixels.
    std::vector<Component> big;
    for (const int32_t id : order) {
        Component c = found[id];
        std::vector<int> lo(static_cast<size_t>(c.maxY - c.minY + 1), w),
            hi(static_cast<size_t>(c.maxY - c.minY + 1), -1);
        for (size_t i = 0; i < runs.size(); ++i) {
            if (compOf[find(static_cast<int32_t>(i))] != id)
                continue;
            const Run& r = runs[i];
            lo[r.y - c.minY] = std::min(lo[r.y - c.minY], r.x0);
            hi[r.y - c.minY] = std::max(hi[r.y - c.minY], r.x1);
        }
        std::vector<PointF> ends;
        for (int y = c.minY; y <= c.maxY; ++y) {
            if (hi[y - c.minY] < 0)
                continue;
            const double x0 = lo[y - c.minY] * scale, x1 = (hi[y - c.minY] + 1.0) * scale;
            const double y0 = y * scale, y1 = (y + 1.0) * scale;
            ends.insert(ends.end(), {{x0, y0}, {x0, y1}, {x1, y0}, {x1, y1}});
        }
        c.hull = ConvexHull(std::move(ends));
        if (c.hull.size() >= 4)
            big.push_back(std::move(c));
    }
    return big;
}

// The mask reduced by an integer factor: a pixel is dark when any of those it stands for is.
std::vector<uint8_t> Reduce(const std::vector<uint8_t>& mask, int w, int h, int f, int& rw,
                            int& rh) {
    rw = (w + f - 1) / f;
    rh = (h + f - 1) / f;
    std::vector<uint8_t> out(static_cast<size_t>(rw) * rh, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = mask.data() + static_cast<size_t>(y) * w;
        uint8_t* to = out.data() + static_cast<size_t>(y / f) * rw;
        for (int x = 0; x < w; ++x)
            to[x / f] |= row[x];
    }
    return out;
}

double QuadArea(const std::vector<PointF>& h, const std::array<size_t, 4>& k) {
    return std::abs(Cross(h[k[0]], h[k[1]], h[k[2]]) + Cross(h[k[0]], h[k[2]], h[k[3]])) / 2;
}

// The four corners of a convex hull: the quadrilateral of hull points of largest area, started
// from the best four of the extreme points in eight directions and improved one corner at a
// time. In hull order.
bool QuadOf(const std::vector<PointF>& hull, std::array<PointF, 4>& q) {
    const size_t n = hull.size();
    if (n < 4)
        return false;
    std::vector<size_t> ext;
    for (int dir = 0; dir < 8; ++dir) {
        const double ang = dir * M_PI / 4, dx = std::cos(ang), dy = std::sin(ang);
        size_t best = 0;
        for (size_t i = 1; i < n; ++i) {
            if (hull[i].x * dx + hull[i].y * dy > hull[best].x * dx + hull[best].y * dy)
                best = i;
        }
        ext.push_back(best);
    }
    std::sort(ext.begin(), ext.end());
    ext.erase(std::unique(ext.begin(), ext.end()), ext.end());
    if (ext.size() < 4)
        return false;
    std::array<size_t, 4> k{}, bestK{};
    double bestArea = -1;
    for (size_t a = 0; a < ext.size(); ++a)
        for (size_t b = a + 1; b < ext.size(); ++b)
            for (size_t c = b + 1; c < ext.size(); ++c)
                for (size_t d = c + 1; d < ext.size(); ++d) {
                    k = {ext[a], ext[b], ext[c], ext[d]};
                    const double area = QuadArea(hull, k);
                    if (area > bestArea) {
                        bestArea = area;
                        bestK = k;
                    }
                }
    for (int round = 0; round < 6; ++round) {
        bool moved = false;
        for (int c = 0; c < 4; ++c) {
            // Every hull point strictly between the neighbouring corners.
            const size_t from = bestK[(c + 3) % 4], to = bestK[(c + 1) % 4];
            for (size_t i = (from + 1) % n; i != to; i = (i + 1) % n) {
                k = bestK;
                k[c] = i;
                const double area = QuadArea(hull, k);
                if (area > bestArea + 1e-9) {
                    bestArea = area;
                    bestK = k;
                    moved = true;
                }
            }
        }
        if (!moved)
            break;
    }
    if (bestArea <= 0)
        return false;
    for (int c = 0; c < 4; ++c)
        q[c] = hull[bestK[c]];
    return true;
}

// Moves each side of the quadrilateral onto the picture's edge: edge points found across the
// side at the threshold crossing, a least-squares line through them (one round of outlier
// rejection), and the corners as the lines' crossings. A quadrilateral found on a mask reduced
// by a factor lies up to that many pixels outside the edge (slack): the search reaches as far
// inward.
bool RefineQuad(const Picture& p, double threshold, double slack, std::array<PointF, 4>& q) {
    std::array<Line, 4> lines;
    const double cx = (q[0].x + q[1].x + q[2].x + q[3].x) / 4;
    const double cy = (q[0].y + q[1].y + q[2].y + q[3].y) / 4;
    for (int s = 0; s < 4; ++s) {
        const PointF a = q[s], b = q[(s + 1) % 4];
        const double len = Distance(a, b);
        if (len < 4)
            return false;
        double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;  // unit normal
        const PointF mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        if (nx * (mid.x - cx) + ny * (mid.y - cy) < 0) {  // outward
            nx = -nx;
            ny = -ny;
        }
        const double reach = std::clamp(len / 80.0, 2.5, 8.0);
        std::vector<PointF> pts;
        const int samples = std::clamp(static_cast<int>(len / 4), 8, 40);
        for (int k = 0; k < samples; ++k) {
            const double t = 0.1 + 0.8 * (k + 0.5) / samples;
            const PointF base{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            // Walk outward from inside: the last crossing from dark to light is the edge.
            const double inner = reach + slack;
            double prev = p.Sample(base.x - nx * inner, base.y - ny * inner);
            double found = 1e9;
            const double step = 0.5;
            for (double d = -inner + step; d <= reach; d += step) {
                const double v = p.Sample(base.x + nx * d, base.y + ny * d);
                if (prev <= threshold && v > threshold)
                    found = d - step + step * (threshold - prev) / (v - prev);
                prev = v;
            }
            if (found < 1e8)
                pts.push_back({base.x + nx * found, base.y + ny * found});
        }
        if (pts.size() < 4)
            return false;
        Line line;
        for (int round = 0; round < 2; ++round) {
            double mx = 0, my = 0;
            for (const PointF& pt : pts) {
                mx += pt.x;
                my += pt.y;
            }
            mx /= pts.size();
            my /= pts.size();
            double sxx = 0, sxy = 0, syy = 0;
            for (const PointF& pt : pts) {
                sxx += (pt.x - mx) * (pt.x - mx);
                sxy += (pt.x - mx) * (pt.y - my);
                syy += (pt.y - my) * (pt.y - my);
            }
            // Normal: the eigenvector of the smaller eigenvalue.
            const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
            line.a = -std::sin(angle);
            line.b = std::cos(angle);
            line.c = line.a * mx + line.b * my;
            line.ok = true;
            if (round == 0) {
                std::vector<double> dist;
                for (const PointF& pt : pts)
                    dist.push_back(std::abs(line.a * pt.x + line.b * pt.y - line.c));
                std::vector<double> sorted = dist;
                std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
                const double limit = std::max(0.75, 3 * sorted[sorted.size() / 2]);
                std::vector<PointF> kept;
                for (size_t i = 0; i < pts.size(); ++i) {
                    if (dist[i] <= limit)
                        kept.push_back(pts[i]);
                }
                if (kept.size() < 4)
                    break;
                pts.swap(kept);
            }
        }
        lines[s] = line;
    }
    std::array<PointF, 4> refined;
    for (int s = 0; s < 4; ++s) {
        if (!Intersect(lines[(s + 3) % 4], lines[s], refined[s]))
            return false;
        if (Distance(refined[s], q[s]) > 0.2 * Distance(q[s], q[(s + 2) % 4]))
            return false;
    }
    q = refined;
    return true;
}

// Grey values along a line parallel to a side, at depth (in cells) from it, finely enough
// that every cell count can take its cells' centres from it.
std::vector<double> Profile(const Picture& p, const Perspective& side, double depth,
                            double depthUnit) {
    const double lengthPx = Distance(side(0, depth * depthUnit), side(1, depth * depthUnit));
    const int n = std::clamp(static_cast<int>(lengthPx * 2), 2 * kMaxSide, 16384);
    std::vector<double> v(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const PointF pt = side((k + 0.5) / n, depth * depthUnit);
        v[k] = p.Sample(pt.x, pt.y);
    }
    return v;
}

// Alternation of count cells read from a profile: +1 when every cell is the opposite of its
// neighbour, near 0 for data.
double Alternation(const std::vector<double>& profile, int count) {
    const size_t n = profile.size();
    double mean = 0;
    std::array<double, kMaxSide> v;
    for (int k = 0; k < count; ++k) {
        v[k] = profile[std::min(n - 1, static_cast<size_t>((k + 0.5) * n / count))];
        mean += v[k];
    }
    mean /= count;
    double corr = 0, spread = 0;
    for (int k = 0; k < count; ++k) {
        corr += (k % 2 ? 1 : -1) * (v[k] - mean);
        spread += std::abs(v[k] - mean);
    }
    return spread > 0 ? std::abs(corr) / spread : 0.0;
}

// The cell count along a side whose clock line alternates best, and how well.
struct ClockFit {
    int cells = 0;
    double score = 0;
};

// The depth of the clock line is taken at several multiples of the ring's thickness, which ink
// spread makes thicker or thinner than a cell.
ClockFit FitClock(const Picture& p, const Perspective& side, double depthUnit,
                  std::initializer_list<double> depths) {
    ClockFit best;
    for (const double depth : depths) {
        const std::vector<double> profile = Profile(p, side, depth, depthUnit);
        // A count of W / 3, W / 5, ... cells reads every third, fifth, ... cell of a clock line
        // of W and alternates as well: of the counts that alternate about as well as the best,
        // the largest is the line's.
        std::array<double, kMaxSide + 1> score{};
        double top = 0;
        for (int n = kMinCells; n <= kMaxSide; n += 3) {
            score[n] = Alternation(profile, n);
            top = std::max(top, score[n]);
        }
        for (int n = kMaxSide; n >= kMinCells; n -= 3) {
            if (score[n] >= top - 0.05) {
                if (score[n] > best.score) {
                    best.score = score[n];
                    best.cells = n;
                }
                break;
            }
        }
        if (best.score > 0.9)
            break;
    }
    return best;
}

// Thickness of the outer ring across a side, as a fraction of the quadrilateral's depth: a
// low percentile of the dark runs from the edge inward.
double RingThickness(const Picture& p, const Perspective& side, double threshold) {
    std::vector<double> runs;
    const int samples = 48;
    // Steps of half a pixel.
    const double step = 0.5 / std::max(1.0, Distance(side(0.5, 0), side(0.5, 1)));
    for (int k = 0; k < samples; ++k) {
        const double u = 0.05 + 0.9 * (k + 0.5) / samples;
        // From the edge, past any light of its anti-aliased border, to the first light inside.
        double v = 0.0;
        bool dark = false;
        while (v < 0.5) {
            const PointF pt = side(u, v + step / 2);
            const bool d = p.Sample(pt.x, pt.y) <= threshold;
            if (dark && !d)
                break;
            if (!dark && !d && v > 0.1)
                break;  // a gap between printed dots: no run here
            dark = dark || d;
            v += step;
        }
        if (dark)
            runs.push_back(v);
    }
    if (runs.empty())
        return 0.0;
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 5];
}

struct Candidate {
    CellMatrix matrix;
    std::array<PointF, 4> corners;  // image points of cell-plane corners (0,0) (W,0) (W,H) (0,H)
    bool mirrored = false;
    double pixelsPerCell = 0;
    double frameScore = 0;  // share of the frame and clock cells that look as they should
    // How far ink spread moved the outer edge outward, in cells (negative: inward), from the
    // outer ring's thickness, which is one cell with no spread and grows or shrinks by twice it.
    double spread = 0;
};

// How well the frame and clock cells of a candidate grid match the frame its size calls for.
double FrameScore(const Picture& p, const Candidate& c, double threshold) {
    const int W = c.matrix.width, H = c.matrix.height, X = W / 3 - 1, Y = H / 3 - 1;
    const Perspective map(c.corners);
    // Cell centres on the grid the ink spread moved the edge from, as where the cells are read.
    const double sx = (W - 2 * c.spread) / W, sy = (H - 2 * c.spread) / H;
    int total = 0, match = 0;
    const auto cell = [&](int x, int y) {
        const PointF pt = map((c.spread + (x + 0.5) * sx) / W, (c.spread + (y + 0.5) * sy) / H);
        ++total;
        match += (p.Sample(pt.x, pt.y) <= threshold) == FrameCellDark(X, Y, x, y);
    };
    for (int x = 0; x < W; ++x) {
        cell(x, 0);
        cell(x, 1);
        cell(x, H - 1);
    }
    for (int y = 2; y < H - 1; ++y) {
        cell(0, y);
        cell(1, y);
        cell(W - 1, y);
    }
    return total ? static_cast<double>(match) / total : 0.0;
}

// The ways the clock lines allow to lay the cell grid over the quadrilateral q, best first.
std::vector<Candidate> ReadQuad(const Picture& p, const std::array<PointF, 4>& q,
                                double threshold) {
    std::vector<Candidate> out;
    // Side s runs from q[s] to q[s+1]; its map has u along the side and v inward.
    std::array<ClockFit, 4> fits;
    std::array<double, 4> thick{};
    const auto sideMap = [&](int s) {
        return Perspective({q[s], q[(s + 1) % 4], q[(s + 2) % 4], q[(s + 3) % 4]});
    };
    for (int s = 0; s < 4; ++s)
        thick[s] = RingThickness(p, sideMap(s), threshold);
    // A cell and a half in from the edge first; other depths when no corner has two clearly
    // clocked sides.
    for (int s = 0; s < 4; ++s)
        fits[s] = FitClock(p, sideMap(s), std::max(thick[s], 1e-3), {1.5});
    double clearest = 0;
    for (int s = 0; s < 4; ++s)
        clearest = std::max(clearest, std::min(fits[s].score, fits[(s + 3) % 4].score));
    if (clearest < 0.9) {
        for (int s = 0; s < 4; ++s) {
            const ClockFit more =
                FitClock(p, sideMap(s), std::max(thick[s], 1e-3), {1.2, 1.9, 2.3, 2.8, 3.3});
            if (more.score > fits[s].score)
                fits[s] = more;
        }
    }
    // The lower-left corner joins the two clocked sides: corner s lies between side s - 1
    // (ending there) and side s (starting there).
    std::array<int, 4> order{0, 1, 2, 3};
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return fits[(a + 3) % 4].score + fits[a].score > fits[(b + 3) % 4].score + fits[b].score;
    });
    for (int rank = 0; rank < 4; ++rank) {
        const int s = order[rank];
        const int prev = (s + 3) % 4;
        // Side s leaves the corner along one axis, side prev (reversed) along the other.
        for (const bool alongS : {true, false}) {
            const int W = alongS ? fits[s].cells : fits[prev].cells;
            const int H = alongS ? fits[prev].cells : fits[s].cells;
            if (W < 12 || H < 9 || H > W || W > kMaxCells || H > kMaxCells)
                continue;
            Candidate c;
            const PointF ll = q[s];
            const PointF next = q[(s + 1) % 4], opposite = q[(s + 2) % 4], before = q[prev];
            c.corners = alongS ? std::array<PointF, 4>{ll, next, opposite, before}
                               : std::array<PointF, 4>{ll, before, opposite, next};
            // Upright and unmirrored, the cell plane (x right, y up) runs counter-clockwise in
            // a picture whose rows go down: its area comes out negative there.
            const double area = Cross(c.corners[0], c.corners[1], c.corners[2]) +
                                Cross(c.corners[0], c.corners[2], c.corners[3]);
            c.mirrored = area > 0;
            c.matrix.width = W;
            c.matrix.height = H;
            c.pixelsPerCell = (Distance(c.corners[0], c.corners[1]) / W +
                               Distance(c.corners[0], c.corners[3]) / H) /
                              2;
            // Sides s and s + 2 run along the width when alongS: their ring is measured across
            // the height.
            const double acrossH = (thick[s] + thick[(s + 2) % 4]) / 2,
                         acrossW = (thick[prev] + thick[(s + 1) % 4]) / 2;
            const double ring =
                alongS ? (acrossH * H + acrossW * W) / 2 : (acrossH * W + acrossW * H) / 2;
            c.spread = std::clamp((ring - 1) / 2, -0.4, 0.4);
            c.frameScore = FrameScore(p, c, threshold);
            if (c.frameScore >= 0.6)
                out.push_back(std::move(c));
        }
    }
    // The best frames first; of equal ones, the upright reading before the mirror image.
    std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
        if (std::abs(a.frameScore - b.frameScore) > 0.02)
            return a.frameScore > b.frameScore;
        return !a.mirrored && b.mirrored;
    });
    return out;
}

// Samples the grey value of every cell of a candidate.
// Ink spread moves the symbol's outer edge by the spread: inset (in cells) moves the grid's
// outer edge back inward.
void SampleCells(const Picture& p, Candidate& c, double inset) {
    const int W = c.matrix.width, H = c.matrix.height;
    const Perspective map(c.corners);
    const double sx = (W - 2 * inset) / W, sy = (H - 2 * inset) / H;
    // Cell centres on a grid one wider than the cells, so that each cell finds its axes from
    // its neighbours; the window's four outer points lie along them.
    std::vector<PointF> centre(static_cast<size_t>(W + 2) * (H + 2));
    for (int y = -1; y <= H; ++y) {
        for (int x = -1; x <= W; ++x) {
            centre[static_cast<size_t>(y + 1) * (W + 2) + (x + 1)] =
                map((inset + (x + 0.5) * sx) / W, (inset + (y + 0.5) * sy) / H);
        }
    }
    const auto at = [&](int x, int y) {
        return centre[static_cast<size_t>(y + 1) * (W + 2) + (x + 1)];
    };
    c.matrix.grey.resize(static_cast<size_t>(W) * H);
    c.matrix.dark.resize(static_cast<size_t>(W) * H);
    // A fifth of a cell, less where ink spread leaves the cells' own grey (the dark cells'
    // when shrunk, the light cells' when grown) a smaller square in the middle.
    const double kOff = std::min(0.2, 0.6 * (0.5 - std::abs(inset))) / 2;  // of two cells' span
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const PointF m = at(x, y), l = at(x - 1, y), r = at(x + 1, y), d = at(x, y - 1),
                         u = at(x, y + 1);
            const double ax = (r.x - l.x) * kOff, ay = (r.y - l.y) * kOff;
            const double bx = (u.x - d.x) * kOff, by = (u.y - d.y) * kOff;
            const double g =
                (p.Sample(m.x, m.y) + p.Sample(m.x - ax - bx, m.y - ay - by) +
                 p.Sample(m.x + ax - bx, m.y + ay - by) + p.Sample(m.x - ax + bx, m.y - ay + by) +
                 p.Sample(m.x + ax + bx, m.y + ay + by)) /
                5;
            c.matrix.grey[static_cast<size_t>(H - 1 - y) * W + x] =
                static_cast<uint8_t>(std::clamp(g, 0.0, 255.0) + 0.5);
        }
    }
}

// Dark or light for every sampled cell: the threshold is the middle between the darkest and
// lightest grey of the cells around it (7 by 7), or the global one where they hardly differ.
void Threshold(CellMatrix& m, double global) {
    const int W = m.width, H = m.height, r = 3;
    // Row-wise then column-wise running extremes over 2r + 1 cells.
    std::vector<uint8_t> lo(m.grey.size()), hi(m.grey.size());
    for (int y = 0; y < H; ++y) {
        const uint8_t* g = m.grey.data() + static_cast<size_t>(y) * W;
        for (int x = 0; x < W; ++x) {
            uint8_t a = 255, b = 0;
            for (int xx = std::max(0, x - r); xx <= std::min(W - 1, x + r); ++xx) {
                a = std::min(a, g[xx]);
                b = std::max(b, g[xx]);
            }
            lo[static_cast<size_t>(y) * W + x] = a;
            hi[static_cast<size_t>(y) * W + x] = b;
        }
    }
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            int a = 255, b = 0;
            for (int yy = std::max(0, y - r); yy <= std::min(H - 1, y + r); ++yy) {
                a = std::min<int>(a, lo[static_cast<size_t>(yy) * W + x]);
                b = std::max<int>(b, hi[static_cast<size_t>(yy) * W + x]);
            }
            const double t = b - a >= 48 ? (a + b) / 2.0 : global;
            const size_t i = static_cast<size_t>(y) * W + x;
            m.dark[i] = m.grey[i] <= t;
        }
    }
}

}  // namespace

DecodeResult DecodeImage(const GreyImage& image, const DecodeOptions& options) {
    DecodeResult fail;
    fail.status = kNoSymbol;
    if (image.width <= 0 || image.height <= 0 ||
        static_cast<int64_t>(image.width) * image.height > kMaxPixels ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
        fail.message = "The picture is empty or its size does not match its pixels";
        return fail;
    }
    if (options.cl < 1 || options.cl > 8) {
        fail.status = kBadOptions;
        fail.message = "CL must be 1 to 8";
        return fail;
    }
    fail.message = "No symbol found: no frame with clock lines in the picture";
    bool sawFrame = false;
    const int storedThreshold = GlobalThreshold(image);
    for (const bool inverted : {false, true}) {
        Picture p{image.width, image.height, image.pixels.data(), inverted};
        for (const int pass : {0, 1, 2, 3}) {
            // Global threshold, local threshold, and the global one with separate printed
            // dots joined: across gaps of up to 4, then up to 12 pixels (cells shrunk by ink
            // spread leave gaps of twice the spread between them).
            const int global = inverted ? 255 - storedThreshold : storedThreshold;
            // Large pictures are searched at a reduced size; the corners are then fitted on the
            // full picture.
            const int factor = std::max<int>(
                1,
                static_cast<int>(std::lround(std::sqrt(static_cast<double>(p.w) * p.h / 40000.0))));
            // The dilation's radius in pixels of the mask searched.
            const auto radius = [factor](int pixels) { return (pixels + factor - 1) / factor; };
            const int grow = pass == 2 ? radius(2) : pass == 3 ? radius(6) : 0;
            if (pass == 3 && grow == radius(2))
                continue;  // the same mask as the pass before
            int rw = p.w, rh = p.h;
            std::vector<uint8_t> mask;
            if (pass == 1) {
                mask = LocalMask(p);
                if (factor > 1)
                    mask = Reduce(mask, p.w, p.h, factor, rw, rh);
            } else {
                mask = GlobalMask(p, storedThreshold, factor, rw, rh);
                if (grow > 0)
                    Dilate(mask, rw, rh, grow);
            }
            // How far outside the picture's edge the quadrilateral may lie: a reduced pixel and
            // the dilation.
            const double slack = (factor > 1 ? factor : 0) + grow * factor;
            for (const Component& comp : Components(mask, rw, rh, factor)) {
                std::array<PointF, 4> q;
                if (!QuadOf(comp.hull, q))
                    continue;
                std::array<PointF, 4> refined = q;
                const bool sharp = RefineQuad(p, global, slack, refined);
                for (const auto& quad : sharp ? std::vector{refined, q} : std::vector{q}) {
                    for (Candidate& c : ReadQuad(p, quad, global)) {
                        const std::array<double, 4> insets{c.spread, 0.0, 0.2, -0.15};
                        for (size_t k = 0; k < insets.size(); ++k) {
                            // As the ring's thickness tells; then as found, and for cells
                            // grown or shrunk by ink spread.
                            const double inset = insets[k];
                            if (k > 0 && std::abs(inset - c.spread) < 0.05)
                                continue;
                            SampleCells(p, c, inset);
                            Threshold(c.matrix, global);
                            DecodeResult r = DecodeMatrix(c.matrix, options);
                            if (r.status == kBadOptions)
                                return r;
                            if (r.status != kDecoded) {
                                if (r.status != kBadFrame && !sawFrame) {
                                    sawFrame = true;
                                    fail = r;
                                }
                                continue;
                            }
                            r.corners = c.corners;
                            r.mirrored = c.mirrored;
                            r.inverted = inverted;
                            r.pixelsPerCell = c.pixelsPerCell;
                            GradeGeometry(r);
                            return r;
                        }
                    }
                }
            }
        }
    }
    fail.data.clear();
    return fail;
}

}  // namespace tavi::decode
