// TEncMainForm: the main window. It owns the user's working state (memo text or
// binary data, the size edits, the ratio, Automatic, the current options), validates it,
// encodes and hands the record to the code view, export and print windows through
// CodeWindowHooks. Its controls, menus and tool bar are built in EncmainUi.cpp; the settings
// file with the fonts is app/Settings, the data files and the File menu's printout are
// app/DataFiles.
//
// Controls and handlers carry their design names. Every message, beep, dialog and help topic
// goes through the platform interface of the AppState.
#pragma once

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "app/AppState.h"
#include "app/CodeWindows.h"
#include "app/DataFiles.h"
#include "encoder/Encoder.h"
#include "encoder/Encparam.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace tavi {

class SpinEdit;
class TEncryptForm;

class TEncMainForm : public QMainWindow {
    Q_OBJECT

  public:
    // arguments: the program's arguments without the program name (the first one, if any,
    // is a data file loaded at first show).
    TEncMainForm(AppState& state, QStringList arguments, QWidget* parent = nullptr);
    ~TEncMainForm() override;

    // Set by main.cpp before the first show.
    void SetEncryptForm(TEncryptForm* form) { encryptForm_ = form; }
    void SetCodeWindowHooks(CodeWindowHooks hooks) { hooks_ = std::move(hooks); }

    // --- Controls (design names) ---
    QCheckBox* AutoCBox;
    QLabel* ECorrectLabel;
    SpinEdit* ECorrectEdit;  // with its spin buttons (ECUpDown)
    QLabel* XCellsLabel;
    SpinEdit* XCellsEdit;  // with XCellsUpDown
    QLabel* YCellsLabel;
    SpinEdit* YCellsEdit;  // with YCellsUpDown
    QToolButton* XYUPSBtn;
    QToolButton* XYDownSBtn;
    QLabel* XCharsLabel;
    QLabel* YCharsLabel;
    QLabel* AspectLabel;
    QLineEdit* FileNameEdit;
    QPlainTextEdit* Memo;
    QLabel* MainFormStatusBarPanel;  // the status bar's first panel ("Len: ")
    // The status bar's message: why the last live refresh or command failed, the encoder's
    // warning, or how the data file was loaded.
    QLabel* MessagePanel;

    // Menu items ("...TaviCodeMenu..." as they have always been spelled).
    QAction* OpenTextFileMenu;
    QAction* SaveTextFileMenu;
    QAction* PrintTextFileMenu;
    QAction* VerifyImageMenu;  // "&Verify Image..." (app/VerifyImage.h)
    QAction* ExitFileMenu;
    QAction* MakeImageTaviCodeMenu;  // checkable; shared with MakeImageToolButton
    QAction* SaveImageTaviCodeMenu;
    QAction* PrintImageTaviCodeMenu;
    QAction* FontTaviCodeMenu;
    QAction* CustomTaviCodeMenu;
    QAction* EncryptMenuItem;
    QAction* Introduction1;
    QAction* ContentsHelpMenu;
    QAction* AboutHelpMenu;
    // Tool bar buttons.
    QToolButton* OpenTextToolButton;
    QToolButton* SaveTextToolButton;
    QToolButton* MakeImageToolButton;
    QToolButton* SaveImageToolButton;
    QToolButton* PrintImageToolButton;
    QToolButton* HelpToolButton;
    QToolButton* ExitToolButton;

    // --- Handlers ---
    void MemoChange();
    void ECorrectEditChange();
    void XCellsEditChange();
    void YCellsEditChange();
    void AutoCBoxClick();
    void XYUPSBtnClick();
    void XYDownSBtnClick();
    void CustomCodeMenuClick();
    void MakeImageTaviCodeMenuClick();
    void SaveImageTaviCodeMenuClick();
    void PrintImageTaviCodeMenuClick();
    void FontTaviCodeMenuClick();
    void EncryptMenuItemClick();
    void OpenTextFileMenuClick();
    void SaveTextFileMenuClick();
    void PrintTextFileMenuClick();
    void ExitFileMenuClick();
    void Introduction1Click();
    void ContentsHelpMenuClick();
    void AboutHelpMenuClick();
    // A file dropped on the window or named on the command line. Returns false
    // when a binary file could not be read (the data are unchanged).
    bool LoadDroppedFile(const QString& path, bool refreshAfter);

    // --- For the other windows ---
    // The code view window closed: view-shown off, menu check off, tool button up.
    void CodeViewClosed();
    // The print dialog's font command: the print text font becomes font; the memo,
    // FileNameEdit and font-dialog fonts take its face; "CHARSET", "NAME" and "SIZE_PRINT" are
    // written to the settings file.
    void PrintFontChosen(const QFont& font);

    // --- State, for the other windows and for tests ---
    const OptParameter& Options() const { return options_; }
    OptParameter& Options() { return options_; }
    bool UpdatesEnabled() const { return updatesEnabled_; }
    bool IsBinaryData() const { return binaryMode_; }
    int64_t BinaryLength() const { return binary_.length; }
    const QString& HelpFile() const { return state_.helpFile; }
    AppState& State() { return state_; }
    const QFont& MainFontDialogFont() const { return mainFontDialogFont_; }
    // The cipher setting the next encode uses.
    CipherSetting CurrentCipher() const;

    // The window's steps, public so that tests and the later windows can run them.
    bool Validate();
    void Refresh();
    void Aspect();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // The window's parts (EncmainUi.cpp).
    void CreateControls();
    void CreateStatusBar();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void FormCreate();
    void FormShow();
    void FormClose();
    void ApplyMode();
    // The settings file's print settings, fonts, encryption command and debug display.
    void ReadSettings();
    bool Size(int32_t& x, int32_t& y);
    // The step at which EncodeData stopped, and the length of the data it built (0 before
    // Build).
    enum class EncodeStep { Validate, Size, Encode };
    struct EncodeFailure {
        EncodeStep step = EncodeStep::Validate;
        int32_t dataLength = 0;
    };
    // Validate, Size, Build and Encode the user's data: the encoded record, or nothing when a
    // step failed. The failure has been reported and is problem_; the encoder's warning, if
    // any, is warning_. Both are in the status bar.
    std::optional<EncParameter> EncodeData(EncodeFailure* failure = nullptr);
    // The first problem of the current refresh or command (the status bar and the view show
    // it).
    void NoteProblem(const QString& text);
    // Shows text in MessagePanel; an empty text shows the data file's note, if any.
    void ShowStatusMessage(const QString& text);
    // The label updates of the live size handlers, which read the edits strictly.
    void LiveLabels(const std::function<void()>& steps);
    // Loads a text file into the memo, or as binary data when the memo cannot hold its bytes.
    // false when such a file could not be read as binary data.
    bool LoadTextFile(const QString& path);
    bool LoadBinaryFile(const QString& path);
    EncParameter Build(int32_t x, int32_t y) const;
    int32_t Encode(EncParameter& record) const;
    void Report(int32_t code);
    void ShowInputError(const char* message);
    void ShowGeneralError(const QString& text);
    void UpdateCharsLabel(QLabel* label, SpinEdit* edit);
    // A size edit changed: refresh, then its characters label and the aspect.
    void CellsEditChange(QLabel* charsLabel, SpinEdit* edit);
    void SetViewShown(bool shown);
    void ShowCodeView(const EncParameter& record, uint8_t valid);
    void CloseCodeView();
    void SetCode(const EncParameter& record, uint8_t valid);
    void SetMemoText(const QString& text);
    void OpenHelp(const QString& topic);
    EncParameter EmptyRecord() const;

    AppState& state_;
    QStringList arguments_;
    TEncryptForm* encryptForm_ = nullptr;
    CodeWindowHooks hooks_;
    std::unique_ptr<CodeViewWindow> view_;

    OptParameter options_;
    bool updatesEnabled_ = true;
    // A live refresh is running: problems go to the status bar and the view, not to boxes.
    bool live_ = false;
    QString problem_;
    QString warning_;
    QString dataNote_;
    bool binaryMode_ = false;
    tavi::BinaryData binary_;
    QFont mainFontDialogFont_;
    bool closed_ = false;
    QToolBar* toolBar_ = nullptr;
};

}  // namespace tavi
