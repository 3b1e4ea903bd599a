// The desktop program started where there is no desktop (a server, a container, a remote
// shell): without a display Qt ends the program with an abort ("no Qt platform plugin could be
// initialized"). Instead the program says that it needs a graphical desktop, names the
// command-line encoder, and ends with status 1.
#pragma once

#include <QString>

namespace tavi {

// The message for a start without a desktop: why (reason), and how to reach the command-line
// encoder found for programFolder: "tavi-encode --help" when the one beside the program is the
// one on PATH, else its full path (a build folder).
QString NoDesktopMessage(const QString& reason, const QString& programFolder);

// Call before the QApplication. When nothing names a display (no QT_QPA_PLATFORM, no
// -platform argument, no DISPLAY, no WAYLAND_DISPLAY) it writes the message to standard error
// and returns false: the program ends with status 1. Otherwise it returns true and keeps a
// message handler that, should Qt still find no usable display (a DISPLAY that cannot be
// opened), writes the message and ends the program with status 1 in place of the abort.
bool CheckDesktop(int argc, char** argv, const QString& programFolder);

}  // namespace tavi
