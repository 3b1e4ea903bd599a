// SVG files of a page, written directly from its geometry: one <rect> per dark cell or per
// joined run of cells, one <ellipse> per round cell, and the text block clipped to its box.
#pragma once

#include <cstdio>
#include <string>

#include "render/core/Encsub.h"
#include "render/core/ImageFile.h"

namespace tavi {

// Writes the page (white background, black shapes) whole or not at all. A physical frame is
// sized in millimetres, otherwise in pixels. fontFamily names the font of the text block.
WriteStatus WriteSvg(const std::string& path, const PageGeometry& page, const PageFrame& frame,
                     const std::string& fontFamily = "DejaVu Sans");

// The same into an open stream (a file, a pipe, memory through open_memstream).
WriteStatus WriteSvg(std::FILE* stream, const PageGeometry& page, const PageFrame& frame,
                     const std::string& fontFamily = "DejaVu Sans");

// The SVG document as text.
std::string SvgDocument(const PageGeometry& page, const PageFrame& frame,
                        const std::string& fontFamily);

}  // namespace tavi
