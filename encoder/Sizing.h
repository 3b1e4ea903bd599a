// The size rules of the data area in cells, as the main window and the command line apply them.
#pragma once

#include <cstdint>

#include "encoder/Encoder.h"
#include "encoder/Encparam.h"
#include "encoder/Geometry.h"

namespace tavi {

inline constexpr int32_t kMinXCells = 9;
inline constexpr int32_t kMinYCells = 6;
inline constexpr int32_t kMaxDataCells = 189;
inline constexpr int32_t kDefaultRatio = 15;

inline constexpr const char* kMsgXOutOfRange = "X Cells Out of Range.";
inline constexpr const char* kMsgXMultiple = "X Cells should multiple by 3.";
inline constexpr const char* kMsgYOutOfRange = "Y Cells Out of Range.";
inline constexpr const char* kMsgYMultiple = "Y Cells should multiple by 3.";
inline constexpr const char* kMsgYOverX = "Y Cells over than X Cells.";
inline constexpr const char* kMsgRatioOutOfRange = "Error Correction Ratio Out of Range.";

// Each returns the message of the first rule the value breaks, or nullptr. A value of -1
// stands for text that is not a number.
const char* CheckXCells(int32_t x);
const char* CheckYCells(int32_t y);
const char* CheckYNotOverX(int32_t x, int32_t y);
const char* CheckRatio(int32_t ratio);

struct DataArea {
    int32_t status = 0;  // 0, or kStatusTooMuchData when the side exceeds 189 cells
    int32_t xCells = 0;
    int32_t yCells = 0;
};

// The automatic square size of the main window: the automatic size of a 20 x 20-character
// probe of the same data and options, at least 9 x 6 cells, -41 above 189 cells.
DataArea AutomaticDataArea(int32_t percent, const EncoderParams& probe);

// Encodes length bytes of data into rec at xCells x yCells, or, when xCells is 0, at the
// automatic square size for percent. The sizes are taken as they are: check them first
// (CheckXCells, ...). Returns the encoder's status (negative: rec holds no symbol).
int32_t EncodeSized(int32_t xCells, int32_t yCells, int32_t percent, const uint8_t* data,
                    int32_t length, const OptParameter& options, const CipherSetting& cipher,
                    EncParameter& rec);

}  // namespace tavi
