/*
 * Supplies the main window's hooks that create the code view and open the export and print
 * dialogs. Each hook captures the shared state and the main window by reference, so both must
 * outlive the hooks.
 */
#include "app/Windows.h"

#include "app/Settings.h"
#include "platform/IniFile.h"
#include "print/Codeprint.h"
#include "render/widgets/Bmpsave.h"
#include "render/widgets/Codeview.h"

namespace tavi {

namespace {

// The main window's handle on the code view window. The view opens beside the main window
// without taking the focus from it, so typing goes on in the memo.
class CodeView : public CodeViewWindow {
  public:
    CodeView(AppState& state, QWidget* mainForm, const EncParameter& first,
             std::function<void()> onClosed)
        : mainForm_(mainForm), form_(state.platform, state.helpFile, first, state.debugDisplay) {
        form_.setAttribute(Qt::WA_ShowWithoutActivating);
        // The connection uses form_ as its context, so it is dropped together with the view; it
        // calls onClosed whenever the form emits Closed.
        QObject::connect(&form_, &TCodeViewForm::Closed, &form_,
                         [onClosed = std::move(onClosed)] { onClosed(); });
    }
    void SetCode(const EncParameter& record, uint8_t valid) override {
        form_.SetCode(record, valid);
    }
    void ShowReason(const QString& text) override { form_.ShowReason(text); }
    void ShowView() override {
        // The view is placed only on its first show, 12 pixels right of the main window's frame
        // and level with its top. A frame with right edge 800 and top 100 puts the view at 812,
        // 100. Later shows keep the view wherever the user moved it.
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
    TCodeViewForm form_;
    bool placed_ = false;
};

}  // namespace

CodeWindowHooks MakeCodeWindowHooks(AppState& state, TEncMainForm& mainForm) {
    CodeWindowHooks hooks;
    hooks.createCodeView = [&state, &mainForm](const EncParameter& first,
                                               std::function<void()> onClosed) {
        return std::make_unique<CodeView>(state, &mainForm, first, std::move(onClosed));
    };
    hooks.openExportDialog = [&state, &mainForm](const EncParameter& record) {
        // exec blocks until the export dialog closes, and the dialog lives only for the length of
        // this call.
        TBMPSaveForm dialog(state.platform, state.helpFile, record, &mainForm);
        dialog.exec();
    };
    hooks.openPrintDialog = [&state, &mainForm](const EncParameter& record) {
        PrintContext context{state.platform,
                             state.reg,
                             state.printTextFont,
                             state.cellSizeByDots,
                             state.contiguousCells,
                             state.rectangularCells,
                             state.printedFromPreview,
                             state.helpFile,
                             [&mainForm] { return mainForm.MainFontDialogFont(); },
                             [&mainForm](const QFont& font) { mainForm.PrintFontChosen(font); },
                             [&state] {
                                 // Called from the print dialog to write state.reg's "Encode" keys
                                 // into the settings file.
                                 IniFile ini(state.settingsFile);
                                 SaveRegParameter(ini, state.reg);
                             }};
        TCodePrintForm dialog(&mainForm, context, record);
        dialog.exec();
    };
    return hooks;
}

}  // namespace tavi
