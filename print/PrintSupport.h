// Small routines the print windows share.
#pragma once

#include <cstdint>

#include "platform/KeyFilter.h"

namespace tavi {

// The integer part of v, saturated to the 32-bit range (0 for NaN).
int32_t TruncateToInt(double v);

}  // namespace tavi
