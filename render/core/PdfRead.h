// Rasterising the pages of a PDF file (poppler) into grey pictures, as a printer of a given
// resolution would put them on paper: no smoothing of edges, every dot black or white as the
// page's shapes cover it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/core/PictureRead.h"

namespace tavi {

// Renders every page of the PDF file held in data at dotsPerInch and hands each to page in
// order (page numbers from 1). A page that cannot be rendered, or would exceed kMaxReadPixels,
// comes with an empty picture and the reason. Fails with a message when the file
// cannot be opened as a PDF at all (damaged, locked by a password, no pages).
Result RasterizePdf(
    const std::vector<uint8_t>& data, double dotsPerInch,
    const std::function<void(int32_t page, GreyPicture& picture, const std::string& error)>& page);

}  // namespace tavi
