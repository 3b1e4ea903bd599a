/*
 * Enciphers a buffer in place by XORing each byte with a keystream byte a ^ b. The password bytes
 * seed a and b. For each output byte, a running sum c and two password bytes, taken cyclically,
 * then stir a and b.
 */
#include "encoder/Cipher.h"

#include <cstring>

namespace tavi {

int32_t Encipher(uint8_t* buf, int32_t length, std::string_view password) {
    // The password ends at its first zero byte.
    const size_t zero = password.find('\0');
    if (zero != std::string_view::npos)
        password = password.substr(0, zero);
    const size_t L = password.size();
    if (L > static_cast<size_t>(kMaxPasswordLength))
        return -1;
    const auto at = [&](size_t pos) -> uint8_t {
        return pos < L ? static_cast<uint8_t>(password[pos]) : 0;
    };

    uint8_t a = 0, b = 1, k = 67;
    for (size_t i = 0; i < L; ++i) {
        const uint8_t t = static_cast<uint8_t>(at(i) * k);
        a = static_cast<uint8_t>(a + t);
        b ^= t;
        k = static_cast<uint8_t>(k + 91);
    }
    uint8_t c = static_cast<uint8_t>(a * b);
    size_t pos = 0;
    for (int32_t i = 0; i < length; ++i) {
        // The keystream never depends on buf, so a second call with the same password restores the
        // data. An empty password still gives a keystream, starting from a 0 and b 1.
        const uint8_t key = a ^ b;
        buf[i] ^= key;
        c = static_cast<uint8_t>(c + key);
        a = static_cast<uint8_t>(a + at(pos) + c);
        if (++pos >= L)
            pos = 0;
        b = static_cast<uint8_t>(b ^ at(pos) ^ c);
        if (++pos >= L)
            pos = 0;
    }
    return 0;
}

const char* CipherVersion() {
    return "Pellcrypt-2.1.0";
}

}  // namespace tavi
