// The frame check and the reading of the parameter and data codewords.
#include <algorithm>
#include <cstdio>

#include "decoder/Internal.h"
#include "encoder/Encoder.h"
#include "encoder/Matrix.h"
#include "encoder/Message.h"

namespace tavi::decode {

namespace {

// The encoder's own frame for the last size asked.
const WorkMatrix& FrameOf(int X, int Y) {
    // The frame is drawn once per thread and size and reused until another size is asked; the
    // returned reference stays valid, but its contents change when a later call on the thread asks
    // for a different size.
    static thread_local WorkMatrix work{};
    static thread_local int lastX = 0, lastY = 0;
    if (X != lastX || Y != lastY) {
        work.fill(0);
        DrawFrame(work, X, Y);
        lastX = X;
        lastY = Y;
    }
    return work;
}

std::string Text(const char* format, int a, int b = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

bool IsFrameCell(int X, int Y, int x, int y) {
    // The frame and clock cells are the two lowest rows, the two leftmost columns, column 3X + 2
    // and row 3Y + 2: for X = 9 the last column of a 30-wide matrix is 29.
    return x <= 1 || y <= 1 || x == 3 * X + 2 || y == 3 * Y + 2;
}

bool FrameCellDark(int X, int Y, int x, int y) {
    // WorkMatrix is column-major with row 0 at the bottom, so cell (x, y) is at x * kMaxCells + y.
    return FrameOf(X, Y)[x * kMaxCells + y] != 0;
}

FrameCheck CheckFrame(const CellMatrix& m) {
    FrameCheck f;
    // X and Y come from the size in the same way as in DecodeMatrix, which calls this only after
    // checking that size.
    const int X = m.width / 3 - 1, Y = m.height / 3 - 1;
    const WorkMatrix& frame = FrameOf(X, Y);
    for (int y = 0; y < m.height; ++y) {
        // The stored row for bottom-origin y, as in Cells::Index.
        const uint8_t* row = m.dark.data() + static_cast<size_t>(m.height - 1 - y) * m.width;
        for (int x = 0; x < m.width; ++x) {
            if (!IsFrameCell(X, Y, x, y))
                continue;
            ++f.total;
            f.wrong += (row[x] != 0) != (frame[x * kMaxCells + y] != 0);
        }
    }
    return f;
}

std::string ParseMessage(const uint16_t* message, int X, int Y, int rslen, int prsi, int K,
                         const DecodeOptions& options, ParsedMessage& out) {
    out = {};
    // message[0] must be the parameter-count codeword for prsi; the parameters then fill
    // message[1] through message[prsi].
    if (message[0] != ParameterCountCodeword(prsi))
        return "The parameter-count codeword does not match the format header";
    const uint16_t* p = message + 1;
    const uint16_t* end = p + prsi;
    // The low three bits are the tag unless all three are set, when five bits are: 0b101000 has
    // tag 0 and six() 5, and 0b10111 has tag 23. six() and four() read what lies above a three- or
    // five-bit tag.
    const auto tag = [](uint16_t v) { return (v & 7) == 7 ? (v & 31) : (v & 7); };
    const auto six = [](uint16_t v) { return v >> 3; };
    const auto four = [](uint16_t v) { return v >> 5; };

    SymbolParams s;
    s.X = X;
    s.Y = Y;
    s.CL = options.cl;
    bool xyrHigh = false;
    // Parameters must come in the order XYR, G, L, Z, data length, Tn, Tt. Each is optional except
    // the data length, and anything left over fails below.
    if (p < end && tag(*p) == 0) {
        if (end - p < 3 || tag(p[1]) != 1 || tag(p[2]) != 2)
            return "The XYR parameter codewords are incomplete";
        if (six(p[0]) != X || six(p[1]) != Y)
            return "The XYR parameter disagrees with the symbol's size";
        int r = six(p[2]);
        p += 3;
        // An extra tag-2 codeword adds 64 * six to rslen; its presence must match the capacity's
        // xyrHigh below.
        if (p < end && tag(*p) == 2) {
            r += 64 * six(*p++);
            xyrHigh = true;
        }
        if (r != rslen)
            return "The XYR parameter disagrees with the format header's rslen";
        s.XYR = 1;
        out.xyr = true;
    }
    if (p < end && tag(*p) == 3) {
        int g = six(*p++);
        if (p < end && tag(*p) == 3) {
            g += 64 * six(*p++);
            // A value written in two codewords must need two: G, like C and the T parameters, is
            // refused when one codeword would hold it.
            if (g < 64)
                return "The G parameter is written in two codewords below 64";
        }
        if (g < 1)
            return "The G parameter is 0";
        s.G = g;
        out.g = g;
    }
    if (p < end && tag(*p) == 4) {
        s.L = six(*p++);
        out.l = s.L;
    }
    if (p < end && tag(*p) == 5) {
        s.Z = six(*p++);
        out.z = s.Z;
    }
    if (p >= end || tag(*p) != 6)
        return "The data length parameter is missing";
    {
        int c = six(*p++);
        int parts = 1;
        // The data length takes one to three tag-6 codewords, low part first: c = 100 is 36 plus
        // 64 * 1, so two codewords, and it is refused in one or three.
        for (int scale = 64; parts < 3 && p < end && tag(*p) == 6; scale *= 64, ++parts)
            c += scale * six(*p++);
        const int expected = c < 64 ? 1 : c < 4096 ? 2 : 3;
        if (parts != expected)
            return "The data length parameter is written in the wrong number of codewords";
        if (c > kMaxDataLength)
            return Text("The data length %d is beyond the largest symbol's", c);
        s.C = c;
        out.c = c;
    }
    // Reads Tn or Tt, four bits per codeword, setting both the result and the SymbolParams field;
    // it returns false only for a two-codeword value under 16.
    const auto small = [&](int tagValue, std::optional<int>& into, int32_t& field) {
        if (p < end && tag(*p) == tagValue) {
            int v = four(*p++);
            if (p < end && tag(*p) == tagValue) {
                v += 16 * four(*p++);
                if (v < 16)
                    return false;
            }
            into = v;
            field = v;
        }
        return true;
    };
    if (!small(7, out.tn, s.Tn) || !small(23, out.tt, s.Tt))
        return "A T parameter is written in two codewords below 16";
    if (p != end)
        return "The parameter codewords are out of order or of an unknown kind";

    // The capacity arithmetic must give back the header's figures.
    Capacity cap;
    // The capacity computed from the parameters read must reproduce the header's rslen and prsi,
    // the K from the block arithmetic, and whether the extra XYR codeword appears.
    if (ComputeCapacity(s, cap) != 0 || cap.rslen != rslen || cap.PrSI != prsi || cap.K != K ||
        cap.xyrHigh != xyrHigh)
        return Text("The data length %d does not agree with the symbol's capacity at CL %d", s.C,
                    options.cl);

    // Data codewords: unscramble, unpack, and check that packing them again gives every data
    // and fill codeword back.
    const int D = cap.D;
    // The D data codewords follow the parameters directly.
    std::vector<uint16_t> words(message + 1 + prsi, message + 1 + prsi + D);
    ScrambleData(s.Z, D, words.data());
    out.data.assign(static_cast<size_t>(s.C), 0);
    const int cl = options.cl;
    {
        // Bits in, least significant first, nine per codeword; CL per byte out.
        uint32_t pending = 0;
        int have = 0;
        size_t next = 0;
        const uint32_t mask = (1u << cl) - 1;
        for (uint8_t& byte : out.data) {
            // Codewords feed pending nine bits at a time and each byte takes the low cl bits: with
            // cl = 8 the first byte is bits 0 to 7 of the first codeword, and the second is its
            // bit 8 plus bits 0 to 6 of the next. pending never holds more than 16 bits.
            while (have < cl) {
                pending |= static_cast<uint32_t>(words[next++]) << have;
                have += 9;
            }
            byte = static_cast<uint8_t>(pending & mask);
            pending >>= cl;
            have -= cl;
        }
    }
    std::vector<uint16_t> again(static_cast<size_t>(D));
    PackData(out.data.data(), s.C, cl, D, again.data());
    // Repacking must give back every codeword, so the bits CL leaves unused and the fill after the
    // data must both be exactly what PackData writes.
    if (again != words)
        return "The data codewords do not end as the symbol's fill rule requires";
    return {};
}

}  // namespace tavi::decode
