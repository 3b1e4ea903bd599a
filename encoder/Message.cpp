/*
 * Assembles a symbol's message codewords. The header packs the size, rslen and PrSI into 4-bit
 * nibbles, appends HeaderCode check nibbles, and scatters every nibble bit into 9-bit codewords
 * through layout tables parsed at compile time. Parameters become 6- or 4-bit slices beside a tag,
 * and data bytes are packed CL bits at a time with a repeating fill. The scrambler then XORs the
 * data codewords with a shift-register sequence.
 */
#include "encoder/Message.h"

#include <string_view>

#include "encoder/ReedSolomon.h"

namespace tavi {

namespace {

// Where each bit of a header codeword comes from: a nibble and one of its bits.
struct BitSource {
    // Index into the nibble array given to Distribute, numbered as NibbleIndex returns.
    uint8_t nibble;
    // Bit within that nibble, 0 to 3.
    uint8_t bit;
};
using HeaderLayout = std::array<std::array<BitSource, 9>, 8>;  // [codeword][bit 8 .. bit 0]

// Nibble names in the layouts below, mapped to positions in one array of nibbles.
constexpr int NibbleIndex(char kind, int n) {
    // Small header: S0..S4 at 0..4 and T0..T3 at 5..8. Large header: A at 0..3, Q at 4..8, B at
    // 9..11 and R at 12..17, so R5 gives 17. Any letter not listed falls to the R case.
    switch (kind) {
        case 'S':  // small header data
            return n;
        case 'T':  // small header checks
            return 5 + n;
        case 'A':  // large header, first code: data
            return n;
        case 'Q':  // first code: checks
            return 4 + n;
        case 'B':  // second code: data
            return 9 + n;
        default:  // 'R', second code: checks
            return 12 + n;
    }
}

// Rows of "Xn.b" items, bit 8 first.
constexpr HeaderLayout ParseLayout(std::string_view text) {
    // Each item is exactly four characters, and the separator is skipped unchecked. Rows past the
    // end of the text stay zero, so rows 4 to 7 of the small layout all point at bit 0 of nibble
    // 0.
    HeaderLayout layout{};
    size_t pos = 0;
    const auto skipBlanks = [&] {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\n'))
            ++pos;
    };
    skipBlanks();
    for (int row = 0; row < 8 && pos < text.size(); ++row) {
        for (int k = 0; k < 9; ++k) {
            skipBlanks();
            const char kind = text[pos];
            const int n = text[pos + 1] - '0';
            const int bit = text[pos + 3] - '0';
            layout[row][k] = {static_cast<uint8_t>(NibbleIndex(kind, n)),
                              static_cast<uint8_t>(bit)};
            pos += 4;
        }
        skipBlanks();
    }
    return layout;
}

constexpr HeaderLayout kSmallLayout = ParseLayout(
    "S0.0 T0.1 T0.0 T2.2 T1.3 T1.2 T2.0 T1.1 T1.0\n"
    "S1.1 S1.0 S0.1 T3.3 T3.2 T2.3 T3.1 T3.0 T2.1\n"
    "S2.3 S2.2 S3.3 S2.1 S2.0 S3.1 S1.3 S1.2 S0.3\n"
    "S3.2 S4.3 S4.2 S3.0 S4.1 S4.0 S0.2 T0.3 T0.2\n");

constexpr HeaderLayout kLargeLayout = ParseLayout(
    "Q1.0 R2.1 R2.0 B2.2 A2.3 A2.2 B2.0 A2.1 A2.0\n"
    "R1.1 R1.0 Q1.1 A1.3 A1.2 B2.3 A1.1 A1.0 B2.1\n"
    "R0.0 Q0.1 Q0.0 A0.2 B1.3 B1.2 A0.0 B1.1 B1.0\n"
    "A3.1 A3.0 R0.1 B0.3 B0.2 A0.3 B0.1 B0.0 A0.1\n"
    "R5.2 Q4.3 Q4.2 R5.0 Q4.1 Q4.0 Q1.2 R2.3 R2.2\n"
    "R4.3 R4.2 R5.3 R4.1 R4.0 R5.1 R1.3 R1.2 Q1.3\n"
    "R3.2 Q3.3 Q3.2 R3.0 Q3.1 Q3.0 R0.2 Q0.3 Q0.2\n"
    "Q2.3 Q2.2 R3.3 Q2.1 Q2.0 R3.1 A3.3 A3.2 R0.3\n");

// One source bit is shifted in per column, so column 0 ends as bit 8. Only the first count rows
// are written.
void Distribute(const HeaderLayout& layout, int count, const uint8_t* nibbles,
                std::array<uint16_t, 8>& h) {
    for (int row = 0; row < count; ++row) {
        uint16_t value = 0;
        for (int k = 0; k < 9; ++k) {
            const BitSource src = layout[row][k];
            value = static_cast<uint16_t>((value << 1) | ((nibbles[src.nibble] >> src.bit) & 1));
        }
        h[row] = value;
    }
}

}  // namespace

int BuildHeader(int32_t X, int32_t Y, int32_t rslen, int32_t prsi, std::array<uint16_t, 8>& h) {
    h.fill(0);
    // Small header: five data nibbles, with rslen split over n[0] and n[3], so rslen 0x23 gives
    // n[0] = 3 and n[3] = 2. HeaderCode adds four checks at n[5..8].
    if (X <= 15) {
        uint8_t n[9] = {};
        n[0] = static_cast<uint8_t>(rslen & 15);
        n[1] = static_cast<uint8_t>(X & 15);
        n[2] = static_cast<uint8_t>(Y & 15);
        n[3] = static_cast<uint8_t>((rslen >> 4) & 15);
        n[4] = static_cast<uint8_t>(prsi & 15);
        HeaderCode(4, n, n + 5);
        Distribute(kSmallLayout, 4, n, h);
        return 4;
    }
    // Large header, two codes: data n[0..3] with five checks at n[4..8], then data n[9..11] with
    // six checks at n[12..17].
    uint8_t n[18] = {};
    n[0] = static_cast<uint8_t>(X & 15);
    n[1] = static_cast<uint8_t>(Y & 15);
    // Bits 4 and 5 of Y and X: X = 40, Y = 20 give 1 + 4 * 2 = 9.
    n[2] = static_cast<uint8_t>(((Y >> 4) & 3) + 4 * ((X >> 4) & 3));
    n[3] = static_cast<uint8_t>(8 * ((rslen >> 8) & 1) + 4 * ((prsi >> 4) & 1) + 3);
    HeaderCode(5, n, n + 4);
    n[9] = static_cast<uint8_t>(rslen & 15);
    n[10] = static_cast<uint8_t>((rslen >> 4) & 15);
    n[11] = static_cast<uint8_t>(prsi & 15);
    HeaderCode(6, n + 9, n + 12);
    Distribute(kLargeLayout, 8, n, h);
    return 8;
}

HeaderBit HeaderBitSource(bool large, int h, int k) {
    // The layout stores bit 8 first, so bit k is column 8 - k.
    const BitSource src = (large ? kLargeLayout : kSmallLayout)[h][8 - k];
    return {src.nibble, src.bit};
}

uint16_t ParameterCountCodeword(int32_t prsi) {
    // PrSI bits 0..4 go to codeword bits 2, 5, 8, 7, 6 above a constant bit 0, so PrSI 5 gives 1 +
    // 4 + 256 = 261.
    const auto bit = [&](int k) { return (prsi >> k) & 1; };
    return static_cast<uint16_t>(1 + 4 * bit(0) + 32 * bit(1) + 256 * bit(2) + 128 * bit(3) +
                                 64 * bit(4));
}

int BuildParameterCodewords(const SymbolParams& s, const Capacity& c, uint16_t* out) {
    int n = 0;
    // The low six bits of value go in bits 3..8 with the tag below them, so X = 70 gives 8 * 6 + 0
    // = 48. A value too large for one codeword gets further codewords of value / 64 with the same
    // tag.
    const auto six = [&](int64_t value, int tag) {
        out[n++] = static_cast<uint16_t>(8 * (value % 64) + tag);
    };
    // The low four bits go in bits 5..8 under a five-bit tag; tags 7 and 23 differ only in bit 4.
    const auto four = [&](int64_t value, int tag) {
        out[n++] = static_cast<uint16_t>(32 * (value % 16) + tag);
    };
    if (s.XYR == 1) {
        six(s.X, 0);
        six(s.Y, 1);
        six(c.rslen, 2);
        if (c.xyrHigh)
            six(c.rslen / 64, 2);
    }
    if (s.G != kAbsent) {
        six(s.G, 3);
        if (s.G >= 64)
            six(s.G / 64, 3);
    }
    if (s.L != kAbsent)
        six(s.L, 4);
    if (s.Z != kAbsent)
        six(s.Z, 5);
    six(s.C, 6);
    if (s.C >= 64)
        six(s.C / 64, 6);
    if (s.C >= 4096)
        six(s.C / 4096, 6);
    if (s.Tn != kAbsent) {
        four(s.Tn, 7);
        if (s.Tn >= 16)
            four(s.Tn / 16, 7);
    }
    if (s.Tt != kAbsent) {
        four(s.Tt, 23);
        if (s.Tt >= 16)
            four(s.Tt / 16, 23);
    }
    return n;
}

void PackData(const uint8_t* data, int32_t C, int32_t CL, int32_t D, uint16_t* out) {
    // The stream is the low CL bits of each byte, least significant first, taken nine bits per
    // codeword.
    const int64_t n = C;
    const int64_t streamBits = n * CL;
    const uint32_t mask = (1u << CL) - 1;
    const uint16_t lastBits = n > 0 ? static_cast<uint16_t>(data[n - 1] & mask) : uint16_t{0};
    // Bits of the stream not yet taken, least significant first.
    uint64_t pending = 0;
    int pendingBits = 0;
    int64_t next = 0;  // next byte to read
    bool repeating = false;
    uint16_t repeat = 0;
    for (int32_t j = 0; j < D; ++j) {
        if (repeating) {
            out[j] = repeat;
            continue;
        }
        const int64_t s = 9 * static_cast<int64_t>(j);
        uint16_t value;
        if (s < streamBits) {
            // Inside the data: the stream's bits, zeros beyond the last byte.
            while (pendingBits < 9 && next < n) {
                pending |= static_cast<uint64_t>(data[next++] & mask) << pendingBits;
                pendingBits += CL;
            }
            value = static_cast<uint16_t>(pending & 0x1FF);
            pending >>= 9;
            // When the bytes run out, leftover bits are dropped, so the rest of that codeword is
            // zero.
            pendingBits = pendingBits > 9 ? pendingBits - 9 : 0;
        } else {
            // Past the data: the last byte's bits from where this codeword starts in it.
            value = static_cast<uint16_t>(lastBits >> (s % CL));
        }
        out[j] = value;
        const int64_t end = s + 9;
        // Once a codeword ends on a byte boundary at or past the end of the data, every later
        // codeword repeats it. With CL = 8 and one byte, codewords 1 to 7 hold the byte shifted
        // right by 1 to 7, and codeword 7 (end 72) then repeats.
        if (end % CL == 0 && end / CL >= n) {
            repeating = true;
            repeat = value;
        }
    }
}

void ScrambleData(int32_t Z, int32_t D, uint16_t* codewords) {
    const int32_t z = (Z == kAbsent) ? 0 : Z;
    // Z absent, 0 or outside 1..63 seeds 101.
    uint32_t r = (z >= 1 && z <= 63) ? static_cast<uint32_t>(3 * z) : 101u;
    for (int32_t i = 0; i < D; ++i) {
        uint16_t v = codewords[i];
        for (int j = 0; j < 9; ++j) {
            // The feedback is bit 0 XOR bit 1; it flips codeword bit j and re-enters the register
            // at bit 6. From seed 101 the first two feedbacks are 1, so r goes to 114, then 121.
            // The sequence never depends on the data, so scrambling twice with the same Z restores
            // the codewords.
            const uint32_t c = (r ^ (r >> 1)) & 1;
            v ^= static_cast<uint16_t>(c << j);
            if (c)
                r |= 0x80;
            r >>= 1;
        }
        codewords[i] = v;
    }
}

}  // namespace tavi
