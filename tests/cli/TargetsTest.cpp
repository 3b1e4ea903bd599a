// tavi-encode's output targets and hostile inputs, run as a user runs them: FIFOs, links, modes,
// long names, the input as output, interrupted runs, text a page cannot carry, missing fonts and
// batch inputs without end.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "RunTool.h"

extern char** environ;

namespace tavi::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CliTargets, FifoLinksModesAndLongNames) {
    ScratchDir dir;
    const auto symbol = RunEncoder(dir, {"--text", "AB"});
    ASSERT_EQ(symbol.exitCode, 0);

    // A FIFO gets the symbol and stays a FIFO.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::string fromFifo;
    std::thread reader([&] { fromFifo = ReadFile(dir / "fifo"); });
    const auto f = RunEncoder(dir, {"--text", "AB", "-o", "fifo"});
    reader.join();
    EXPECT_EQ(f.exitCode, 0) << f.err;
    EXPECT_EQ(fromFifo, symbol.out);
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));

    // A private file stays private; a link stays a link and its target is replaced.
    WriteFile(dir / "private.txt", "old");
    fs::permissions(dir / "private.txt", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("private.txt", dir / "link.txt");
    const auto l = RunEncoder(dir, {"--text", "AB", "-o", "link.txt"});
    EXPECT_EQ(l.exitCode, 0) << l.err;
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(ReadFile(dir / "private.txt"), symbol.out);
    EXPECT_EQ(fs::status(dir / "private.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // The longest legal name.
    const std::string longName = std::string(251, 'n') + ".png";
    const auto n = RunEncoder(dir, {"--text", "AB", "-o", longName});
    EXPECT_EQ(n.exitCode, 0) << n.err;
    EXPECT_EQ(Names(dir.path()),
              (std::vector<std::string>{"fifo", "link.txt", longName, "private.txt"}));
}

TEST(CliTargets, OutputThatIsAnInputIsRefused) {
    ScratchDir dir;
    WriteFile(dir / "data.bin", "payload");
    WriteFile(dir / "pw.txt", "secret\n");
    WriteFile(dir / "in1.txt", "line");
    fs::create_symlink("data.bin", dir / "alias.bin");
    const std::vector<std::vector<std::string>> cases = {
        {"data.bin", "-o", "data.bin"},
        {"data.bin", "-o", "alias.bin"},
        {"alias.bin", "-o", "./data.bin"},
        {"--password-file", "pw.txt", "data.bin", "-o", "pw.txt"},
        {"--batch", "in1.txt", "-o", "in#.txt"},  // line 1 of the batch names its input
    };
    for (const auto& args : cases) {
        const auto r = RunEncoder(dir, args);
        EXPECT_NE(r.exitCode, 0) << args.back();
        EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(dir / "data.bin"), "payload");
        EXPECT_EQ(ReadFile(dir / "pw.txt"), "secret\n");
        EXPECT_EQ(ReadFile(dir / "in1.txt"), "line");
    }
}

TEST(CliTargets, ClosedStandardOutputIsNamed) {
    ScratchDir dir;
    const std::string cmd = Quote(TAVI_ENCODE_EXE) + " --text AB --format png -o - >&- 2>" +
                            Quote((dir / "err").string());
    const int raw = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_NE(ReadFile(dir / "err").find("Cannot write standard output: Bad file descriptor"),
              std::string::npos)
        << ReadFile(dir / "err");
}

// A run stopped by Ctrl+C or SIGTERM while it writes a large picture leaves the old file as it
// was and nothing else.
TEST(CliTargets, InterruptedRunLeavesNothingBehind) {
    ScratchDir dir;
    WriteFile(dir / "big.bmp", "old");
    const std::string out = (dir / "big.bmp").string();
    for (const int sig : {SIGINT, SIGTERM}) {
        std::vector<std::string> args = {TAVI_ENCODE_EXE, "--x",    "189", "--y",
                                         "189",           "--text", "AB",  "--cell",
                                         "100x100",       "-o",     out};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        // Wait until the picture is being written (an open file in the folder), then stop it.
        const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
        bool writing = false;
        for (int k = 0; k < 20000 && !writing; ++k) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(fds, ec)) {
                const std::string target = fs::read_symlink(e.path(), ec).string();
                writing = writing || target.rfind(dir.path().string(), 0) == 0;
            }
            if (!writing)
                ::usleep(500);
        }
        EXPECT_TRUE(writing);
        ::kill(pid, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"big.bmp"}) << sig;
        EXPECT_EQ(ReadFile(dir / "big.bmp"), "old");
    }
}

// Characters XML does not allow are replaced in the SVG (which stays well-formed) and the PDF
// (which is written), with a warning; a font that is not installed is named with the face used.
TEST(CliTargets, PrintedTextThePageCannotCarryAndMissingFonts) {
    ScratchDir dir;
    WriteFile(dir / "in.bin",
              "A\xEF\xBF\xBE"
              "B\xEF\xBF\xBF"
              "C\x01");
    for (const std::string out : {"t.svg", "t.pdf"}) {
        const auto r = RunEncoder(dir, {"in.bin", "--print-text", "-o", out});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("warning: 3 characters of the text cannot be carried"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(fs::file_size(dir / out) > 0);
    }
    const std::string svg = ReadFile(dir / "t.svg");
    EXPECT_EQ(svg.find("\xEF\xBF\xBE"), std::string::npos);
    EXPECT_EQ(svg.find("\xEF\xBF\xBF"), std::string::npos);
    EXPECT_EQ(svg.find('\x01'), std::string::npos);
    EXPECT_NE(svg.find(">A\xEF\xBF\xBD"
                       "B\xEF\xBF\xBD"
                       "C\xEF\xBF\xBD</text>"),
              std::string::npos)
        << svg;

    const auto missing = RunEncoder(
        dir, {"--text", "AB", "--print-text", "--font", "NoSuchFontAtAll,10", "-o", "f.svg"});
    EXPECT_EQ(missing.exitCode, 0);
    EXPECT_NE(missing.err.find("warning: the font \"NoSuchFontAtAll\" is not installed; the "
                               "text is drawn in \""),
              std::string::npos)
        << missing.err;
    const auto present = RunEncoder(
        dir, {"--text", "AB", "--print-text", "--font", "dejavu sans,10", "-o", "g.svg"});
    EXPECT_EQ(present.err.find("warning"), std::string::npos) << present.err;
}

// Batch input is read line by line: an input without end stops at its limit with little memory;
// a folder that is missing stops the run at once; a read error keeps its reason.
TEST(CliTargets, BatchInputIsStreamedAndStopsEarly) {
    ScratchDir dir;
    fs::create_directory(dir / "out");
    // 300 MB in one line, from a pipe.
    const std::string cmd = "yes '' | tr '\\n' x | head -c 300000000 | " + Quote(TAVI_ENCODE_EXE) +
                            " --batch -o " + Quote((dir / "out/l-#.txt").string()) + " 2>" +
                            Quote((dir / "err").string());
    rusage before{};
    ::getrusage(RUSAGE_CHILDREN, &before);
    const int raw = std::system(cmd.c_str());
    rusage after{};
    ::getrusage(RUSAGE_CHILDREN, &after);
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_NE(ReadFile(dir / "err").find("line 1: Too much data (-41)"), std::string::npos)
        << ReadFile(dir / "err");
    EXPECT_LT(after.ru_maxrss, 150 * 1024) << "kilobytes at the peak";

    WriteFile(dir / "lines.txt", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\n");
    const auto missing = RunEncoder(dir, {"--batch", "lines.txt", "-o", "nowhere/l-#.png"});
    EXPECT_EQ(missing.exitCode, 1);
    size_t messages = 0;
    for (size_t at = missing.err.find("Cannot write"); at != std::string::npos;
         at = missing.err.find("Cannot write", at + 1))
        ++messages;
    EXPECT_EQ(messages, 1u) << missing.err;
    EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("the run stopped"), std::string::npos) << missing.err;

    const auto folder = RunEncoder(dir, {"--batch", "out", "-o", "l-#.png"});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_NE(folder.err.find("cannot read out: Is a directory"), std::string::npos) << folder.err;
    EXPECT_EQ(folder.err.find("--help"), std::string::npos) << folder.err;
}

}  // namespace
}  // namespace tavi::test
