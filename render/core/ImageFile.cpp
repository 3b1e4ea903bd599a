#include "render/core/ImageFile.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <mutex>

namespace tavi {

// ---------------------------------------------------------------------------------------------
// Temporary names on disk, removed when the process is stopped by a signal. The handler only
// reads fixed slots and calls unlink and rename, which are safe in a signal handler.

namespace {

constexpr int kSlots = 256;
constexpr size_t kPathBytes = 4096;

enum SlotState : int { kFree = 0, kFilling = 1, kTemporary = 2, kCommitting = 3 };

struct Slot {
    std::atomic<int> state{kFree};
    char temp[kPathBytes];
    char target[kPathBytes];
};

Slot slots[kSlots];

void OnStopSignal(int sig) {
    const int saved = errno;
    for (Slot& s : slots) {
        const int state = s.state.load();
        if (state == kTemporary) {
            ::unlink(s.temp);
        } else if (state == kCommitting) {
            // The file is complete and was being put in place: finish that (it fails harmlessly
            // when the rename was already done).
            ::rename(s.temp, s.target);
        }
    }
    errno = saved;
    std::signal(sig, SIG_DFL);
    std::raise(sig);  // delivered when the handler returns: the usual end of the process
}

void InstallStopHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            struct sigaction old {};
            // Only where nobody else handles or ignores the signal.
            if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL &&
                (old.sa_flags & SA_SIGINFO) == 0) {
                struct sigaction sa {};
                sa.sa_handler = OnStopSignal;
                sigemptyset(&sa.sa_mask);
                ::sigaction(sig, &sa, nullptr);
            }
        }
    });
}

// A slot for temp (and the target it is to replace), or -1 when none is free or the names are
// too long for a slot.
int Register(const std::string& temp, const std::string& target) {
    if (temp.size() >= kPathBytes || target.size() >= kPathBytes) {
        return -1;
    }
    InstallStopHandlers();
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (slots[i].state.compare_exchange_strong(expected, kFilling)) {
            std::memcpy(slots[i].temp, temp.c_str(), temp.size() + 1);
            std::memcpy(slots[i].target, target.c_str(), target.size() + 1);
            slots[i].state.store(kTemporary);
            return i;
        }
    }
    return -1;
}

void SetState(int slot, SlotState state) {
    if (slot >= 0) {
        slots[slot].state.store(state);
    }
}

std::atomic<unsigned> tempCounter{0};

// A hidden name beside the target, short enough for any file system that takes the target's.
std::string TemporaryName(const std::string& dir, const std::string& base) {
    return dir + "." + base.substr(0, 200) + ".tmp" + std::to_string(::getpid()) + "." +
           std::to_string(tempCounter.fetch_add(1));
}

// path with every symbolic link along the final component followed; a dangling link gives the
// name it points to (which is then created).
int ResolveLinks(const std::string& path, std::string& out) {
    out = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(out.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return 0;
        }
        std::string link(kPathBytes, '\0');
        const ssize_t n = ::readlink(out.c_str(), link.data(), link.size());
        if (n < 0) {
            return errno;
        }
        if (size_t(n) >= link.size()) {
            return ENAMETOOLONG;
        }
        link.resize(size_t(n));
        const size_t slash = out.rfind('/');
        if (link.empty() || link[0] == '/' || slash == std::string::npos) {
            out = link;
        } else {
            out = out.substr(0, slash + 1) + link;
        }
    }
    return ELOOP;
}

int ConnectSocket(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

std::atomic<bool> namedOnly{false};

bool UnnamedFilesLinkable() {
    static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
    return linkable && !namedOnly.load();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

// Where the stream's bytes go: a file descriptor, and the first write error.
struct AtomicFile::Sink {
    int fd = -1;
    bool closeFd = true;
    bool unnamed = false;  // an O_TMPFILE file, not linked yet
    std::string temp;      // the named temporary file, when there is one
    int slot = -1;         // its registration for the signal handler
    int error = 0;

    static ssize_t Write(void* cookie, const char* data, size_t size) {
        auto* sink = static_cast<Sink*>(cookie);
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(sink->fd, data + done, size - done);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                if (sink->error == 0) {
                    sink->error = errno;
                }
                return done > 0 ? ssize_t(done) : -1;
            }
            done += size_t(n);
        }
        return ssize_t(done);
    }
    static int Close(void*) { return 0; }  // the descriptor is closed by AtomicFile

    // Gives the file a fresh hidden name beside the target through make (which returns 0 or an
    // errno), known to the signal handler; a name already taken is passed over. Returns 0 or
    // the errno of the failure.
    template <class Make>
    int NameTemporary(const std::string& dir, const std::string& base, const std::string& target,
                      Make make) {
        for (;;) {
            temp = TemporaryName(dir, base);
            slot = Register(temp, target);
            const int e = make(temp.c_str());
            if (e == 0) {
                return 0;
            }
            SetState(slot, kFree);
            slot = -1;
            temp.clear();
            if (e != EEXIST) {
                return e;
            }
        }
    }
};

bool IsStandardOutput(const std::string& path) {
    return path == "-" || path == "/dev/stdout";
}

std::string ShortestNumber(double v) {
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, result.ptr);
}

std::string CannotWriteMessage(const std::string& path, int error) {
    return CannotWriteMessage(path, std::string(std::strerror(error)));
}

std::string CannotWriteMessage(const std::string& name, const std::string& reason) {
    if (name.empty()) {
        return "Cannot write: " + reason;
    }
    const std::string shown = IsStandardOutput(name) ? "standard output" : "\"" + name + "\"";
    return "Cannot write " + shown + ": " + reason;
}

WriteStatus StreamStatus(std::FILE* stream, const std::string& name) {
    const int earlier = errno;  // of the write that failed, when one did
    errno = 0;
    if (std::fflush(stream) == 0 && !std::ferror(stream)) {
        errno = earlier;
        return WriteStatus::Ok();
    }
    const int error = errno != 0 ? errno : earlier != 0 ? earlier : EIO;
    return WriteStatus::Fail(CannotWriteMessage(name, std::string(std::strerror(error))), error);
}

WriteStatus WriteWholeFile(const std::string& path,
                           const std::function<WriteStatus(std::FILE*)>& write) {
    AtomicFile file;
    if (WriteStatus s = file.Open(path); !s) {
        return s;
    }
    if (WriteStatus s = write(file.Stream()); !s) {
        if (file.WriteError() != 0) {
            return WriteStatus::Fail(CannotWriteMessage(path, file.WriteError()),
                                     file.WriteError());
        }
        return s;
    }
    return file.Commit();
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::UseNamedTemporaryFiles(bool named) {
    namedOnly.store(named);
}

int AtomicFile::WriteError() const {
    return sink_ != nullptr ? sink_->error : 0;
}

void AtomicFile::Discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (sink_ != nullptr) {
        if (!sink_->temp.empty()) {
            ::unlink(sink_->temp.c_str());
        }
        SetState(sink_->slot, kFree);
        if (sink_->fd >= 0 && sink_->closeFd) {
            ::close(sink_->fd);
        }
        delete sink_;
        sink_ = nullptr;
    }
}

WriteStatus AtomicFile::Fail(int error) {
    Discard();
    return WriteStatus::Fail(CannotWriteMessage(path_, error), error);
}

WriteStatus AtomicFile::Open(const std::string& path) {
    Discard();
    path_ = path;
    direct_ = false;
    replaces_ = false;
    sink_ = new Sink;
    if (IsStandardOutput(path)) {
        std::fflush(stdout);
        direct_ = true;
        sink_->fd = STDOUT_FILENO;
        sink_->closeFd = false;
    } else {
        if (path.empty() || path.back() == '/') {
            return Fail(EISDIR);
        }
        if (const int e = ResolveLinks(path, target_); e != 0) {
            return Fail(e);
        }
        const size_t slash = target_.rfind('/');
        dir_ = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);

        struct stat st {};
        const bool exists = ::stat(target_.c_str(), &st) == 0;
        replaces_ = exists;
        if (exists && !S_ISREG(st.st_mode)) {
            if (S_ISDIR(st.st_mode)) {
                return Fail(EISDIR);
            }
            if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
                sink_->fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            } else if (S_ISSOCK(st.st_mode)) {
                sink_->fd = ConnectSocket(target_);
            } else {
                Discard();
                return WriteStatus::Fail("Cannot write \"" + path_ +
                                         "\": it is a block device or special file");
            }
            if (sink_->fd < 0) {
                return Fail(errno);
            }
            direct_ = true;
        } else {
            if (UnnamedFilesLinkable()) {
                sink_->fd = ::open(dir_.empty() ? "." : dir_.c_str(),
                                   O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
                sink_->unnamed = sink_->fd >= 0;
                if (sink_->fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
                    return Fail(errno);
                }
            }
            if (sink_->fd < 0) {
                const int e = sink_->NameTemporary(dir_, base, target_, [&](const char* name) {
                    sink_->fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                    return sink_->fd < 0 ? errno : 0;
                });
                if (e != 0) {
                    return Fail(e);
                }
            }
            if (exists) {
                // The replacement keeps who owns the file and who may read it. Owner and group
                // first: changing them clears the set-user and set-group bits.
                if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
                    ::fchown(sink_->fd, st.st_uid, st.st_gid) != 0) {
                    // Not allowed to give the file away: it belongs to whoever wrote it.
                }
                if (::fchmod(sink_->fd, st.st_mode & 07777) != 0) {
                    return Fail(errno);
                }
            }
        }
    }
    static const cookie_io_functions_t io = {nullptr, &Sink::Write, nullptr, &Sink::Close};
    stream_ = ::fopencookie(sink_, "wb", io);
    if (stream_ == nullptr) {
        return Fail(errno != 0 ? errno : ENOMEM);
    }
    return WriteStatus::Ok();
}

WriteStatus AtomicFile::Commit() {
    if (stream_ == nullptr || sink_ == nullptr) {
        return Fail(EBADF);
    }
    const bool flushed = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    std::fclose(stream_);
    stream_ = nullptr;
    if (!flushed || sink_->error != 0) {
        return Fail(sink_->error != 0 ? sink_->error : EIO);
    }
    if (direct_) {
        Discard();
        return WriteStatus::Ok();
    }
    if (sink_->unnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(sink_->fd);
        // A new name is linked in place at once; an existing file is replaced through a
        // temporary name, as rename is the only way to replace a file in one step.
        if (!replaces_) {
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
                Discard();
                return WriteStatus::Ok();
            }
            if (errno != EEXIST) {
                return Fail(errno);
            }
        }
        const size_t slash = target_.rfind('/');
        const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
        const int e = sink_->NameTemporary(dir_, base, target_, [&](const char* name) {
            return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                            : errno;
        });
        if (e != 0) {
            return Fail(e);
        }
    }
    SetState(sink_->slot, kCommitting);
    if (::rename(sink_->temp.c_str(), target_.c_str()) != 0) {
        const int e = errno;
        SetState(sink_->slot, kTemporary);
        return Fail(e);
    }
    SetState(sink_->slot, kFree);
    sink_->slot = -1;
    sink_->temp.clear();
    Discard();
    return WriteStatus::Ok();
}

}  // namespace tavi
