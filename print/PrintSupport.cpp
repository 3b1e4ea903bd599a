/*
 * Key checks for numeric fields, and a saturating conversion from double to int.
 */
#include "print/PrintSupport.h"

#include <QKeyEvent>

#include <cmath>
#include <limits>

namespace tavi {

bool NumericKeyPasses(const QKeyEvent& event, bool allowPoint) {
    const QString text = event.text();
    if (text.isEmpty()) {
        // Keys that produce no text, such as arrows and modifiers, always pass.
        return true;
    }
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        const bool passes =
            (c >= u'0' && c <= u'9') || c < 0x20 || c == 0x7F || (allowPoint && c == u'.');
        if (!passes) {
            return false;
        }
    }
    return true;
}

int32_t TruncateToInt(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    // The range is checked before the cast because converting an out-of-range double is undefined.
    // 3e9 gives 2147483647, and -2.7 gives -2.
    if (v >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(v);
}

}  // namespace tavi
