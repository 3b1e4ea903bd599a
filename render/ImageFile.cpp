/*
 * Open creates a uniquely named hidden temporary file beside the target, the caller writes through
 * Stream, and Commit closes it and renames it over the target. Discard, which the destructor also
 * runs, removes an uncommitted temporary file. The path "-" writes to standard output, which is
 * flushed but never closed.
 */
#include "render/ImageFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace tavi {

namespace {
// Shared by every AtomicFile, so files opened at the same time, even from different threads, get
// distinct temporary names.
std::atomic<unsigned> tempCounter{0};
}

std::string ShortestNumber(double v) {
    char buf[32];
    // to_chars without a precision gives the shortest text that reads back exactly.
    const auto result = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, result.ptr);
}

std::string CannotWriteMessage(const std::string& path, int error) {
    return "Cannot write \"" + path + "\": " + std::strerror(error);
}

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Discard() {
    // Standard output is never closed; only the temporary file is removed, never the target.
    if (stream_ != nullptr && !stdout_) {
        std::fclose(stream_);
        ::unlink(temp_.c_str());
    }
    stream_ = nullptr;
}

WriteStatus AtomicFile::Open(const std::string& path) {
    Discard();
    path_ = path;
    if (path == "-") {
        stdout_ = true;
        stream_ = stdout;
        return WriteStatus::Ok();
    }
    stdout_ = false;
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) {
        return WriteStatus::Fail(CannotWriteMessage(path, EISDIR));
    }
    // O_EXCL fails rather than reusing an existing file, so on EEXIST the counter supplies a new
    // name, for up to 100 tries.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_ = dir + "." + base + ".tmp" + std::to_string(::getpid()) + "." +
                std::to_string(tempCounter.fetch_add(1));
        const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return WriteStatus::Fail(CannotWriteMessage(path, errno));
        }
        stream_ = ::fdopen(fd, "wb");
        if (stream_ == nullptr) {
            const int e = errno;
            ::close(fd);
            ::unlink(temp_.c_str());
            return WriteStatus::Fail(CannotWriteMessage(path, e));
        }
        return WriteStatus::Ok();
    }
    return WriteStatus::Fail(CannotWriteMessage(path, EEXIST));
}

WriteStatus AtomicFile::Commit() {
    if (stream_ == nullptr) {
        return WriteStatus::Fail(CannotWriteMessage(path_, EBADF));
    }
    if (stdout_) {
        const bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
        stream_ = nullptr;
        return ok ? WriteStatus::Ok() : WriteStatus::Fail(CannotWriteMessage(path_, errno));
    }
    // The error flag must be read before fclose releases the stream; a close error's errno
    // replaces the write's, and EIO is reported if errno is 0.
    const bool writeError = std::ferror(stream_) != 0;
    int e = errno;
    const bool closeError = std::fclose(stream_) != 0;
    if (closeError) {
        e = errno;
    }
    stream_ = nullptr;
    if (writeError || closeError) {
        ::unlink(temp_.c_str());
        return WriteStatus::Fail(CannotWriteMessage(path_, e != 0 ? e : EIO));
    }
    // The temporary file lies in the target's folder, so rename replaces the target in one step.
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
        e = errno;
        ::unlink(temp_.c_str());
        return WriteStatus::Fail(CannotWriteMessage(path_, e));
    }
    return WriteStatus::Ok();
}

}  // namespace tavi
