// SVG files of a page, written directly from its geometry: one <rect> per dark cell or per
// joined run of cells, one <ellipse> per round cell, and the text block clipped to its box.
#pragma once

#include <string>

#include "render/Encsub.h"
#include "render/ImageFile.h"

namespace tavi {

// Writes the page (white background, black shapes) whole or not at all. A physical frame is
// sized in millimetres, otherwise in pixels. fontFamily names the font of the text block.
WriteStatus WriteSvg(const std::string& path, const PageGeometry& page, const PageFrame& frame,
                     const std::string& fontFamily = "DejaVu Sans");

// Writes the symbol at fx x fy pixels per cell with its quiet zone (SymbolPixelPage): the
// vector twin of the enlarged symbol bitmap.
WriteStatus WriteSymbolSvg(const std::string& path, const EncParameter& record, int32_t fx,
                           int32_t fy);

// The SVG document as text.
std::string SvgDocument(const PageGeometry& page, const PageFrame& frame,
                        const std::string& fontFamily);

}  // namespace tavi
