// tavi-decode run as a user runs it: what tavi-encode writes, in every format it can be read
// from, comes back byte for byte; bad pictures, bad options and outputs that fail.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "RunTool.h"

namespace tavi::test {
namespace {

// All 256 byte values once each, from 255 down to 0, so zero bytes and bytes that are not text are
// both covered.
std::string AllBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i)
        s += char(255 - i);
    return s;
}

// Plain PBM (as tavi-encode writes it) turned into a plain PGM of the two grey levels.
std::string PbmToPgm(const std::string& pbm, int dark, int light) {
    std::istringstream in(pbm);
    std::string magic;
    int w = 0, h = 0;
    in >> magic >> w >> h;
    // Header of a plain PGM with 255 as its maximum grey.
    std::string out = "P2\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    char c;
    int n = 0;
    // Stream extraction skips whitespace; a '1' becomes the dark grey and any other character the
    // light grey, so with 110 and 150 the digits "1 0" become "110 150".
    while (in >> c) {
        out += std::to_string(c == '1' ? dark : light);
        // A line break after every 16th value and a space otherwise; the output ends with one of
        // the two.
        out += ++n % 16 == 0 ? '\n' : ' ';
    }
    return out;
}

// The JSON lines of --report.
std::vector<nlohmann::json> Reports(const std::string& out) {
    std::istringstream lines(out);
    std::string line;
    std::vector<nlohmann::json> reports;
    // Each line must be one JSON object; a line that is not valid JSON throws and fails the test.
    while (std::getline(lines, line))
        reports.push_back(nlohmann::json::parse(line));
    return reports;
}

// Each case encodes data.bin to a picture and decodes it again; the decoded bytes must equal the
// data exactly, with nothing on standard error.
TEST(DecodeCli, ReadsBackEveryFormatTheEncoderWrites) {
    struct Case {
        const char* name;
        std::string data;
        std::vector<std::string> encode;  // -o and the data file are added
        std::vector<std::string> decode;  // the picture is added
    };
    const std::string text = "Tavi Code reads back: 0123456789 ABCDEFGHIJ abcdefghij";
    const std::vector<Case> cases = {
        // One pixel per cell: the exact, axis-aligned picture.
        {"a.png", text, {"--scale", "1"}, {}},
        {"b.png", AllBytes(), {"--x", "63", "--y", "63", "--scale", "4", "--xyr", "--z", "5"}, {}},
        {"c.bmp", text, {"--scale", "1"}, {}},
        {"d.bmp", AllBytes(), {"--cell", "3x5", "--ratio", "40"}, {}},
        {"e.pbm", text, {"--scale", "2"}, {}},
        {"f.pbm",
         "hello",
         {"--cl", "7", "--password", "secret", "--cell", "5x3"},
         {"--cl", "7", "--password", "secret"}},
        // PDF pages at the printer's dots: pixels per cell at 96 to the inch read at 600, a
        // physical cell size with round, shrunk and joined cells read at their own printer.
        {"g.pdf", text, {}, {}},
        {"h.pdf", AllBytes(), {"--cell-mm", "0.5", "--round", "--ink-spread", "80"}, {}},
        {"i.pdf",
         text,
         {"--cell-dots", "5", "--dpi", "300", "--contiguous", "--ink-spread", "70"},
         {"--dpi", "300"}},
        {"j.pdf", text, {"--cell-dots", "4", "--dpi", "600", "--ink-spread", "125"}, {}},
    };
    // One scratch directory for all cases: data.bin is rewritten each time, while each picture
    // keeps its own name.
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / "data.bin", c.data);
        std::vector<std::string> encode = c.encode;
        // The output and data file go after the case's encoder options.
        encode.insert(encode.end(), {"-o", c.name, "data.bin"});
        const auto e = RunEncoder(dir, encode);
        ASSERT_EQ(e.exitCode, 0) << e.err;
        std::vector<std::string> decode = c.decode;
        decode.push_back(c.name);
        const auto d = RunDecoder(dir, decode);
        EXPECT_EQ(d.exitCode, 0) << d.err;
        EXPECT_EQ(d.out, c.data);
        EXPECT_EQ(d.err, "");
    }
}

TEST(DecodeCli, ReportsFiguresCorrectionsAndGrades) {
    ScratchDir dir;
    // --x 18 and --y 15 must come back as x 6 and y 5, the cell counts divided by 3, with x_cells
    // 18.
    ASSERT_EQ(RunEncoder(dir, {"--x", "18", "--y", "15", "--text", "AB", "-o", "ab.png"}).exitCode,
              0);
    // 0x01, 0x02 and 0xff are not printable text, so the second report carries hexadecimal only.
    WriteFile(dir / "bin.dat", std::string("\x01\x02\xff", 3));
    ASSERT_EQ(RunEncoder(dir, {"-o", "bin.bmp", "bin.dat"}).exitCode, 0);
    // Two pictures give two report lines, in the order the files are named.
    const auto r = RunDecoder(dir, {"--report", "ab.png", "bin.bmp"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> reports = Reports(r.out);
    ASSERT_EQ(reports.size(), 2u);
    const auto& ab = reports[0];
    EXPECT_EQ(ab["file"], "ab.png");
    EXPECT_EQ(ab["decoded"], true);
    EXPECT_EQ(ab["x"], 6);
    EXPECT_EQ(ab["y"], 5);
    EXPECT_EQ(ab["x_cells"], 18);
    EXPECT_EQ(ab["data"], "AB");
    EXPECT_EQ(ab["data_hex"], "4142");
    EXPECT_EQ(ab["parameters"]["c"], 2);
    ASSERT_FALSE(ab["blocks"].empty());
    int checks = 0;
    // An exact, drawn picture needs no correction: every block has zero errors and erasures, while
    // the check counts add up to more than zero.
    for (const auto& b : ab["blocks"]) {
        EXPECT_EQ(b["errors"], 0);
        EXPECT_EQ(b["erasures"], 0);
        checks += b["checks"].get<int>();
    }
    EXPECT_GT(checks, 0);
    // Nothing was corrected, so all of the error correction is left unused.
    EXPECT_DOUBLE_EQ(ab["unused_error_correction"].get<double>(), 1.0);
    for (const char* g :
         {"contrast", "modulation", "reflectance_margin", "fixed_pattern_damage",
          "axial_nonuniformity", "grid_nonuniformity", "unused_error_correction", "decode"}) {
        EXPECT_EQ(ab["grades"][g]["grade"], "A") << g;
    }
    EXPECT_EQ(ab["grades"]["overall"], "A");
    // Bytes that are not text come as hexadecimal only.
    EXPECT_FALSE(reports[1].contains("data"));
    EXPECT_EQ(reports[1]["data_hex"], "0102ff");
}

TEST(DecodeCli, GradeMinimumFailsALowContrastPrint) {
    ScratchDir dir;
    const auto e = RunEncoder(dir, {"--text", "label 0042", "--scale", "3", "-o", "s.pbm"});
    ASSERT_EQ(e.exitCode, 0) << e.err;
    // Grey ink on grey paper: about 16 % contrast.
    WriteFile(dir / "grey.pgm", PbmToPgm(ReadFile(dir / "s.pbm"), 110, 150));
    struct Case {
        const char* grade;
        int exitCode;
    };
    // "A" and lowercase "c" both fail with exit code 1 and the below-minimum message, so lowercase
    // is accepted and the print grades below C; "F" passes.
    for (const Case& c : {Case{"A", 1}, Case{"c", 1}, Case{"F", 0}}) {
        SCOPED_TRACE(c.grade);
        const auto r = RunDecoder(dir, {"--grade-min", c.grade, "grey.pgm"});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        // The decoded text still reaches standard output when the grade fails.
        EXPECT_EQ(r.out, "label 0042");  // a low grade still reads
        if (c.exitCode == 1) {
            EXPECT_NE(r.err.find("is below the minimum"), std::string::npos) << r.err;
        }
    }
}

TEST(DecodeCli, UsageErrors) {
    ScratchDir dir;
    WriteFile(dir / "pw", "x");
    // None of the named pictures exist, so each message must come from argument checks made before
    // any file is read.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "no image given"},
        {{"--cl", "0", "a.png"}, "--cl needs"},
        {{"--cl", "9", "a.png"}, "--cl needs"},
        {{"--grade-min", "E", "a.png"}, "--grade-min needs"},
        {{"--dpi", "5", "a.pdf"}, "--dpi needs"},
        {{"--report=yes", "a.png"}, "takes no value"},
        {{"--password", "x", "--password-file", "pw", "a.png"}, "exclude each other"},
        {{"-", "-"}, "only once"},
        {{"--password-file", "-", "-"}, "cannot both be standard input"},
        {{"--password-file", "missing", "a.png"}, "cannot read missing"},
        {{"--password", std::string(256, 'p'), "a.png"}, "longer than 255"},
        {{"--bogus", "a.png"}, "unknown option --bogus"},
        {{"a.png", "-o"}, "needs a value"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        const auto r = RunDecoder(dir, args);
        // Every usage error gives exit code 2, the help hint and no standard output.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Try 'tavi-decode --help'."), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
    const auto help = RunDecoder(dir, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: tavi-decode"), std::string::npos);
    const auto version = RunDecoder(dir, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // rfind at position 0 returning 0 means the output starts with "tavi-decode ".
    EXPECT_EQ(version.out.rfind("tavi-decode ", 0), 0u);
}

TEST(DecodeCli, BadPicturesAreReportedAndTheRunGoesOn) {
    ScratchDir dir;
    ASSERT_EQ(RunEncoder(dir, {"--text", "one", "-o", "one.png"}).exitCode, 0);
    ASSERT_EQ(RunEncoder(dir, {"--text", "two", "-o", "two.bmp"}).exitCode, 0);
    ASSERT_EQ(RunEncoder(dir, {"--text", "svg", "-o", "s.svg"}).exitCode, 0);
    ASSERT_EQ(RunEncoder(dir, {"--text", "blank", "--scale", "4", "-o", "blank.pbm"}).exitCode, 0);
    // A picture without a symbol: every pixel of the bitmap white.
    std::string blank = ReadFile(dir / "blank.pbm");
    // Starts after the second newline, so only the pixel digits change and the magic and size
    // lines keep their own digits.
    for (size_t i = blank.find('\n', blank.find('\n') + 1); i < blank.size(); ++i)
        if (blank[i] == '1')
            blank[i] = '0';
    WriteFile(dir / "blank.pbm", blank);
    const std::string png = ReadFile(dir / "one.png");
    // Half of a valid PNG; only the file-name prefix is checked, since the reason text is not
    // fixed.
    WriteFile(dir / "cut.png", png.substr(0, png.size() / 2));
    WriteFile(dir / "empty.png", "");
    // A directory given as a picture must fail like an unreadable file.
    std::filesystem::create_directory(dir / "folder");
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"missing.png", "cannot read missing.png"},
        {"folder", "cannot read folder"},
        {"empty.png", "empty.png: the file is empty"},
        {"s.svg", "s.svg: not a picture this program reads"},
        {"cut.png", "cut.png: "},
        {"blank.pbm", "blank.pbm: not decodable: "},
    };
    for (const auto& [file, message] : bad) {
        SCOPED_TRACE(file);
        // Each bad file sits between two good ones: the run goes on past it and ends with exit
        // code 1.
        const auto r = RunDecoder(dir, {"one.png", file, "two.bmp"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "onetwo");  // the good ones, in order
        EXPECT_NE(r.err.find("tavi-decode: " + message), std::string::npos) << r.err;
    }
    // Standard input.
    const auto r = RunDecoder(dir, {"-"}, (dir / "two.bmp").string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "two");
}

TEST(DecodeCli, OutputFilesAreWholeOrUntouched) {
    ScratchDir dir;
    ASSERT_EQ(RunEncoder(dir, {"--text", "first", "-o", "1.png"}).exitCode, 0);
    ASSERT_EQ(RunEncoder(dir, {"--text", "second", "-o", "2.png"}).exitCode, 0);
    WriteFile(dir / "junk.png", "junk");
    WriteFile(dir / "out.bin", "old");
    ::chmod((dir / "out.bin").c_str(), 0640);

    // Not decodable: the file keeps its content.
    auto r = RunDecoder(dir, {"-o", "out.bin", "junk.png"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(ReadFile(dir / "out.bin"), "old");
    // Decoded: replaced whole, its mode kept, nothing left beside it.
    r = RunDecoder(dir, {"-o", "out.bin", "1.png"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "out.bin"), "first");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "out.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Several results: one file holds one; a pattern numbers them.
    r = RunDecoder(dir, {"-o", "out.bin", "2.png", "1.png"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("put # in the name"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(dir / "out.bin"), "second");
    // Every picture takes its number, whether it reads or not.
    r = RunDecoder(dir, {"-o", "data-##.txt", "2.png", "junk.png", "1.png"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(ReadFile(dir / "data-01.txt"), "second");
    EXPECT_FALSE(std::filesystem::exists(dir / "data-02.txt"));
    EXPECT_EQ(ReadFile(dir / "data-03.txt"), "first");
    // One file, one picture that reads among others that do not.
    r = RunDecoder(dir, {"-o", "out.bin", "junk.png", "1.png"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(ReadFile(dir / "out.bin"), "first");
    // A folder that cannot be written.
    r = RunDecoder(dir, {"-o", "no/such/folder/x", "1.png"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no/such/folder/x"), std::string::npos) << r.err;
    // The count must stay at six files, so neither the replacements nor the failed write leave a
    // temporary file behind.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 6u);  // 1.png 2.png junk.png out.bin data-01.txt data-03.txt
}

TEST(DecodeCli, EveryPageOfAPdfIsOneResult) {
    ScratchDir dir;
    ASSERT_EQ(RunEncoder(dir, {"--text", "page one", "-o", "1.pdf"}).exitCode, 0);
    ASSERT_EQ(RunEncoder(dir, {"--text", "page two", "--cell-mm", "0.4", "-o", "2.pdf"}).exitCode,
              0);
    // The two one-page PDFs are joined with pdfunite through the shell, which must be on the PATH;
    // Quote protects each path.
    ASSERT_EQ(
        std::system(("pdfunite " + Quote((dir / "1.pdf").string()) + " " +
                     Quote((dir / "2.pdf").string()) + " " + Quote((dir / "both.pdf").string()))
                        .c_str()),
        0);
    // Each page gives one report line, with its page number counted from 1.
    const auto r = RunDecoder(dir, {"--report", "both.pdf"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> reports = Reports(r.out);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0]["page"], 1);
    EXPECT_EQ(reports[0]["data"], "page one");
    EXPECT_EQ(reports[1]["page"], 2);
    EXPECT_EQ(reports[1]["data"], "page two");
}

TEST(DecodeCli, PasswordFileAsTheEncoderReadsIt) {
    ScratchDir dir;
    // The file ends in a carriage return and line feed, yet it decodes like --password "open
    // sesame", so neither is part of the password.
    WriteFile(dir / "pw.txt", "open sesame\r\n");
    WriteFile(dir / "data.bin", AllBytes());
    ASSERT_EQ(RunEncoder(dir, {"--password-file", "pw.txt", "-o", "s.png", "data.bin"}).exitCode,
              0);
    auto r = RunDecoder(dir, {"--password-file", "pw.txt", "s.png"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, AllBytes());
    r = RunDecoder(dir, {"--password", "open sesame", "s.png"});
    EXPECT_EQ(r.out, AllBytes());
    // Without the password the enciphered bytes come back.
    r = RunDecoder(dir, {"s.png"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out, AllBytes());
    EXPECT_EQ(r.out.size(), 256u);
}

}  // namespace
}  // namespace tavi::test
