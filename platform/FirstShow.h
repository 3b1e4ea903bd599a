// FormShow: a window's steps that run once, when it is shown for the first time.
#pragma once

#include <functional>

class QWidget;

namespace tavi {

// Runs hook when window receives its first show event, before the window's own showEvent; later
// shows do not run it again. The hook belongs to the window.
void CallOnFirstShow(QWidget* window, std::function<void()> hook);

}  // namespace tavi
