/*
 * Reads a file or standard input up to a byte limit, and writes a whole file through
 * WriteWholeFile. ReadBounded reads one byte beyond the limit, so it can tell an input of exactly
 * limit bytes from a longer one. Standard input is never opened or closed here, only read.
 */
#include "cli/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "render/core/ImageFile.h"

namespace tavi::cli {

namespace {

std::string SystemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

Result ReadBounded(const std::string& path, size_t limit, std::vector<uint8_t>& out,
                   bool& truncated) {
    const bool stdinput = path == "-";
    const int fd = stdinput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Result::Fail(SystemError("cannot read", path));
    }
    struct stat st {};
    // Opening a directory read-only can succeed, so it is refused here with an EISDIR message.
    if (!stdinput && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return Result::Fail(SystemError("cannot read", path));
    }
    // With limit 4 and a 5-byte file, got reaches 5, truncated is set and out keeps 4 bytes; with
    // a 4-byte file the next read returns 0 and nothing is truncated.
    out.assign(limit + 1, 0);
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const std::string message =
                SystemError("cannot read", stdinput ? std::string("standard input") : path);
            // The open file is closed on a read error too, but standard input is left open.
            if (!stdinput)
                ::close(fd);
            return Result::Fail(message);
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (!stdinput)
        ::close(fd);
    truncated = got > limit;
    out.resize(truncated ? limit : got);
    return Result::Ok();
}

Result WriteWhole(const std::string& path, const std::string& content) {
    return WriteWholeFile(path, [&](std::FILE* f) {
        std::fwrite(content.data(), 1, content.size(), f);
        return Result::Ok();
    });
}

}  // namespace tavi::cli
