/*
 * Writes PDF pages through cairo and measures text with it, loading libcairo at run time with
 * dlopen rather than linking it. CairoLibrary resolves each function named in TAVI_CAIRO_FUNCTIONS
 * once, under std::call_once, into a static table. It records in error the first step that failed,
 * and LoadCairo and CairoAvailable read that table. CairoTextMeasurer keeps a 1 x 1 image surface
 * only to have a cairo context for font queries. WritePdfTo makes a PDF surface that writes into a
 * FILE and scales it so coordinates are in dots. It lets the page source draw each page through a
 * lambda that fills DarkArea's rectangles, then the clipped text runs; both WritePdf and both
 * WritePdfPages overloads end there.
 */
#include "render/core/PdfFile.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <dlfcn.h>

#include <cmath>
#include <mutex>
#include <new>
#include <vector>

namespace tavi {

namespace {

// The cairo functions this file uses, resolved from the shared library at first use.
#define TAVI_CAIRO_FUNCTIONS(X)            \
    X(cairo_clip)                          \
    X(cairo_create)                        \
    X(cairo_destroy)                       \
    X(cairo_fill)                          \
    X(cairo_font_extents)                  \
    X(cairo_font_options_create)           \
    X(cairo_font_options_destroy)          \
    X(cairo_font_options_set_hint_metrics) \
    X(cairo_font_options_set_hint_style)   \
    X(cairo_ft_scaled_font_lock_face)      \
    X(cairo_ft_scaled_font_unlock_face)    \
    X(cairo_get_scaled_font)               \
    X(cairo_image_surface_create)          \
    X(cairo_move_to)                       \
    X(cairo_new_path)                      \
    X(cairo_paint)                         \
    X(cairo_pdf_surface_create_for_stream) \
    X(cairo_rectangle)                     \
    X(cairo_restore)                       \
    X(cairo_save)                          \
    X(cairo_scale)                         \
    X(cairo_select_font_face)              \
    X(cairo_set_font_matrix)               \
    X(cairo_set_font_options)              \
    X(cairo_set_source_rgb)                \
    X(cairo_show_text)                     \
    X(cairo_show_page)                     \
    X(cairo_status)                        \
    X(cairo_status_to_string)              \
    X(cairo_surface_destroy)               \
    X(cairo_surface_finish)                \
    X(cairo_surface_status)                \
    X(cairo_text_extents)

// One pointer per listed function, typed from cairo's own declaration through decltype, null until
// resolved.
struct Cairo {
#define TAVI_DECLARE(name) decltype(&::name) name = nullptr;
    TAVI_CAIRO_FUNCTIONS(TAVI_DECLARE)
#undef TAVI_DECLARE
    std::string error;
};

// The loaded functions (error empty) or why they could not be loaded.
const Cairo& CairoLibrary() {
    // The static table and once_flag load the library once per process, even if the first calls
    // race. A failure is kept as well, so later calls do not try again.
    static Cairo cairo;
    static std::once_flag once;
    std::call_once(once, [] {
        // RTLD_NOW resolves every symbol at load time. The handle is not closed here, so the
        // resolved pointers stay usable for the rest of the process.
        void* lib = ::dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr) {
            const char* e = ::dlerror();
            cairo.error = std::string("cairo is not available: ") + (e ? e : "libcairo.so.2");
            return;
        }
// Resolution stops at the first missing name. Pointers resolved before it stay set, but the
// non-empty error makes LoadCairo refuse the whole table.
#define TAVI_RESOLVE(name)                                                 \
    cairo.name = reinterpret_cast<decltype(&::name)>(::dlsym(lib, #name)); \
    if (cairo.name == nullptr) {                                           \
        cairo.error = "cairo is not available: " #name " is missing";      \
        return;                                                            \
    }
        TAVI_CAIRO_FUNCTIONS(TAVI_RESOLVE)
#undef TAVI_RESOLVE
    });
    return cairo;
}

const Cairo* LoadCairo() {
    const Cairo& c = CairoLibrary();
    return c.error.empty() ? &c : nullptr;
}

// cairo's write callback: closure is the FILE given to cairo_pdf_surface_create_for_stream. A
// short fwrite returns CAIRO_STATUS_WRITE_ERROR, which WritePdfTo later reads back from the
// surface status.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
    auto* f = static_cast<std::FILE*>(closure);
    return std::fwrite(data, 1, length, f) == length ? CAIRO_STATUS_SUCCESS
                                                     : CAIRO_STATUS_WRITE_ERROR;
}

// The font matrix turns points into dots on each axis, points * dpi / 72. Example: 10 pt at 600
// dpi gives 83.33 dots. Hinting of metrics and outlines is off, so widths are not snapped to whole
// dots and scale smoothly with size.
void SetFont(const Cairo& c, cairo_t* cr, const std::string& family, double points, double dpiX,
             double dpiY) {
    c.cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t m{points * dpiX / 72.0, 0, 0, points * dpiY / 72.0, 0, 0};
    c.cairo_set_font_matrix(cr, &m);
    cairo_font_options_t* options = c.cairo_font_options_create();
    c.cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    c.cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    c.cairo_set_font_options(cr, options);
    c.cairo_font_options_destroy(options);
}

}  // namespace

bool CairoAvailable(std::string* why) {
    const Cairo& c = CairoLibrary();
    if (why != nullptr) {
        *why = c.error;
    }
    return c.error.empty();
}

// ---------------------------------------------------------------------------------------------

struct CairoTextMeasurer::State {
    const Cairo* c = nullptr;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::string family;
    double dpiX = 96, dpiY = 96;
    // -1 matches no point size, so the first Size call always sets the font.
    double current = -1;
    // The font is reset only when the size changes; TextWidth and Metrics ask for different sizes
    // through this.
    void Size(double points) {
        if (points != current) {
            SetFont(*c, cr, family, points, dpiX, dpiY);
            current = points;
        }
    }
};

CairoTextMeasurer::CairoTextMeasurer(std::string family, double points, double dotsPerInchX,
                                     double dotsPerInchY)
    : state_(std::make_unique<State>()), points_(points) {
    state_->c = LoadCairo();
    state_->family = std::move(family);
    state_->dpiX = dotsPerInchX;
    state_->dpiY = dotsPerInchY;
    if (state_->c != nullptr) {
        // Nothing is drawn on this surface; it only supplies the context that font queries need. A
        // failure to create it shows up in cairo_status, which Valid checks.
        state_->surface = state_->c->cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        state_->cr = state_->c->cairo_create(state_->surface);
    }
}

CairoTextMeasurer::~CairoTextMeasurer() {
    // The pointers exist only when cairo was loaded, so nothing is destroyed otherwise.
    if (state_->c != nullptr) {
        state_->c->cairo_destroy(state_->cr);
        state_->c->cairo_surface_destroy(state_->surface);
    }
}

bool CairoTextMeasurer::Valid() const {
    return state_->c != nullptr && state_->c->cairo_status(state_->cr) == CAIRO_STATUS_SUCCESS;
}

std::string CairoTextMeasurer::FaceFamily() const {
    if (!Valid()) {
        return {};
    }
    // Setting the base size makes sure the scaled font exists before its FreeType face is locked;
    // it is unlocked only if the lock gave a face.
    state_->Size(points_);
    cairo_scaled_font_t* font = state_->c->cairo_get_scaled_font(state_->cr);
    FT_Face face = state_->c->cairo_ft_scaled_font_lock_face(font);
    std::string family = face != nullptr && face->family_name != nullptr ? face->family_name : "";
    if (face != nullptr) {
        state_->c->cairo_ft_scaled_font_unlock_face(font);
    }
    return family;
}

double CairoTextMeasurer::TextWidth(std::string_view utf8, double points) const {
    // Without cairo every width is 0.
    if (state_->c == nullptr) {
        return 0;
    }
    state_->Size(points);
    // DrawableText is the same conversion WritePdfTo applies before cairo_show_text, so measured
    // and drawn text agree.
    const std::string text = DrawableText(utf8);  // as it is drawn
    cairo_text_extents_t e;
    state_->c->cairo_text_extents(state_->cr, text.c_str(), &e);
    // The advance (pen movement), not the ink extent, so trailing spaces count toward the width.
    return e.x_advance;
}

FontMetrics CairoTextMeasurer::Metrics(double points) const {
    FontMetrics m;
    if (state_->c == nullptr) {
        return m;
    }
    state_->Size(points);
    cairo_font_extents_t e;
    state_->c->cairo_font_extents(state_->cr, &e);
    m.Ascent = e.ascent;
    m.Descent = e.descent;
    // cairo's line height minus ascent and descent, held at zero for fonts whose height is smaller
    // than their sum.
    m.ExternalLeading = std::max(0.0, e.height - e.ascent - e.descent);
    cairo_text_extents_t x;
    // The advance of "x" serves as the average character width.
    state_->c->cairo_text_extents(state_->cr, "x", &x);
    m.AverageCharWidth = x.x_advance;
    return m;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Draws the pages pages() hands out into stream; name names it in messages (empty: a stream
// without a name).
WriteStatus WritePdfTo(std::FILE* stream, const std::string& name, const PageFrame& frame,
                       int32_t pageCount, const PdfPageSource& pages,
                       const std::string& fontFamily) {
    const Cairo* c = LoadCairo();
    if (c == nullptr) {
        return WriteStatus::Fail(CannotWriteMessage(name, CairoLibrary().error));
    }
    // Written as a negation so that NaN sizes or resolutions are refused as well.
    if (!(frame.WidthDots > 0 && frame.HeightDots > 0 && frame.DotsPerInchX > 0 &&
          frame.DotsPerInchY > 0 && pageCount > 0)) {
        return WriteStatus::Fail(CannotWriteMessage(name, std::string("the page is empty")));
    }
    // Points per dot: 600 dpi gives 0.12.
    const double kx = 72.0 / frame.DotsPerInchX, ky = 72.0 / frame.DotsPerInchY;

    // The page a thousandth of a dot short of its size: its size in points, turned back into
    // dots, can come out a hair above the whole number (69.24 pt at 600 dpi gives
    // 577.0000000000001), and a rasteriser that rounds up would add a row of dots.
    constexpr double kHair = 0.001;
    cairo_surface_t* surface = c->cairo_pdf_surface_create_for_stream(
        WriteToFile, stream, (frame.WidthDots - kHair) * kx, (frame.HeightDots - kHair) * ky);
    cairo_t* cr = c->cairo_create(surface);
    // After this scale every coordinate of a PageGeometry is in dots.
    c->cairo_scale(cr, kx, ky);  // draw in dots
    // Draws one geometry onto the current page.
    const auto draw = [&](const PageGeometry& page) {
        // DarkArea's rectangles all run the same way round, and cairo's default fill rule is
        // non-zero winding, so where they overlap they are filled once.
        const std::vector<AreaRect> area = DarkArea(MakeDrawList(page));
        c->cairo_set_source_rgb(cr, 0, 0, 0);
        // One path of all dark dots, each edge pulled in by a fraction of a dot: exact under
        // every rasterising rule and without seams between joined cells.
        for (const AreaRect& r : area) {
            c->cairo_rectangle(cr, r.L, r.T, r.R - r.L, r.B - r.T);
        }
        c->cairo_fill(cr);
        if (page.HasText && !page.Text.Runs.empty()) {
            const Box& r = page.Text.Rect;
            // The clip confines the text to its rectangle; cairo_restore drops the clip and the
            // font before the next geometry on the same page.
            c->cairo_save(cr);
            c->cairo_rectangle(cr, r.L, r.T, r.R - r.L, r.B - r.T);
            c->cairo_clip(cr);
            // The font is set for every text block because each geometry carries its own point
            // size.
            SetFont(*c, cr, fontFamily, page.Text.PointSize, frame.DotsPerInchX,
                    frame.DotsPerInchY);
            for (const TextRun& run : page.Text.Runs) {
                // For cairo_show_text the current point is the start of the baseline.
                c->cairo_move_to(cr, run.X, run.Y);
                // cairo refuses the whole text for one character it cannot carry.
                c->cairo_show_text(cr, DrawableText(run.Utf8).c_str());
            }
            c->cairo_restore(cr);
        }
    };
    WriteStatus drawn = WriteStatus::Ok();
    // The first failed page ends the loop. That page is not shown, and an allocation failure
    // inside the source becomes kMsgNotEnoughMemory.
    for (int32_t i = 0; i < pageCount && drawn; ++i) {
        try {
            drawn = pages(i, draw);
        } catch (const std::bad_alloc&) {
            drawn = WriteStatus::Fail(kMsgNotEnoughMemory);
        }
        if (drawn) {
            // Emits the finished page and starts an empty one for the next geometry.
            c->cairo_show_page(cr);
        }
    }
    // The context status is read before the context is destroyed. cairo_surface_finish then writes
    // the rest of the PDF through WriteToFile, so write errors appear only in the status read
    // after it.
    const cairo_status_t drawStatus = c->cairo_status(cr);
    c->cairo_destroy(cr);
    c->cairo_surface_finish(surface);
    const cairo_status_t status = c->cairo_surface_status(surface);
    c->cairo_surface_destroy(surface);
    // A failure from the page source takes precedence over cairo's status.
    if (!drawn) {
        return drawn;
    }
    if (drawStatus != CAIRO_STATUS_SUCCESS || status != CAIRO_STATUS_SUCCESS) {
        const cairo_status_t bad = drawStatus != CAIRO_STATUS_SUCCESS ? drawStatus : status;
        if (bad == CAIRO_STATUS_NO_MEMORY) {
            return WriteStatus::Fail(kMsgNotEnoughMemory);
        }
        // A stream error means WriteToFile failed; StreamStatus reports it with the file name.
        if (std::ferror(stream)) {
            return StreamStatus(stream, name);
        }
        return WriteStatus::Fail(
            CannotWriteMessage(name, std::string(c->cairo_status_to_string(bad))));
    }
    // Even when cairo succeeded, the stream state decides the result.
    return StreamStatus(stream, name);
}

// The one page of a single geometry.
PdfPageSource OnePage(const PageGeometry& page) {
    // Captures the geometry by reference, so the source must be used while page is alive, as
    // WritePdf does within its call; the page index is ignored.
    return [&page](int32_t, const PdfDraw& draw) {
        draw(page);
        return WriteStatus::Ok();
    };
}

}  // namespace

WriteStatus WritePdfPages(const std::string& path, const PageFrame& frame, int32_t pageCount,
                          const PdfPageSource& pages, const std::string& fontFamily) {
    // Checked before WriteWholeFile so a missing library is reported without going through the
    // file writing.
    if (LoadCairo() == nullptr) {
        return WriteStatus::Fail(CannotWriteMessage(path, CairoLibrary().error));
    }
    return WriteWholeFile(path, [&](std::FILE* f) {
        return WritePdfTo(f, path, frame, pageCount, pages, fontFamily);
    });
}

WriteStatus WritePdfPages(std::FILE* stream, const PageFrame& frame, int32_t pageCount,
                          const PdfPageSource& pages, const std::string& fontFamily) {
    // An empty name gives messages that name no file.
    return WritePdfTo(stream, {}, frame, pageCount, pages, fontFamily);
}

WriteStatus WritePdf(const std::string& path, const PageGeometry& page, const PageFrame& frame,
                     const std::string& fontFamily) {
    return WritePdfPages(path, frame, 1, OnePage(page), fontFamily);
}

WriteStatus WritePdf(std::FILE* stream, const PageGeometry& page, const PageFrame& frame,
                     const std::string& fontFamily) {
    return WritePdfPages(stream, frame, 1, OnePage(page), fontFamily);
}

}  // namespace tavi
