// The two finite fields of the symbol: GF(512) for the codeword stream and GF(16) for the
// format header. Products are two table look-ups; the log of 0 points into a zero region of
// the antilog table, so a product with 0 needs no test.
#pragma once

#include <array>
#include <cstdint>

namespace tavi {

struct GF512 {
    static constexpr int kOrder = 511;
    static constexpr uint16_t kLogZero = 1023;
    std::array<uint16_t, 2047> antilog{};
    std::array<uint16_t, 512> log{};

    // alpha * v: GF(8)[y] with w^3 = w^2 + 1 and y^3 = w*y + w.
    static constexpr uint16_t MulAlpha(uint16_t v) {
        uint16_t r = static_cast<uint16_t>((v & 0x3F) << 3);
        if (v & 0x040)
            r ^= 0x012;
        if (v & 0x080)
            r ^= 0x024;
        if (v & 0x100)
            r ^= 0x02D;
        return r;
    }

    constexpr GF512() {
        uint16_t v = 1;
        for (int i = 0; i < kOrder; ++i) {
            antilog[i] = v;
            antilog[i + kOrder] = v;
            log[v] = static_cast<uint16_t>(i);
            v = MulAlpha(v);
        }
        log[0] = kLogZero;
    }

    constexpr uint16_t Mul(uint16_t a, uint16_t b) const { return antilog[log[a] + log[b]]; }
    constexpr uint16_t Pow(int i) const { return antilog[((i % kOrder) + kOrder) % kOrder]; }
};

struct GF16 {
    static constexpr int kOrder = 15;
    static constexpr uint8_t kLogZero = 31;
    std::array<uint8_t, 63> antilog{};
    std::array<uint8_t, 16> log{};

    constexpr GF16() {
        uint8_t v = 1;
        for (int i = 0; i < kOrder; ++i) {
            antilog[i] = v;
            antilog[i + kOrder] = v;
            log[v] = static_cast<uint8_t>(i);
            v = static_cast<uint8_t>(v << 1);
            if (v & 0x10)
                v ^= 0x13;  // x^4 + x + 1
        }
        log[0] = kLogZero;
    }

    constexpr uint8_t Mul(uint8_t a, uint8_t b) const { return antilog[log[a] + log[b]]; }
};

inline constexpr GF512 kGF512{};
inline constexpr GF16 kGF16{};

}  // namespace tavi
