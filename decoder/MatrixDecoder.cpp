// Matrix to data: frame, header, blocks, parameters, data.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "decoder/Correct.h"
#include "decoder/Internal.h"
#include "decoder/tavi_decoder.h"
#include "encoder/Cipher.h"
#include "encoder/Encoder.h"
#include "encoder/Matrix.h"
#include "encoder/Message.h"
#include "encoder/ReedSolomon.h"

namespace tavi::decode {

namespace {

// Formats up to three integers into a 160-byte buffer; snprintf cuts longer text short, and
// arguments the format does not use are ignored.
std::string Format(const char* format, int a = 0, int b = 0, int c = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// Records the failure on r and hands r back by move, so every caller returns the result at once
// and never uses r again; the data is cleared so a failed result carries no bytes.
DecodeResult Fail(DecodeResult& r, int status, std::string message) {
    r.status = status;
    r.message = std::move(message);
    r.data.clear();
    // A matrix of a symbol's size is graded even when it does not decode.
    if (status != kBadFrame && status != kBadOptions)
        GradeQuality(r, nullptr, nullptr);
    return std::move(r);
}

// Cells by the encoder's coordinates: column x, row y with row 0 at the bottom.
struct Cells {
    const CellMatrix& m;
    // The matrix stores its top row first, so encoder row y sits at storage row height - 1 - y;
    // with a height of 21, y = 0 is storage row 20.
    size_t Index(int x, int y) const {
        return static_cast<size_t>(m.height - 1 - y) * m.width + static_cast<size_t>(x);
    }
    // The codeword of character (i, j); erasedBits gets a bit set for every unreadable cell.
    uint16_t Codeword(int i, int j, unsigned& erasedBits) const {
        // Bit k lies k % 3 columns left of and k / 3 rows below the upper-right cell.
        const size_t corner = Index(BitColumn(i, 0), BitRow(j, 0));
        const ptrdiff_t w = m.width;
        const uint8_t* dark = m.dark.data() + corner;
        // Erasure marks are optional: an empty erased vector means no cell is marked, and
        // erasedBits then stays 0.
        const uint8_t* erased = m.erased.empty() ? nullptr : m.erased.data() + corner;
        uint16_t v = 0;
        erasedBits = 0;
        for (int k = 0; k < 9; ++k) {
            // Adding w moves one storage row down, which is one encoder row lower, and subtracting
            // k % 3 moves left; k = 5 reads the cell one row below and two columns left of the
            // corner. Nothing is bounds-checked, so the corner from BitColumn and BitRow must
            // leave all nine offsets inside the matrix.
            const ptrdiff_t at = (k / 3) * w - k % 3;
            v = static_cast<uint16_t>(v | ((dark[at] != 0 ? 1u : 0u) << k));
            if (erased != nullptr && erased[at] != 0)
                erasedBits |= 1u << k;
        }
        return v;
    }
};

struct Header {
    int X = 0, Y = 0, rslen = 0, prsi = 0;
    // Errors plus erasures the header code corrected, summed over both codes for a large symbol.
    int corrected = 0;
};

// Reads and corrects the header; returns an empty message on success.
std::string ReadHeader(const Cells& cells, int X, Header& h) {
    // Symbols 16 or more characters wide carry eight header characters under two codes, narrower
    // ones four under one code; this matches dbcnt in DecodeMatrix, where X <= 15 gives 4.
    const bool large = X >= 16;
    const int count = large ? 8 : 4;
    uint8_t nibble[18] = {};
    uint8_t erased[18] = {};
    // HeaderBitSource scatters each header character's nine bits into nibbles; a nibble counts as
    // erased if any cell that feeds one of its bits is erased.
    for (int n = 0; n < count; ++n) {
        const CharacterPos c = HeaderCharacter(X, n);
        unsigned e = 0;
        const uint16_t v = cells.Codeword(c.i, c.j, e);
        for (int k = 0; k < 9; ++k) {
            const HeaderBit src = HeaderBitSource(large, n, k);
            nibble[src.nibble] =
                static_cast<uint8_t>(nibble[src.nibble] | (((v >> k) & 1) << src.bit));
            if ((e >> k) & 1)
                erased[src.nibble] = 1;
        }
    }
    if (!large) {
        const Correction c = CorrectHeaderCode(4, nibble, erased);
        if (!c.ok)
            return "The format header cannot be corrected";
        h.corrected = c.errors + c.erasures;
        // Nibble 3 holds the 16s part of rslen: nibble 0 = 5 and nibble 3 = 2 give rslen 37.
        h.rslen = nibble[0] + 16 * nibble[3];
        h.X = nibble[1];
        h.Y = nibble[2];
        h.prsi = nibble[4];
    } else {
        const Correction a = CorrectHeaderCode(5, nibble, erased);
        // The second code covers nibbles 9 onward with their own erasure marks; when both codes
        // fail, the message names the first.
        const Correction b = CorrectHeaderCode(6, nibble + 9, erased + 9);
        if (!a.ok || !b.ok)
            return std::string("The format header cannot be corrected (its ") +
                   (a.ok ? "second" : "first") + " code)";
        h.corrected = a.errors + a.erasures + b.errors + b.erasures;
        // Both low bits of nibble 3 must be set; its upper bits hold the high parts of rslen and
        // prsi.
        if ((nibble[3] & 3) != 3)
            return "The format header is inconsistent";
        // Nibble 2 splits into the high parts of X (upper two bits) and Y (lower two): nibbles 0 =
        // 4, 1 = 3 and 2 = 0b0101 give X = 4 + 16 = 20 and Y = 3 + 16 = 19.
        h.X = nibble[0] + 16 * (nibble[2] >> 2);
        h.Y = nibble[1] + 16 * (nibble[2] & 3);
        // rslen takes nibble 9, nibble 10 and the bits of nibble 3 from bit 3 up; prsi takes
        // nibble 11 plus bit 2 of nibble 3 as its 16s place.
        h.rslen = nibble[9] + 16 * nibble[10] + 256 * (nibble[3] >> 3);
        h.prsi = nibble[11] + 16 * ((nibble[3] >> 2) & 1);
    }
    return {};
}

}  // namespace

DecodeResult DecodeMatrix(const CellMatrix& matrix, const DecodeOptions& options) {
    DecodeResult r;
    r.matrix = matrix;
    const int w = matrix.width, hgt = matrix.height;
    const size_t cellCount = w > 0 && hgt > 0 ? static_cast<size_t>(w) * hgt : 0;
    // Options are checked before the matrix, and kBadOptions failures are not graded by Fail.
    if (options.cl < 1 || options.cl > 8)
        return Fail(r, kBadOptions, Format("CL must be 1 to 8, not %d", options.cl));
    if (options.password && options.password->size() > static_cast<size_t>(kMaxPasswordLength))
        return Fail(r, kBadOptions, "The password is too long: 255 bytes at most");
    // Sizes and buffer lengths are checked before any cell is read; grey and erased may be empty
    // but otherwise need one entry per cell.
    if (w <= 0 || hgt <= 0 || w > kMaxCells || hgt > kMaxCells || matrix.dark.size() != cellCount ||
        (!matrix.grey.empty() && matrix.grey.size() != cellCount) ||
        (!matrix.erased.empty() && matrix.erased.size() != cellCount))
        return Fail(r, kBadFrame, Format("A matrix of %d by %d cells is not a symbol", w, hgt));
    // The size must be 3X + 3 by 3Y + 3 with X at least 3, Y at least 2 and Y no more than X: a 30
    // by 21 matrix gives X = 9, Y = 6.
    if (w % 3 != 0 || hgt % 3 != 0 || w / 3 - 1 < 3 || hgt / 3 - 1 < 2 || hgt > w)
        return Fail(r, kBadFrame,
                    Format("A matrix of %d by %d cells is not a symbol's size", w, hgt));
    const int X = w / 3 - 1, Y = hgt / 3 - 1;
    r.x = X;
    r.y = Y;
    const Cells cells{matrix};

    const FrameCheck frame = CheckFrame(matrix);
    // The frame fails only when more than a third of its cells are wrong: of 90 cells, 30 wrong
    // passes and 31 do not.
    if (frame.wrong * 3 > frame.total)
        return Fail(r, kBadFrame,
                    Format("No frame: %d of its %d cells are wrong", frame.wrong, frame.total));

    Header h;
    if (std::string why = ReadHeader(cells, X, h); !why.empty())
        return Fail(r, kBadHeader, why);
    r.headerErrorsCorrected = h.corrected;
    // The header must give back the size already taken from the frame.
    if (h.X != X || h.Y != Y)
        return Fail(r, kBadHeader,
                    Format("The format header gives %d by %d characters", h.X, h.Y) +
                        Format(", the frame %d by %d", X, Y));
    r.rslen = h.rslen;
    r.prsi = h.prsi;
    // dbcnt is the number of header characters, which the stream leaves out.
    r.dbcnt = X <= 15 ? 4 : 8;
    const int N = X * Y - r.dbcnt;
    // B = ceil(N / 511) blocks. For X = 9, Y = 6 and rslen 10: N = 54 - 4 = 50, B = 1, K = 40. K
    // must hold the parameter-count codeword plus prsi parameter codewords.
    const int B = (N + 510) / 511;
    const int K = N - h.rslen * B;
    r.n = N;
    r.k = K;
    if (h.prsi < 1 || K < h.prsi + 1 || K > N)
        return Fail(r, kBadHeader, "The format header's figures do not fit the symbol");

    // The stream in placement order, with its erasure marks.
    static thread_local std::array<uint16_t, kMaxCodewords> stream;
    // These per-thread buffers are sized for the largest symbol and keep large arrays off the
    // stack; each call writes the first N entries before reading them and reads no further.
    static thread_local std::array<uint8_t, kMaxCodewords> streamErased;
    {
        int p = 0;
        ForEachStreamCharacter(X, Y, N, [&](int i, int j) {
            unsigned e = 0;
            stream[p] = cells.Codeword(i, j, e);
            // A codeword is erased as a whole when any of its nine cells is.
            streamErased[p++] = e != 0 ? 1 : 0;
        });
    }

    // Each block its codewords by the assignment table, in order of position.
    static thread_local std::array<uint8_t, kMaxCodewords> owner;
    AssignPositions(B, N, owner.data());
    static thread_local std::array<std::array<uint16_t, kMaxBlockLength>, kMaxBlocks> block;
    static thread_local std::array<std::array<uint8_t, kMaxBlockLength>, kMaxBlocks> blockErased;
    int length[kMaxBlocks] = {}, messageCount[kMaxBlocks] = {};
    // Positions are walked in increasing order, so each block keeps its codewords in position
    // order; because the first K positions are the message, each block's message codewords come
    // before its check codewords, and checks below is what remains.
    for (int p = 0; p < N; ++p) {
        const int b = owner[p];
        block[b][length[b]] = stream[p];
        blockErased[b][length[b]++] = streamErased[p];
        if (p < K)
            ++messageCount[b];
    }

    // A block of 512 whose first and last codewords cannot be told apart: the stream position
    // of its first codeword and the correction it may need.
    int ambiguousPosition = -1;
    uint16_t ambiguousValue = 0;
    r.unusedErrorCorrection = 1.0;
    for (int b = 0; b < B; ++b) {
        const int checks = length[b] - messageCount[b];
        const Correction c =
            CorrectBlock(length[b], checks, block[b].data(), blockErased[b].data());
        if (!c.ok)
            return Fail(r, kBlockFailed,
                        Format("Block %d cannot be corrected: more damage than its %d check "
                               "codewords allow",
                               b + 1, checks));
        r.blocks.push_back({length[b], checks, c.errors, c.erasures});
        if (checks > 0)
            r.unusedErrorCorrection =
                std::min(r.unusedErrorCorrection, 1.0 - (2.0 * c.errors + c.erasures) / checks);
        if (c.ambiguous) {
            // The block's first codeword is the lowest stream position that belongs to b.
            for (int p = 0; p < N; ++p) {
                if (owner[p] == b) {
                    ambiguousPosition = p;
                    break;
                }
            }
            ambiguousValue = c.ambiguousValue;
            if (ambiguousPosition >= K) {
                ambiguousPosition = -1;  // only check codewords involved: no data at stake
            }
        }
    }
    r.unusedErrorCorrection = std::max(0.0, r.unusedErrorCorrection);

    // The corrected message back in stream order.
    static thread_local std::array<uint16_t, kMaxCodewords> message;
    {
        int fill[kMaxBlocks] = {};
        // fill[b] walks each block from its start, giving back its message codewords in the order
        // they left the stream.
        for (int p = 0; p < K; ++p) {
            const int b = owner[p];
            message[p] = block[b][fill[b]++];
        }
    }

    // With an ambiguous first codeword, the parameter checks decide between the two readings;
    // a data codeword cannot be decided.
    ParsedMessage parsed;
    std::string why;
    // Positions 0 to prsi hold the parameter-count and parameter codewords; beyond them the
    // codeword is data, which no parse can test, so the block fails.
    if (ambiguousPosition < 0) {
        why = ParseMessage(message.data(), X, Y, h.rslen, h.prsi, K, options, parsed);
    } else if (ambiguousPosition > h.prsi) {
        return Fail(r, kBlockFailed,
                    Format("Block %d cannot be corrected: its first and last codewords cannot be "
                           "told apart",
                           owner[ambiguousPosition] + 1));
    } else {
        ParsedMessage other;
        const std::string whyA =
            ParseMessage(message.data(), X, Y, h.rslen, h.prsi, K, options, parsed);
        // The second reading flips the codeword by the correction value. Exactly one of the two
        // parses must succeed; a failed second reading is flipped back, so message always holds
        // the accepted one, and why stays empty on this branch.
        message[ambiguousPosition] ^= ambiguousValue;
        const std::string whyB =
            ParseMessage(message.data(), X, Y, h.rslen, h.prsi, K, options, other);
        if (whyA.empty() == whyB.empty())
            return Fail(r, kBlockFailed,
                        Format("Block %d cannot be corrected: its first and last codewords "
                               "cannot be told apart",
                               owner[ambiguousPosition] + 1));
        if (!whyB.empty()) {
            message[ambiguousPosition] ^= ambiguousValue;
        } else {
            parsed = std::move(other);
        }
    }
    if (!why.empty())
        return Fail(r, kBadParameters, why);

    r.xyr = parsed.xyr;
    r.z = parsed.z;
    r.l = parsed.l;
    r.g = parsed.g;
    r.tn = parsed.tn;
    r.tt = parsed.tt;
    r.c = parsed.c;
    r.data = std::move(parsed.data);
    r.status = kDecoded;
    if (!matrix.grey.empty()) {
        // Grading runs before the password pass, so the encoder rebuilds the cells from the bytes
        // as the symbol carries them; absent parameters become kAbsent.
        SymbolParams s;
        s.X = X;
        s.Y = Y;
        s.XYR = r.xyr ? 1 : 0;
        s.Z = r.z.value_or(kAbsent);
        s.L = r.l.value_or(kAbsent);
        s.G = r.g.value_or(kAbsent);
        s.Tn = r.tn.value_or(kAbsent);
        s.Tt = r.tt.value_or(kAbsent);
        s.CL = options.cl;
        s.C = r.c;
        GradeQuality(r, &s, r.data.data());
    }
    if (options.password) {
        Encipher(r.data.data(), static_cast<int32_t>(r.data.size()), *options.password);
        // After Encipher runs over the data with the password, the mask keeps the CL low bits of
        // each byte: CL 5 keeps v & 0x1F.
        const uint8_t mask = static_cast<uint8_t>((1u << options.cl) - 1);
        for (uint8_t& v : r.data)
            v &= mask;
    }
    r.status = kDecoded;
    return r;
}

}  // namespace tavi::decode
