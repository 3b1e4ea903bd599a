// The whole-or-nothing writer behind every file the programs write: what it does with devices,
// FIFOs and sockets, links, modes, long names, a full disk and a process stopped mid-write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "render/core/BmpFile.h"
#include "render/core/ImageFile.h"
#include "render/core/PngFile.h"
#include "tests/render/RenderSupport.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;

class SafeWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tavi-safe-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir_;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

WriteStatus WriteText(const std::string& path, const std::string& text) {
    AtomicFile file;
    if (WriteStatus s = file.Open(path); !s)
        return s;
    std::fwrite(text.data(), 1, text.size(), file.Stream());
    return file.Commit();
}

mode_t Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

// A FIFO, a terminal (character device) and a socket are written into; none of them becomes a
// plain file.
TEST_F(SafeWrite, DevicesFifosAndSocketsAreWrittenInto) {
    const std::string fifo = Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string fromFifo;
    std::thread reader([&] { fromFifo = ReadAll(fifo); });
    EXPECT_TRUE(WriteText(fifo, "through the fifo\n"));
    reader.join();
    EXPECT_EQ(fromFifo, "through the fifo\n");
    EXPECT_TRUE(S_ISFIFO(Mode(fifo)));

    // The terminal side of a pseudo-terminal pair: a character device outside this folder,
    // reached through a symbolic link in it.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    fs::create_symlink(::ptsname(master), Path("tty"));
    EXPECT_TRUE(WriteText(Path("tty"), "to the terminal"));
    char buf[64] = {};
    const ssize_t n = ::read(master, buf, sizeof buf - 1);
    EXPECT_EQ(std::string(buf, size_t(std::max<ssize_t>(n, 0))), "to the terminal");
    ::close(master);
    EXPECT_TRUE(S_ISLNK(Mode(Path("tty"))));

    const std::string socketPath = Path("sock");
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(server, 1), 0);
    std::string fromSocket;
    std::thread listener([&] {
        const int c = ::accept(server, nullptr, nullptr);
        char b[256];
        for (ssize_t k; (k = ::read(c, b, sizeof b)) > 0;)
            fromSocket.append(b, size_t(k));
        ::close(c);
    });
    EXPECT_TRUE(WriteText(socketPath, "over the socket"));
    listener.join();
    ::close(server);
    EXPECT_EQ(fromSocket, "over the socket");
    EXPECT_TRUE(S_ISSOCK(Mode(socketPath)));

    // A folder is refused by name.
    fs::create_directory(Path("folder"));
    const WriteStatus s = WriteText(Path("folder"), "x");
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message, "Cannot write \"" + Path("folder") + "\": Is a directory");
    EXPECT_EQ(Files(), (std::vector<std::string>{"fifo", "folder", "sock", "tty"}));
}

// A replaced file keeps its permission bits; a symbolic link stays a link and its target gets the
// content (also when the target does not exist yet); a hard link is split.
TEST_F(SafeWrite, ReplaceKeepsModeAndFollowsLinks) {
    for (const mode_t mode : {0600, 0640, 0755, 0444}) {
        const std::string path = Path("m" + std::to_string(mode));
        { std::ofstream(path) << "old"; }
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        EXPECT_TRUE(WriteText(path, "new"));
        EXPECT_EQ(ReadAll(path), "new");
        EXPECT_EQ(Mode(path) & 07777, mode);
    }

    if (::geteuid() == 0) {
        // Run as root: the owner and group of the file replaced stay.
        const std::string path = Path("m384");
        ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
        EXPECT_TRUE(WriteText(path, "owned"));
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 8765u);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }

    fs::create_directory(Path("sub"));
    { std::ofstream(Path("sub/target")) << "old"; }
    ::chmod(Path("sub/target").c_str(), 0600);
    fs::create_symlink("sub/target", Path("link"));
    fs::create_symlink("link", Path("link2"));  // a chain of links
    EXPECT_TRUE(WriteText(Path("link2"), "through the links"));
    EXPECT_TRUE(S_ISLNK(Mode(Path("link"))) && S_ISLNK(Mode(Path("link2"))));
    EXPECT_EQ(ReadAll(Path("sub/target")), "through the links");
    EXPECT_EQ(Mode(Path("sub/target")) & 07777, 0600u);

    fs::create_symlink("sub/new", Path("dangling"));
    EXPECT_TRUE(WriteText(Path("dangling"), "created"));
    EXPECT_EQ(ReadAll(Path("sub/new")), "created");
    EXPECT_TRUE(S_ISLNK(Mode(Path("dangling"))));

    fs::create_hard_link(Path("sub/target"), Path("hard"));
    EXPECT_TRUE(WriteText(Path("hard"), "split"));
    EXPECT_EQ(ReadAll(Path("hard")), "split");
    EXPECT_EQ(ReadAll(Path("sub/target")), "through the links");

    // Links that never end are refused; nothing is left behind.
    fs::create_symlink("loop2", Path("loop1"));
    fs::create_symlink("loop1", Path("loop2"));
    EXPECT_FALSE(WriteText(Path("loop1"), "x").ok);
    EXPECT_EQ(Files(), (std::vector<std::string>{"dangling", "hard", "link", "link2", "loop1",
                                                 "loop2", "m292", "m384", "m416", "m493", "sub"}));
}

// The longest legal file name works, with the unnamed and the named temporary file.
TEST_F(SafeWrite, LongestFileNameWorks) {
    for (const bool named : {false, true}) {
        AtomicFile::UseNamedTemporaryFiles(named);
        const std::string name(255, named ? 'n' : 'u');
        EXPECT_TRUE(WriteText(Path(name), "new")) << named;
        EXPECT_TRUE(WriteText(Path(name), "replaced")) << named;
        EXPECT_EQ(ReadAll(Path(name)), "replaced");
    }
    AtomicFile::UseNamedTemporaryFiles(false);
    EXPECT_EQ(Files().size(), 2u);
}

// A full disk (here: the file size limit) names the file and the reason, for the PNG writer as
// for the others, and leaves the old file.
TEST_F(SafeWrite, FullDiskNamesFileAndReason) {
    SymbolBitmap bmp;
    MakeSymbolBitmap(bmp, test::Record(63, 63, {{5, 5}, {100, 90}}));
    { std::ofstream(Path("p.png")) << "old"; }
    { std::ofstream(Path("b.bmp")) << "old"; }
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const WriteStatus png = WritePng(Path("p.png"), bmp, 3, 3);
    const WriteStatus bmpStatus = WriteBmp(Path("b.bmp"), bmp, 3, 3);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    const std::string reason = std::strerror(EFBIG);
    EXPECT_EQ(png.message, "Cannot write \"" + Path("p.png") + "\": " + reason);
    EXPECT_EQ(bmpStatus.message, "Cannot write \"" + Path("b.bmp") + "\": " + reason);
    EXPECT_EQ(ReadAll(Path("p.png")), "old");
    EXPECT_EQ(Files(), (std::vector<std::string>{"b.bmp", "p.png"}));
}

// Stopped by a signal while the named temporary file is being written: it is removed.
TEST_F(SafeWrite, SignalRemovesNamedTemporaryFile) {
    SymbolBitmap bmp;
    MakeSymbolBitmap(bmp, test::Record(63, 63, {}));
    { std::ofstream(Path("big.bmp")) << "old"; }
    for (const int sig : {SIGINT, SIGTERM}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AtomicFile::UseNamedTemporaryFiles(true);
            WriteBmp(Path("big.bmp"), bmp, 100, 100);  // about 375 MB
            ::_exit(0);
        }
        // Wait for the temporary file to grow, then stop the writer.
        bool seen = false;
        for (int k = 0; k < 20000 && !seen; ++k) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(dir_, ec))
                seen = seen ||
                       (e.path().filename().string()[0] == '.' && fs::file_size(e, ec) > 0 && !ec);
            if (!seen)
                ::usleep(500);
        }
        EXPECT_TRUE(seen);
        ::kill(child, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(Files(), (std::vector<std::string>{"big.bmp"})) << sig;
        EXPECT_EQ(ReadAll(Path("big.bmp")), "old");
    }
}

}  // namespace
}  // namespace tavi
