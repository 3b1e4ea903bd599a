// The password of --password or --password-file, the same for every command-line program.
#pragma once

#include <optional>
#include <string>

#include "render/core/Result.h"

namespace tavi::cli {

// Longest password file read; a longer one gives a password the cipher refuses.
inline constexpr size_t kMaxPasswordFile = 4096;

// The password given by text (--password) or by the content of file (--password-file) less
// one final line break (LF or CR LF); nothing when neither is given. An empty password is
// still a password. A file longer than kMaxPasswordFile gives a password too long for the
// cipher, so the program reports it as such. Fails with a message when the file cannot be
// read or holds a zero byte (the cipher would end the password there).
Result ResolvePassword(const std::optional<std::string>& text,
                       const std::optional<std::string>& file,
                       std::optional<std::string>& password);

}  // namespace tavi::cli
