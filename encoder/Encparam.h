// The records of one encode: the option parameters and the encoding record that owns the data
// and the cell matrix.
#pragma once

#include <cstdint>
#include <vector>

#include "encoder/Geometry.h"

namespace tavi {

struct OptParameter {
    uint8_t XYR = 0;
    uint8_t ZEnabled = 0;
    int32_t Z = 0;
    uint8_t LEnabled = 0;
    int32_t L = 0;
    uint8_t GEnabled = 0;
    int32_t G = 1;
    uint8_t TnEnabled = 0;
    int32_t Tn = 0;
    uint8_t TtEnabled = 0;
    int32_t Tt = 0;
    int32_t CL = 8;

    friend bool operator==(const OptParameter&, const OptParameter&) = default;
};

// One symbol: sizes in characters, the data (followed by a zero byte) and the cell matrix
// ((3*XChars+3) * (3*YChars+3) bytes, row by row). Copies duplicate both buffers.
class EncParameter {
  public:
    int32_t XChars = 0;
    int32_t YChars = 0;
    int32_t DataLength = 0;
    std::vector<uint8_t> Data;    // empty when the record is empty
    std::vector<uint8_t> Matrix;  // empty when the record is empty
    OptParameter Options;

    EncParameter() = default;
    EncParameter(int32_t xChars, int32_t yChars, int32_t dataLength, const uint8_t* source,
                 const OptParameter& options);
    EncParameter(int32_t xChars, int32_t yChars, int32_t dataLength, const uint8_t* source,
                 uint8_t xyr, uint8_t zEnabled, int32_t z, uint8_t lEnabled, int32_t l,
                 uint8_t gEnabled, int32_t g, uint8_t tnEnabled, int32_t tn, uint8_t ttEnabled,
                 int32_t tt, int32_t cl);

    // Replaces the contents: copies dataLength bytes from source (which may be null when
    // dataLength is 0) and appends the zero byte; allocates an all-light matrix.
    void Set(int32_t xChars, int32_t yChars, int32_t dataLength, const uint8_t* source,
             const OptParameter& options);
    void Release();

    int32_t MatrixWidth() const { return 3 * XChars + 3; }
    int32_t MatrixHeight() const { return 3 * YChars + 3; }

    // The encoder parameter block borrowing this record's buffers.
    EncoderParams ToEncoderParams();

    friend bool operator==(const EncParameter&, const EncParameter&) = default;
};

}  // namespace tavi
