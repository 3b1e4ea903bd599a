// Showing data bytes to a person: as text when they are text, else as hexadecimal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavi {

// Whether data are text: valid UTF-8 holding no control characters but tab, line feed and
// carriage return. Empty data are text.
bool DataIsText(const std::vector<uint8_t>& data);

// Two lower-case hexadecimal digits per byte; with bytesPerLine above 0 the bytes are
// separated by spaces and broken into lines of that many bytes, else written without
// separators.
std::string DataHex(const std::vector<uint8_t>& data, size_t bytesPerLine = 0);

}  // namespace tavi
