#include "render/qt/QtPainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <new>

namespace tavi {

QtTextMeasurer::QtTextMeasurer(const QFont& font, const QPaintDevice* device)
    : font_(font), device_(device) {
    basePoints_ = font.pointSizeF();
    if (basePoints_ <= 0) {
        const double dpi =
            device != nullptr && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96.0;
        basePoints_ = font.pixelSize() * 72.0 / dpi;
    }
}

QFont QtTextMeasurer::FontAt(double points) const {
    QFont f(font_);
    f.setPointSizeF(points > 0 ? points : basePoints_);
    return f;
}

double QtTextMeasurer::TextWidth(std::string_view utf8, double points) const {
    const QFontMetricsF fm(FontAt(points), const_cast<QPaintDevice*>(device_));
    return fm.horizontalAdvance(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

FontMetrics QtTextMeasurer::Metrics(double points) const {
    const QFontMetricsF fm(FontAt(points), const_cast<QPaintDevice*>(device_));
    FontMetrics m;
    m.Ascent = fm.ascent();
    m.Descent = fm.descent();
    m.ExternalLeading = std::max(0.0, fm.leading());
    m.AverageCharWidth = fm.averageCharWidth();
    return m;
}

namespace {

// Where the dots of a paged device (a printer, a PDF writer) lie against its coordinates, in
// dots: Qt's PDF places the printable area a whole number of dots from the paper's top-left
// corner, so a rasteriser that counts dots from the top finds them at whole coordinates. One
// that counts from the bottom edge (Ghostscript: a page of round(height) dots) finds them
// shifted by the paper height's fraction of a dot. Drawing half-way between the two keeps
// both within a quarter dot, which the inset of the dark area absorbs.
QPointF DotGridShift(const QPaintDevice* device) {
    const auto* paged = dynamic_cast<const QPagedPaintDevice*>(device);
    if (paged == nullptr || device->logicalDpiY() <= 0) {
        return {};
    }
    const double heightDots =
        paged->pageLayout().fullRectPoints().height() * device->logicalDpiY() / 72.0;
    const double fromBottom = heightDots - std::round(heightDots);
    return {0, fromBottom / 2};
}

// The text block: runs in the font at the layout's point size, clipped to its rectangle.
void PaintText(QPainter& painter, const PageGeometry& page, const QFont& font) {
    if (!page.HasText || page.Text.Runs.empty()) {
        return;
    }
    painter.save();
    const Box& r = page.Text.Rect;
    QFont f(font);
    f.setPointSizeF(page.Text.PointSize);
    painter.setFont(f);
    painter.setPen(Qt::black);
    painter.setClipRect(QRect(r.L, r.T, r.R - r.L, r.B - r.T), Qt::IntersectClip);
    for (const TextRun& run : page.Text.Runs) {
        painter.drawText(QPointF(run.X, run.Y), QString::fromUtf8(run.Utf8));
    }
    painter.restore();
}

}  // namespace

void PaintPage(QPainter& painter, const PageGeometry& page, const QFont& font) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const DrawList list = MakeDrawList(page);
    const bool raster =
        painter.device() != nullptr && painter.device()->devType() == QInternal::Image;
    if (raster) {
        // On a bitmap, pixels are dots: boxes fill exactly, and ellipses are filled span by
        // span (an aliased small ellipse would come out square).
        for (const Box& b : list.Boxes) {
            painter.fillRect(QRect(b.L, b.T, b.R - b.L, b.B - b.T), Qt::black);
        }
        for (const Box& b : list.Ellipses) {
            for (const Box& s : EllipseSpans(b)) {
                painter.fillRect(QRect(s.L, s.T, s.R - s.L, 1), Qt::black);
            }
        }
    } else {
        // Printers and other vector devices get the dark dots as one inset area, so that the
        // printer's rasteriser paints exactly those dots, whatever its rule.
        QPainterPath area;
        area.setFillRule(Qt::WindingFill);
        for (const AreaRect& r : DarkArea(list)) {
            area.addRect(QRectF(r.L, r.T, r.R - r.L, r.B - r.T));
        }
        painter.save();
        painter.translate(DotGridShift(painter.device()));
        painter.fillPath(area, Qt::black);
        painter.restore();
    }
    PaintText(painter, page, font);
    painter.restore();
}

void DrawSymbolToPrinter(QPainter& painter, const EncParameter& record,
                         const CodePrintParameter& code, const TextPrintParameter& text,
                         const QFont& font) {
    const QtTextMeasurer measurer(font, painter.device());
    PaintPage(painter, PrinterPageGeometry(record, code, text, &measurer), font);
}

namespace {

PageGeometry ScaledPageOn(const EncParameter& record, const CodePrintParameter& code,
                          const TextPrintParameter& text, const QFont& font,
                          const QPaintDevice& target, int32_t targetWidth, double fx, double fy,
                          const QPaintDevice* printer) {
    // Without the printer at hand, text is measured on a device of its resolution.
    QImage printerLike;
    if (printer == nullptr && text.PrintFlag == 1) {
        printerLike = QImage(1, 1, QImage::Format_RGB32);
        const double mmX = code.PrintableWidthMm > 0 ? code.PrintableWidthMm : 1;
        const double mmY = code.PrintableHeightMm > 0 ? code.PrintableHeightMm : 1;
        const double perMmX =
            code.PrintableWidthDots > 0 ? code.PrintableWidthDots / mmX : 600 / 25.4;
        const double perMmY =
            code.PrintableHeightDots > 0 ? code.PrintableHeightDots / mmY : 600 / 25.4;
        printerLike.setDotsPerMeterX(int(std::lround(perMmX * 1000)));
        printerLike.setDotsPerMeterY(int(std::lround(perMmY * 1000)));
        printer = &printerLike;
    }
    const QtTextMeasurer onPrinter(font, printer);
    const QtTextMeasurer onTarget(font, &target);
    return ScaledPageGeometry(record, code, text, fx, fy, targetWidth, &onPrinter, &onTarget);
}

}  // namespace

void DrawSymbolScaled(const EncParameter& record, const CodePrintParameter& code,
                      const TextPrintParameter& text, const QFont& font, QImage& target, double fx,
                      double fy, const QPaintDevice* printer) {
    const PageGeometry page =
        ScaledPageOn(record, code, text, font, target, target.width(), fx, fy, printer);
    QPainter painter(&target);
    PaintPage(painter, page, font);
}

PageGeometry ScaledPage(const EncParameter& record, const CodePrintParameter& code,
                        const TextPrintParameter& text, const QFont& font, int32_t targetWidth,
                        double fx, double fy, const QPaintDevice* printer) {
    const QImage bitmap(1, 1, QImage::Format_Grayscale8);  // the default resolution
    return ScaledPageOn(record, code, text, font, bitmap, targetWidth, fx, fy, printer);
}

PagePainter::PagePainter(PageGeometry page, const QFont& font)
    : page_(std::move(page)), font_(font) {
    DrawList list = MakeDrawList(page_);
    boxes_ = std::move(list.Boxes);
    ellipses_ = std::move(list.Ellipses);
    for (auto* v : {&boxes_, &ellipses_}) {
        std::sort(v->begin(), v->end(), [](const Box& a, const Box& b) { return a.T < b.T; });
        for (const Box& b : *v) {
            tallest_ = std::max(tallest_, b.B - b.T);
        }
    }
}

void PagePainter::Paint(QPainter& painter, const QRect& visible) const {
    const Box view{visible.left(), visible.top(), visible.left() + visible.width(),
                   visible.top() + visible.height()};
    if (view.Empty()) {
        return;
    }
    // Boxes that start above the view by more than the tallest one cannot reach into it.
    auto reaching = [&](const std::vector<Box>& sorted) {
        const int64_t from = int64_t(view.T) - tallest_;
        return std::lower_bound(sorted.begin(), sorted.end(), from,
                                [](const Box& b, int64_t top) { return b.T < top; });
    };
    auto meets = [&view](const Box& b) {
        return b.L < view.R && b.R > view.L && b.T < view.B && b.B > view.T;
    };
    for (auto it = reaching(boxes_); it != boxes_.end() && it->T < view.B; ++it) {
        if (meets(*it)) {
            const Box& b = *it;
            const int32_t l = std::max(b.L, view.L), t = std::max(b.T, view.T);
            painter.fillRect(QRect(l, t, std::min(b.R, view.R) - l, std::min(b.B, view.B) - t),
                             Qt::black);
        }
    }
    for (auto it = reaching(ellipses_); it != ellipses_.end() && it->T < view.B; ++it) {
        if (meets(*it)) {
            for (const Box& span : EllipseSpans(*it)) {
                if (meets(span)) {
                    painter.fillRect(QRect(span.L, span.T, span.R - span.L, 1), Qt::black);
                }
            }
        }
    }
    const Box& r = page_.Text.Rect;
    if (page_.HasText && meets(r)) {
        PaintText(painter, page_, font_);
    }
}

QImage DrawPageImage(const EncParameter& record, const CodePrintParameter& code,
                     const TextPrintParameter& text, const QFont& font, int64_t width,
                     int64_t height, double fx, double fy) {
    if (!ImageSizeFits(width, height) || !ScaledPageFits(code, text, fx, fy)) {
        return {};
    }
    try {
        QImage image(int(width), int(height), QImage::Format_Grayscale8);
        if (image.isNull()) {
            return {};
        }
        image.fill(255);
        DrawSymbolScaled(record, code, text, font, image, fx, fy);
        return image;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace tavi
