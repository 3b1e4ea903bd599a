/*
 * Supplies status texts, turns the caller's block into SymbolParams (disabled options become
 * kAbsent) and computes symbol capacity. The capacity steps run in two stages, Dimension then
 * CheckLength. ComputeCapacity puts a fit check between them, while ComputeStatistics runs both
 * with no check. AutomaticSize solves for the side of a square symbol from the same codeword
 * counts.
 */
#include "encoder/Geometry.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace tavi {

namespace {

bool Present(int32_t v) {
    return v != kAbsent;
}

}  // namespace

std::string StatusWarning(int32_t status) {
    switch (status) {
        case kStatusNoData:
            return "the symbol holds no data codewords (status 1)";
        case kStatusLowCheck:
            return "check codewords are below 30 % of the symbol (status 2)";
        default:
            return std::string();
    }
}

std::string StatusMessage(int32_t status) {
    // Any status without its own case, including 0, 1 and 2, falls back to this text. snprintf
    // truncates a text that would overflow the 96-byte buffer.
    const char* format = "Other Error (%d)";
    switch (status) {
        case kStatusBadX:
            format = "X dimension is invalid (%d)";
            break;
        case kStatusBadY:
            format = "Y dimension is invalid (%d)";
            break;
        case kStatusBadXYR:
            format = "XYR value is invalid (%d)";
            break;
        case kStatusBadZ:
            format = "Z value is out of range (%d)";
            break;
        case kStatusBadL:
            format = "L value is out of range (%d)";
            break;
        case kStatusBadG:
            format = "G value is out of range (%d)";
            break;
        case kStatusBadTn:
            format = "Tn value is out of range (%d)";
            break;
        case kStatusBadTt:
            format = "Tt value is out of range (%d)";
            break;
        case kStatusBadCL:
            format = "CL value is out of range (%d)";
            break;
        case kStatusBadC:
            format = "C value is out of range (%d)";
            break;
        case kStatusPasswordTooLong:
            format = "Password is too long: 255 bytes at most (%d)";
            break;
        case kStatusAspect:
            format = "X-Y aspect ratio is invalid (%d)";
            break;
        case kStatusTooMuchData:
            format = "Too much data (%d)";
            break;
        default:
            break;
    }
    char text[96];
    std::snprintf(text, sizeof text, format, static_cast<int>(status));
    return text;
}

SymbolParams ToSymbolParams(const EncoderParams& p) {
    SymbolParams s;
    s.X = p.XChars;
    s.Y = p.YChars;
    s.XYR = p.XYR;
    // Only a flag of exactly 1 enables a value; any other flag makes it kAbsent.
    s.Z = p.ZEnabled == 1 ? p.Z : kAbsent;
    s.L = p.LEnabled == 1 ? p.L : kAbsent;
    s.G = p.GEnabled == 1 ? p.G : kAbsent;
    s.Tn = p.TnEnabled == 1 ? p.Tn : kAbsent;
    s.Tt = p.TtEnabled == 1 ? p.Tt : kAbsent;
    s.CL = p.CL;
    s.C = p.DataLength;
    s.Report = 1;
    return s;
}

int32_t CountParameterCodewords(const SymbolParams& s) {
    // C takes one codeword below 64, two up to 4095 and three above. G takes two from 64, and Tn
    // and Tt take two from 16. For example, C 100, Z present and G 70 give 2 + 1 + 2 = 5.
    int32_t count = s.C < 64 ? 1 : (s.C <= 4095 ? 2 : 3);
    if (Present(s.Z))
        count += 1;
    if (Present(s.L))
        count += 1;
    if (Present(s.G))
        count += s.G < 64 ? 1 : 2;
    if (Present(s.Tn))
        count += s.Tn < 16 ? 1 : 2;
    if (Present(s.Tt))
        count += s.Tt < 16 ? 1 : 2;
    if (s.XYR == 1)
        count += 3;
    return count;
}

// For example, C 10 with CL 8 is 80 bits, and (80 + 8) / 9 = 9 codewords.
int32_t NineBitLength(int32_t dataLength, int32_t cl) {
    if (dataLength <= 0 || cl <= 0)
        return 0;
    const int64_t bits = static_cast<int64_t>(dataLength) * cl;
    return static_cast<int32_t>((bits + 8) / 9);
}

namespace {

// Figures of arbitrary (unvalidated) parameters stay defined: computed wide, then saturated.
int32_t Saturate(int64_t v) {
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

int64_t Area(const SymbolParams& s) {
    return static_cast<int64_t>(s.X) * s.Y;
}

// Steps shared by the encoder and the statistics computation; no capacity check.
void Dimension(const SymbolParams& s, Capacity& c) {
    // dbcnt is the header character count that DrawHeader draws. N is the number of characters
    // left for the stream: X 20 by Y 20 gives 400 - 8 = 392.
    c.dbcnt = s.X <= 15 ? 4 : 8;
    c.PrSI = CountParameterCodewords(s);
    c.ninemsglen = NineBitLength(s.C, s.CL);
    c.N = Saturate(Area(s) - c.dbcnt);
}

void CheckLength(const SymbolParams& s, Capacity& c) {
    // There is one check block per 511 codewords of N or part of them, so N 392 gives 1.
    c.numRScdwds = c.N > 0 ? Saturate((static_cast<int64_t>(c.N) + 510) / 511) : 0;
    const auto rslenFor = [&](int32_t prsi) -> int32_t {
        if (c.numRScdwds <= 0)
            return 0;
        // used counts the parameters, the header, the message and the parameter count codeword.
        // Continuing the 20 x 20 case with PrSI 2 and 9 message words: used is 20, so rslen = (400
        // - 20) / 1 = 380.
        const int64_t used = static_cast<int64_t>(prsi) + c.dbcnt + c.ninemsglen + 1;
        return Saturate((Area(s) - used) / c.numRScdwds);
    };
    c.rslen = rslenFor(c.PrSI);
    c.xyrHigh = false;
    // An rslen above 63 under XYR costs one more parameter codeword, so rslen is computed again
    // with the larger PrSI.
    if (s.XYR == 1 && c.rslen > 63) {
        c.PrSI += 1;
        c.xyrHigh = true;
        c.rslen = rslenFor(c.PrSI);
    }
    // K is N minus all check words, and D is what remains after the parameters and the count
    // codeword. In the example, K = 392 - 380 = 12 and D = 12 - 2 - 1 = 9, exactly the 9 message
    // words.
    c.K = Saturate(static_cast<int64_t>(c.N) - static_cast<int64_t>(c.rslen) * c.numRScdwds);
    c.D = Saturate(static_cast<int64_t>(c.K) - c.PrSI - 1);
}

}  // namespace

int32_t ComputeCapacity(const SymbolParams& s, Capacity& out) {
    Dimension(s, out);
    // The fit check uses PrSI before any XYR increase. In the example, 392 - 3 = 389 is at least
    // 9, so the data fit.
    if (out.N - (out.PrSI + 1) < out.ninemsglen)
        return kStatusTooMuchData;
    CheckLength(s, out);
    return 0;
}

SymbolStatistics ComputeStatistics(const EncoderParams& p) {
    const SymbolParams s = ToSymbolParams(p);
    Capacity c;
    Dimension(s, c);
    CheckLength(s, c);
    SymbolStatistics st;
    st.dbcnt = c.dbcnt;
    st.PrSI = c.PrSI;
    st.rslen = c.rslen;
    st.ninemsglen = c.ninemsglen;
    st.numRScdwds = c.numRScdwds;
    // In the example the ratio is 380 / 392, about 0.97.
    st.ratio = c.N > 0 ? static_cast<double>(c.numRScdwds) * c.rslen / c.N : 0.0;
    return st;
}

int32_t AutomaticSize(int32_t percent, const EncoderParams& p) {
    const SymbolParams s = ToSymbolParams(p);
    const double P = CountParameterCodewords(s);
    const double M = NineBitLength(s.C, s.CL);
    const double T = M + P + 8 + 1;
    const double r = percent * 0.01;
    // T is the characters needed for the message, the parameters, 8 header characters and the
    // count codeword. Solving r = (s^2 - T) / (s^2 - 8) gives s^2 = (T - 8r) / (1 - r). For
    // example, percent 50 with P 1 and M 9 gives T 19 and s^2 = 30. That makes s about 5.48 and
    // cells 16.93, which truncates to 16 and rounds up to 18.
    const double side = std::sqrt((T - 8 * r) / (1 - r));
    const double cellsReal = 3 * side + 0.5;
    // A ratio of 100 % or more has no square size; report it as too large for any symbol.
    if (!(cellsReal < 1e6))
        return 1000000;
    int32_t cells = static_cast<int32_t>(cellsReal);
    if (cells % 3 != 0)
        cells += 3 - cells % 3;
    return cells;
}

}  // namespace tavi
