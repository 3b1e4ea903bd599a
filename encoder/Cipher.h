// The password cipher: a byte-stream cipher keyed by a password; applying it twice restores.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavi {

inline constexpr int32_t kMaxPasswordLength = 255;

// Enciphers (or deciphers) buf in place. The password ends at its first zero byte. Returns 0,
// or -1 without touching the buffer when the password is 256 bytes or longer.
int32_t Encipher(uint8_t* buf, int32_t length, std::string_view password);

// "Pellcrypt-2.1.0"
const char* CipherVersion();

}  // namespace tavi
