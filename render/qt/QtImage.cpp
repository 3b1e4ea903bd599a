/*
 * Builds 8-bit indexed QImages from a symbol bitmap with its 256-entry colour table, each pixel
 * widened fx times and each row repeated fy times.
 */
#include "render/qt/QtImage.h"

#include <cstring>

namespace tavi {

namespace {

QImage IndexedImage(int32_t width, int32_t height, const SymbolBitmap& bitmap) {
    QImage image(width, height, QImage::Format_Indexed8);
    if (image.isNull()) {
        return image;
    }
    QList<QRgb> colors(256);
    for (int k = 0; k < 256; ++k) {
        const PaletteEntry& e = bitmap.ColorTable[size_t(k)];
        colors[k] = qRgb(e.Red, e.Green, e.Blue);
    }
    image.setColorTable(colors);
    return image;
}

}  // namespace

QImage ToQImage(const SymbolBitmap& bitmap) {
    return EnlargedQImage(bitmap, 1, 1);
}

QImage EnlargedQImage(const SymbolBitmap& bitmap, int32_t fx, int32_t fy) {
    const int64_t w = int64_t(bitmap.Width) * fx, h = int64_t(bitmap.Height) * fy;
    // Sizes are multiplied in 64 bits; a factor below 1 or a size past the limits gives a null
    // image.
    if (fx < 1 || fy < 1 || !ImageSizeFits(w, h) || w > 0x7FFFFFFF / 4) {
        return QImage();
    }
    QImage image = IndexedImage(int32_t(w), int32_t(h), bitmap);
    if (image.isNull()) {
        return image;
    }
    for (int32_t y = 0; y < bitmap.Height; ++y) {
        // Source row y fills target rows y*fy to y*fy+fy-1: enlarged once, then copied w bytes at
        // a time, one byte per pixel.
        uchar* first = image.scanLine(y * fy);
        EnlargeRow(bitmap.Row(y), bitmap.Width, fx, first);
        for (int32_t k = 1; k < fy; ++k) {
            std::memcpy(image.scanLine(y * fy + k), first, size_t(w));
        }
    }
    return image;
}

}  // namespace tavi
