/*
 * Turns each page of a PDF held in memory into an 8-bit grey picture with poppler, at one
 * resolution in dots per inch on both axes. Problems with the whole document fail the call: empty,
 * too large for poppler's int size, unreadable, locked, or without pages. Problems with a single
 * page go to the callback with that page's number, an explanatory message and a picture left as
 * constructed, and the loop goes on, so the callback is called once for every page, numbered from
 * 1. Antialiasing is off, so pages come out with hard edges.
 */
#include "render/core/PdfRead.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace tavi {

namespace {

// poppler reports damage it repairs on standard error; the caller reports what matters.
void QuietPoppler(const std::string&, void*) {}

}  // namespace

Result RasterizePdf(
    const std::vector<uint8_t>& data, double dotsPerInch,
    const std::function<void(int32_t page, GreyPicture& picture, const std::string& error)>& page) {
    // Set on every call; the function is process-wide in poppler.
    poppler::set_debug_error_function(QuietPoppler, nullptr);
    // load_from_raw_data takes an int length, so anything beyond INT32_MAX is refused.
    if (data.empty() || data.size() > size_t(INT32_MAX)) {
        return Result::Fail(data.empty() ? "the file is empty" : "the PDF file is too large");
    }
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_raw_data(
        reinterpret_cast<const char*>(data.data()), int(data.size())));
    if (!doc) {
        return Result::Fail("not a readable PDF file");
    }
    if (doc->is_locked()) {
        return Result::Fail("the PDF file is locked by a password");
    }
    const int count = doc->pages();
    if (count < 1) {
        return Result::Fail("the PDF file has no pages");
    }
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_gray8);
    renderer.set_render_hint(poppler::page_renderer::antialiasing, false);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, false);
    renderer.set_paper_color(0xFFFFFFFF);
    for (int i = 0; i < count; ++i) {
        GreyPicture picture;
        std::string why;
        std::unique_ptr<poppler::page> p(doc->create_page(i));
        if (!p) {
            why = "page " + std::to_string(i + 1) + " cannot be read";
        } else {
            const poppler::rectf box = p->page_rect(poppler::media_box);
            // The pixel size comes from the media box in points, rounded up. Example: 612 pt at
            // 300 dpi gives 2550 pixels. Each side and the area are checked against kMaxReadPixels
            // before rendering is tried, and the negated form also catches NaN.
            const double w = std::ceil(box.width() * dotsPerInch / 72.0);
            const double h = std::ceil(box.height() * dotsPerInch / 72.0);
            if (!(w >= 1 && h >= 1 && w <= double(kMaxReadPixels) && h <= double(kMaxReadPixels) &&
                  w * h <= double(kMaxReadPixels))) {
                why = "page " + std::to_string(i + 1) + " is too large at " +
                      std::to_string(int(dotsPerInch)) + " dots per inch (" +
                      std::to_string(int64_t(w)) + " x " + std::to_string(int64_t(h)) +
                      " pixels); choose a lower resolution";
            } else {
                poppler::image image = renderer.render_page(p.get(), dotsPerInch, dotsPerInch);
                // The format is checked because the copy below assumes one byte per pixel.
                if (!image.is_valid() || image.format() != poppler::image::format_gray8) {
                    why = "page " + std::to_string(i + 1) + " cannot be rendered";
                } else {
                    try {
                        picture.Width = image.width();
                        picture.Height = image.height();
                        picture.Pixels.resize(size_t(picture.Width) * picture.Height);
                        const char* bits = image.const_data();
                        // Rows are copied one at a time because bytes_per_row can exceed the width
                        // by padding.
                        for (int32_t y = 0; y < picture.Height; ++y) {
                            std::memcpy(picture.Pixels.data() + size_t(y) * picture.Width,
                                        bits + size_t(y) * image.bytes_per_row(), picture.Width);
                        }
                    } catch (const std::bad_alloc&) {
                        // The partly filled picture is dropped, and the page is reported with the
                        // memory message.
                        picture = {};
                        why = kMsgNotEnoughMemory;
                    }
                }
            }
        }
        // Page numbers passed on start at 1, while poppler counts from 0.
        page(i + 1, picture, why);
    }
    return Result::Ok();
}

}  // namespace tavi
