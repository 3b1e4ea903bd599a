#include "encoder/ReedSolomon.h"

#include <algorithm>

#include "encoder/Galois.h"

namespace tavi {

const std::array<uint8_t, 128> kBlockAssignment = {
    0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7,  //
    0, 2, 4, 6, 0, 2, 4, 6, 1, 3, 5, 7, 1, 3, 5, 7,  //
    1, 4, 7, 2, 5, 0, 3, 6, 2, 5, 0, 3, 6, 1, 4, 7,  //
    2, 3, 6, 7, 2, 3, 6, 7, 0, 1, 4, 5, 0, 1, 4, 5,  //
    5, 6, 7, 5, 6, 7, 4, 3, 2, 4, 3, 2, 1, 0, 1, 0,  //
    4, 0, 5, 1, 6, 2, 7, 3, 3, 7, 2, 6, 1, 5, 0, 4,  //
    3, 3, 4, 4, 0, 0, 1, 1, 7, 7, 6, 6, 2, 2, 5, 5,  //
    6, 3, 5, 2, 4, 1, 3, 0, 2, 7, 1, 6, 0, 5, 7, 4,
};

namespace {

constexpr std::array<uint8_t, 5> kHeaderGen4 = {12, 1, 3, 15, 1};
constexpr std::array<uint8_t, 6> kHeaderGen5 = {7, 15, 4, 1, 12, 1};
constexpr std::array<uint8_t, 7> kHeaderGen6 = {1, 3, 4, 2, 15, 10, 1};

}  // namespace

std::span<const uint8_t> HeaderGenerator(int m) {
    switch (m) {
        case 4:
            return kHeaderGen4;
        case 5:
            return kHeaderGen5;
        default:
            return kHeaderGen6;
    }
}

void HeaderCode(int m, const uint8_t* data, uint8_t* check) {
    const auto gen = HeaderGenerator(m);
    // rem[k] is the coefficient of x^(m-1-k) of the running remainder.
    uint8_t rem[6] = {};
    for (int i = 0; i < 9 - m; ++i) {
        const uint8_t feedback = static_cast<uint8_t>((data[i] & 0x0F) ^ rem[0]);
        for (int k = 0; k < m - 1; ++k) {
            rem[k] = static_cast<uint8_t>(rem[k + 1] ^ kGF16.Mul(feedback, gen[m - 1 - k]));
        }
        rem[m - 1] = kGF16.Mul(feedback, gen[0]);
    }
    std::copy(rem, rem + m, check);
}

void BlockGenerator(int m, uint16_t* gen) {
    // Start from 1 and multiply in (x + alpha^(256 - m/2 + k)) for k = 0..m-1.
    gen[0] = 1;
    for (int k = 0; k < m; ++k) {
        const uint16_t root = kGF512.Pow(256 - m / 2 + k);
        gen[k + 1] = gen[k];  // new leading coefficient (always 1)
        for (int j = k; j > 0; --j) {
            gen[j] = static_cast<uint16_t>(gen[j - 1] ^ kGF512.Mul(gen[j], root));
        }
        gen[0] = kGF512.Mul(gen[0], root);
    }
}

void BlockCode(int n, int m, uint16_t* block) {
    if (m <= 0)
        return;
    uint16_t gen[kMaxBlockLength + 1];
    BlockGenerator(m, gen);
    // Logs of the generator's coefficients, highest power below x^m first.
    uint16_t genLog[kMaxBlockLength];
    for (int k = 0; k < m; ++k)
        genLog[k] = kGF512.log[gen[m - 1 - k]];

    // rem[k] is the coefficient of x^(m-1-k); one spare entry lets the shift run unguarded.
    uint16_t rem[kMaxBlockLength + 1];
    std::fill(rem, rem + m + 1, uint16_t{0});
    const int messageLength = n - m;
    for (int i = 0; i < messageLength; ++i) {
        // A zero feedback has log 1023, whose products all read 0 from the antilog table.
        const uint16_t feedbackLog = kGF512.log[block[i] ^ rem[0]];
        const uint16_t* antilog = kGF512.antilog.data() + feedbackLog;
        for (int k = 0; k < m; ++k) {
            rem[k] = static_cast<uint16_t>(rem[k + 1] ^ antilog[genLog[k]]);
        }
    }
    std::copy(rem, rem + m, block + messageLength);
}

void ProtectStream(int rslen, int blocks, int K, uint16_t* stream,
                   std::array<int32_t, kMaxBlocks>& blockWords) {
    blockWords.fill(0);
    const int N = K + blocks * rslen;
    // Block of every stream position, from the assignment table walked cyclically.
    uint8_t owner[kMaxCodewords];
    int length[kMaxBlocks] = {};
    int messageCount[kMaxBlocks] = {};
    for (int p = 0, t = 0; p < N; ++p) {
        while (kBlockAssignment[t] >= blocks)
            t = (t + 1) & 127;
        const uint8_t b = kBlockAssignment[t];
        t = (t + 1) & 127;
        owner[p] = b;
        ++length[b];
        if (p < K)
            ++messageCount[b];
    }

    uint16_t block[kMaxBlocks][kMaxBlockLength];
    int fill[kMaxBlocks] = {};
    for (int p = 0; p < K; ++p)
        block[owner[p]][fill[owner[p]]++] = stream[p];
    for (int b = 0; b < blocks; ++b) {
        const int checks = length[b] - messageCount[b];
        BlockCode(length[b], checks, block[b]);
        blockWords[b] = length[b] | (checks << 16);
    }
    // Check codewords follow the message, each position taking its block's next codeword.
    for (int p = K; p < N; ++p)
        stream[p] = block[owner[p]][fill[owner[p]]++];
}

}  // namespace tavi
