// Runs the built tavi-encode and tavi-decode as a user would, in a scratch folder, capturing
// their output.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tavi::test {

// exitCode stays -1 when the shell did not exit normally, for example when it was killed by a
// signal; out and err hold everything the program wrote to standard output and standard error.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Owns a fresh, uniquely named folder under the system temporary directory and deletes it, with
// everything in it, when destroyed.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavi-cli-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer of
        // pattern rather than a temporary string.
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Wraps s in single quotes for the POSIX shell; each embedded quote becomes '\'' (close, escaped
// quote, reopen), so it's turns into 'it'\''s'.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& content) {
    // The temporary stream is flushed and closed at the end of the statement.
    std::ofstream(p, std::ios::binary) << content;
}

// Runs exe with args in dir; stdinFile empty: standard input is /dev/null.
inline RunResult RunProgram(const std::string& exe, const ScratchDir& dir,
                            const std::vector<std::string>& args,
                            const std::string& stdinFile = "") {
    // The command first changes into the scratch folder, so relative arguments and a relative
    // stdinFile resolve there.
    std::string cmd = "cd " + Quote(dir.path().string()) + " && " + Quote(exe);
    for (const auto& a : args)
        cmd += " " + Quote(a);
    cmd += " <" + Quote(stdinFile.empty() ? "/dev/null" : stdinFile);
    // Output goes to .out and .err inside the folder; they are read back and removed below so they
    // never show up in a test's directory listing.
    cmd += " >" + Quote((dir / ".out").string()) + " 2>" + Quote((dir / ".err").string());
    // std::system returns a wait status, which the WIFEXITED and WEXITSTATUS macros decode.
    const int raw = std::system(cmd.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(dir / ".out");
    r.err = ReadFile(dir / ".err");
    std::filesystem::remove(dir / ".out");
    std::filesystem::remove(dir / ".err");
    return r;
}

inline RunResult RunEncoder(const ScratchDir& dir, const std::vector<std::string>& args,
                            const std::string& stdinFile = "") {
    // TAVI_ENCODE_EXE must be defined at compile time; RunDecoder exists only when TAVI_DECODE_EXE
    // is too.
    return RunProgram(TAVI_ENCODE_EXE, dir, args, stdinFile);
}

#ifdef TAVI_DECODE_EXE
inline RunResult RunDecoder(const ScratchDir& dir, const std::vector<std::string>& args,
                            const std::string& stdinFile = "") {
    return RunProgram(TAVI_DECODE_EXE, dir, args, stdinFile);
}
#endif

}  // namespace tavi::test
