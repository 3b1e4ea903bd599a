// Fuzzes the encode front with arbitrary parameters, data and passwords, and checks what must
// hold for any input: no fault, a status from the known set, a matrix of 0 and 1 only, the
// caller's data unchanged, and for every encoded symbol the frame and the header characters
// that the statistics describe (size, check length, parameter count).
//
// The input is structured so that every region is reached quickly: a few bytes choose the
// parameters, the data length (often near the 4456-byte limit, the data then repeating the
// given bytes) and the password (none, the given bytes, or one beyond the cipher's limit).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "encoder/Matrix.h"
#include "encoder/Message.h"
#include "encoder/tavi_encoder.h"

namespace {

using tavi::fuzz::Check;

using tavi::fuzz::Reader;

// The cell in column x, row y of the caller's matrix.
uint8_t At(const tavi::EncParameter& rec, int x, int y) {
    return rec.Matrix[size_t(y) * size_t(rec.MatrixWidth()) + size_t(x)];
}

// The codeword of the character at (i, j), read back as DrawCharacter lays out its bits.
uint16_t ReadCharacter(const tavi::EncParameter& rec, int i, int j) {
    uint16_t v = 0;
    for (int k = 0; k < 9; ++k) {
        if (At(rec, 4 + 3 * i - k % 3, 4 + 3 * j - k / 3))
            v |= uint16_t(1u << k);
    }
    return v;
}

// Frame and header of an encoded symbol against those the statistics call for.
void CheckFrameAndHeader(tavi::EncParameter& rec) {
    using namespace tavi;
    const int32_t X = rec.XChars, Y = rec.YChars;
    const int right = 3 * X + 2, top = 3 * Y + 2;
    const SymbolStatistics st = ComputeStatistics(rec.ToEncoderParams());
    Check(st.dbcnt == (X <= 15 ? 4 : 8));

    auto expected = std::make_unique<WorkMatrix>();
    expected->fill(0);
    DrawFrame(*expected, X, Y);
    for (int x = 0; x <= right; ++x) {
        for (int y = 0; y <= top; ++y) {
            if (x < 2 || y < 2 || x == right || y == top)
                Check(At(rec, x, y) == (*expected)[size_t(x) * kMaxCells + size_t(y)]);
        }
    }

    std::array<uint16_t, 8> h{};
    Check(BuildHeader(X, Y, st.rslen, st.PrSI, h) == st.dbcnt);
    if (X <= 15) {
        Check(ReadCharacter(rec, 0, 0) == h[2] && ReadCharacter(rec, 1, 0) == h[3] &&
              ReadCharacter(rec, 0, 1) == h[1] && ReadCharacter(rec, 1, 1) == h[0]);
    } else {
        for (int i = 0; i < 4; ++i)
            Check(ReadCharacter(rec, i, 0) == h[size_t(7 - i)] &&
                  ReadCharacter(rec, i, 1) == h[size_t(3 - i)]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    using namespace tavi;
    Reader r(input, size);
    const int32_t x = r.Small(64, tavi::kAbsent);
    const int32_t y = r.Small(64, tavi::kAbsent);
    OptParameter o;
    o.XYR = r.Byte() % 3 == 2 ? r.Byte() : r.Byte() & 1;
    o.ZEnabled = r.Byte() & 3;
    o.Z = r.Small(64, tavi::kAbsent);
    o.LEnabled = r.Byte() & 3;
    o.L = r.Small(64, tavi::kAbsent);
    o.GEnabled = r.Byte() & 3;
    o.G = r.Small(4096, tavi::kAbsent);
    o.TnEnabled = r.Byte() & 3;
    o.Tn = r.Small(256, tavi::kAbsent);
    o.TtEnabled = r.Byte() & 3;
    o.Tt = r.Small(256, tavi::kAbsent);
    o.CL = r.Small(9, tavi::kAbsent);
    const int32_t percent = r.Small(100, tavi::kAbsent);

    // The password: none, some of the input's bytes (zero bytes end it, as in the cipher), or
    // one longer than the cipher takes.
    const uint8_t cipherMode = r.Byte();
    std::string password;
    if ((cipherMode & 3) == 1) {
        const std::vector<uint8_t> pw = r.Bytes(r.Byte());
        password.assign(pw.begin(), std::find(pw.begin(), pw.end(), uint8_t(0)));
    } else if ((cipherMode & 3) == 2) {
        password.assign(255 + (r.Byte() & 3), char(r.Byte() | 1));
    }
    const bool enciphered = (cipherMode & 3) != 0;

    // The data: the rest of the input, or a length near the limit filled with it.
    const uint8_t lengthMode = r.Byte();
    const uint16_t wanted = r.Word();
    std::vector<uint8_t> data = r.Rest();
    if (lengthMode & 1) {
        const size_t length = size_t(kMaxDataLength) - 64 + wanted % 80;
        std::vector<uint8_t> filled(length, 0x55);
        for (size_t k = 0; k < length && !data.empty(); ++k)
            filled[k] = data[k % data.size()];
        data.swap(filled);
    } else if (data.size() > size_t(kMaxDataLength) + 10) {
        data.resize(size_t(kMaxDataLength) + 10);
    }
    const int32_t length = static_cast<int32_t>(data.size());

    // Sizes beyond the largest symbol are refused; keep the record's allocation bounded.
    const int32_t xc = (x > 200 || x < -200) ? 200 : x;
    const int32_t yc = (y > 200 || y < -200) ? 200 : y;
    EncParameter rec(xc, yc, length, data.data(), o);
    EncoderParams p = rec.ToEncoderParams();
    const int32_t checked = CheckOptionValues(p);
    const int32_t status = EncodeFront(p, {enciphered, password});

    static const std::set<int32_t> known = {0,   1,   2,   -10, -11, -12, -13, -14,
                                            -15, -16, -17, -18, -19, -20, -40, -41};
    Check(known.count(status) == 1);
    // What the option check refuses, the encoder refuses too (unless it stops earlier, at the
    // size or at the absent marker it takes as absent).
    if (checked != 0 && status >= 0) {
        const uint8_t* flags[] = {&o.ZEnabled, &o.LEnabled, &o.GEnabled, &o.TnEnabled,
                                  &o.TtEnabled};
        const int32_t* values[] = {&o.Z, &o.L, &o.G, &o.Tn, &o.Tt};
        const int k = -13 - checked;
        Check(k >= 0 && k < 5 && *flags[k] == 1 && *values[k] == kAbsent);
    }
    for (uint8_t c : rec.Matrix)
        Check(c <= 1);
    if (status >= 0) {
        Check(rec.XChars >= 3 && rec.XChars <= kMaxChars && rec.YChars <= rec.XChars);
        CheckFrameAndHeader(rec);
    } else {
        for (uint8_t c : rec.Matrix)
            Check(c == 0);
    }
    // The caller's data are never changed.
    Check(std::memcmp(rec.Data.data(), data.data(), static_cast<size_t>(length)) == 0);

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
