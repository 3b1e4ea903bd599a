// Symbol pictures and the physical page, without any GUI toolkit: the one header callers
// include for all of them.
//  - SymbolBitmap.h: the symbol bitmap and the cell grid.
//  - PrintRecords.h: the print records in millimetres and in printer dots.
//  - TextLayout.h: text measuring, the text block's layout and the font fit.
//  - PageGeometry.h: what a painter draws for one page, in dots.
#pragma once

#include "render/core/PageGeometry.h"
#include "render/core/PrintRecords.h"
#include "render/core/SymbolBitmap.h"
#include "render/core/TextLayout.h"
