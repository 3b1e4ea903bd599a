// Small routines the print windows share.
#pragma once

#include <cstdint>

class QKeyEvent;

namespace tavi {

// The key filter of the numeric edits: a typed character passes when it is a decimal digit, a
// control character (backspace and the like) or, when allowed, the decimal point. Keys that
// type nothing (arrows, F1) always pass.
bool NumericKeyPasses(const QKeyEvent& event, bool allowPoint);

// The integer part of v, saturated to the 32-bit range (0 for NaN).
int32_t TruncateToInt(double v);

}  // namespace tavi
