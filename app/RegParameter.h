// RegParameter: the persisted print settings, loaded from and saved to the
// settings file's "Encode" section.
//
// The record belongs to render/ (render/core/PrintRecords.h). Until that header is on this
// branch, this file defines it with the same field names, types and defaults; once that
// header exists, its definition is used and the fallback below drops out.
#pragma once

#if __has_include("render/core/PrintRecords.h")
#include "render/core/PrintRecords.h"
#else

#include <cstdint>

namespace tavi {

struct RegParameter {
    double CellSizeWidth = 0.2117;   // mm
    double CellSizeHeight = 0.2117;  // mm
    double CellDotWidth = 6.0;       // printer dots
    double CellDotHeight = 6.0;      // printer dots
    double CodeMargineTop = 10.0;    // mm
    double CodeMargineLeft = 10.0;   // mm
    int32_t InkSpread = 100;         // percent
    uint8_t PrintText = 0;           // 0 or 1
    double TextMargineTop = 10.0;    // mm
    double TextMargineLeft = 40.0;   // mm
    double TextAreaWidth = 100.0;    // mm
    double TextAreaHeight = 100.0;   // mm

    friend bool operator==(const RegParameter&, const RegParameter&) = default;
};

}  // namespace tavi

#endif
