/*
 * Validates data-area sizes in cells, with each check returning the message of the first rule
 * broken, and encodes at a given or automatic size. When xCells is 0, the side comes from a 20 x
 * 20 probe of the same data and options. The cell counts are then divided by 3 for the record
 * before EncodeFront runs.
 */
#include "encoder/Sizing.h"

namespace tavi {

const char* CheckXCells(int32_t x) {
    if (x < kMinXCells || x > kMaxDataCells)
        return kMsgXOutOfRange;
    if (x % 3 != 0)
        return kMsgXMultiple;
    return nullptr;
}

const char* CheckYCells(int32_t y) {
    if (y < kMinYCells || y > kMaxDataCells)
        return kMsgYOutOfRange;
    if (y % 3 != 0)
        return kMsgYMultiple;
    return nullptr;
}

const char* CheckYNotOverX(int32_t x, int32_t y) {
    // An X that is not a number (-1) is reported as Y over X.
    if (x == -1 || x < y)
        return kMsgYOverX;
    return nullptr;
}

const char* CheckRatio(int32_t ratio) {
    if (ratio < 0 || ratio > 99)
        return kMsgRatioOutOfRange;
    return nullptr;
}

DataArea AutomaticDataArea(int32_t percent, const EncoderParams& probe) {
    const int32_t side = AutomaticSize(percent, probe);
    DataArea area;
    // The minimums differ per axis, so a side of 5 gives 9 x 6.
    area.xCells = side < kMinXCells ? kMinXCells : side;
    area.yCells = side < kMinYCells ? kMinYCells : side;
    if (area.xCells > kMaxDataCells || area.yCells > kMaxDataCells) {
        area.status = kStatusTooMuchData;
    }
    return area;
}

int32_t EncodeSized(int32_t xCells, int32_t yCells, int32_t percent, const uint8_t* data,
                    int32_t length, const OptParameter& options, const CipherSetting& cipher,
                    EncParameter& rec) {
    if (xCells == 0) {
        EncParameter probe(20, 20, length, data, options);
        const DataArea area = AutomaticDataArea(percent, probe.ToEncoderParams());
        if (area.status != 0)
            return area.status;
        xCells = area.xCells;
        yCells = area.yCells;
    }
    // The record takes thirds: 189 cells become 63.
    rec.Set(xCells / 3, yCells / 3, length, data, options);
    return EncodeFront(rec.ToEncoderParams(), cipher);
}

}  // namespace tavi
