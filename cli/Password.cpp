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
