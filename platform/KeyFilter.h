// The key filter of the numeric edits.
#pragma once

class QKeyEvent;

namespace tavi {

// A typed character passes when it is a decimal digit, a control character (backspace and the
// like) or, when allowed, the decimal point. Keys that type nothing (arrows, F1) always pass.
bool NumericKeyPasses(const QKeyEvent& event, bool allowPoint);

}  // namespace tavi
