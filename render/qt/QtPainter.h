// The QPainter painter of the page geometry: one routine for the printer (a QPrinter), the
// preview bitmap (a QImage) and the screen.
//
// The library needs only Qt Gui: a QPrinter is reached through its QPaintDevice base, so this
// half of render/ pulls in no widgets. Drawing a large page takes a moment; callers that show
// a busy cursor wrap these calls in it.
#pragma once

#include <QFont>
#include <QImage>

#include <cstdint>

#include "render/core/Encsub.h"

class QPainter;
class QPaintDevice;

namespace tavi {

// Measures text in a font on a paint device (QPrinter, QImage, widget): device units are the
// device's pixels or dots, and point sizes follow the device's logical resolution. A font
// given in pixels counts as the point size those pixels make on the device.
class QtTextMeasurer : public TextMeasurer {
  public:
    QtTextMeasurer(const QFont& font, const QPaintDevice* device);

    double BasePointSize() const override { return basePoints_; }
    double TextWidth(std::string_view utf8, double points) const override;
    FontMetrics Metrics(double points) const override;

    // The font at a point size.
    QFont FontAt(double points) const;

  private:
    QFont font_;
    const QPaintDevice* device_;
    double basePoints_;
};

// Paints a page geometry: black boxes, ellipses and the grid without antialiasing, then the
// text block (runs in font at the layout's point size, clipped to its rectangle). Light cells
// draw nothing. The painter's pen, brush, font and clipping are restored afterwards.
void PaintPage(QPainter& painter, const PageGeometry& page, const QFont& font);

// Draws the page onto the printer's current page: painter is active on a device whose
// coordinates are printer dots from the printable area's top-left corner (a QPrinter in its
// default mode, or a QImage at one pixel per dot). Cells follow PrinterPageGeometry.
void DrawSymbolToPrinter(QPainter& painter, const EncParameter& record,
                         const CodePrintParameter& code, const TextPrintParameter& text,
                         const QFont& font);

// Draws the page into target (white when handed over, sized by the caller to the printable
// area times the factors, in a format QPainter paints on: RGB32 is the fastest, Grayscale8
// the smallest; not Indexed8): every horizontal distance in dots times fx, every vertical one
// times fy (ScaledPageGeometry). The text size is fitted against the printer's measure of the
// font: on printer when given, otherwise on a device of the printable area's resolution.
void DrawSymbolScaled(const EncParameter& record, const CodePrintParameter& code,
                      const TextPrintParameter& text, const QFont& font, QImage& target, double fx,
                      double fy, const QPaintDevice* printer = nullptr);

// The page drawn into a new white 8-bit grey bitmap of width x height pixels, every
// horizontal distance in dots times fx and every vertical one times fy. A null image when the
// bitmap cannot be allocated, or when a scaled distance would be beyond any bitmap.
QImage DrawPageImage(const EncParameter& record, const CodePrintParameter& code,
                     const TextPrintParameter& text, const QFont& font, int64_t width,
                     int64_t height, double fx, double fy);

// The page DrawSymbolScaled draws into a white bitmap targetWidth pixels wide of the default
// resolution (the text is fitted as on such a bitmap), for painting it part by part.
PageGeometry ScaledPage(const EncParameter& record, const CodePrintParameter& code,
                        const TextPrintParameter& text, const QFont& font, int32_t targetWidth,
                        double fx, double fy, const QPaintDevice* printer = nullptr);

// A page painted part by part (the print preview at any zoom): only the shapes and the text
// that reach into the part asked for are drawn, from the page geometry; nothing the size of
// the whole page is held.
class PagePainter {
  public:
    PagePainter() = default;
    PagePainter(PageGeometry page, const QFont& font);

    // Paints the dark shapes and the text that lie in visible (page pixels) onto painter, whose
    // origin is the page's top-left corner; what is under them stays as it was.
    void Paint(QPainter& painter, const QRect& visible) const;
    const PageGeometry& Page() const { return page_; }

  private:
    PageGeometry page_;
    QFont font_;
    std::vector<Box> boxes_;     // the draw list's boxes, by their top edge
    std::vector<Box> ellipses_;  // and its ellipses
    int32_t tallest_ = 0;        // the highest box or ellipse
};

}  // namespace tavi
