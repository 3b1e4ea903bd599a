// Public header of the decoder library: reads a symbol back, from a cell matrix or from an 8-bit
// grey picture, corrects what its codes allow and grades the print.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavi::decode {

// One byte per cell, row by row, the picture's top row first (the encoder's matrix row
// height - 1), 1 = dark. The size includes the frame: 3X + 3 by 3Y + 3 cells.
struct CellMatrix {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> dark;
    // Optional: the sampled grey value of every cell (0 black .. 255 white), for grading.
    std::vector<std::uint8_t> grey;
    // Optional: 1 where a cell could not be read; its character counts as an erasure.
    std::vector<std::uint8_t> erased;
};

// The encoder's output matrix (row 0 first, which every picture draws at the bottom) as a
// CellMatrix.
CellMatrix FromEncoderMatrix(const std::uint8_t* cells, int width, int height);

// 8-bit grey picture, 0 = black, row by row from the top, no padding.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

struct DecodeOptions {
    int cl = 8;  // bits kept of each data byte, 1..8; the symbol does not carry it
    std::optional<std::string> password;
};

enum DecodeStatus : int {
    kDecoded = 0,
    kNoSymbol = 1,       // no frame found in the picture
    kBadFrame = 2,       // the matrix's frame or size is not a symbol's
    kBadHeader = 3,      // the format header cannot be corrected or disagrees with the frame
    kBlockFailed = 4,    // a block has more damage than its check codewords can correct
    kBadParameters = 5,  // parameter codewords missing, out of order or inconsistent
    kBadOptions = 6,     // CL outside 1..8 or a password the cipher refuses
};

struct BlockReport {
    int length = 0;    // codewords
    int checks = 0;    // check codewords
    int errors = 0;    // errors corrected
    int erasures = 0;  // erasures corrected
};

// Grade 4..0 (A..F) and the figure it was taken from.
struct Grade {
    int value = 0;
    double measured = 0.0;
};

inline char GradeLetter(int value) {
    return value >= 0 && value <= 4 ? "FDCBA"[value] : '?';
}

struct QualityReport {
    Grade contrast;
    Grade modulation;
    Grade reflectanceMargin;
    Grade fixedPatternDamage;
    Grade axialNonuniformity;
    Grade gridNonuniformity;
    Grade unusedErrorCorrection;
    Grade decode;
    int overall = 0;  // the lowest of the above
};

struct PointF {
    double x = 0.0;
    double y = 0.0;
};

struct DecodeResult {
    int status = kNoSymbol;  // kDecoded or the reason it is not decodable
    std::string message;     // why it was not decoded (names the block, the frame, ...)
    std::vector<std::uint8_t> data;

    int x = 0;  // data area in characters (X 3..63, Y 2..X)
    int y = 0;
    // Parameters found in the symbol.
    bool xyr = false;
    std::optional<int> z, l, g, tn, tt;
    int c = 0;  // data bytes
    int rslen = 0;
    int prsi = 0;
    int dbcnt = 0;
    int n = 0;  // stream codewords
    int k = 0;  // message codewords
    int headerErrorsCorrected = 0;
    std::vector<BlockReport> blocks;
    double unusedErrorCorrection = 0.0;  // min over blocks of 1 - (2e + f) / checks

    std::optional<QualityReport> quality;  // when grey values were sampled
    CellMatrix matrix;                     // the matrix that was read

    // From a picture: the outer corners of the symbol in pixels (upper-left, upper-right,
    // lower-right, lower-left of the upright symbol), and how it lay.
    std::array<PointF, 4> corners{};
    bool mirrored = false;
    bool inverted = false;  // light cells on dark ground
    double pixelsPerCell = 0.0;
};

DecodeResult DecodeMatrix(const CellMatrix& matrix, const DecodeOptions& options = {});

// Finds the symbol, samples its cells, decodes and grades them.
DecodeResult DecodeImage(const GreyImage& image, const DecodeOptions& options = {});

}  // namespace tavi::decode
