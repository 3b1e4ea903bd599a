/*
 * Stops the program with a readable message when no graphical display can be used. CheckDesktop
 * runs before Qt starts: it refuses at once when no display variable or platform argument is set,
 * and otherwise installs a message handler that turns Qt's fatal platform plugin failure into the
 * same kind of message and an exit. Both messages come from NoDesktopMessage, which points to the
 * command-line encoder.
 */
#include "platform/NoDesktop.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tavi {
namespace {

// Saved by CheckDesktop for the handler, whose signature cannot carry it.
QString g_programFolder;
QtMessageHandler g_previousHandler = nullptr;

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

void WriteToStandardError(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Qt's end when no platform plugin starts is a fatal message: answered here, the rest passed on.
void PlatformFailureHandler(QtMsgType type, const QMessageLogContext& context,
                            const QString& message) {
    // The display variables that are set are listed so the message shows what was tried, for
    // example "DISPLAY=:0".
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        QStringList named;
        for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
            if (IsSet(name)) {
                named << QStringLiteral("%1=%2").arg(QLatin1String(name),
                                                     QString::fromLocal8Bit(std::getenv(name)));
            }
        }
        WriteToStandardError(NoDesktopMessage(
            QStringLiteral("the display could not be opened (%1)").arg(named.join(", ")),
            g_programFolder));
        // _Exit ends the process at once without running exit handlers, so Qt's own fatal handling
        // never runs.
        std::_Exit(1);
    }
    if (g_previousHandler != nullptr) {
        g_previousHandler(type, context, message);
    } else {
        WriteToStandardError(qFormatLogMessage(type, context, message) + QLatin1Char('\n'));
    }
}

}  // namespace

QString NoDesktopMessage(const QString& reason, const QString& programFolder) {
    const QString beside = QDir(programFolder).absoluteFilePath(QStringLiteral("tavi-encode"));
    QString encoder = QStringLiteral("tavi-encode");
    // The copy beside the program is named by its full path only when it is executable and is not
    // the one the search path already finds; otherwise the bare name is enough.
    if (QFileInfo(beside).isExecutable() &&
        QFileInfo(QStandardPaths::findExecutable(encoder)).canonicalFilePath() !=
            QFileInfo(beside).canonicalFilePath()) {
        encoder = QDir::cleanPath(beside);
    }
    return QStringLiteral(
               "TaviEncoder: the Tavi Code Encoder is a desktop program and needs a graphical "
               "desktop, but %1.\n"
               "Start it from a desktop session, or encode on the command line: %2 --help\n")
        .arg(reason, encoder);
}

bool CheckDesktop(int argc, char** argv, const QString& programFolder) {
    g_programFolder = programFolder;
    bool platformArgument = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            platformArgument = true;
        }
    }
    if (!platformArgument && !IsSet("QT_QPA_PLATFORM") && !IsSet("DISPLAY") &&
        !IsSet("WAYLAND_DISPLAY")) {
        WriteToStandardError(NoDesktopMessage(
            QStringLiteral("no display is set (DISPLAY and WAYLAND_DISPLAY are empty)"),
            programFolder));
        return false;
    }
    g_previousHandler = qInstallMessageHandler(PlatformFailureHandler);
    return true;
}

}  // namespace tavi
