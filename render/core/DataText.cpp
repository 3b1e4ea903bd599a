/*
 * Decides whether bytes can be shown as text, and otherwise formats them as hexadecimal.
 * DataIsText walks the data once. It accepts printable ASCII plus tab, line feed and carriage
 * return, and decodes each multi-byte UTF-8 sequence to check its value.
 */
#include "render/core/DataText.h"

namespace tavi {

bool DataIsText(const std::vector<uint8_t>& data) {
    const size_t n = data.size();
    for (size_t i = 0; i < n;) {
        const uint8_t c = data[i];
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
                return false;
            }
            ++i;
            continue;
        }
        // Length and smallest value of the sequence (no overlong forms, no surrogates, at
        // most U+10FFFF).
        size_t length = 0;
        uint32_t code = 0, least = 0;
        // C3 A9 gives code 0x03 << 6 | 0x29 = 0xE9, which is at least 0x80, so it is accepted; C0
        // 80 gives 0 and is rejected as overlong.
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
            least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
            least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        if (i + length > n) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((data[i + k] & 0xC0) != 0x80) {
                return false;
            }
            code = code << 6 | (data[i + k] & 0x3F);
        }
        // This test also refuses U+0080 to U+009F, the C1 control characters.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
            (code >= 0x80 && code < 0xA0)) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string DataHex(const std::vector<uint8_t>& data, size_t bytesPerLine) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 3);
    for (size_t i = 0; i < data.size(); ++i) {
        if (bytesPerLine > 0 && i > 0) {
            // With bytesPerLine 2, the bytes 0a ff 10 become "0a ff", then a line break, then
            // "10".
            out += i % bytesPerLine == 0 ? '\n' : ' ';
        }
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
    return out;
}

}  // namespace tavi
