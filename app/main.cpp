// The program entry: initialises the GUI, sets the application title, creates the main
// window and then the hidden encryption dialog, and runs the message loop until the main
// window closes.
#include <QApplication>
#include <QFont>
#include <QStandardPaths>

#include <clocale>

#include "app/AppState.h"
#include "app/Encmain.h"
#include "app/Encryptunit.h"
#include "app/Settings.h"
#include "app/Windows.h"
#include "platform/Platform.h"
#include "platform/QtPlatform.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // numbers in files and labels always use the point
    QApplication::setApplicationName("TaviEncoder");
    // The application title ("Tavi code Encoder") captions the general error box; Qt's
    // display name is left unset, as it would be appended to every window title.
    // The original default face (a Windows font) falls back to a font that exists here.
    QFont::insertSubstitutions(
        QString::fromUtf8("\xEF\xBC\xAD\xEF\xBC\xB3 "
                          "\xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF"),
        {"Noto Sans CJK JP", "DejaVu Sans", "Sans Serif"});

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
