// Printed pages checked dot for dot: a PDF rasterised at the printer's resolution by the
// renderers that printers and their filters use, compared with the dots the page geometry
// makes dark.
//
// Two rules decide which dots a filled shape makes dark, and a page must come out the same
// under both:
//  - touched dots: every dot the shape touches, even only along its edge (Ghostscript, the
//    renderer behind PostScript printers and the CUPS raster filters; poppler's Splash without
//    antialiasing);
//  - centre sampling: the dots whose centres lie inside the shape (cairo without
//    antialiasing).
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/core/Encsub.h"

namespace tavi::test {

enum class Rasteriser { Ghostscript, PopplerAliased, CairoAliased };

inline const char* RasteriserName(Rasteriser r) {
    switch (r) {
        case Rasteriser::Ghostscript:
            return "gs -sDEVICE=pgmraw";
        case Rasteriser::PopplerAliased:
            return "pdftoppm -aa no -aaVector no";
        case Rasteriser::CairoAliased:
            return "pdftocairo -antialias none";
    }
    return "";
}

inline bool HaveRasteriser(Rasteriser r) {
    const char* probe = r == Rasteriser::Ghostscript      ? "gs --version"
                        : r == Rasteriser::PopplerAliased ? "pdftoppm -v"
                                                          : "pdftocairo -v";
    return std::system((std::string(probe) + " >/dev/null 2>&1").c_str()) == 0;
}

// A page of dots, true for dark.
struct DotPage {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Dark;
    bool At(int32_t x, int32_t y) const { return Dark[size_t(y) * Width + x] != 0; }
};

inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (const char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

inline DotPage ReadPgm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    DotPage page;
    std::string magic;
    in >> magic;
    auto number = [&in] {
        int v = 0;
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        in >> v;
        return v;
    };
    page.Width = number();
    page.Height = number();
    const int max = number();
    in.get();
    if (magic != "P5" || page.Width <= 0 || page.Height <= 0 || max != 255) {
        return {};
    }
    std::vector<uint8_t> grey(size_t(page.Width) * page.Height);
    in.read(reinterpret_cast<char*>(grey.data()), std::streamsize(grey.size()));
    page.Dark.resize(grey.size());
    for (size_t k = 0; k < grey.size(); ++k) {
        page.Dark[k] = grey[k] < 128;
    }
    return page;
}

inline DotPage ReadGreyPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    DotPage page;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return page;
    }
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr);
    page.Width = int32_t(image.width);
    page.Height = int32_t(image.height);
    page.Dark.resize(grey.size());
    for (size_t k = 0; k < grey.size(); ++k) {
        page.Dark[k] = grey[k] < 128;
    }
    return page;
}

// The first page of pdf at dpi dots per inch, without antialiasing; empty when the renderer
// failed. Scratch files go beside the PDF.
inline DotPage RasterisePdf(const std::string& pdf, int dpi, Rasteriser r) {
    const std::string out = pdf + ".dots";
    const std::string res = std::to_string(dpi);
    std::string cmd;
    switch (r) {
        case Rasteriser::Ghostscript:
            cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -dFirstPage=1 -dLastPage=1 -sDEVICE=pgmraw -r" +
                  res + " -sOutputFile=" + ShellQuote(out + ".pgm") + " " + ShellQuote(pdf);
            break;
        case Rasteriser::PopplerAliased:
            cmd = "pdftoppm -f 1 -l 1 -gray -aa no -aaVector no -r " + res + " -singlefile " +
                  ShellQuote(pdf) + " " + ShellQuote(out);
            break;
        case Rasteriser::CairoAliased:
            cmd = "pdftocairo -f 1 -l 1 -png -gray -antialias none -r " + res + " -singlefile " +
                  ShellQuote(pdf) + " " + ShellQuote(out);
            break;
    }
    if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0) {
        return {};
    }
    DotPage page =
        r == Rasteriser::CairoAliased ? ReadGreyPng(out + ".png") : ReadPgm(out + ".pgm");
    std::filesystem::remove(out + ".pgm");
    std::filesystem::remove(out + ".png");
    return page;
}

// The dots the page geometry makes dark on a page of width x height dots: the shapes of the
// cells (ellipses as their centre-sampled dots), or the cell grid stretched over its box.
inline DotPage GeometryDots(const PageGeometry& g, int32_t width, int32_t height) {
    DotPage page{width, height, std::vector<uint8_t>(size_t(width) * height, 0)};
    auto fill = [&page](const Box& b) {
        for (int32_t y = std::max(0, b.T); y < std::min(page.Height, b.B); ++y) {
            for (int32_t x = std::max(0, b.L); x < std::min(page.Width, b.R); ++x) {
                page.Dark[size_t(y) * page.Width + x] = 1;
            }
        }
    };
    if (g.CellByCell) {
        for (const CellShape& s : g.Shapes) {
            if (s.Kind == ShapeKind::Ellipse) {
                for (const Box& span : EllipseSpans(s.Bounds)) {
                    fill(span);
                }
            } else {
                fill(s.Bounds);
            }
        }
        return page;
    }
    const std::vector<int32_t> xs =
        StretchEdges(g.Grid.Width, g.GridBox.L, g.GridBox.R - g.GridBox.L);
    const std::vector<int32_t> ys =
        StretchEdges(g.Grid.Height, g.GridBox.T, g.GridBox.B - g.GridBox.T);
    for (int32_t i = 0; i < g.Grid.Height; ++i) {
        for (int32_t j = 0; j < g.Grid.Width; ++j) {
            if (g.Grid.Dark(j, i)) {
                fill({xs[size_t(j)], ys[size_t(i)], xs[size_t(j) + 1], ys[size_t(i) + 1]});
            }
        }
    }
    return page;
}

// The dots of page inside the box, as a page of the box's size (dots outside the page light).
inline DotPage Crop(const DotPage& page, const Box& box) {
    DotPage out{box.R - box.L, box.B - box.T, {}};
    out.Dark.assign(size_t(out.Width) * out.Height, 0);
    for (int32_t y = std::max(box.T, 0); y < std::min(box.B, page.Height); ++y) {
        for (int32_t x = std::max(box.L, 0); x < std::min(box.R, page.Width); ++x) {
            out.Dark[size_t(y - box.T) * out.Width + (x - box.L)] = page.At(x, y);
        }
    }
    return out;
}

// "" when the pages agree dot for dot, else how they differ: the count of dots too many and
// too few and the first of each.
inline std::string CompareDots(const DotPage& actual, const DotPage& expected) {
    if (actual.Width != expected.Width || actual.Height != expected.Height) {
        std::ostringstream s;
        s << "page " << actual.Width << " x " << actual.Height << " dots, expected "
          << expected.Width << " x " << expected.Height;
        return s.str();
    }
    int64_t extra = 0, missing = 0;
    std::string firstExtra, firstMissing;
    for (int32_t y = 0; y < actual.Height; ++y) {
        for (int32_t x = 0; x < actual.Width; ++x) {
            const bool a = actual.At(x, y), e = expected.At(x, y);
            if (a && !e && extra++ == 0) {
                firstExtra = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
            if (!a && e && missing++ == 0) {
                firstMissing = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    if (extra == 0 && missing == 0) {
        return "";
    }
    return std::to_string(extra) + " dots too many" + firstExtra + ", " + std::to_string(missing) +
           " dots missing" + firstMissing;
}

}  // namespace tavi::test
