// Option parsing of the command line.
#include <gtest/gtest.h>

#include "cli/Options.h"

namespace tavi::cli {
namespace {

TEST(Options, ValuesFlagsAndFormats) {
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--x=18", "--y", "15", "--z", "0", "--g", "+70", "--cl", "7", "--xyr",
                              "-o", "out.PBM", "in.bin"},
                             o, error))
        << error;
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
    EXPECT_EQ(ResolveFormat(o), Format::Pbm);

    Options d;
    ASSERT_TRUE(ParseOptions({}, d, error));
    EXPECT_EQ(ResolveFormat(d), Format::Txt);
    EXPECT_FALSE(d.inputFile);
    EXPECT_EQ(d.options.CL, 8);
}

TEST(Options, UsageErrors) {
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
    };
    for (const auto& [args, message] : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(ParseOptions(args, o, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace tavi::cli
