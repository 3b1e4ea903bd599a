// The program entry: initialises the GUI, sets the application title, creates the main
// window and then the hidden encryption dialog, and runs the message loop until the main
// window closes.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <clocale>

#include "app/AppState.h"
#include "app/Encmain.h"
#include "app/Encryptunit.h"
#include "app/Settings.h"
#include "app/Windows.h"
#include "platform/FontAliases.h"
#include "platform/Icons.h"
#include "platform/NoDesktop.h"
#include "platform/Platform.h"
#include "platform/ProgramData.h"
#include "platform/QtPlatform.h"

int main(int argc, char* argv[]) {
    // Before the QApplication, whose applicationDirPath() is not there yet: the executable's
    // folder from /proc/self/exe.
    const QString programFolder =
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    if (!tavi::CheckDesktop(argc, argv, programFolder)) {
        return 1;
    }
    // The help pages and font aliases: beside the executable in the build folder, in the
    // installation's data folder once installed.
    const QString dataFolder = tavi::ProgramDataFolder(programFolder);
    // The program's face aliases, before Qt reads the fonts.
    tavi::LoadFontAliases(tavi::FontAliasFile(dataFolder));
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // numbers in files and labels always use the point
    tavi::SetApplicationNames();
    QApplication::setWindowIcon(tavi::ApplicationIcon());

    tavi::QtPlatform platform;
    tavi::AppState state(platform);
    state.helpFile = tavi::HelpFilePath(dataFolder);
    // Installed, the settings are the user's own (~/.config/TaviEncoder), even for root.
    state.settingsFile = tavi::ChooseSettingsFile(
        QApplication::applicationFilePath(),
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
        tavi::IsInstalledProgram(programFolder));

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    tavi::TEncMainForm mainForm(state, arguments);
    tavi::TEncryptForm encryptForm(&mainForm);
    mainForm.SetEncryptForm(&encryptForm);
    mainForm.SetCodeWindowHooks(tavi::MakeCodeWindowHooks(state, mainForm));
    mainForm.show();
    return app.exec();
}
