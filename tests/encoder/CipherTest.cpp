// The password cipher.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace tavi {
namespace {

// The key stream straight from the rules, with wide registers masked to 8 bits at the end.
std::vector<uint8_t> KeyStream(const std::string& pw, size_t n) {
    unsigned a = 0, b = 1, k = 67;
    for (unsigned char p : pw) {
        const unsigned t = p * k;
        a += t;
        b ^= t;
        k += 91;
    }
    unsigned c = a * b;
    size_t pos = 0;
    const size_t L = pw.size();
    const auto at = [&](size_t i) -> unsigned {
        return i < L ? static_cast<unsigned char>(pw[i]) : 0;
    };
    std::vector<uint8_t> keys;
    for (size_t i = 0; i < n; ++i) {
        keys.push_back(static_cast<uint8_t>(a ^ b));
        c += a ^ b;
        a += at(pos) + c;
        if (++pos >= L)
            pos = 0;
        b = b ^ at(pos) ^ c;
        if (++pos >= L)
            pos = 0;
    }
    return keys;
}

TEST(Cipher, ZeroBytesBecomeTheKeyStream) {
    for (const std::string& pw :
         std::vector<std::string>{"", "k", "secret", std::string(255, '\xfe')}) {
        std::vector<uint8_t> buf(40, 0);
        ASSERT_EQ(Encipher(buf.data(), 40, pw), 0) << pw.size();
        EXPECT_EQ(buf, KeyStream(pw, 40)) << pw.size();
    }
    // Empty password: A = 0, B = 1, C = 0 gives a first key byte of 1.
    uint8_t one = 0;
    Encipher(&one, 1, "");
    EXPECT_EQ(one, 1);
}

TEST(Cipher, TwiceRestoresAndLongPasswordsAreRefused) {
    const auto plain = test::Bytes("The quick brown fox \x01\x02\xff");
    auto buf = plain;
    ASSERT_EQ(Encipher(buf.data(), static_cast<int32_t>(buf.size()), "pw"), 0);
    EXPECT_NE(buf, plain);
    Encipher(buf.data(), static_cast<int32_t>(buf.size()), "pw");
    EXPECT_EQ(buf, plain);

    EXPECT_EQ(Encipher(buf.data(), static_cast<int32_t>(buf.size()), std::string(256, 'a')), -1);
    EXPECT_EQ(buf, plain);
    EXPECT_EQ(Encipher(buf.data(), 0, "x"), 0);
    // The password ends at its first zero byte.
    auto a = plain, b = plain;
    Encipher(a.data(), static_cast<int32_t>(a.size()), std::string("ab\0cd", 5));
    Encipher(b.data(), static_cast<int32_t>(b.size()), "ab");
    EXPECT_EQ(a, b);
    EXPECT_STREQ(CipherVersion(), "Pellcrypt-2.1.0");
}

}  // namespace
}  // namespace tavi
