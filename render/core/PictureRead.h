// Reading pictures back as 8-bit grey pixels: PNG (libpng), Windows BMP and the portable
// bitmap, greymap and pixmap formats (plain and raw). The reader of symbols takes every
// picture in this one form, whatever file it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/core/Encsub.h"
#include "render/core/Result.h"

namespace tavi {

// 8-bit grey, 0 black .. 255 white, rows from the top, Width bytes per row, no padding.
struct GreyPicture {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;

    uint8_t Pixel(int32_t x, int32_t y) const { return Pixels[size_t(y) * Width + x]; }
};

enum class PictureFormat { Unknown, Png, Bmp, Pnm, Pdf };

// The format a file's first bytes announce (the name's extension is not consulted).
PictureFormat SniffPictureFormat(const uint8_t* data, size_t size);

// Pictures of more pixels than this are refused before anything is allocated: 64 million, a
// page of A3 at 600 dots per inch, as many as the reader of symbols takes.
inline constexpr int64_t kMaxReadPixels = int64_t{1} << 26;

// Decodes a PNG, BMP or PBM/PGM/PPM file held in memory into out. Colour becomes grey by its
// luma (0.299 R + 0.587 G + 0.114 B); transparent pixels lie on white. On failure returns
// the message naming the problem (unknown format, truncated, unsupported variant,
// too large) and leaves out empty.
Result ReadGreyPicture(const uint8_t* data, size_t size, GreyPicture& out);

// The same for a file; the message then names the file's problem (cannot be read, ...).
Result ReadGreyPictureFile(const std::string& path, GreyPicture& out);

// Reads a whole file ("-": standard input) of at most limit bytes; fails with "cannot read
// PATH: reason" or "PATH is larger than ..." otherwise.
Result ReadFileBytes(const std::string& path, size_t limit, std::vector<uint8_t>& out);

// The page as a printer puts it on paper, one pixel per dot: window (in the page's dots) of
// the page's symbol drawn black on white, pixel (0, 0) being dot (window.L, window.T). The
// boxes, bridges and ellipses of the cells (or the stretched cell grid) are filled exactly as
// the painters fill them; the text block is not drawn. An empty picture when the window is
// empty or larger than kMaxReadPixels.
GreyPicture RasterizePage(const PageGeometry& page, const Box& window);

// The box the symbol's shapes of page cover, grown by margin dots on every side.
Box SymbolBounds(const PageGeometry& page, int32_t margin);

// The symbol of one printed page as the printer puts it on paper: the shapes of
// PrinterPageGeometry (printer dots, ink spread, round or joined cells), one pixel per dot,
// with a white margin of three cells around it; dots outside the printable area stay white,
// as the printer cannot reach them. Sets window (when given) to the dots the picture shows. An
// empty picture when the record holds no symbol or the picture would be too large.
GreyPicture PrintedSymbolPicture(const EncParameter& record, const CodePrintParameter& code,
                                 Box* window = nullptr);

}  // namespace tavi
