// The encoder entry (validation and the whole encoding into a 192 x 192 work matrix) and the
// encode front, which hands the cells over to the caller's matrix.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "encoder/Geometry.h"

namespace tavi {

inline constexpr int32_t kWorkSize = kMaxCells * kMaxCells;
inline constexpr int32_t kStatisticsWords = 28;

// Work matrix: byte x * 192 + y is the cell in column x, row y.
using WorkMatrix = std::array<uint8_t, kWorkSize>;
using StatisticsWords = std::array<int32_t, kStatisticsWords>;

// Whether the data are enciphered before encoding, and with which password.
struct CipherSetting {
    bool enabled = false;
    std::string password;
};

// Validates s and encodes the data into work, filling the 28 statistics words. Returns the
// status code. data must hold s.C bytes when s.C is valid.
int32_t EncoderEntry(const SymbolParams& s, const uint8_t* data, WorkMatrix& work,
                     StatisticsWords& stats);

// The status the encoder entry gives for the option values of p (Z, L, G, Tn and Tt where
// enabled, and CL), or 0 when all are in range. Unlike the entry, an enabled value equal to
// kAbsent is out of range: a caller checks its input with this before encoding.
int32_t CheckOptionValues(const EncoderParams& p);

// Encodes p (enciphering a private copy of the data when the cipher is enabled) and copies the
// cells into p.Matrix, row by row, whatever the status. Returns the status code; a password
// too long for the cipher gives kStatusPasswordTooLong and an all-light matrix.
int32_t EncodeFront(const EncoderParams& p, const CipherSetting& cipher = {});

// Name and version of the encoder library.
const char* EncoderVersion();

}  // namespace tavi
