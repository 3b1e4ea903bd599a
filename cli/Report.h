// The JSON report line of one reading of tavi-decode.
#pragma once

#include <optional>
#include <string>

#include "decoder/tavi_decoder.h"

namespace tavi::cli {

// One line of JSON (no line break) for result, read from file (page: of a PDF file).
// Decoded data appear as "data" when they are text and always as "data_hex"; grades as
// letters with the figures they were taken from.
std::string ReportLine(const std::string& file, std::optional<int> page,
                       const decode::DecodeResult& result);

}  // namespace tavi::cli
