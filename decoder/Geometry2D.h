// Plane geometry of the picture reader: points, lines and the perspective mapping of a
// quadrilateral.
#pragma once

#include <array>
#include <cmath>

#include "decoder/tavi_decoder.h"

namespace tavi::decode {

// Maps the unit square onto a quadrilateral: (0,0), (1,0), (1,1), (0,1) go to q[0]..q[3].
class Perspective {
  public:
    explicit Perspective(const std::array<PointF, 4>& q) {
        const double x0 = q[0].x, y0 = q[0].y, x1 = q[1].x, y1 = q[1].y;
        const double x2 = q[2].x, y2 = q[2].y, x3 = q[3].x, y3 = q[3].y;
        const double dx1 = x1 - x2, dx2 = x3 - x2, dx3 = x0 - x1 + x2 - x3;
        const double dy1 = y1 - y2, dy2 = y3 - y2, dy3 = y0 - y1 + y2 - y3;
        const double den = dx1 * dy2 - dx2 * dy1;
        if (std::abs(den) < 1e-12) {
            g_ = h_ = 0.0;
        } else {
            g_ = (dx3 * dy2 - dx2 * dy3) / den;
            h_ = (dx1 * dy3 - dx3 * dy1) / den;
        }
        a_ = x1 - x0 + g_ * x1;
        b_ = x3 - x0 + h_ * x3;
        c_ = x0;
        d_ = y1 - y0 + g_ * y1;
        e_ = y3 - y0 + h_ * y3;
        f_ = y0;
    }
    PointF operator()(double u, double v) const {
        const double w = g_ * u + h_ * v + 1.0;
        return {(a_ * u + b_ * v + c_) / w, (d_ * u + e_ * v + f_) / w};
    }

  private:
    double a_, b_, c_, d_, e_, f_, g_, h_;
};

// A line a x + b y = c with (a, b) a unit normal.
struct Line {
    double a = 0.0, b = 0.0, c = 0.0;
    bool ok = false;
};

inline bool Intersect(const Line& l, const Line& m, PointF& p) {
    const double det = l.a * m.b - l.b * m.a;
    if (std::abs(det) < 1e-9)
        return false;
    p = {(l.c * m.b - l.b * m.c) / det, (l.a * m.c - l.c * m.a) / det};
    return true;
}

inline double Distance(PointF p, PointF q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

}  // namespace tavi::decode
