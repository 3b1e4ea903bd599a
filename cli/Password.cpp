/*
 * Picks the password: --password text wins outright. Otherwise the file is read up to
 * kMaxPasswordFile bytes, rejected if it holds a zero byte, and stripped of one final line break.
 */
#include "cli/Password.h"

#include <cstdint>
#include <vector>

#include "cli/FileIo.h"

namespace tavi::cli {

Result ResolvePassword(const std::optional<std::string>& text,
                       const std::optional<std::string>& file,
                       std::optional<std::string>& password) {
    // Cleared first so that no earlier value survives when neither source is given.
    password.reset();
    if (text) {
        password = *text;
        return Result::Ok();
    }
    if (!file) {
        return Result::Ok();
    }
    std::vector<uint8_t> bytes;
    bool truncated = false;
    if (Result s = ReadBounded(*file, kMaxPasswordFile, bytes, truncated); !s) {
        return s;
    }
    std::string value(bytes.begin(), bytes.end());
    if (value.find('\0') != std::string::npos) {
        // The cipher ends a password at its first zero byte: the rest would be ignored.
        return Result::Fail("the password file " + *file +
                            " holds a zero byte; a password cannot contain one");
    }
    // LF is removed before CR, so "abc\r\n" and "abc\n" both give "abc" and only one break goes;
    // "abc\n\n" keeps one LF.
    if (!value.empty() && value.back() == '\n') {
        value.pop_back();
    }
    if (!value.empty() && value.back() == '\r') {
        value.pop_back();
    }
    // A truncated file becomes a string one byte over the limit, which the header says the cipher
    // refuses.
    password = truncated ? std::string(kMaxPasswordFile + 1, 'x') : value;
    return Result::Ok();
}

}  // namespace tavi::cli
