#include "decoder/Correct.h"

#include <algorithm>
#include <array>

#include "encoder/Galois.h"
#include "encoder/ReedSolomon.h"

namespace tavi::decode {

namespace {

// Field operations over the encoder's tables, for GF(512) and GF(16) alike.
template <class Field>
struct Ops {
    const Field& f;
    int order() const { return Field::kOrder; }
    uint16_t mul(uint16_t a, uint16_t b) const { return f.Mul(a, b); }
    uint16_t pow(int i) const {
        i %= Field::kOrder;
        if (i < 0)
            i += Field::kOrder;
        return f.antilog[i];
    }
    uint16_t inv(uint16_t a) const { return f.antilog[Field::kOrder - f.log[a]]; }
    int log(uint16_t a) const { return f.log[a]; }
};

constexpr int kMaxChecks = kMaxBlockLength;

// Decodes the received word with syndromes synd[0..m) taken at alpha^(first + j), whose
// coefficients sit at the powers 0..span-1 (span <= order). erasedPower lists the powers of the
// marked positions. On success fills power[] and value[] with the corrections (count returned
// through the result), else ok = false.
template <class F>
bool SolveErrata(const Ops<F>& ops, int m, int first, const uint16_t* synd, int span,
                 const int* erasedPower, int f, int* power, uint16_t* value, int& count) {
    if (f > m)
        return false;
    // Errata locator Lambda(x), started from the erasure locator prod (1 - alpha^p x).
    std::array<uint16_t, kMaxChecks + 2> lambda{}, prev{}, next{};
    lambda[0] = 1;
    int deg = 0;
    for (int e = 0; e < f; ++e) {
        const uint16_t xk = ops.pow(erasedPower[e]);
        for (int j = deg + 1; j > 0; --j)
            lambda[j] ^= ops.mul(lambda[j - 1], xk);
        ++deg;
    }
    prev = lambda;  // B(x)
    int degLambda = deg, degPrev = deg;
    int L = f;
    for (int k = f; k < m; ++k) {
        uint16_t delta = 0;
        for (int j = 0; j <= std::min(degLambda, k); ++j)
            delta ^= ops.mul(lambda[j], synd[k - j]);
        // B(x) <- x B(x)
        for (int j = degPrev + 1; j > 0; --j)
            prev[j] = prev[j - 1];
        prev[0] = 0;
        ++degPrev;
        if (delta == 0)
            continue;
        const int degNext = std::min(m, std::max(degLambda, degPrev));
        for (int j = 0; j <= degNext; ++j)
            next[j] = lambda[j] ^ ops.mul(delta, prev[j]);
        if (2 * L <= k + f) {
            const uint16_t inv = ops.inv(delta);
            for (int j = 0; j <= degLambda; ++j)
                prev[j] = ops.mul(lambda[j], inv);
            for (int j = degLambda + 1; j <= degPrev; ++j)
                prev[j] = 0;
            degPrev = degLambda;
            L = k + 1 + f - L;
        }
        std::copy(next.begin(), next.begin() + degNext + 1, lambda.begin());
        degLambda = degNext;
    }
    int top = m;
    while (top > 0 && lambda[top] == 0)
        --top;
    if (top != L || 2 * (L - f) + f > m)
        return false;

    // Chien search over the powers the word occupies.
    // term[j] = lambda_j alpha^(-p j), stepped by alpha^-j from one power to the next.
    count = 0;
    std::array<uint16_t, kMaxChecks + 2> term{}, step{};
    for (int j = 0; j <= L; ++j) {
        term[j] = lambda[j];
        step[j] = ops.pow(-j);
    }
    for (int p = 0; p < span && count <= L; ++p) {
        uint16_t sum = 0;
        for (int j = 0; j <= L; ++j) {
            sum ^= term[j];
            term[j] = ops.mul(term[j], step[j]);
        }
        if (sum == 0)
            power[count++] = p;
    }
    if (count != L)
        return false;

    // Omega(x) = S(x) Lambda(x) mod x^m.
    std::array<uint16_t, kMaxChecks + 1> omega{};
    for (int i = 0; i < m; ++i) {
        uint16_t acc = 0;
        for (int j = 0; j <= std::min(i, L); ++j)
            acc ^= ops.mul(lambda[j], synd[i - j]);
        omega[i] = acc;
    }
    int degOmega = m - 1;
    while (degOmega > 0 && omega[degOmega] == 0)
        --degOmega;
    for (int c = 0; c < count; ++c) {
        const int p = power[c];
        const uint16_t xinv = ops.pow(-p);
        const uint16_t xinv2 = ops.mul(xinv, xinv);
        // Omega(X^-1) by Horner; the formal derivative keeps the odd terms of Lambda, so
        // Lambda'(X^-1) is a polynomial in X^-2.
        uint16_t num = 0;
        for (int i = degOmega; i >= 0; --i)
            num = static_cast<uint16_t>(ops.mul(num, xinv) ^ omega[i]);
        uint16_t den = 0;
        for (int j = (L % 2 ? L : L - 1); j >= 1; j -= 2)
            den = static_cast<uint16_t>(ops.mul(den, xinv2) ^ lambda[j]);
        if (den == 0)
            return false;
        // e = X^(1 - first) Omega(X^-1) / Lambda'(X^-1)
        value[c] = ops.mul(ops.mul(num, ops.inv(den)), ops.pow(p * (1 - first)));
    }
    return true;
}

}  // namespace

Correction CorrectBlock(int n, int m, uint16_t* block, const uint8_t* erased) {
    Correction r;
    if (n <= 0 || n > kMaxBlockLength || m < 0 || m > n)
        return r;
    int f = 0;
    for (int t = 0; t < n; ++t)
        f += erased[t] ? 1 : 0;
    if (m == 0) {
        r.ok = f == 0;  // nothing to check against: an unreadable codeword cannot be restored
        return r;
    }

    // Remainder of the received word by the generator, from the encoder's division: the
    // remainder of the message part plus the received checks. Zero means a codeword.
    uint16_t work[kMaxBlockLength];
    std::copy(block, block + n, work);
    BlockCode(n, m, CachedGenerator(m), work);
    uint16_t rem[kMaxBlockLength];  // rem[i]: coefficient of x^i
    bool clean = true;
    for (int i = 0; i < m; ++i) {
        rem[i] = work[n - 1 - i] ^ block[n - 1 - i];
        clean = clean && rem[i] == 0;
    }
    r.erasures = f;
    if (clean) {
        r.ok = true;
        return r;
    }

    const Ops<GF512> ops{kGF512};
    const int first = 256 - m / 2;
    uint16_t synd[kMaxChecks];
    // rem(alpha^(first + j)) by Horner from the highest power, eight syndromes at a time so
    // that their chains of look-ups overlap.
    constexpr int kGroup = 8;
    for (int j0 = 0; j0 < m; j0 += kGroup) {
        uint16_t a[kGroup], acc[kGroup] = {};
        for (int t = 0; t < kGroup; ++t)
            a[t] = ops.pow(first + j0 + t);
        for (int i = m - 1; i >= 0; --i) {
            for (int t = 0; t < kGroup; ++t)
                acc[t] = static_cast<uint16_t>(ops.mul(acc[t], a[t]) ^ rem[i]);
        }
        for (int t = 0; t < kGroup && j0 + t < m; ++t)
            synd[j0 + t] = acc[t];
    }

    // Powers of the marked positions; in a block of 512 the first and last share power 0.
    const int span = std::min(n, GF512::kOrder);
    int erasedPower[kMaxBlockLength];
    int fp = 0;
    bool firstMarked = false, lastMarked = false;
    for (int t = 0; t < n; ++t) {
        if (!erased[t])
            continue;
        const int p = (n - 1 - t) % GF512::kOrder;
        if (n == kMaxBlockLength && t == 0) {
            firstMarked = true;
            if (erased[n - 1])
                continue;  // the same locator as the last codeword, listed once
        }
        if (n == kMaxBlockLength && t == n - 1)
            lastMarked = true;
        erasedPower[fp++] = p;
    }
    int power[kMaxChecks + 1];
    uint16_t value[kMaxChecks + 1];
    int count = 0;
    if (!SolveErrata(ops, m, first, synd, span, erasedPower, fp, power, value, count))
        return r;

    uint16_t received[kMaxBlockLength];
    std::copy(block, block + n, received);
    int errors = 0;
    for (int c = 0; c < count; ++c) {
        const int p = power[c];
        int t = n - 1 - p;
        if (value[c] == 0)
            continue;
        if (n == kMaxBlockLength && p == 0) {
            // The first (x^511) or the last (x^0) codeword: an erasure mark decides.
            if (firstMarked && !lastMarked) {
                t = 0;
            } else if (!(lastMarked && !firstMarked)) {
                r.ambiguous = true;
                r.ambiguousValue = value[c];
                ++errors;
                continue;
            }
        }
        if (!erased[t])
            ++errors;
        block[t] ^= value[c];
    }

    // The corrected word must be a codeword. Beyond the code's capacity the locator can still
    // have its full set of roots while the word it leads to is none; refuse that instead of
    // handing on data no check stands behind. An undecided first-or-last correction changes
    // the word by a multiple of x^511 + 1, which every generator divides, so the check puts
    // it on the last codeword.
    std::copy(block, block + n, work);
    if (r.ambiguous)
        work[n - 1] ^= r.ambiguousValue;
    uint16_t checked[kMaxBlockLength];
    std::copy(work, work + n, checked);
    BlockCode(n, m, CachedGenerator(m), work);
    if (!std::equal(work + n - m, work + n, checked + n - m)) {
        std::copy(received, received + n, block);  // the word as it was read
        return Correction{.erasures = f};
    }
    r.errors = errors;
    r.ok = true;
    return r;
}

Correction CorrectHeaderCode(int m, uint8_t* nibble, const uint8_t* erased) {
    Correction r;
    const Ops<GF16> ops{kGF16};
    uint16_t synd[6];
    bool clean = true;
    for (int j = 0; j < m; ++j) {
        const uint16_t a = ops.pow(j);
        uint16_t acc = 0;
        for (int t = 0; t < 9; ++t)
            acc = static_cast<uint16_t>(ops.mul(acc, a) ^ (nibble[t] & 15));
        synd[j] = acc;
        clean = clean && acc == 0;
    }
    int erasedPower[9];
    int f = 0;
    for (int t = 0; t < 9; ++t) {
        if (erased[t])
            erasedPower[f++] = 8 - t;
    }
    r.erasures = f;
    if (clean) {
        r.ok = true;
        return r;
    }
    if (f > m)
        return r;
    int power[8];
    uint16_t value[8];
    int count = 0;
    if (!SolveErrata(ops, m, 0, synd, 9, erasedPower, f, power, value, count))
        return r;
    for (int c = 0; c < count; ++c) {
        const int t = 8 - power[c];
        if (value[c] == 0)
            continue;
        if (!erased[t])
            ++r.errors;
        nibble[t] = static_cast<uint8_t>(nibble[t] ^ value[c]);
    }
    r.ok = true;
    return r;
}

}  // namespace tavi::decode
