// The program-wide state of the Overview, created at start and living until exit. The main
// window owns it (main.cpp creates it beside the main window) and hands it to the windows
// that need it; there are no free globals.
#pragma once

#include <QFont>
#include <QString>

#include <cstdint>
#include <optional>

#include "platform/Platform.h"
#include "render/core/Encsub.h"

namespace tavi {

struct AppState {
    explicit AppState(Platform& p) : platform(p) {}

    Platform& platform;

    // Full path of the help index (HelpFilePath(program folder)); the help topics are opened
    // relative to it.
    QString helpFile;
    // Full path of the settings file.
    QString settingsFile;

    // The code view window is shown (set by View, cleared when the view closes).
    bool viewShown = false;
    // The persisted print settings: defaults, then the settings file at first show.
    RegParameter reg;
    // The font of the printed text block; created at the main window's first show.
    std::optional<QFont> printTextFont;
    // The "CHARSET" value of the fonts (kept and written back; Qt fonts have no character set).
    int32_t fontCharset = 1;
    // The print dialog's carried choices, all true when the main window is created.
    bool cellSizeByDots = true;
    bool contiguousCells = true;
    bool rectangularCells = true;
    bool printedFromPreview = false;
    // "Debug"/"DebMsg": nonzero makes the code view show the encoder's internal figures.
    int32_t debugDisplay = 0;
};

}  // namespace tavi
