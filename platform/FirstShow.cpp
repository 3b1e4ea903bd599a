/*
 * Runs a hook once, on a window's first show event, through an event filter that is a child of the
 * window and unhooks itself before calling the hook.
 */
#include "platform/FirstShow.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace tavi {

namespace {

class FirstShowFilter : public QObject {
  public:
    FirstShowFilter(QWidget* window, std::function<void()> hook)
        : QObject(window), hook_(std::move(hook)) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && hook_) {
            // Taken out first: the hook may show the window again (a modal dialog's exec).
            const std::function<void()> hook = std::exchange(hook_, nullptr);
            watched->removeEventFilter(this);
            hook();
        }
        // The show event is never swallowed, so the window handles it after the hook has run.
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> hook_;
};

}  // namespace

void CallOnFirstShow(QWidget* window, std::function<void()> hook) {
    new FirstShowFilter(window, std::move(hook));
}

}  // namespace tavi
