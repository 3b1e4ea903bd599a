/*
 * Finds the read-only data folder by probing the file system. It uses the executable's folder when
 * help/index.htm is there, else the folder at the compile-time relative path TAVI_DATA_FROM_BIN
 * when that folder exists.
 */
#include "platform/ProgramData.h"

#include <QDir>
#include <QFileInfo>

#ifndef TAVI_DATA_FROM_BIN
#error "TAVI_DATA_FROM_BIN: the data folder relative to the executables' folder"
#endif

namespace tavi {

QString InstalledDataFolderFromProgram() {
    return QStringLiteral(TAVI_DATA_FROM_BIN);
}

QString ProgramDataFolder(const QString& programFolder) {
    const QDir program(programFolder);
    if (QFileInfo(program.filePath(QStringLiteral("help/index.htm"))).isFile()) {
        return QDir::cleanPath(program.absolutePath());
    }
    const QString installed =
        QDir::cleanPath(program.absoluteFilePath(InstalledDataFolderFromProgram()));
    if (QFileInfo(installed).isDir()) {
        return installed;
    }
    // Both fallbacks return the same cleaned absolute folder, so IsInstalledProgram's string
    // comparison is true only for the installed folder.
    return QDir::cleanPath(program.absolutePath());
}

bool IsInstalledProgram(const QString& programFolder) {
    return ProgramDataFolder(programFolder) != QDir::cleanPath(QDir(programFolder).absolutePath());
}

}  // namespace tavi
