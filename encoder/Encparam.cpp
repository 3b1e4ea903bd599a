/*
 * Builds encoding records that own a copy of the data plus a closing zero byte, and a light cell
 * matrix of (3X+3) * (3Y+3) bytes. Both constructors funnel into Set. ToEncoderParams lends the
 * record's buffers as a non-owning EncoderParams, whose pointers stay usable only while Data and
 * Matrix are not reassigned or released.
 */
#include "encoder/Encparam.h"

#include <algorithm>

namespace tavi {

EncParameter::EncParameter(int32_t xChars, int32_t yChars, int32_t dataLength,
                           const uint8_t* source, const OptParameter& options) {
    Set(xChars, yChars, dataLength, source, options);
}

// Packs the flat option arguments into an OptParameter and then takes the same path as the other
// constructor.
EncParameter::EncParameter(int32_t xChars, int32_t yChars, int32_t dataLength,
                           const uint8_t* source, uint8_t xyr, uint8_t zEnabled, int32_t z,
                           uint8_t lEnabled, int32_t l, uint8_t gEnabled, int32_t g,
                           uint8_t tnEnabled, int32_t tn, uint8_t ttEnabled, int32_t tt,
                           int32_t cl) {
    OptParameter o;
    o.XYR = xyr;
    o.ZEnabled = zEnabled;
    o.Z = z;
    o.LEnabled = lEnabled;
    o.L = l;
    o.GEnabled = gEnabled;
    o.G = g;
    o.TnEnabled = tnEnabled;
    o.Tn = tn;
    o.TtEnabled = ttEnabled;
    o.Tt = tt;
    o.CL = cl;
    Set(xChars, yChars, dataLength, source, o);
}

void EncParameter::Set(int32_t xChars, int32_t yChars, int32_t dataLength, const uint8_t* source,
                       const OptParameter& options) {
    // Frees the old buffers' storage before the new sizes are assigned.
    Release();
    XChars = xChars;
    YChars = yChars;
    DataLength = dataLength;
    // Only the data bytes are read from the source; the closing zero byte is ours.
    const size_t count =
        (dataLength > 0 && source != nullptr) ? static_cast<size_t>(dataLength) : 0;
    // Data always holds count + 1 bytes ending in zero. dataLength 5 gives 6 bytes, while a null
    // source or a negative length gives a single zero byte. DataLength keeps the value as given.
    Data.assign(count + 1, 0);
    if (count > 0)
        std::copy(source, source + count, Data.begin());
    // Negative sizes clamp to 0, which leaves an empty matrix. For example, xChars 10 and yChars 5
    // give 33 * 18 = 594 cells.
    const int64_t w = std::max<int64_t>(0, 3 * static_cast<int64_t>(xChars) + 3);
    const int64_t h = std::max<int64_t>(0, 3 * static_cast<int64_t>(yChars) + 3);
    Matrix.assign(static_cast<size_t>(w * h), 0);
    Options = options;
}

void EncParameter::Release() {
    Data.clear();
    Data.shrink_to_fit();
    Matrix.clear();
    Matrix.shrink_to_fit();
}

EncoderParams EncParameter::ToEncoderParams() {
    EncoderParams p;
    // An empty vector lends a null pointer, and EncodeFront skips the matrix copy when it sees
    // one.
    p.Matrix = Matrix.empty() ? nullptr : Matrix.data();
    p.XChars = XChars;
    p.YChars = YChars;
    p.Data = Data.empty() ? nullptr : Data.data();
    // Within the encoder's range the block never claims more data bytes than the record
    // holds; a length outside it is passed on as it is, for the encoder to refuse.
    const int32_t available = Data.empty() ? 0 : static_cast<int32_t>(Data.size() - 1);
    p.DataLength = (DataLength >= 0 && DataLength <= kMaxDataLength)
                       ? std::min(DataLength, available)
                       : DataLength;
    p.CL = Options.CL;
    p.XYR = Options.XYR;
    p.GEnabled = Options.GEnabled;
    p.G = Options.G;
    p.LEnabled = Options.LEnabled;
    p.L = Options.L;
    p.ZEnabled = Options.ZEnabled;
    p.Z = Options.Z;
    p.TnEnabled = Options.TnEnabled;
    p.Tn = Options.Tn;
    p.TtEnabled = Options.TtEnabled;
    p.Tt = Options.Tt;
    return p;
}

}  // namespace tavi
