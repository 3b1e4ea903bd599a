// Text and PBM forms of an encoded symbol.
#pragma once

#include <string>

#include "encoder/Encparam.h"

namespace tavi::cli {

// H lines of W characters, 1 dark and 0 light, the picture's top row (matrix row H-1) first.
std::string MatrixText(const EncParameter& rec);

// Plain PBM (P1) of the symbol with a one-cell white quiet zone, scale pixels per cell.
std::string MatrixPbm(const EncParameter& rec, int scale);

// The same with scaleX pixels per cell across and scaleY down.
std::string MatrixPbm(const EncParameter& rec, int scaleX, int scaleY);

}  // namespace tavi::cli
