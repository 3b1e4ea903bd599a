/*
 * Event filters for a window's keys: HelpKeyFilter turns an F1 release on any watched object into
 * a help call, and DigitKeyFilter drops key presses whose typed text is not numeric. Both are
 * children of their owner and act only on objects passed to Watch or WatchAll.
 */
#include "platform/KeyFilter.h"

#include <QKeyEvent>
#include <QWidget>

#include <utility>

namespace tavi {

bool NumericKeyPasses(const QKeyEvent& event, bool allowPoint) {
    const QString text = event.text();
    // Every character must pass, and empty text passes, so arrows and function keys are never
    // refused. Example: "7" passes, "." only with allowPoint, "a" fails.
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

HelpKeyFilter::HelpKeyFilter(QObject* owner, Handler onHelp)
    : QObject(owner), onHelp_(std::move(onHelp)) {}

HelpKeyFilter& HelpKeyFilter::Watch(std::initializer_list<QObject*> objects) {
    for (QObject* o : objects) {
        o->installEventFilter(this);
    }
    return *this;
}

HelpKeyFilter& HelpKeyFilter::WatchAll(QWidget* window) {
    window->installEventFilter(this);
    // Only the widgets present now are watched; widgets added later need Watch.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        w->installEventFilter(this);
    }
    return *this;
}

bool HelpKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && !key->isAutoRepeat()) {
            onHelp_(watched);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

HelpKeyFilter* InstallHelpKey(QWidget* window, std::function<void()> onHelp) {
    auto* filter = new HelpKeyFilter(window, [onHelp = std::move(onHelp)](QObject*) { onHelp(); });
    filter->WatchAll(window);
    return filter;
}

DigitKeyFilter::DigitKeyFilter(QObject* owner, bool allowPoint, std::function<void()> onRefused)
    : QObject(owner), allowPoint_(allowPoint), onRefused_(std::move(onRefused)) {}

DigitKeyFilter& DigitKeyFilter::Watch(std::initializer_list<QObject*> objects) {
    for (QObject* o : objects) {
        o->installEventFilter(this);
    }
    return *this;
}

bool DigitKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        !NumericKeyPasses(*static_cast<QKeyEvent*>(event), allowPoint_)) {
        onRefused_();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tavi
