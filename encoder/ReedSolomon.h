// Reed-Solomon codes of the symbol: the header code over GF(16), the block code over GF(512)
// and the protection of the whole codeword stream by up to eight interleaved blocks.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tavi {

inline constexpr int kMaxBlocks = 8;
inline constexpr int kMaxBlockLength = 512;
inline constexpr int kMaxCodewords = 63 * 63;

// Which block each stream position belongs to, walked cyclically (entries >= B skipped).
extern const std::array<uint8_t, 128> kBlockAssignment;

// Coefficients of the header code's generator, from x^0 upwards, for m = 4, 5, 6.
std::span<const uint8_t> HeaderGenerator(int m);

// m (4, 5 or 6) check nibbles for 9 - m data nibbles (each taken modulo 16), highest power first.
void HeaderCode(int m, const uint8_t* data, uint8_t* check);

// Generator of a block with m check codewords, monic, coefficients from x^0 to x^m
// (gen[m] = 1). gen must hold m + 1 entries.
void BlockGenerator(int m, uint16_t* gen);

// Turns the generator of m check codewords into that of m + 1; gen must hold m + 2 entries.
void ExtendGenerator(int m, uint16_t* gen);

// The generator of m check codewords (m + 1 coefficients), built once per thread.
const uint16_t* CachedGenerator(int m);

// Systematic block code: block[0..n-m) holds the message; fills block[n-m..n) with the
// remainder, highest power first. n <= 512.
void BlockCode(int n, int m, uint16_t* block);
// The same with the generator of m check codewords given.
void BlockCode(int n, int m, const uint16_t* gen, uint16_t* block);

// Block of each of the N stream positions (owner[p]) for B blocks: the assignment table walked
// cyclically from entry 0, entries of B or more skipped.
void AssignPositions(int blocks, int N, uint8_t* owner);

// Protects the K message codewords in stream[0..K) in place: fills stream[K..N) with the check
// codewords of B blocks, N = K + B * rslen. blockWords receives, per block, its length in the
// low 16 bits and its check count in the high 16 bits (0 for blocks that do not exist).
void ProtectStream(int rslen, int blocks, int K, uint16_t* stream,
                   std::array<int32_t, kMaxBlocks>& blockWords);

}  // namespace tavi
