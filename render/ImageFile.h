// Writing files whole or not at all, and the result every image writer returns.
#pragma once

#include <cstdio>
#include <string>

namespace tavi {

// Result of a file writer: ok, or the message to show the user.
struct WriteStatus {
    bool ok = true;
    std::string message;

    static WriteStatus Ok() { return {}; }
    static WriteStatus Fail(std::string text) { return {false, std::move(text)}; }
    explicit operator bool() const { return ok; }
};

// A file written through a temporary file beside it (same folder, hidden name) that replaces
// the target only when Commit succeeds; destroyed without Commit, it removes the temporary
// file and the target stays as it was. The path "-" writes to standard output instead.
class AtomicFile {
  public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    WriteStatus Open(const std::string& path);
    std::FILE* Stream() const { return stream_; }
    // Flushes, closes and renames onto the target.
    WriteStatus Commit();

  private:
    void Discard();

    std::string path_;
    std::string temp_;
    std::FILE* stream_ = nullptr;
    bool stdout_ = false;
};

// The shortest decimal text that reads back as exactly v ("0.25", "1e-07", "210.016").
std::string ShortestNumber(double v);

// "Cannot write "path": reason".
std::string CannotWriteMessage(const std::string& path, int error);

}  // namespace tavi
