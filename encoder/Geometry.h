// Symbol geometry, parameter blocks, status codes and the capacity arithmetic shared by the
// encoder, the code view's statistics and the automatic choice of symbol size.
#pragma once

#include <cstdint>
#include <string>

namespace tavi {

// Marker of an optional parameter (Z, L, G, Tn, Tt) that is not present.
inline constexpr int32_t kAbsent = 0x7FFFFFFF;

// Largest symbol: 63 x 63 characters, 192 x 192 cells with its frame.
inline constexpr int32_t kMaxChars = 63;
inline constexpr int32_t kMaxCells = 192;
inline constexpr int32_t kMaxDataLength = 4456;

enum Status : int32_t {
    kStatusOk = 0,
    kStatusNoData = 1,    // encoded, but there are no data codewords
    kStatusLowCheck = 2,  // encoded, but check codewords are below 30 % of N
    kStatusBadX = -10,
    kStatusBadY = -11,
    kStatusBadXYR = -12,
    kStatusBadZ = -13,
    kStatusBadL = -14,
    kStatusBadG = -15,
    kStatusBadTn = -16,
    kStatusBadTt = -17,
    kStatusBadCL = -18,
    kStatusBadC = -19,
    kStatusPasswordTooLong = -20,  // enciphering asked for, password of 256 bytes or more
    kStatusAspect = -40,
    kStatusTooMuchData = -41,
};

// The encoder parameter block. It owns nothing: Matrix and Data belong to the caller.
struct EncoderParams {
    uint8_t* Matrix = nullptr;  // (3*XChars+3) * (3*YChars+3) bytes, row by row
    int32_t XChars = 0;
    int32_t YChars = 0;
    const uint8_t* Data = nullptr;
    int32_t DataLength = 0;
    int32_t CL = 8;
    uint8_t XYR = 0;
    uint8_t GEnabled = 0;
    int32_t G = 1;
    uint8_t LEnabled = 0;
    int32_t L = 0;
    uint8_t ZEnabled = 0;
    int32_t Z = 0;
    uint8_t TnEnabled = 0;
    int32_t Tn = 0;
    uint8_t TtEnabled = 0;
    int32_t Tt = 0;
};

// The block the encoder entry validates; optional values may be kAbsent.
struct SymbolParams {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t XYR = 0;
    int32_t Z = kAbsent;
    int32_t L = kAbsent;
    int32_t G = kAbsent;
    int32_t Tn = kAbsent;
    int32_t Tt = kAbsent;
    int32_t CL = 8;
    int32_t C = 0;
    int32_t Report = 1;
};

// Figures of the statistics computation, shown by the code view.
struct SymbolStatistics {
    int32_t dbcnt = 0;
    int32_t PrSI = 0;
    int32_t rslen = 0;
    int32_t ninemsglen = 0;
    int32_t numRScdwds = 0;
    double ratio = 0.0;  // check codewords / N
};

// Capacity of one symbol as the encoder computes it.
struct Capacity {
    int32_t dbcnt = 0;
    int32_t PrSI = 0;  // final, including the fourth XYR codeword when it is needed
    int32_t ninemsglen = 0;
    int32_t N = 0;
    int32_t numRScdwds = 0;
    int32_t rslen = 0;
    int32_t K = 0;
    int32_t D = 0;
    bool xyrHigh = false;  // the fourth XYR codeword (high bits of rslen) is written
};

// Message text of a status code, filled with the code: "Too much data (-41)".
std::string StatusMessage(int32_t status);

// What the encoder noted with a warning status (1 or 2), for the user: "the symbol holds no
// data codewords (status 1)". Empty for any other status.
std::string StatusWarning(int32_t status);

// The SymbolParams the encode front builds from the parameter block.
SymbolParams ToSymbolParams(const EncoderParams& p);

// Parameter codeword count from the parameters alone (without the fourth XYR codeword).
int32_t CountParameterCodewords(const SymbolParams& s);

// ceil(C * CL / 9) computed without overflow for any int32 inputs (negative gives 0).
int32_t NineBitLength(int32_t dataLength, int32_t cl);

// Capacity steps for valid parameters (X 3..63, Y 2..Y, CL 1..8, C 0..4456). Returns
// kStatusTooMuchData when the data do not fit, else 0 (the warnings are the caller's).
int32_t ComputeCapacity(const SymbolParams& s, Capacity& out);

// The statistics computation: capacity figures without any capacity check.
SymbolStatistics ComputeStatistics(const EncoderParams& p);

// Side length in cells (a multiple of 3) of a square symbol whose check share is percent.
int32_t AutomaticSize(int32_t percent, const EncoderParams& p);

}  // namespace tavi
