// Writing an encoded symbol in the format the options ask for.
#pragma once

#include <string>
#include <vector>

#include "cli/Options.h"
#include "encoder/Encparam.h"
#include "render/Encsub.h"

namespace tavi::cli {

// The page of an SVG or PDF file: the records in dots, the frame and what is drawn.
struct VectorPage {
    CodePrintParameter code;
    TextPrintParameter text;
    PageFrame frame;
    PageGeometry geometry;
};

// Builds the page the options describe for rec. With --cell-mm or --cell-dots it is the page
// the print job draws (cells in printer dots, ink spread, shapes, text block); otherwise
// the cells are the pixels per cell at 96 dots per inch. Fails only when the font for the
// text block cannot be loaded.
bool BuildVectorPage(const Options& o, const EncParameter& rec, VectorPage& page,
                     std::string& error);

// PDF readers take pages of at most this many units (1/72 inch) a side: 5080 mm.
inline constexpr double kMaxPdfUnits = 14400;

// Checks the page of an SVG or PDF file: false, with the message, when a PDF page would be
// larger than PDF readers take; a warning for each part of the page (the symbol, the text
// block) that a --page too small cuts off.
bool CheckVectorPage(const Options& o, Format f, const VectorPage& page,
                     std::vector<std::string>& warnings, std::string& error);

// Writes rec to path in format f, whole or not at all. On failure returns false with the
// message for the user and, where the system gave one, its errno in systemError.
bool WriteSymbol(const Options& o, Format f, const EncParameter& rec, const std::string& path,
                 std::string& error, int* systemError = nullptr);

// With --print-text on an SVG or PDF page: a warning when the font asked for is not installed
// and another face is drawn, naming that face; else empty.
std::string FontWarning(const Options& o, Format f);

// With --print-text on an SVG or PDF page: how many characters of rec's text cannot be carried
// by the page and are drawn as U+FFFD.
size_t UndrawableCharacters(const Options& o, Format f, const EncParameter& rec);

}  // namespace tavi::cli
