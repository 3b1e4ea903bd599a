/*
 * Pins down the number conversions of the platform layer. The lenient readers take the leading
 * number of a text and fall back to a default or to zero. The strict readers accept only a text
 * that is wholly a number and otherwise throw ConversionError, which names the text. Format is a
 * printf-style formatter into QString that must not follow the LC_NUMERIC locale.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "platform/Convert.h"

using namespace tavi;

TEST(LenientInt, ReadsTheLeadingNumber) {
    EXPECT_EQ(LenientInt("18", 0), 18);
    EXPECT_EQ(LenientInt("  -7", 0), -7);
    EXPECT_EQ(LenientInt("+5", 0), 5);
    // Reading stops at the first character that is not a digit, so trailing letters are ignored
    // rather than rejected.
    EXPECT_EQ(LenientInt("12a", 0), 12);
    EXPECT_EQ(LenientInt("-1", 0), -1);
}

TEST(LenientInt, TextThatIsNotANumberGivesTheDefault) {
    EXPECT_EQ(LenientInt("", -1), -1);
    EXPECT_EQ(LenientInt("ab", 0), 0);
    EXPECT_EQ(LenientInt("abc", 100), 100);
    EXPECT_EQ(LenientInt("-", 7), 7);
    // A number counts only at the start (after spaces): "x12" gives the default, not 12.
    EXPECT_EQ(LenientInt("x12", -1), -1);
}

TEST(LenientInt, SaturatesBeyondThirtyTwoBits) {
    // Values past the 32-bit range clamp to the largest or smallest int instead of wrapping.
    EXPECT_EQ(LenientInt("99999999999999999999", 0), 2147483647);
    EXPECT_EQ(LenientInt("-99999999999999999999", 0), -2147483647 - 1);
}

TEST(LenientReal, ReadsTheLongestLeadingNumber) {
    EXPECT_DOUBLE_EQ(LenientReal("0.211700"), 0.2117);
    EXPECT_DOUBLE_EQ(LenientReal("10.5mm"), 10.5);
    EXPECT_DOUBLE_EQ(LenientReal(" -3"), -3.0);
    EXPECT_DOUBLE_EQ(LenientReal(".5"), 0.5);
    EXPECT_DOUBLE_EQ(LenientReal("1e2x"), 100.0);
    // A dangling exponent marker is left unread, and the 2 before it stands.
    EXPECT_DOUBLE_EQ(LenientReal("2.e"), 2.0);
}

TEST(LenientReal, TextThatIsNotANumberReadsAsZero) {
    EXPECT_DOUBLE_EQ(LenientReal("abc"), 0.0);
    EXPECT_DOUBLE_EQ(LenientReal(""), 0.0);
    EXPECT_DOUBLE_EQ(LenientReal("."), 0.0);
    // Non-finite results, whether spelled out or reached through an overflowing exponent, read as
    // zero.
    EXPECT_DOUBLE_EQ(LenientReal("nan"), 0.0);
    EXPECT_DOUBLE_EQ(LenientReal("inf"), 0.0);
    EXPECT_DOUBLE_EQ(LenientReal("1e99999"), 0.0);
}

TEST(StrictInt, AcceptsOnlyAWholeNumber) {
    EXPECT_EQ(StrictInt("189"), 189);
    // Spaces around the number are allowed; only a space inside it makes the text invalid.
    EXPECT_EQ(StrictInt(" 21 "), 21);
    EXPECT_EQ(StrictInt("-4"), -4);
    EXPECT_THROW(StrictInt(""), ConversionError);
    EXPECT_THROW(StrictInt("12a"), ConversionError);
    EXPECT_THROW(StrictInt("1 2"), ConversionError);
    // Overflow beyond 32 bits is an error here, unlike LenientInt, which saturates.
    EXPECT_THROW(StrictInt("99999999999"), ConversionError);
}

TEST(StrictInt, TheErrorNamesTheText) {
    try {
        StrictInt("abc");
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
    try {
        StrictInt("");
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
}

TEST(StrictReal, AcceptsOnlyAWholeNumber) {
    EXPECT_DOUBLE_EQ(StrictReal("0.2117"), 0.2117);
    EXPECT_DOUBLE_EQ(StrictReal("6"), 6.0);
    EXPECT_THROW(StrictReal("6mm"), ConversionError);
    EXPECT_THROW(StrictReal(""), ConversionError);
}

TEST(Format, FormatsLikePrintf) {
    EXPECT_EQ(Format("%f", 0.2117), QString("0.211700"));
    EXPECT_EQ(Format("%f", 6.0), QString("6.000000"));
    EXPECT_EQ(Format("Aspect [X/Y]: %5.3f", 24.0 / 21.0), QString("Aspect [X/Y]: 1.143"));
    EXPECT_EQ(Format("%7.3lf", 1.5), QString("  1.500"));
    EXPECT_EQ(Format("Too much data (%d)", -41), QString("Too much data (-41)"));
    // The output is not cut at a fixed length: a 300-wide zero-padded field comes back whole.
    const QString longText = Format("%0300d", 1);
    EXPECT_EQ(longText.size(), 300);
}

TEST(Format, IgnoresTheUsersLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    // A German numeric locale writes a comma as the decimal point, which Format must not use; the
    // test is skipped where that locale is not installed.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no German locale installed";
    }
    EXPECT_EQ(Format("%f", 0.5), QString("0.500000"));
    // The saved locale is put back so that later tests format with points again.
    std::setlocale(LC_NUMERIC, saved.c_str());
}
