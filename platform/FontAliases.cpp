/*
 * Builds the path of the alias file and merges its rules into fontconfig's current configuration,
 * which the first call creates from the system's own files.
 */
#include "platform/FontAliases.h"

#include <QDir>
#include <QFileInfo>

#include <fontconfig/fontconfig.h>

namespace tavi {

QString FontAliasFile(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("fonts.conf"));
}

bool LoadFontAliases(const QString& file) {
    // A missing path or a folder gives false before fontconfig is touched.
    if (!QFileInfo(file).isFile()) {
        return false;
    }
    FcConfig* config = FcConfigGetCurrent();  // initialises fontconfig with the system's files
    if (config == nullptr) {
        return false;
    }
    const QByteArray path = QFile::encodeName(file);
    return FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.constData()),
                                FcTrue) == FcTrue;
}

}  // namespace tavi
