// Pieces of the decoder shared between its stages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decoder/tavi_decoder.h"

namespace tavi::decode {

// Frame and clock cells of a matrix compared with the frame its size calls for.
struct FrameCheck {
    int total = 0;  // frame and clock cells
    int wrong = 0;  // of them, those that differ
};
FrameCheck CheckFrame(const CellMatrix& matrix);

// Whether the cell in column x, row y (row 0 at the bottom) of a symbol of X by Y characters
// belongs to the frame or its clock lines, and whether it is dark there.
bool IsFrameCell(int X, int Y, int x, int y);
bool FrameCellDark(int X, int Y, int x, int y);

struct ParsedMessage {
    bool xyr = false;
    std::optional<int> z, l, g, tn, tt;
    int c = 0;
    std::vector<std::uint8_t> data;  // C bytes of CL bits, before any deciphering
};

// Reads the parameter-count, parameter and data codewords of the corrected message of K
// codewords and checks them against the header and the capacity arithmetic. Returns an empty
// text on success, else why the message is not a symbol's.
std::string ParseMessage(const std::uint16_t* message, int X, int Y, int rslen, int prsi, int K,
                         const DecodeOptions& options, ParsedMessage& out);

}  // namespace tavi::decode

namespace tavi {
struct SymbolParams;
}

namespace tavi::decode {

// Grades the print from the sampled grey values of r.matrix. For a decoded symbol, params and
// bytes (the data as the symbol carries them) rebuild the symbol's own cells to compare with.
void GradeQuality(DecodeResult& r, const SymbolParams* params, const std::uint8_t* bytes);

// Adds the axial and grid nonuniformity from the corners found in a picture.
void GradeGeometry(DecodeResult& r);

}  // namespace tavi::decode
