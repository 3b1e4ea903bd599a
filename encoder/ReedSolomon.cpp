#include "encoder/ReedSolomon.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

namespace {

// gen (degree m, monic, from x^0) times (x + root).
void MultiplyRoot(int m, uint16_t root, uint16_t* gen) {
    gen[m + 1] = gen[m];
    for (int j = m; j > 0; --j)
        gen[j] = static_cast<uint16_t>(gen[j - 1] ^ kGF512.Mul(gen[j], root));
    gen[0] = kGF512.Mul(gen[0], root);
}

int FirstRoot(int m) {
    return 256 - m / 2;
}

}  // namespace

void BlockGenerator(int m, uint16_t* gen) {
    // Start from 1 and multiply in (x + alpha^(256 - m/2 + k)) for k = 0..m-1.
    gen[0] = 1;
    for (int k = 0; k < m; ++k)
        MultiplyRoot(k, kGF512.Pow(FirstRoot(m) + k), gen);
}

void ExtendGenerator(int m, uint16_t* gen) {
    // The roots of m + 1 checks are those of m and one more: below them when m is odd,
    // above them when m is even.
    const int root = m % 2 ? FirstRoot(m) - 1 : FirstRoot(m) + m;
    MultiplyRoot(m, kGF512.Pow(root), gen);
}

namespace {

// Sixteen codewords at a time; loads and stores through memcpy allow any alignment. The
// block code has a clone for processors with 256-bit vectors.
using Lanes = uint16_t __attribute__((vector_size(32)));
constexpr int kLanes = 16;
constexpr int kMaxChunks = kMaxBlockLength / kLanes;

}  // namespace

void BlockCode(int n, int m, uint16_t* block) {
    if (m <= 0)
        return;
    uint16_t gen[kMaxBlockLength + 1];
    BlockGenerator(m, gen);
    BlockCode(n, m, gen, block);
}

__attribute__((target_clones("avx2", "default"))) void BlockCode(int n, int m, const uint16_t* gen,
                                                                 uint16_t* block) {
    if (m <= 0)
        return;
    // divisor[k]: the generator's coefficient of x^(m-1-k), below its leading 1.
    uint16_t divisor[kMaxBlockLength];
    for (int k = 0; k < m; ++k)
        divisor[k] = gen[m - 1 - k];

    // A product f * divisor is linear in the bits of f: the exclusive-or of 2^b * divisor over
    // the set bits b. basis[b] holds 2^b * divisor, padded with zeros to whole lanes.
    const int chunks = (m + kLanes - 1) / kLanes;
    alignas(32) uint16_t basis[9][(kMaxChunks + 2) * kLanes];
    for (int b = 0; b < 9; ++b) {
        const uint16_t e = static_cast<uint16_t>(1u << b);
        for (int k = 0; k < m; ++k)
            basis[b][k] = kGF512.Mul(e, divisor[k]);
        std::fill(basis[b] + m, basis[b] + (chunks + 1) * kLanes, uint16_t{0});
    }

    // Long division in place: work[i] is the running coefficient of x^(n-1-i), and its feedback
    // goes into the m coefficients after it; the remainder is left in work[n-m..n). Eight
    // feedbacks are taken at a time: among the eight they are added one by one, and to the
    // coefficients beyond them all at once, in aligned lanes.
    const int messageLength = n - m;
    alignas(32) uint16_t work[kMaxBlockLength + (kMaxChunks + 3) * kLanes];
    std::copy(block, block + messageLength, work);
    std::fill(work + messageLength, work + messageLength + (chunks + 3) * kLanes + m, uint16_t{0});
    const uint16_t* terms[kLanes * 9];
    for (int i0 = 0; i0 < messageLength; i0 += kLanes) {
        const int group = std::min(kLanes, messageLength - i0);
        int count = 0;
        for (int j = 0; j < group; ++j) {
            const uint16_t f = work[i0 + j];
            for (int jj = j + 1; jj < kLanes && jj - j - 1 < m; ++jj) {
                work[i0 + jj] ^= kGF512.Mul(f, divisor[jj - j - 1]);
            }
            // Coefficient k of feedback j lands at i0 + j + 1 + k; the lanes start at i0 + 8.
            for (int b = 0; b < 9; ++b) {
                if ((f >> b) & 1)
                    terms[count++] = basis[b] + (kLanes - 1 - j);
            }
        }
        uint16_t* lanes = work + i0 + kLanes;
        for (int c = 0; c < chunks; ++c) {
            Lanes acc;
            std::memcpy(&acc, lanes + c * kLanes, sizeof acc);
            for (int t = 0; t < count; ++t) {
                Lanes term;
                std::memcpy(&term, terms[t] + c * kLanes, sizeof term);
                acc ^= term;
            }
            std::memcpy(lanes + c * kLanes, &acc, sizeof acc);
        }
    }
    std::copy(work + messageLength, work + n, block + messageLength);
}

const uint16_t* CachedGenerator(int m) {
    // Generators are fixed by m alone; each thread keeps those it has built, grown from the
    // nearest smaller one it has.
    thread_local std::vector<std::vector<uint16_t>> cache(kMaxBlockLength + 1);
    std::vector<uint16_t>& gen = cache[m];
    if (gen.empty()) {
        gen.assign(m + 2, 0);
        int from = m;
        while (from > 0 && cache[from - 1].empty())
            --from;
        if (from == 0) {
            BlockGenerator(m, gen.data());
        } else {
            std::copy(cache[from - 1].begin(), cache[from - 1].begin() + from, gen.begin());
            for (int k = from - 1; k < m; ++k)
                ExtendGenerator(k, gen.data());
        }
    }
    return gen.data();
}

void AssignPositions(int blocks, int N, uint8_t* owner) {
    for (int p = 0, t = 0; p < N; ++p) {
        while (kBlockAssignment[t] >= blocks)
            t = (t + 1) & 127;
        owner[p] = kBlockAssignment[t];
        t = (t + 1) & 127;
    }
}

void ProtectStream(int rslen, int blocks, int K, uint16_t* stream,
                   std::array<int32_t, kMaxBlocks>& blockWords) {
    blockWords.fill(0);
    const int N = K + blocks * rslen;
    // Block of every stream position, from the assignment table walked cyclically.
    uint8_t owner[kMaxCodewords];
    int length[kMaxBlocks] = {};
    int messageCount[kMaxBlocks] = {};
    AssignPositions(blocks, N, owner);
    for (int p = 0; p < N; ++p) {
        const uint8_t b = owner[p];
        ++length[b];
        if (p < K)
            ++messageCount[b];
    }

    uint16_t block[kMaxBlocks][kMaxBlockLength];
    int fill[kMaxBlocks] = {};
    for (int p = 0; p < K; ++p)
        block[owner[p]][fill[owner[p]]++] = stream[p];
    // Blocks in order of their check counts, so that one generator grows from each to the next.
    const auto checksOf = [&](int b) { return length[b] - messageCount[b]; };
    int order[kMaxBlocks];
    for (int b = 0; b < blocks; ++b) {
        int pos = b;
        for (; pos > 0 && checksOf(order[pos - 1]) > checksOf(b); --pos)
            order[pos] = order[pos - 1];
        order[pos] = b;
    }
    for (int o = 0; o < blocks; ++o) {
        const int b = order[o];
        const int checks = checksOf(b);
        BlockCode(length[b], checks, CachedGenerator(checks), block[b]);
        blockWords[b] = length[b] | (checks << 16);
    }
    // Check codewords follow the message, each position taking its block's next codeword.
    for (int p = K; p < N; ++p)
        stream[p] = block[owner[p]][fill[owner[p]]++];
}

}  // namespace tavi
