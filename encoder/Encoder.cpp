/*
 * Validates symbol parameters and encodes them into a column-major 192 x 192 work matrix, filling
 * the statistics words along the way. EncodeFront is the outer step: it converts the caller's
 * block to SymbolParams, may encipher a private copy of the data, runs EncoderEntry and then
 * transposes the work matrix into the caller's row-major matrix. EncoderEntry resets its outputs,
 * validates and then calls Encode. Encode sizes the symbol, builds the header and the codeword
 * stream, and draws the frame, the header and the codewords in that order.
 */
#include "encoder/Encoder.h"

#include <algorithm>
#include <vector>

#include "encoder/Cipher.h"
#include "encoder/Matrix.h"
#include "encoder/Message.h"
#include "encoder/ReedSolomon.h"

namespace tavi {

namespace {

bool Outside(int32_t v, int32_t lo, int32_t hi) {
    return v < lo || v > hi;
}

bool OptionalOutside(int32_t v, int32_t lo, int32_t hi) {
    // A value equal to kAbsent counts as not present here, so it always passes.
    return v != kAbsent && Outside(v, lo, hi);
}

// The ranges of the optional values, in the order they are validated.
struct OptionalRange {
    // A pointer to a member lets one loop check every optional field. The first failing entry
    // decides the status. CheckOptionValues pairs entry k with its own enabled flag k, so both
    // must keep the order Z, L, G, Tn, Tt.
    int32_t SymbolParams::*value;
    int32_t lo, hi;
    int32_t status;
};
constexpr OptionalRange kOptionalRanges[] = {
    {&SymbolParams::Z, 0, 63, kStatusBadZ},    {&SymbolParams::L, 0, 63, kStatusBadL},
    {&SymbolParams::G, 1, 4095, kStatusBadG},  {&SymbolParams::Tn, 0, 255, kStatusBadTn},
    {&SymbolParams::Tt, 0, 255, kStatusBadTt},
};

// The order of checks decides which status wins when several values are bad. The aspect rule Y <=
// X is checked later, in Encode.
int32_t Validate(const SymbolParams& s) {
    if (Outside(s.X, 3, kMaxChars))
        return kStatusBadX;
    if (Outside(s.Y, 2, kMaxChars))
        return kStatusBadY;
    if (Outside(s.XYR, 0, 1))
        return kStatusBadXYR;
    for (const OptionalRange& r : kOptionalRanges) {
        if (OptionalOutside(s.*r.value, r.lo, r.hi))
            return r.status;
    }
    if (Outside(s.CL, 1, 8))
        return kStatusBadCL;
    if (Outside(s.C, 0, kMaxDataLength))
        return kStatusBadC;
    return 0;
}

int32_t Encode(const SymbolParams& s, const uint8_t* data, WorkMatrix& work,
               StatisticsWords& stats) {
    // Word 0 is 1 for a small symbol (X <= 15, the case with four header characters). EncoderEntry
    // may add bit 16 later.
    stats[0] = s.X <= 15 ? 1 : 0;
    if (s.Y > s.X)
        return kStatusAspect;

    Capacity c;
    // A later status can replace the no-data warning. For example, with N 95 the limit 7 * 95 / 10
    // is 66, so K 67 gives the low-check status instead.
    int32_t status = NineBitLength(s.C, s.CL) == 0 ? kStatusNoData : kStatusOk;
    if (ComputeCapacity(s, c) != 0)
        return kStatusTooMuchData;
    stats[19] = c.numRScdwds;
    if (c.K > 7 * c.N / 10)
        status = kStatusLowCheck;

    // Words 1 to 3 are set only for XYR. Words left unset keep kAbsent from EncoderEntry's fill.
    if (s.XYR == 1) {
        stats[1] = s.X;
        stats[2] = s.Y;
        stats[3] = c.rslen;
    }
    if (s.G != kAbsent)
        stats[4] = s.G;
    if (s.L != kAbsent)
        stats[5] = s.L;
    if (s.Z != kAbsent)
        stats[6] = s.Z;
    stats[7] = s.C;
    if (s.Tn != kAbsent)
        stats[8] = s.Tn;
    if (s.Tt != kAbsent)
        stats[9] = s.Tt;
    stats[10] = c.PrSI;
    stats[11] = s.X;
    stats[12] = s.Y;
    stats[13] = c.rslen;
    stats[14] = c.PrSI;

    std::array<uint16_t, 8> header{};
    BuildHeader(s.X, s.Y, c.rslen, c.PrSI, header);

    // The stream holds, in order, the parameter count codeword, the parameter codewords, then D
    // data words, which are packed and then scrambled with Z. ProtectStream works on the whole
    // stream and reports per-block figures, which are copied into the statistics from word 20.
    uint16_t stream[kMaxCodewords];
    stream[0] = ParameterCountCodeword(c.PrSI);
    const int params = BuildParameterCodewords(s, c, stream + 1);
    uint16_t* dataWords = stream + 1 + params;
    PackData(data, s.C, s.CL, c.D, dataWords);
    ScrambleData(s.Z, c.D, dataWords);

    std::array<int32_t, kMaxBlocks> blockWords{};
    ProtectStream(c.rslen, c.numRScdwds, c.K, stream, blockWords);
    std::copy(blockWords.begin(), blockWords.end(), stats.begin() + 20);

    DrawFrame(work, s.X, s.Y);
    DrawHeader(work, s.X, header);
    PlaceCodewords(work, s.X, s.Y, stream, c.N);
    return status;
}

}  // namespace

// enabled[k] goes with kOptionalRanges[k]. A flag other than 1 skips the check, just as
// ToSymbolParams treats such a value as absent.
int32_t CheckOptionValues(const EncoderParams& p) {
    // An enabled value equal to the absent marker would be taken as absent: out of range too.
    const SymbolParams s = ToSymbolParams(p);
    const uint8_t enabled[] = {p.ZEnabled, p.LEnabled, p.GEnabled, p.TnEnabled, p.TtEnabled};
    for (size_t k = 0; k < std::size(kOptionalRanges); ++k) {
        const OptionalRange& r = kOptionalRanges[k];
        if (enabled[k] == 1 && Outside(s.*r.value, r.lo, r.hi))
            return r.status;
    }
    return Outside(p.CL, 1, 8) ? kStatusBadCL : 0;
}

int32_t EncoderEntry(const SymbolParams& s, const uint8_t* data, WorkMatrix& work,
                     StatisticsWords& stats) {
    // The reset comes before validation, so a refused parameter set still leaves an all-light work
    // matrix and statistics that are all kAbsent.
    work.fill(0);
    stats.fill(kAbsent);
    const int32_t invalid = Validate(s);
    if (invalid != 0)
        return invalid;
    const int32_t status = Encode(s, data, work, stats);
    // This is reached only after validation passes. ToSymbolParams always sets Report to 1.
    if (s.Report == 1)
        stats[0] |= 1 << 16;
    return status;
}

int32_t EncodeFront(const EncoderParams& p, const CipherSetting& cipher) {
    const SymbolParams s = ToSymbolParams(p);
    WorkMatrix work;
    StatisticsWords stats;
    int32_t status;
    // The data are read only when their length is one the encoder accepts.
    const bool lengthValid = p.DataLength >= 0 && p.DataLength <= kMaxDataLength;
    // If the length is out of range, the data are passed on untouched so that Validate returns
    // kStatusBadC. A null Data gives an empty copy.
    if (cipher.enabled && lengthValid) {
        std::vector<uint8_t> copy(p.Data, p.Data + (p.Data ? p.DataLength : 0));
        if (Encipher(copy.data(), static_cast<int32_t>(copy.size()), cipher.password) != 0) {
            // Encoding the plain data would hand out unprotected data as if enciphered.
            work.fill(0);
            status = kStatusPasswordTooLong;
        } else {
            status = EncoderEntry(s, copy.data(), work, stats);
        }
    } else {
        status = EncoderEntry(s, p.Data, work, stats);
    }

    if (p.Matrix != nullptr && p.XChars >= 0 && p.YChars >= 0) {
        // Row by row from the column-major work matrix; cells beyond it (sizes the validation
        // refused) are light.
        const int64_t w = 3 * static_cast<int64_t>(p.XChars) + 3;
        const int64_t h = 3 * static_cast<int64_t>(p.YChars) + 3;
        const int64_t wIn = std::min<int64_t>(w, kMaxCells);
        for (int64_t y = 0; y < h; ++y) {
            uint8_t* row = p.Matrix + y * w;
            if (y >= kMaxCells) {
                std::fill(row, row + w, uint8_t{0});
                continue;
            }
            // Work byte x * 192 + y is column x, row y, so stepping x by kMaxCells walks along row
            // y.
            const uint8_t* column = work.data() + y;
            for (int64_t x = 0; x < wIn; ++x)
                row[x] = column[x * kMaxCells];
            std::fill(row + wIn, row + w, uint8_t{0});
        }
    }
    return status;
}

const char* EncoderVersion() {
    return "Tavi Code Encoder Library 3.3.1";
}

}  // namespace tavi
