#include "render/core/SvgFile.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace tavi {

namespace {

std::string Number(double v) {
    return ShortestNumber(v);
}

// A length of dots at dpi dots per inch in millimetres: the shortest text whose value, turned
// back into dots at dpi (millimetres times dpi over 25.4, in either order where one text does
// both), gives the same number of dots exactly, not one a hair above or below that a
// rasteriser would round to another size.
std::string Millimetres(double dots, double dpi) {
    const double mm = dots * 25.4 / dpi;
    std::string first;
    for (int digits = 1; digits <= 17; ++digits) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.*g", digits, mm);
        const double back = std::strtod(buf, nullptr);
        if (back * dpi / 25.4 == dots) {
            if (back / 25.4 * dpi == dots) {
                return buf;
            }
            if (first.empty()) {
                first = buf;
            }
        }
    }
    return first.empty() ? Number(mm) : first;
}

// Text as XML character data: markup escaped, characters XML does not allow replaced.
std::string Escape(const std::string& raw) {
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
    const std::vector<AreaRect> area = DarkArea(list);
    s.reserve(512 + area.size() * 40);
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    if (frame.Physical) {
        s += " width=\"" + Millimetres(frame.WidthDots, frame.DotsPerInchX) + "mm\"";
        s += " height=\"" + Millimetres(frame.HeightDots, frame.DotsPerInchY) + "mm\"";
    } else {
        s += " width=\"" + Number(frame.WidthDots) + "\" height=\"" + Number(frame.HeightDots) +
             "\"";
    }
    s += " viewBox=\"0 0 " + Number(frame.WidthDots) + " " + Number(frame.HeightDots) + "\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    // The dark dots as one path: no seam between joined cells in a viewer that smooths edges.
    if (!area.empty()) {
        s += "<path fill=\"#000\" d=\"";
        for (const AreaRect& r : area) {
            s += 'M' + Number(r.L) + ' ' + Number(r.T) + 'H' + Number(r.R) + 'V' + Number(r.B) +
                 'H' + Number(r.L) + "Z\n";
        }
        s += "\"/>\n";
    }
    if (page.HasText && !page.Text.Runs.empty()) {
        const Box& r = page.Text.Rect;
        const double size = page.Text.PointSize * frame.DotsPerInchY / 72.0;
        s += "<clipPath id=\"textbox\"><rect x=\"" + Number(r.L) + "\" y=\"" + Number(r.T) +
             "\" width=\"" + Number(r.R - r.L) + "\" height=\"" + Number(r.B - r.T) +
             "\"/></clipPath>\n";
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
    return WriteWholeFile(path, [&](std::FILE* f) { return WriteSvg(f, page, frame, fontFamily); });
}

WriteStatus WriteSvg(std::FILE* stream, const PageGeometry& page, const PageFrame& frame,
                     const std::string& fontFamily) {
    std::string doc;
    try {
        doc = SvgDocument(page, frame, fontFamily);
    } catch (const std::bad_alloc&) {
        return WriteStatus::Fail(kMsgNotEnoughMemory);
    }
    std::fwrite(doc.data(), 1, doc.size(), stream);
    return StreamStatus(stream);
}

}  // namespace tavi
