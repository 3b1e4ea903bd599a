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
#include "platform/Platform.h"
#include "platform/QtPlatform.h"

int main(int argc, char* argv[]) {
    // The program's face aliases, before Qt reads the fonts (so before the QApplication, whose
    // applicationDirPath() is not there yet: the executable's folder from /proc/self/exe).
    tavi::LoadFontAliases(tavi::FontAliasFile(
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath()));
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // numbers in files and labels always use the point
    tavi::SetApplicationNames();

    tavi::QtPlatform platform;
    tavi::AppState state(platform);
    const QString programFolder = QApplication::applicationDirPath();
    state.helpFile = tavi::HelpFilePath(programFolder);
    state.settingsFile = tavi::ChooseSettingsFile(
        QApplication::applicationFilePath(),
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    tavi::TEncMainForm mainForm(state, arguments);
    tavi::TEncryptForm encryptForm(&mainForm);
    mainForm.SetEncryptForm(&encryptForm);
    mainForm.SetCodeWindowHooks(tavi::MakeCodeWindowHooks(state, mainForm));
    mainForm.show();
    return app.exec();
}
