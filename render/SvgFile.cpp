/*
 * Builds an SVG document as one string from a page's draw list and text block, then writes it
 * through AtomicFile. SvgDocument emits the XML header, an svg element whose viewBox is always in
 * dots, a white background, and a black group of rects and ellipses. When the page has text runs,
 * it adds them in a clipped group. WriteSvg renders the document before opening the file, so
 * running out of memory leaves nothing on disk. WriteSymbolSvg derives the page and frame from a
 * symbol record and passes them on.
 */
#include "render/SvgFile.h"

#include <cstdio>
#include <new>

namespace tavi {

namespace {

// Gives at most six significant digits and drops trailing zeros: 50.8 stays 50.8, and 12.0 becomes
// 12.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Text as XML character data: markup escaped, characters XML does not allow replaced.
std::string Escape(const std::string& raw) {
    // Apostrophes pass through unchanged, which is enough because every attribute here is quoted
    // with double quotes.
    const std::string text = DrawableText(raw);
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string SvgDocument(const PageGeometry& page, const PageFrame& frame,
                        const std::string& fontFamily) {
    std::string s;
    const DrawList list = MakeDrawList(page);
    s.reserve(256 + list.Boxes.size() * 48 + list.Ellipses.size() * 64);
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    if (frame.Physical) {
        // The viewBox stays in dots, so a physical frame only rescales the picture: 600 dots at
        // 300 dpi give 600 * 25.4 / 300 = 50.8mm.
        s += " width=\"" + Number(frame.WidthDots * 25.4 / frame.DotsPerInchX) + "mm\"";
        s += " height=\"" + Number(frame.HeightDots * 25.4 / frame.DotsPerInchY) + "mm\"";
    } else {
        s += " width=\"" + Number(frame.WidthDots) + "\" height=\"" + Number(frame.HeightDots) +
             "\"";
    }
    s += " viewBox=\"0 0 " + Number(frame.WidthDots) + " " + Number(frame.HeightDots) + "\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    s += "<g fill=\"#000\" shape-rendering=\"crispEdges\">\n";
    char buf[128];
    for (const Box& b : list.Boxes) {
        std::snprintf(buf, sizeof buf, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/>\n",
                      b.L, b.T, b.R - b.L, b.B - b.T);
        s += buf;
    }
    // Each round cell's box becomes its inscribed ellipse: L 10 and R 15 give cx 12.5 and rx 2.5.
    for (const Box& b : list.Ellipses) {
        std::snprintf(buf, sizeof buf, "<ellipse cx=\"%s\" cy=\"%s\" rx=\"%s\" ry=\"%s\"/>\n",
                      Number((b.L + b.R) / 2.0).c_str(), Number((b.T + b.B) / 2.0).c_str(),
                      Number((b.R - b.L) / 2.0).c_str(), Number((b.B - b.T) / 2.0).c_str());
        s += buf;
    }
    s += "</g>\n";
    if (page.HasText && !page.Text.Runs.empty()) {
        const Box& r = page.Text.Rect;
        // Converts points to dots: 12 pt at 300 dots per inch in y gives 12 * 300 / 72 = 50.
        const double size = page.Text.PointSize * frame.DotsPerInchY / 72.0;
        s += "<clipPath id=\"textbox\"><rect x=\"" + Number(r.L) + "\" y=\"" + Number(r.T) +
             "\" width=\"" + Number(r.R - r.L) + "\" height=\"" + Number(r.B - r.T) +
             "\"/></clipPath>\n";
        // xml:space preserve keeps runs of spaces inside each text element, and the clip path
        // hides glyphs that pass the text rectangle.
        s += "<g clip-path=\"url(#textbox)\" fill=\"#000\" font-family=\"" + Escape(fontFamily) +
             "\" font-size=\"" + Number(size) + "\" xml:space=\"preserve\">\n";
        for (const TextRun& run : page.Text.Runs) {
            s += "<text x=\"" + Number(run.X) + "\" y=\"" + Number(run.Y) + "\">" +
                 Escape(run.Utf8) + "</text>\n";
        }
        s += "</g>\n";
    }
    s += "</svg>\n";
    return s;
}

WriteStatus WriteSvg(const std::string& path, const PageGeometry& page, const PageFrame& frame,
                     const std::string& fontFamily) {
    std::string doc;
    try {
        doc = SvgDocument(page, frame, fontFamily);
    } catch (const std::bad_alloc&) {
        return WriteStatus::Fail(kMsgNotEnoughMemory);
    }
    AtomicFile file;
    if (WriteStatus s = file.Open(path); !s) {
        return s;
    }
    // Write errors show up in Commit, which flushes the stream and fails on any error the stream
    // recorded.
    std::fwrite(doc.data(), 1, doc.size(), file.Stream());
    return file.Commit();
}

WriteStatus WriteSymbolSvg(const std::string& path, const EncParameter& record, int32_t fx,
                           int32_t fy) {
    PageFrame frame;
    // SymbolPixelPage fills frame as well as returning the page; the text block uses the default
    // font family.
    const PageGeometry page = SymbolPixelPage(record, fx, fy, frame);
    return WriteSvg(path, page, frame);
}

}  // namespace tavi
