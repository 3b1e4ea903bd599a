#include "cli/Password.h"

#include <cstdint>
#include <vector>

#include "cli/FileIo.h"

namespace tavi::cli {

bool ResolvePassword(const std::optional<std::string>& text, const std::optional<std::string>& file,
                     std::optional<std::string>& password, std::string& error) {
    password.reset();
    if (text) {
        password = *text;
        return true;
    }
    if (!file) {
        return true;
    }
    std::vector<uint8_t> bytes;
    bool truncated = false;
    if (!ReadBounded(*file, kMaxPasswordFile, bytes, truncated, error)) {
        return false;
    }
    std::string value(bytes.begin(), bytes.end());
    if (value.find('\0') != std::string::npos) {
        // The cipher ends a password at its first zero byte: the rest would be ignored.
        error = "the password file " + *file + " holds a zero byte; a password cannot contain one";
        return false;
    }
    if (!value.empty() && value.back() == '\n') {
        value.pop_back();
    }
    if (!value.empty() && value.back() == '\r') {
        value.pop_back();
    }
    password = truncated ? std::string(kMaxPasswordFile + 1, 'x') : value;
    return true;
}

}  // namespace tavi::cli
