// The program's icon set, shared by the main window, the code view and the print preview: the
// desktop theme's icon for each role where the theme has one, else the program's own picture
// (24 x 24 pixels, platform/icons, compiled into the program as resources), so every window
// looks alike on any desktop.
#pragma once

#include <QIcon>
#include <QString>

namespace tavi {

enum class IconRole {
    OpenText,
    SaveText,
    ViewSymbol,   // "View Tavi Code"
    SaveSymbol,   // "Save Tavi Code..." and the preview's "Save Preview..."
    PrintSymbol,  // "Print Tavi Code..."
    Print,
    PrinterSetup,
    Copy,
    ZoomIn,
    ZoomOut,
    Help,
    Exit,
};

// The freedesktop icon name of a role in the desktop theme; empty for the program's own
// symbol roles, which no theme has.
QString ThemeIconName(IconRole role);

// The program's own picture of a role (24 x 24 pixels).
QIcon OwnIcon(IconRole role);

// The theme's icon of the role, with the program's own picture as its fallback.
QIcon ProgramIcon(IconRole role);

// The program's window icon: the theme's "tavi-encoder" (hicolor, once installed), else the
// program's own sizes compiled into the executable (data/, resource prefix /program-icon).
QIcon ApplicationIcon();

}  // namespace tavi
