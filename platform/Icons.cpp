/*
 * Maps each icon role to a desktop theme name and to a picture in the program's resources, and
 * combines the two so the theme's icon is used when it exists and the resource picture otherwise.
 * The window icon is put together the same way from every file under the program-icon resource
 * folder.
 */
#include "platform/Icons.h"

#include <QDir>
#include <QFileInfo>

namespace tavi {

QString ThemeIconName(IconRole role) {
    switch (role) {
        case IconRole::OpenText:
            return QStringLiteral("document-open");
        case IconRole::SaveText:
            return QStringLiteral("document-save-as");
        case IconRole::Print:
            return QStringLiteral("document-print");
        case IconRole::PrinterSetup:
            return QStringLiteral("document-page-setup");
        case IconRole::Copy:
            return QStringLiteral("edit-copy");
        case IconRole::ZoomIn:
            return QStringLiteral("zoom-in");
        case IconRole::ZoomOut:
            return QStringLiteral("zoom-out");
        case IconRole::Help:
            return QStringLiteral("help-contents");
        case IconRole::Exit:
            return QStringLiteral("application-exit");
        // These three have no theme name and fall through to the empty string below.
        case IconRole::ViewSymbol:
        case IconRole::SaveSymbol:
        case IconRole::PrintSymbol:
            break;
    }
    return QString();
}

namespace {

// The name of a role's picture in the program's resources (platform/icons).
const char* OwnIconName(IconRole role) {
    switch (role) {
        case IconRole::OpenText:
            return "open-text";
        case IconRole::SaveText:
            return "save-text";
        case IconRole::ViewSymbol:
            return "view-symbol";
        case IconRole::SaveSymbol:
            return "save-symbol";
        case IconRole::PrintSymbol:
            return "print-symbol";
        case IconRole::Print:
            return "print";
        case IconRole::PrinterSetup:
            return "printer-setup";
        case IconRole::Copy:
            return "copy";
        case IconRole::ZoomIn:
            return "zoom-in";
        case IconRole::ZoomOut:
            return "zoom-out";
        case IconRole::Help:
            return "help";
        case IconRole::Exit:
            return "exit";
    }
    // Reached only for a value outside the enumeration, which OwnIcon turns into a null icon.
    return "";
}

}  // namespace

QIcon OwnIcon(IconRole role) {
    const QString name = QString::fromLatin1(OwnIconName(role));
    // Example: IconRole::Copy gives ":/icons/copy.png".
    return name.isEmpty() ? QIcon() : QIcon(QStringLiteral(":/icons/%1.png").arg(name));
}

QIcon ProgramIcon(IconRole role) {
    const QString name = ThemeIconName(role);
    QIcon own = OwnIcon(role);
    // For the symbol roles the theme lookup is skipped and the own picture is returned directly.
    return name.isEmpty() ? own : QIcon::fromTheme(name, own);
}

QIcon ApplicationIcon() {
    QIcon own;
    // Each file in the folder is added as one more size of the same icon, so the desktop can pick
    // the one closest to the size it draws.
    for (const QFileInfo& png : QDir(QStringLiteral(":/program-icon")).entryInfoList()) {
        own.addFile(png.filePath());
    }
    return QIcon::fromTheme(QStringLiteral("tavi-encoder"), own);
}

}  // namespace tavi
