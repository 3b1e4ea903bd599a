// The main window's Verify Image command: opens a picture or a scanned label and shows what
// the reader makes of it (print/Verify.h).
#pragma once

#include <QString>

#include "platform/Platform.h"
#include "print/Verify.h"

class QWidget;

namespace tavi {

// The file dialog's filter of Verify Image.
inline constexpr const char* kVerifyImageFilter =
    "Pictures (*.png *.bmp *.pbm *.pgm *.ppm *.pdf *.jpg *.jpeg *.tif *.tiff);;All Files (*)";

// PDF pages are read at the resolution of a common laser printer.
inline constexpr double kVerifyPdfDotsPerInch = 600;

// Asks for a file (the platform's open dialog), reads it with the busy cursor on and shows
// the result in a new TVerifyForm, which it returns. PNG, BMP and PBM/PGM/PPM files are read
// by the program's own readers, PDF pages rasterised at kVerifyPdfDotsPerInch (the first page
// that decodes is shown, else the first page), other pictures (JPEG, TIFF, ...) through Qt.
// nullptr when the user cancels, or after an error box when the file cannot be read.
TVerifyForm* VerifyImageFile(QWidget* owner, Platform& platform, const QString& helpFile);

}  // namespace tavi
