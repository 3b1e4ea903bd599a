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
#include "platform/Platform.h"
#include "platform/QtPlatform.h"
#include "print/Codeprint.h"
#include "render/Bmpsave.h"
#include "render/Codeview.h"

namespace {

// The main window's handle on the code view window. The view opens beside the main window
// without taking the focus from it, so typing goes on in the memo.
class CodeView : public tavi::CodeViewWindow {
  public:
    CodeView(tavi::AppState& state, QWidget* mainForm, const tavi::EncParameter& first,
             std::function<void()> onClosed)
        : mainForm_(mainForm), form_(state.platform, state.helpFile, first, state.debugDisplay) {
        form_.setAttribute(Qt::WA_ShowWithoutActivating);
        QObject::connect(&form_, &tavi::TCodeViewForm::Closed, &form_,
                         [onClosed = std::move(onClosed)] { onClosed(); });
    }
    void SetCode(const tavi::EncParameter& record, uint8_t valid) override {
        form_.SetCode(record, valid);
    }
    void ShowView() override {
        if (!placed_) {
            placed_ = true;
            const QRect main = mainForm_->frameGeometry();
            form_.move(main.right() + 12, main.top());
        }
        form_.show();
        form_.raise();
    }
    void CloseView() override { form_.close(); }

  private:
    QWidget* mainForm_;
    tavi::TCodeViewForm form_;
    bool placed_ = false;
};

}  // namespace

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
    tavi::CodeWindowHooks hooks;
    hooks.createCodeView = [&](const tavi::EncParameter& first, std::function<void()> onClosed) {
        return std::make_unique<CodeView>(state, &mainForm, first, std::move(onClosed));
    };
    hooks.openExportDialog = [&](const tavi::EncParameter& record) {
        tavi::TBMPSaveForm dialog(platform, state.helpFile, record, &mainForm);
        dialog.exec();
    };
    hooks.openPrintDialog = [&](const tavi::EncParameter& record) {
        tavi::PrintContext context{
            platform,
            state.reg,
            state.printTextFont,
            state.cellSizeByDots,
            state.contiguousCells,
            state.rectangularCells,
            state.printedFromPreview,
            state.helpFile,
            [&mainForm] { return mainForm.MainFontDialogFont(); },
            [&mainForm](const QFont& font) { mainForm.PrintFontChosen(font); }};
        tavi::TCodePrintForm dialog(&mainForm, context, record);
        dialog.exec();
    };
    mainForm.SetCodeWindowHooks(std::move(hooks));
    mainForm.show();
    return app.exec();
}
