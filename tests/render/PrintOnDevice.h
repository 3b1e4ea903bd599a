// Test support: a page printed straight onto a paint device (a QPrinter printing to a PDF
// file, a QImage), without the platform's print job.
#pragma once

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

#include "render/qt/QtPainter.h"

namespace tavi::test {

// Begins a document on device, draws the page with DrawSymbolToPrinter and ends the document.
// False when the device cannot be painted on; nothing is left open.
inline bool PrintSymbolPage(QPaintDevice& device, const EncParameter& record,
                            const CodePrintParameter& code, const TextPrintParameter& text,
                            const QFont& font) {
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    DrawSymbolToPrinter(painter, record, code, text, font);
    return painter.end();
}

// Reads the printable area of device (millimetres and dots) into the first four fields of
// code; the other fields are left as they are.
inline void ReadPrintableArea(const QPaintDevice& device, CodePrintParameter& code) {
    code.PrintableWidthMm = uint32_t(std::max(0, device.widthMM()));
    code.PrintableHeightMm = uint32_t(std::max(0, device.heightMM()));
    code.PrintableWidthDots = device.width();
    code.PrintableHeightDots = device.height();
}

}  // namespace tavi::test
