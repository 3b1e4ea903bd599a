// The key filters every window installs: F1 opens help, numeric edits take only digits.
#pragma once

#include <QObject>

#include <functional>
#include <initializer_list>

class QKeyEvent;
class QWidget;

namespace tavi {

// A typed character passes when it is a decimal digit, a control character (backspace and the
// like) or, when allowed, the decimal point. Keys that type nothing (arrows, F1) always pass.
bool NumericKeyPasses(const QKeyEvent& event, bool allowPoint);

// F1KeyUp: when F1 is released (not auto-repeated) on a watched object, onHelp runs with that
// object and the release goes no further. The filter belongs to its owner (the window).
class HelpKeyFilter : public QObject {
  public:
    using Handler = std::function<void(QObject* watched)>;
    HelpKeyFilter(QObject* owner, Handler onHelp);

    HelpKeyFilter& Watch(std::initializer_list<QObject*> objects);
    // The window and every widget it holds now.
    HelpKeyFilter& WatchAll(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Handler onHelp_;
};

// Installs a HelpKeyFilter on window and every widget it holds now; onHelp opens the window's
// help topic.
HelpKeyFilter* InstallHelpKey(QWidget* window, std::function<void()> onHelp);

// FilterKeyPress: a key press whose text NumericKeyPasses refuses is dropped on a watched
// object and onRefused runs (the beep).
class DigitKeyFilter : public QObject {
  public:
    DigitKeyFilter(QObject* owner, bool allowPoint, std::function<void()> onRefused);

    DigitKeyFilter& Watch(std::initializer_list<QObject*> objects);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool allowPoint_;
    std::function<void()> onRefused_;
};

}  // namespace tavi
