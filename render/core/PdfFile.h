// PDF files of a page through cairo, with real fonts for the text block.
//
// cairo is loaded when the first PDF is written or the first text is measured, not when the
// program starts: the command-line encoder starts as fast without it, and a machine without
// cairo can still write every other format (PDF then fails with a clear message).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "render/core/Encsub.h"
#include "render/core/ImageFile.h"

namespace tavi {

// Whether cairo could be loaded; if not, why.
bool CairoAvailable(std::string* why = nullptr);

// Writes the page as a one-page PDF whose page measures the frame (dots at their physical
// size), whole or not at all: white paper, black shapes, the text block in fontFamily.
WriteStatus WritePdf(const std::string& path, const PageGeometry& page, const PageFrame& frame,
                     const std::string& fontFamily = "DejaVu Sans");
// The same into an open stream (a file, a pipe, memory through open_memstream).
WriteStatus WritePdf(std::FILE* stream, const PageGeometry& page, const PageFrame& frame,
                     const std::string& fontFamily = "DejaVu Sans");

// A document of several pages of one frame: the source draws page (from 0) by handing each
// geometry on it to draw, and returns a failure to stop the document there (the writing then
// fails with it). Geometries on one page are drawn one after another, each as WritePdf draws
// its page; they should not overlap.
using PdfDraw = std::function<void(const PageGeometry&)>;
using PdfPageSource = std::function<WriteStatus(int32_t page, const PdfDraw& draw)>;

// Writes pageCount pages, whole or not at all.
WriteStatus WritePdfPages(const std::string& path, const PageFrame& frame, int32_t pageCount,
                          const PdfPageSource& pages,
                          const std::string& fontFamily = "DejaVu Sans");
// The same into an open stream.
WriteStatus WritePdfPages(std::FILE* stream, const PageFrame& frame, int32_t pageCount,
                          const PdfPageSource& pages,
                          const std::string& fontFamily = "DejaVu Sans");

// Measures text in a font (through fontconfig) at a resolution in dots per inch, for laying
// out the text block of an SVG or PDF page. Needs cairo (see CairoAvailable).
class CairoTextMeasurer : public TextMeasurer {
  public:
    CairoTextMeasurer(std::string family, double points, double dotsPerInchX, double dotsPerInchY);
    ~CairoTextMeasurer() override;
    CairoTextMeasurer(const CairoTextMeasurer&) = delete;
    CairoTextMeasurer& operator=(const CairoTextMeasurer&) = delete;

    bool Valid() const;
    // The family of the face the text is drawn in, which fontconfig may have put in place of
    // a family that is not installed (empty when unknown).
    std::string FaceFamily() const;
    double BasePointSize() const override { return points_; }
    double TextWidth(std::string_view utf8, double points) const override;
    FontMetrics Metrics(double points) const override;

  private:
    struct State;
    std::unique_ptr<State> state_;
    double points_;
};

}  // namespace tavi
