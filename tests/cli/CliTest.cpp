// tavi-encode run as a user runs it: data sources, sizes, options, outputs and failures.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunTool.h"

namespace tavi::test {
namespace {

std::string Lines(const std::vector<std::string>& rows) {
    std::string s;
    for (const auto& r : rows)
        s += r + "\n";
    return s;
}

// With --x 18 and --y 15 the matrix is printed as 18 rows of 21 characters, three more than each
// requested cell count, and the whole text is compared, so any change in cell placement or row
// order shows up here.
TEST(Cli, WorkedExampleMatrix) {
    ScratchDir dir;
    const auto r = RunEncoder(dir, {"--x", "18", "--y", "15", "--text", "AB"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> top = {
        "101111111111111111111", "111001111101101101011", "100101011000100100001",
        "111001010010010000001", "100100000010011000001", "110011001001010101111",
        "101010111011000010101", "110101111110110010111", "100100110110011001011",
        "110110010000100101001", "101100101001111101001", "110111000010011100101",
        "101010001001010100101", "110101110110010111001", "100101011110111111111",
        "110100001001110000001", "101010101010101010101", "111111111111111111111"};
    EXPECT_EQ(r.out, Lines(top));
    // A successful run without --stats writes nothing at all to standard error.
    EXPECT_EQ(r.err, "");
}

// Turns each pair of hex digits into one byte, so "4142" gives "AB"; the i + 1 bound drops an odd
// last digit instead of reading past the end.
std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

// Each reference vector from the JSON file under TAVI_TEST_DATA is encoded with --stats, and the
// tool's status, cell counts, internal counters and ratio are checked against the vector's own
// values.
TEST(Cli, ReproducesEveryReferenceSymbol) {
    std::ifstream in(std::string(TAVI_TEST_DATA) + "/encoder-vectors.json");
    const auto vectors = nlohmann::json::parse(in);
    ScratchDir dir;
    for (const auto& v : vectors) {
        SCOPED_TRACE(v["name"].get<std::string>());
        // Every vector rewrites the same data.bin in one scratch directory, so the vectors run
        // strictly one after another.
        WriteFile(dir / "data.bin", FromHex(v["data_hex"].get<std::string>()));
        auto args = v["cli_args"].get<std::vector<std::string>>();
        args.push_back("--stats");
        // Half from standard input, half from a file argument.
        const bool viaStdin = v["x_chars"].get<int>() % 2 == 0;
        if (!viaStdin)
            args.push_back("data.bin");
        const auto r = RunEncoder(dir, args, viaStdin ? (dir / "data.bin").string() : "");
        const int status = v["status"].get<int>();
        // Because this status is checked on the command line, no stats line is parsed for it.
        if (status == -40) {
            // The command line checks the size in cells first, as the main window does.
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_NE(r.err.find("Y Cells over than X Cells."), std::string::npos);
            continue;
        }
        // The stats JSON is the first line of standard error; any warning is looked for in the
        // whole of standard error.
        const auto statsLine = r.err.substr(0, r.err.find('\n'));
        const auto stats = nlohmann::json::parse(statsLine);
        EXPECT_EQ(stats["status"].get<int>(), status);
        // A negative status fails the run with exit code 1 and leaves standard output empty.
        if (status < 0) {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.out, "");
            continue;
        }
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, Lines(v["matrix_top_row_first"].get<std::vector<std::string>>()));
        // Cells are three per character, so x_chars 6 must give 18 x_cells.
        EXPECT_EQ(stats["x_cells"].get<int>(), 3 * v["x_chars"].get<int>());
        EXPECT_EQ(stats["y_cells"].get<int>(), 3 * v["y_chars"].get<int>());
        for (const char* key : {"dbcnt", "PrSI", "rslen", "ninemsglen", "numRScdwds"}) {
            EXPECT_EQ(stats[key].get<int>(), v[key].get<int>()) << key;
        }
        // Exact equality rather than EXPECT_DOUBLE_EQ, so the ratio must match the vector bit for
        // bit.
        EXPECT_EQ(stats["ratio"].get<double>(), v["ratio"].get<double>());  // to the last bit
        // A positive status is still a success with exit code 0, but it must come with a warning.
        if (status > 0) {
            EXPECT_NE(r.err.find("warning"), std::string::npos);
        }
    }
}

// Every case is run with -o keep.txt, and the old content must survive, so no failure writes or
// truncates the output file.
TEST(Cli, FailuresExitWithTheirMessageAndWriteNothing) {
    ScratchDir dir;
    // 5000 bytes is more than the automatic size holds (the "Too much data (-41)" case with only
    // big.bin).
    WriteFile(dir / "big.bin", std::string(5000, 'x'));
    WriteFile(dir / "keep.txt", "old content");
    // The explicit lengths keep the zero bytes inside the strings; built from the literal alone,
    // each string would stop at its first zero.
    WriteFile(dir / "zero.pw", std::string("secret\0more", 11));
    WriteFile(dir / "lead.pw", std::string("\0abc", 4));
    // Each case gives the arguments, the expected exit code and a piece of text that standard
    // error must contain.
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Exit code 1 cases carry the encoder's negative status in parentheses, for example "(-20)"
    // matched on its own; exit code 2 cases are usage and size checks made before encoding.
    const std::vector<Case> cases = {
        {{"--x", "189", "--y", "189", "big.bin"}, 1, "C value is out of range (-19)"},
        {{"big.bin"}, 1, "Too much data (-41)"},
        {{"--x", "9", "--y", "6", "--text", std::string(60, 'a')}, 1, "Too much data (-41)"},
        {{"--x", "18", "--y", "18", "--z", "64", "--text", "a"},
         1,
         "Z value is out of range (-13)"},
        {{"--x", "18", "--y", "18", "--cl", "9", "--text", "a"},
         1,
         "CL value is out of range (-18)"},
        {{"--x", "18", "--y", "18", "--password", std::string(256, 'p'), "--text", "a"},
         1,
         "(-20)"},
        {{"--x", "10", "--y", "6", "--text", "a"}, 2, "X Cells should multiple by 3."},
        {{"--x", "192", "--y", "6", "--text", "a"}, 2, "X Cells Out of Range."},
        {{"--x", "12", "--y", "7", "--text", "a"}, 2, "Y Cells should multiple by 3."},
        {{"--x", "12", "--y", "3", "--text", "a"}, 2, "Y Cells Out of Range."},
        {{"--x", "12", "--y", "15", "--text", "a"}, 2, "Y Cells over than X Cells."},
        {{"--ratio", "100", "--text", "a"}, 2, "Error Correction Ratio Out of Range."},
        {{"--x", "1O", "--y", "9", "--text", "a"}, 2, "whole number"},
        {{"--frobnicate"}, 2, "unknown option --frobnicate"},
        {{"missing.bin"}, 1, "cannot read missing.bin: No such file or directory"},
        {{"--password-file", "missing.txt", "--text", "a"}, 1, "cannot read missing.txt"},
        // The encoder's marker of an absent value is refused like any value out of range.
        {{"--z", "2147483647", "--text", "a"}, 1, "Z value is out of range (-13)"},
        {{"--l", "2147483647", "--text", "a"}, 1, "L value is out of range (-14)"},
        {{"--g", "2147483647", "--text", "a"}, 1, "G value is out of range (-15)"},
        {{"--tn", "2147483647", "--text", "a"}, 1, "Tn value is out of range (-16)"},
        {{"--tt", "2147483647", "--text", "a"}, 1, "Tt value is out of range (-17)"},
        {{"--password-file", "zero.pw", "--text", "a"}, 1, "holds a zero byte"},
        {{"--password-file", "lead.pw", "--text", "a"}, 1, "holds a zero byte"},
        {{"--password-file", "-", "-"}, 2, "cannot both come from standard input"},
        {{"--x", "18", "--text", "a"}, 2, "--x and --y go together"},
        {{"--format", "gif", "--text", "a"}, 2, "unknown format"},
    };
    for (const auto& c : cases) {
        auto args = c.args;
        // The output option goes after each case's own arguments, so every case aims at the same
        // keep.txt.
        args.insert(args.end(), {"-o", "keep.txt"});
        const auto r = RunEncoder(dir, args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(dir / "keep.txt"), "old content") << c.message;
        // A failure that is no usage error does not point to the help.
        if (c.exitCode == 1) {
            // Only runtime failures are checked for the absence of the help hint; usage errors may
            // show it.
            EXPECT_EQ(r.err.find("--help"), std::string::npos) << r.err;
        }
    }
    // Both size messages at once, as the main window shows them.
    const auto r = RunEncoder(dir, {"--x", "10", "--y", "12", "--text", "a"});
    EXPECT_NE(r.err.find("X Cells should multiple by 3."), std::string::npos);
    EXPECT_NE(r.err.find("Y Cells over than X Cells."), std::string::npos);
}

TEST(Cli, DataSourcesAndPasswords) {
    ScratchDir dir;
    WriteFile(dir / "in.bin", "payload");
    // The file ends with a newline, yet it must give the same symbol as --password "secret", so
    // the trailing newline is not part of the password.
    WriteFile(dir / "pw.txt", "secret\n");
    const auto fromText = RunEncoder(dir, {"--text", "payload"});
    const auto fromFile = RunEncoder(dir, {"in.bin"});
    // "-" names standard input, fed here from in.bin.
    const auto fromStdin = RunEncoder(dir, {"-"}, (dir / "in.bin").string());
    EXPECT_EQ(fromText.exitCode, 0);
    EXPECT_EQ(fromText.out, fromFile.out);
    EXPECT_EQ(fromText.out, fromStdin.out);

    const auto withPassword = RunEncoder(dir, {"--password", "secret", "in.bin"});
    const auto withFile = RunEncoder(dir, {"--password-file", "pw.txt", "in.bin"});
    const auto empty = RunEncoder(dir, {"--password", "", "in.bin"});
    EXPECT_EQ(withPassword.out, withFile.out);
    EXPECT_NE(withPassword.out, fromFile.out);
    EXPECT_NE(empty.out, fromFile.out);  // the empty password still enciphers

    // Empty standard input: no data codewords, status 1, still a symbol.
    const auto none = RunEncoder(dir, {"--stats"});
    EXPECT_EQ(none.exitCode, 0);
    // The stats JSON has a space after each colon, so the search text includes it.
    EXPECT_NE(none.err.find("\"status\": 1"), std::string::npos);
    EXPECT_FALSE(none.out.empty());
}

TEST(Cli, AutomaticSizeAndRatio) {
    ScratchDir dir;
    // No size and no ratio are given, so both come from the defaults.
    const auto defaults = RunEncoder(dir, {"--text", "AB", "--stats"});
    const auto stats = nlohmann::json::parse(defaults.err.substr(0, defaults.err.find('\n')));
    EXPECT_EQ(stats["x_cells"].get<int>(), 12);  // 15 %: 3 * sqrt(10.8 / 0.85) + 0.5 -> 12
    EXPECT_EQ(stats["y_cells"].get<int>(), 12);
    const auto high = RunEncoder(dir, {"--text", "AB", "--ratio", "90", "--stats"});
    const auto big = nlohmann::json::parse(high.err.substr(0, high.err.find('\n')));
    // A ratio of 90 % needs far more check codewords, so the automatic size grows past 12 while
    // staying square.
    EXPECT_GT(big["x_cells"].get<int>(), 12);
    EXPECT_EQ(big["x_cells"].get<int>(), big["y_cells"].get<int>());
}

// Status 2 (check codewords below 30 %) is the normal result of the default automatic size:
// the exit status stays 0 and the symbol is written; it is a warning only when the user chose
// the size or the ratio, in a single run and once per batch.
TEST(Cli, LowCheckWarnsOnlyWhenTheUserChoseTheSize) {
    ScratchDir dir;
    // Byte k is k * 131 % 251, so k = 2 gives 262 % 251 = 11; this gives 2000 varied bytes for a
    // large symbol.
    std::string data(2000, '\0');
    for (size_t k = 0; k < data.size(); ++k)
        data[k] = char(k * 131 % 251);
    WriteFile(dir / "data.bin", data);
    std::string letters(700, 'A');
    for (size_t k = 0; k < letters.size(); ++k)
        letters[k] = char('A' + k * 7 % 26);
    // Two lines of 300 and 400 letters, so a batch makes two symbols, numbered through the # in
    // the pattern.
    WriteFile(dir / "lines.txt", letters.substr(0, 300) + "\n" + letters.substr(300) + "\n");
    struct Case {
        std::vector<std::string> args;
        bool warns;
    } cases[] = {
        {{"data.bin", "--stats"}, false},
        {{"data.bin", "--ratio", "15"}, true},
        {{"data.bin", "--x", "138", "--y", "138"}, true},
        {{"--batch", "lines.txt", "-o", "b-#.txt"}, false},
        {{"--batch", "lines.txt", "-o", "b-#.txt", "--ratio", "15"}, true},
    };
    for (const Case& c : cases) {
        auto args = c.args;
        // Batch cases bring their own -o pattern; every other case writes out.txt.
        if (args[0] != "--batch") {
            args.insert(args.end(), {"-o", "out.txt"});
        }
        const auto r = RunEncoder(dir, args);
        std::string all;
        for (const auto& a : args)
            all += a + " ";
        SCOPED_TRACE(all);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Compared as booleans, so a warning must appear exactly in the cases that expect one.
        EXPECT_EQ(r.err.find("warning") != std::string::npos, c.warns) << r.err;
        // Only the first case ends with --stats; it must report status 2 even though it prints no
        // warning.
        if (c.args.back() == "--stats") {
            EXPECT_NE(r.err.find("\"status\": 2"), std::string::npos) << r.err;
        }
    }
    // Warnings do not stop writing: the single output and the second batch file both exist.
    EXPECT_FALSE(ReadFile(dir / "out.txt").empty());
    EXPECT_FALSE(ReadFile(dir / "b-2.txt").empty());
}

TEST(Cli, PbmHasAQuietZoneAndTheBottomRowLast) {
    ScratchDir dir;
    const auto r =
        RunEncoder(dir, {"--x", "18", "--y", "15", "--text", "AB", "-o", "a.pbm", "--scale", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream in(ReadFile(dir / "a.pbm"));
    std::string magic;
    int w = 0, h = 0;
    in >> magic >> w >> h;
    EXPECT_EQ(magic, "P1");
    // 21 symbol columns plus one quiet cell on each side, times scale 2, give 46 pixels; the
    // height is (18 + 2) * 2 = 40.
    EXPECT_EQ(w, (21 + 2) * 2);
    EXPECT_EQ(h, (18 + 2) * 2);
    std::string bits, chunk;
    // Plain PBM may split its digits with spaces and line breaks, so the tokens are joined into
    // one string of w * h digits.
    while (in >> chunk)
        bits += chunk;
    ASSERT_EQ(bits.size(), static_cast<size_t>(w * h));
    // Row-major lookup with y = 0 at the top of the picture.
    const auto px = [&](int x, int y) { return bits[y * w + x]; };
    for (int x = 0; x < w; ++x)
        EXPECT_EQ(px(x, 0), '0');  // quiet zone
    // The matrix's row 0 is all dark except nothing: the picture's bottom symbol row.
    for (int x = 2; x < w - 2; ++x)
        EXPECT_EQ(px(x, h - 3), '1') << x;
    // Top row of the picture: "101111..." -> cell (1, top) is light.
    EXPECT_EQ(px(2, 2), '1');
    // Pixels 4 and 5 make cell column 1; pixel rows 2 and 3 make the top cell row, so both pixels
    // of that light cell are checked.
    EXPECT_EQ(px(4, 2), '0');
    EXPECT_EQ(px(5, 3), '0');
}

TEST(Cli, HelpAndVersion) {
    ScratchDir dir;
    const auto help = RunEncoder(dir, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: tavi-encode"), std::string::npos);
    const auto version = RunEncoder(dir, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // Only substrings are checked, so the version output may carry further text around them.
    EXPECT_NE(version.out.find("3.3.1"), std::string::npos);
    EXPECT_NE(version.out.find("Pellcrypt-2.1.0"), std::string::npos);
}

}  // namespace
}  // namespace tavi::test
