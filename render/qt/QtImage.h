// The symbol bitmap as a QImage, for the screen and the clipboard.
#pragma once

#include <QImage>

#include "render/core/Encsub.h"

namespace tavi {

// A deep copy of bitmap as an 8-bit indexed QImage with the same colour table.
QImage ToQImage(const SymbolBitmap& bitmap);

// The symbol bitmap enlarged by fx x fy as an indexed QImage; a null image when it is too
// large to allocate (show kMsgNotEnoughMemory then).
QImage EnlargedQImage(const SymbolBitmap& bitmap, int32_t fx, int32_t fy);

}  // namespace tavi
