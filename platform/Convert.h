// Number conversions and printf-style formatting, independent of the user's locale (the point
// is always the decimal separator).
//
// Lenient conversions read the longest leading number and never fail: text with no leading
// number gives the caller's default. Strict conversions accept only a whole number (leading
// and trailing blanks allowed) and throw ConversionError otherwise; the windows catch it and
// show its text in the program's general error box, as the program's "conversion error".
#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tavi {

class ConversionError : public std::runtime_error {
  public:
    explicit ConversionError(const std::string& message) : std::runtime_error(message) {}
};

// Leading blanks, an optional sign and decimal digits; the rest of the text is ignored.
// "12a" -> 12, " -7" -> -7, "abc" / "" / "-" -> def. Values beyond the 32-bit range saturate.
int32_t LenientInt(const QString& text, int32_t def);

// The longest leading decimal number (sign, digits, point, exponent); "0.5mm" -> 0.5,
// "abc" / "" -> def (0.0 by default). "inf" and "nan" are not numbers; out of range -> def.
double LenientReal(const QString& text, double def = 0.0);

// A whole decimal integer: "'abc' is not a valid integer value" otherwise.
int32_t StrictInt(const QString& text);

// A whole decimal number: "'abc' is not a valid floating point value" otherwise.
double StrictReal(const QString& text);

// printf-style formatting with the "C" locale: Format("%5.3f", 1.142857) == "1.143",
// Format("%f", 0.2117) == "0.211700". The arguments must match the format as for printf.
QString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tavi
