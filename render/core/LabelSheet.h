// Sheets of labels: many symbols on the pages of one PDF file, each in its place in a grid of
// labels, drawn as the single-symbol PDF page draws it (cells in dots, ink spread, shapes).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "encoder/Encparam.h"
#include "render/core/ImageFile.h"
#include "render/core/SymbolPicture.h"

namespace tavi {

// A4, the default sheet.
inline constexpr PageSize kA4{210, 297};

// The grid of labels on a page. Labels follow one another across, then down; a page that is
// full continues on the next.
struct SheetLayout {
    PageSize page = kA4;
    double pitchXMm = 0;  // from one label to the next across
    double pitchYMm = 0;  // ... and down
    // The page's top-left corner to the first label's; without them the grid is centred on
    // the page.
    std::optional<double> marginTopMm;
    std::optional<double> marginLeftMm;
    int32_t columns = 0;  // 0: as many as fit on the page
    int32_t rows = 0;
};

// Where the labels go: the grid in dots of the sheet's resolution. Label (column c, row r)
// spans LabelX[c] .. LabelX[c + 1] across and LabelY[r] .. LabelY[r + 1] down.
struct SheetPlan {
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t pages = 0;
    std::vector<int32_t> labelX;  // columns + 1 edges
    std::vector<int32_t> labelY;  // rows + 1 edges
    PageFrame frame;
};

// Checks the sheet and lays it out for symbols drawn with the physical options of o (cell size,
// resolution, ink spread, shapes; its margins, page and text are the sheet's business and must
// not be set). Fails with a message naming the problem: no symbols, a pitch or page that is not
// a size, a symbol larger than its label, a page on which no label (or not the columns and rows
// asked for) fits, a page larger than PDF readers take.
Result PlanLabelSheet(const PictureOptions& o, const SheetLayout& layout,
                      std::span<const EncParameter* const> symbols, SheetPlan& plan);

// Writes the sheet as a PDF file, whole or not at all: each symbol centred in its label, to the
// dot. Fails as PlanLabelSheet before anything is written.
WriteStatus WriteLabelSheet(const PictureOptions& o, const SheetLayout& layout,
                            std::span<const EncParameter* const> symbols, const std::string& path);
// The same into an open stream.
WriteStatus WriteLabelSheet(const PictureOptions& o, const SheetLayout& layout,
                            std::span<const EncParameter* const> symbols, std::FILE* stream);

}  // namespace tavi
