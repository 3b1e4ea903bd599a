// Fuzzes the encode front with arbitrary parameters, data and passwords, and checks what must
// hold for any input: no fault, a status from the known set, a matrix of 0 and 1 only, a whole
// frame for every encoded symbol, and the statistics and automatic size defined for any block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "FuzzInput.h"
#include "encoder/tavi_encoder.h"

namespace {

using tavi::fuzz::Check;
using tavi::fuzz::Reader;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    using namespace tavi;
    Reader r(input, size);
    const int32_t x = r.Small(64);
    const int32_t y = r.Small(64);
    OptParameter o;
    o.XYR = r.Byte() % 3 == 2 ? r.Byte() : r.Byte() & 1;
    o.ZEnabled = r.Byte() & 3;
    o.Z = r.Small(64);
    o.LEnabled = r.Byte() & 3;
    o.L = r.Small(64);
    o.GEnabled = r.Byte() & 3;
    o.G = r.Small(4096);
    o.TnEnabled = r.Byte() & 3;
    o.Tn = r.Small(256);
    o.TtEnabled = r.Byte() & 3;
    o.Tt = r.Small(256);
    o.CL = r.Small(9);
    const uint8_t cipherMode = r.Byte();
    std::string password;
    if (cipherMode & 1) {
        const size_t len = cipherMode & 2 ? 256 + r.Byte() : r.Byte();
        password.assign(len, static_cast<char>(r.Byte() | 1));
    }
    const int32_t percent = r.Small(100);
    size_t n = 0;
    const uint8_t* rest = r.Rest(n);
    const int32_t length = static_cast<int32_t>(std::min<size_t>(n, kMaxDataLength + 10));

    // Sizes beyond the largest symbol are refused; keep the record's allocation bounded.
    const int32_t xc = (x > 200 || x < -200) ? 200 : x;
    const int32_t yc = (y > 200 || y < -200) ? 200 : y;
    EncParameter rec(xc, yc, length, rest, o);
    EncoderParams p = rec.ToEncoderParams();
    const int32_t status = EncodeFront(p, {static_cast<bool>(cipherMode & 1), password});

    static const std::set<int32_t> known = {0,   1,   2,   -10, -11, -12, -13, -14,
                                            -15, -16, -17, -18, -19, -20, -40, -41};
    Check(known.count(status) == 1);
    for (uint8_t c : rec.Matrix)
        Check(c <= 1);
    if (status >= 0) {
        const int w = rec.MatrixWidth(), h = rec.MatrixHeight();
        for (int i = 0; i < h - 1; ++i)
            Check(rec.Matrix[i * w] == 1);  // column 0
        for (int i = 0; i < w - 1; ++i)
            Check(rec.Matrix[i] == 1);  // row 0
    } else {
        for (uint8_t c : rec.Matrix)
            Check(c == 0);
    }
    // The caller's data are never changed.
    Check(std::memcmp(rec.Data.data(), rest, static_cast<size_t>(length)) == 0);

    // Figures for any parameters, valid or not.
    EncoderParams any = p;
    any.XChars = x;
    any.YChars = y;
    const SymbolStatistics st = ComputeStatistics(any);
    (void)st;
    const DataArea area = AutomaticDataArea(percent, any);
    Check(area.status == 0 || area.status == kStatusTooMuchData);
    return 0;
}
