/*
 * Turns text into numbers in two strengths, and formats text with printf rules. Every parser skips
 * leading blanks and measures the longest integer or decimal real there; the lenient ones take
 * that prefix and fall back to a default when there is none, while the strict ones also require
 * nothing but blanks after it and throw ConversionError otherwise. Lenient integers clamp to the
 * 32-bit range, strict ones outside it are refused, and reals go through std::from_chars, so no
 * parse depends on the locale; Format switches its thread to the C locale for the length of the
 * call.
 */
#include "platform/Convert.h"

#include <locale.h>
#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace tavi {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the longest leading integer of s starting at pos (sign and digits), 0 if none.
size_t IntegerPrefix(const std::string& s, size_t pos) {
    // Example: "-12x" gives 3, while a sign with no digit after it gives 0.
    size_t i = pos;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    const size_t digits = i;
    while (i < s.size() && IsDigit(s[i])) {
        ++i;
    }
    return i == digits ? 0 : i - pos;
}

// Length of the longest leading decimal real of s starting at pos, 0 if none.
size_t RealPrefix(const std::string& s, size_t pos) {
    // Examples: "1.5e3x" gives 5, ".5" gives 2, "1.e" gives 2 and a lone "." gives 0; an exponent
    // counts only with a digit, so "2e+" gives 1.
    size_t i = pos;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    size_t mantissa = 0;
    while (i < s.size() && IsDigit(s[i])) {
        ++i;
        ++mantissa;
    }
    if (i < s.size() && s[i] == '.') {
        size_t j = i + 1;
        size_t fraction = 0;
        while (j < s.size() && IsDigit(s[j])) {
            ++j;
            ++fraction;
        }
        if (mantissa + fraction > 0) {
            i = j;
            mantissa += fraction;
        }
    }
    if (mantissa == 0) {
        return 0;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            ++j;
        }
        const size_t expDigits = j;
        while (j < s.size() && IsDigit(s[j])) {
            ++j;
        }
        if (j > expDigits) {
            i = j;
        }
    }
    return i - pos;
}

size_t SkipBlanks(const std::string& s, size_t pos) {
    while (pos < s.size() && IsBlank(s[pos])) {
        ++pos;
    }
    return pos;
}

// Parses s[pos, pos+len) as an integer, saturating at the 32-bit limits.
int32_t ParseSaturated(const std::string& s, size_t pos, size_t len) {
    // len comes from IntegerPrefix, so the range holds a sign and digits. Accumulation stops once
    // past 2^32, beyond either limit, so no digit run overflows int64: "99999999999" stops at
    // 9999999999 and clamps to 2147483647.
    const bool negative = s[pos] == '-';
    size_t i = pos + ((s[pos] == '-' || s[pos] == '+') ? 1 : 0);
    int64_t value = 0;
    for (; i < pos + len; ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > int64_t{1} << 32) {
            break;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

bool ParseReal(const std::string& s, size_t pos, size_t len, double& out) {
    const char* first = s.data() + pos;
    // from_chars takes no leading '+'; the parse must consume the whole prefix, and an
    // out-of-range real such as "1e999" fails.
    if (*first == '+') {
        ++first;
    }
    const auto result = std::from_chars(first, s.data() + pos + len, out);
    return result.ec == std::errc() && result.ptr == s.data() + pos + len;
}

}  // namespace

int32_t LenientInt(const QString& text, int32_t def) {
    const std::string s = text.toStdString();
    const size_t pos = SkipBlanks(s, 0);
    const size_t len = IntegerPrefix(s, pos);
    // " 42abc" gives 42; "abc" and "-" give def.
    return len == 0 ? def : ParseSaturated(s, pos, len);
}

double LenientReal(const QString& text, double def) {
    const std::string s = text.toStdString();
    const size_t pos = SkipBlanks(s, 0);
    const size_t len = RealPrefix(s, pos);
    double value = 0.0;
    if (len == 0 || !ParseReal(s, pos, len, value)) {
        return def;
    }
    return value;
}

int32_t StrictInt(const QString& text) {
    const std::string s = text.toStdString();
    const size_t pos = SkipBlanks(s, 0);
    const size_t len = IntegerPrefix(s, pos);
    const bool whole = len > 0 && SkipBlanks(s, pos + len) == s.size();
    if (whole) {
        const int32_t value = ParseSaturated(s, pos, len);
        // strtoll agrees with the clamped value only inside the 32-bit range, so "3000000000" is
        // refused instead of clamped.
        const int64_t check = std::strtoll(s.c_str() + pos, nullptr, 10);
        if (check == value) {
            return value;
        }
    }
    throw ConversionError("'" + s + "' is not a valid integer value");
}

double StrictReal(const QString& text) {
    const std::string s = text.toStdString();
    const size_t pos = SkipBlanks(s, 0);
    const size_t len = RealPrefix(s, pos);
    double value = 0.0;
    if (len > 0 && SkipBlanks(s, pos + len) == s.size() && ParseReal(s, pos, len, value)) {
        return value;
    }
    throw ConversionError("'" + s + "' is not a valid floating point value");
}

QString Format(const char* format, ...) {
    // The C locale is made once and set only for this thread, keeping '.' as the decimal point;
    // the previous locale is restored before returning.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(cLocale);
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so the copy serves a second pass.
    va_copy(copy, args);
    char small[256];
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    QString result;
    // needed excludes the terminator and is negative on an output error, which gives an empty
    // string; 300 characters overflow the 256-byte buffer and get a 301-byte one.
    if (needed < 0) {
        result = QString();
    } else if (static_cast<size_t>(needed) < sizeof small) {
        result = QString::fromUtf8(small, needed);
    } else {
        std::vector<char> big(static_cast<size_t>(needed) + 1);
        std::vsnprintf(big.data(), big.size(), format, copy);
        result = QString::fromUtf8(big.data(), needed);
    }
    va_end(copy);
    uselocale(previous);
    return result;
}

}  // namespace tavi
