// The symbol as pixels: the symbol bitmap (one pixel per cell with a one-pixel white border,
// 8 bits per pixel with a 256-entry colour table, entry 0 black, all others white; made by
// MakeSymbolBitmap and enlarged by whole factors for the screen, the clipboard and the image
// files) and the cell grid (one byte per cell, no border). Every picture shows matrix row 0
// at the bottom and column 0 at the left.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "encoder/Encparam.h"

namespace tavi {

// The message shown when a picture is too large to be allocated.
inline constexpr const char* kMsgNotEnoughMemory = "Not Enough Memory!!!!";

// Pictures whose 8-bit pixel data would exceed this many bytes are refused as too large to
// allocate (a 192 x 192 matrix at 200 pixels per cell still fits, at 240 it does not).
inline constexpr int64_t kMaxImageBytes = int64_t{1} << 31;

struct PaletteEntry {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Flags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

inline constexpr uint8_t kBlackIndex = 0;    // the one black entry of the colour table
inline constexpr uint8_t kWhiteIndex = 255;  // the white entry that white pixels use

// An 8-bit palette-indexed picture, rows from the top, Width bytes per row, no padding.
struct SymbolBitmap {
    int32_t Width = 0;
    int32_t Height = 0;
    std::array<PaletteEntry, 256> ColorTable{};
    std::vector<uint8_t> Pixels;

    uint8_t Pixel(int32_t x, int32_t y) const { return Pixels[size_t(y) * Width + x]; }
    bool IsBlack(int32_t x, int32_t y) const { return Pixel(x, y) == kBlackIndex; }
    const uint8_t* Row(int32_t y) const { return Pixels.data() + size_t(y) * Width; }
};

// One byte per cell, rows from the top (grid row 0 is matrix row H - 1).
struct CellGrid {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;  // 0 = dark (black), 0xFF = light (white)

    bool Dark(int32_t x, int32_t y) const { return Pixels[size_t(y) * Width + x] == 0; }
};

// The colour table of every symbol bitmap: entry 0 black, entries 1..255 white, flag byte 1.
const std::array<PaletteEntry, 256>& SymbolColorTable();

// Gives bitmap the size (W + 2) x (H + 2), the colour table and the picture of the record's
// matrix (W = 3 * XChars + 3, H = 3 * YChars + 3). A matrix shorter than W * H bytes reads as
// light beyond its end; a record without cells (negative sizes) gives a 2 x 2 white bitmap.
void MakeSymbolBitmap(SymbolBitmap& bitmap, const EncParameter& record);

// Gives grid the size W x H and the record's cells.
void MakeCellGrid(CellGrid& grid, const EncParameter& record);

// Whether a picture of width x height 8-bit pixels may be allocated (both at least 1 and the
// pixel bytes within kMaxImageBytes).
bool ImageSizeFits(int64_t width, int64_t height);

// Enlarges source by whole factors (nearest neighbour: every pixel becomes an fx x fy block).
// Returns false, leaving out untouched, when a factor is below 1 or the result is too large to
// allocate (show kMsgNotEnoughMemory then).
bool EnlargeSymbolBitmap(const SymbolBitmap& source, int32_t fx, int32_t fy, SymbolBitmap& out);

// One row of an enlargement: writes width * fx bytes, every source byte fx times.
void EnlargeRow(const uint8_t* source, int32_t width, int32_t fx, uint8_t* out);

// Nearest-neighbour stretch of count source pixels onto length destination pixels starting at
// start: returns count + 1 edges; source pixel k covers [edges[k], edges[k + 1]). Destination
// pixel d samples source pixel floor((2d + 1) * count / (2 * length)), so whole multiples give
// equal blocks, and when length < count whole pixels are dropped (empty ranges).
std::vector<int32_t> StretchEdges(int32_t count, int32_t start, int32_t length);

}  // namespace tavi
