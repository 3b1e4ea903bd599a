#include "platform/KeyFilter.h"

#include <QKeyEvent>

namespace tavi {

bool NumericKeyPasses(const QKeyEvent& event, bool allowPoint) {
    const QString text = event.text();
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

}  // namespace tavi
