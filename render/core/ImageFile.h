// Writing files whole or not at all, and the result every file writer returns.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "render/core/Result.h"

namespace tavi {

// The result of a file writer.
using WriteStatus = Result;

// A file that is either written whole or left as it was.
//
// - A plain file (or a new name) is written to an unnamed temporary file in the target's
//   folder and put in place only by Commit; where the file system has no unnamed files, a
//   hidden temporary name is used that is removed on SIGINT, SIGTERM, SIGHUP and SIGQUIT. A
//   replaced file keeps its permission bits (and, where the process may set them, its owner
//   and group). A symbolic link is followed: its target is replaced, the link stays. A hard
//   link is split: the name written gets the new content, other names keep the old one.
// - A character device, FIFO or socket is written into directly (there is nothing to
//   replace); "-" and "/dev/stdout" write to standard output.
// - A folder, a block device or anything else is refused.
class AtomicFile {
  public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    WriteStatus Open(const std::string& path);
    std::FILE* Stream() const { return stream_; }
    // Flushes, closes and puts the file in place.
    WriteStatus Commit();
    // errno of the first write that failed, 0 while all went well.
    int WriteError() const;

    // Named temporary files only, as on a file system without unnamed files (for tests of
    // that path); process-wide.
    static void UseNamedTemporaryFiles(bool named);

  private:
    struct Sink;
    void Discard();
    WriteStatus Fail(int error);

    std::string path_;    // as given, for messages
    std::string target_;  // the file replaced: path_ with symbolic links resolved
    std::string dir_;     // target_'s folder, with its final '/' (empty: the working folder)
    Sink* sink_ = nullptr;
    std::FILE* stream_ = nullptr;
    bool direct_ = false;    // standard output, a device, FIFO or socket
    bool replaces_ = false;  // the target existed when the file was opened
};

// Whether path names standard output ("-" or "/dev/stdout").
bool IsStandardOutput(const std::string& path);

// The shortest decimal text that reads back as exactly v ("0.25", "1e-07", "210.016").
std::string ShortestNumber(double v);

// "Cannot write "path": reason"; standard output is named as such.
std::string CannotWriteMessage(const std::string& path, int error);

// "Cannot write "name": reason", or "Cannot write: reason" for a stream without a name.
std::string CannotWriteMessage(const std::string& name, const std::string& reason);

// The result of writing into a stream: ok, or why a write into it failed (its errno). Flushes
// the stream first. name is the stream's name for the message (empty: none).
WriteStatus StreamStatus(std::FILE* stream, const std::string& name = {});

// Writes path whole or not at all through a writer of streams: write fills the stream of an
// AtomicFile, which is put in place only when write succeeded. A failed write into the file
// is reported naming path; any other failure of write as write returned it.
WriteStatus WriteWholeFile(const std::string& path,
                           const std::function<WriteStatus(std::FILE*)>& write);

// Whether a and b name the same existing file (after symbolic links).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace tavi
