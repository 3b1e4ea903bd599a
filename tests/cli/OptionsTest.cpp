// Option parsing of the command line.
#include <gtest/gtest.h>

#include "cli/Options.h"

namespace tavi::cli {
namespace {

// Parses one command line that mixes both value forms: "--x=18" and "--x 18" give the same result,
// "+70" reads as 70, and a given --z switches Z on even at 0, while --cl alone leaves LEnabled
// off.
TEST(Options, ValuesFlagsAndFormats) {
    Options o;
    const Result parsed = ParseOptions({"--x=18", "--y", "15", "--z", "0", "--g", "+70", "--cl",
                                        "7", "--xyr", "-o", "out.PBM", "in.bin"},
                                       o);
    ASSERT_TRUE(parsed) << parsed.message;
    EXPECT_EQ(*o.xCells, 18);
    EXPECT_EQ(*o.yCells, 15);
    EXPECT_EQ(o.options.ZEnabled, 1);
    EXPECT_EQ(o.options.Z, 0);
    EXPECT_EQ(o.options.GEnabled, 1);
    EXPECT_EQ(o.options.G, 70);
    EXPECT_EQ(o.options.LEnabled, 0);
    EXPECT_EQ(o.options.CL, 7);
    EXPECT_EQ(o.options.XYR, 1);
    EXPECT_EQ(*o.inputFile, "in.bin");
    // No --format is given, so the upper-case extension of "out.PBM" picks Pbm.
    EXPECT_EQ(ResolveFormat(o), Format::Pbm);

    // Formats in any case.
    Options f;
    ASSERT_TRUE(ParseOptions({"--format", "PNG", "-o", "-"}, f));
    EXPECT_EQ(*f.format, Format::Png);
    EXPECT_EQ(f.output, "-");
    // Each of these must parse; 0.01 mm is exactly one dot at the 2540 dots per inch that a
    // refused case below names.
    const std::vector<std::vector<std::string>> accepted = {
        // The password from standard input, the data from elsewhere.
        {"--password-file", "-", "data.bin"},
        {"--password-file", "-", "--text", "t"},
        // Cells of exactly one printer dot.
        {"--cell-mm", "0.01", "-o", "a.pdf"},
        {"--cell-dots", "1", "--dpi", "300", "-o", "a.pdf"},
    };
    for (const auto& args : accepted) {
        Options a;
        const Result accepts = ParseOptions(args, a);
        EXPECT_TRUE(accepts) << accepts.message;
    }

    Options d;
    // With no arguments, the format falls back to Txt, there is no input file and CL is 8.
    ASSERT_TRUE(ParseOptions({}, d));
    EXPECT_EQ(ResolveFormat(d), Format::Txt);
    EXPECT_FALSE(d.inputFile);
    EXPECT_EQ(d.options.CL, 8);
}

TEST(Options, UsageErrors) {
    // 99999999999 is past the int32 range, so it counts as no whole number. At 300 dpi one dot is
    // 25.4 / 300 = 0.0846667 mm, so a 0.05 mm side is refused. A lone "--password-file -" leaves
    // the data on standard input too.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--x"}, "needs a value"},
        {{"--z", "abc"}, "whole number"},
        {{"--z", "99999999999"}, "whole number"},
        {{"--xyr=1"}, "takes no value"},
        {{"a", "b"}, "only one input file"},
        {{"--text", "t", "file"}, "exclude each other"},
        {{"--x", "9", "--y", "6", "--ratio", "5"}, "--ratio"},
        {{"--scale", "1000"}, "1..999"},
        {{"--password", "a", "--password-file", "f"}, "exclude each other"},
        {{"--password-file", "-"}, "cannot both come from standard input"},
        {{"--password-file", "-", "-"}, "cannot both come from standard input"},
        {{"--password-file", "-", "--batch", "-o", "a#.png"}, "cannot both come"},
        {{"--cell-mm", "0.0000001", "-o", "a.pdf"}, "the smallest cell is 0.01 mm at 2540"},
        {{"--cell-mm", "1x0.05", "--dpi", "300", "-o", "a.pdf"},
         "the smallest cell is 0.0846667 mm at 300 dots per inch"},
        {{"--cell-dots", "0.01", "--dpi", "600", "-o", "a.svg"}, "the smallest cell is 1 dot"},
    };
    // Only a substring of each message is checked, so longer wording still passes.
    for (const auto& [args, message] : cases) {
        Options o;
        const Result refused = ParseOptions(args, o);
        EXPECT_FALSE(refused) << message;
        EXPECT_NE(refused.message.find(message), std::string::npos) << refused.message;
    }
}

}  // namespace
}  // namespace tavi::cli
