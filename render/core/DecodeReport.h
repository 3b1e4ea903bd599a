// The report of one reading as a line of JSON: what tavi-decode --report prints, what the C
// library hands out and what the Python module returns as a dict, with one set of keys.
#pragma once

#include <optional>
#include <string>

#include "decoder/tavi_decoder.h"

namespace tavi {

// One line of JSON (no line break) for result, read from file when one is named (page: of a
// PDF file). Decoded data appear as "data" when they are text and always as "data_hex";
// grades as letters with the figures they were taken from.
std::string DecodeReportJson(const decode::DecodeResult& result,
                             const std::optional<std::string>& file = std::nullopt,
                             std::optional<int> page = std::nullopt);

}  // namespace tavi
