/*
 * Runs the main window. The memo, or a loaded binary file, supplies the data; the cell edits or
 * the Automatic ratio supply the size. Every encode passes through EncodeData, which runs
 * Validate, Size, Build and Encode in that order and records the first problem and any warning.
 * Commands pass a successful record to the code view, export or print hooks. While the view is
 * shown, each edit calls Refresh, which encodes in live mode: failures then beep and appear in the
 * status bar and view instead of message boxes. updatesEnabled_ gates every refresh, binaryMode_
 * decides whether Build uses the memo or the binary buffer, and settings are read at first show
 * and written at close.
 */
#include "app/Encmain.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include "app/About.h"
#include "app/Encryptunit.h"
#include "app/Optparam.h"
#include "app/Settings.h"
#include "encoder/Encoder.h"
#include "encoder/Sizing.h"
#include "platform/Constants.h"
#include "platform/Convert.h"
#include "platform/FirstShow.h"
#include "platform/IniFile.h"
#include "platform/SpinEdit.h"

namespace tavi {

namespace {

// In binary mode the memo shows only this text. Build replaces the memo's bytes with the binary
// buffer.
constexpr const char* kBinaryPlaceholder = "Encode Binary File.";

QString WarningText(int32_t code) {
    // Only codes above 0 give text. A status of 0 leaves the warning empty.
    return code > 0 ? "Warning: " + QString::fromStdString(StatusWarning(code)) : QString();
}

}  // namespace

TEncMainForm::TEncMainForm(AppState& state, QStringList arguments, QWidget* parent)
    : QMainWindow(parent), state_(state), arguments_(std::move(arguments)) {
    setObjectName("EncMainForm");
    setWindowTitle("Tavi Code Encoder");
    CreateControls();
    CreateStatusBar();
    CreateActions();
    CreateMenus();
    CreateToolBar();
    resize(600, 480);
    // FormCreate runs now and FormShow only at the first show, so FormCreate's resets always come
    // before the settings are read.
    CallOnFirstShow(this, [this] { FormShow(); });
    FormCreate();
}

TEncMainForm::~TEncMainForm() = default;

// ----------------------------------------------------------------------------------------------
// Lifecycle

void TEncMainForm::FormCreate() {
    Memo->clear();
    updatesEnabled_ = true;
    state_.viewShown = false;
    view_.reset();
    state_.printTextFont.reset();
    binaryMode_ = false;
    binary_ = tavi::BinaryData();
    state_.cellSizeByDots = true;
    state_.contiguousCells = true;
    state_.rectangularCells = true;
    // A missing help file is reported, but start-up goes on.
    if (!QFileInfo(state_.helpFile).isFile()) {
        ShowProgramMessage(state_.platform, this, "Help file not found\n" + state_.helpFile);
    }
}

void TEncMainForm::FormShow() {
    setAcceptDrops(true);       // 1. accept files dropped from the desktop
    // The change handlers set the character labels and the aspect. Refresh does nothing yet,
    // because FormCreate cleared the view-shown flag.
    XCellsEdit->setText("18");  // 2. (the change handlers run)
    YCellsEdit->setText("18");
    // The print font is created only when none exists, so ReadSettings can take its point size as
    // the default.
    if (!state_.printTextFont) {  // 3.
        QFont font;
        font.setPointSize(10);
        state_.printTextFont = font;
    }
    ReadSettings();               // 4.
    // Run after the settings are read, so the edits' enabled state follows the Automatic box.
    ApplyMode();                  // 5.
    if (!arguments_.isEmpty()) {  // 6.
        // Only a failed binary load returns false here, and it skips the first encode. A text file
        // that cannot be read is reported and start-up continues.
        if (!LoadDroppedFile(arguments_.first(), false)) {
            return;
        }
    }
    // The view is not shown yet, so this first encode opens it, with an empty picture if
    // validation fails.
    MakeImageTaviCodeMenuClick();  // 7.
    if (updatesEnabled_) {         // 8.
        // The view is now shown, so Refresh encodes again live and fills the "Len:" panel, which
        // the command above does not set.
        Refresh();
    }
}

void TEncMainForm::closeEvent(QCloseEvent* event) {
    // closed_ makes FormClose run only once, even if closeEvent arrives again.
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QMainWindow::closeEvent(event);
}

void TEncMainForm::FormClose() {
    if (view_) {
        // CloseCodeView also clears the view-shown flag before the window is released.
        CloseCodeView();
        view_.reset();
    }
    IniFile ini(state_.settingsFile);
    SaveRegParameter(ini, state_.reg);  // write failures are not reported
    state_.printTextFont.reset();
    binary_ = tavi::BinaryData();
}

void TEncMainForm::ReadSettings() {
    const IniFile ini(state_.settingsFile);
    LoadRegParameter(ini, state_.reg);  // 1.

    EncryptMenuItem->setVisible(LoadEncryptEnabled(ini));  // 2.
    if (encryptForm_) {
        encryptForm_->SetFeatureEnabled(EncryptMenuItem->isVisible());
    }

    // 3. The stored face and sizes; each one missing keeps what the window has.
    const QFont nameFont = FileNameEdit->font();
    QFont printFont = state_.printTextFont.value_or(QFont());
    FontSettings fonts{state_.fontCharset, nameFont.family(), nameFont.pointSize(),
                       printFont.pointSize()};
    LoadFontSettings(ini, fonts);
    state_.fontCharset = fonts.charset;
    QFont memoFont = Memo->font();
    memoFont.setFamily(fonts.face);
    // A stored or current size of 0 or less (for example -1 from a pixel-sized font) falls back to
    // kDefaultFontSize.
    memoFont.setPointSize(fonts.mainSize > 0 ? fonts.mainSize : kDefaultFontSize);
    Memo->setFont(memoFont);

    QFont fileFont = FileNameEdit->font();  // 4.
    fileFont.setFamily(memoFont.family());
    FileNameEdit->setFont(fileFont);
    mainFontDialogFont_ = memoFont;
    printFont.setFamily(memoFont.family());
    // A print size of 0 or less keeps the print font's current size. Its family always follows the
    // memo.
    if (fonts.printSize > 0) {  // 5.
        printFont.setPointSize(fonts.printSize);
    }
    state_.printTextFont = printFont;

    state_.debugDisplay = LoadDebugDisplay(ini);  // 6.
}

// ----------------------------------------------------------------------------------------------
// Change handlers

void TEncMainForm::MemoChange() {
    // Each memo edit re-encodes only while updates are on and the view is shown (Refresh checks
    // the view).
    if (updatesEnabled_) {
        Refresh();
    }
}

void TEncMainForm::ECorrectEditChange() {
    if (updatesEnabled_) {
        Refresh();
    }
}

void TEncMainForm::LiveLabels(const std::function<void()>& steps) {
    // StrictInt throws ConversionError for a size edit that is empty or not a number. Refresh uses
    // LenientInt and does not throw, so it has already run by then.
    try {
        steps();
    } catch (const ConversionError& e) {
        // A size edit is being typed (empty or not a number): the labels keep their texts.
        // With the view shown the refresh has already said what is wrong, with its beep.
        if (!state_.viewShown) {
            state_.platform.Beep();
            ShowStatusMessage(QString::fromStdString(e.what()));
        }
    }
}

void TEncMainForm::XCellsEditChange() {
    CellsEditChange(XCharsLabel, XCellsEdit);
}

void TEncMainForm::YCellsEditChange() {
    CellsEditChange(YCharsLabel, YCellsEdit);
}

void TEncMainForm::CellsEditChange(QLabel* charsLabel, SpinEdit* edit) {
    if (!updatesEnabled_) {
        return;
    }
    // Refresh runs before the labels, so a size being typed still updates the view even when the
    // labels cannot be computed.
    Refresh();
    LiveLabels([this, charsLabel, edit] {
        Aspect();
        UpdateCharsLabel(charsLabel, edit);
    });
}

void TEncMainForm::AutoCBoxClick() {
    // Applied even with updates off, so the edits' enabled state always matches the box.
    ApplyMode();
    if (!updatesEnabled_) {
        return;
    }
    Refresh();
    LiveLabels([this] {
        Aspect();
        UpdateCharsLabel(XCharsLabel, XCellsEdit);
        UpdateCharsLabel(YCharsLabel, YCellsEdit);
    });
}

void TEncMainForm::UpdateCharsLabel(QLabel* label, SpinEdit* edit) {
    // Integer division by 3 gives characters: 18 cells give 6, and 20 give 6 as well.
    label->setText(QString::number(StrictInt(edit->text()) / 3));
}

void TEncMainForm::Aspect() {
    const int32_t x = StrictInt(XCellsEdit->text());
    const int32_t y = StrictInt(YCellsEdit->text());
    if (x == y) {
        AspectLabel->setText("Aspect [X/Y]: 1");
    } else {
        // The 3 cells are added to each side before dividing. For example, x 21 and y 18 give
        // 24/21, shown as 1.143. Equal sizes show exactly "1".
        AspectLabel->setText(Format("Aspect [X/Y]: %5.3f", (x + 3.0) / (y + 3.0)));
    }
}

void TEncMainForm::ApplyMode() {
    const bool automatic = AutoCBox->isChecked();
    ECorrectEdit->setEnabled(automatic);
    ECorrectLabel->setEnabled(automatic);
    for (QWidget* w : std::initializer_list<QWidget*>{XCellsEdit, XCellsLabel, YCellsEdit,
                                                      YCellsLabel, XYUPSBtn, XYDownSBtn}) {
        w->setEnabled(!automatic);
    }
}

void TEncMainForm::XYUPSBtnClick() {
    const int32_t x = LenientInt(XCellsEdit->text(), -1);
    const int32_t y = LenientInt(YCellsEdit->text(), -1);
    // A pair whose edit is not a number, or is above 188, is left alone. For example, 188 still
    // grows to 191, but 189 does not. Both sides grow by 3, so the difference between them stays
    // the same.
    if (x == -1 || x > 188 || y == -1 || y > 188) {
        return;
    }
    // X grows before Y, and in XYDownSBtnClick Y shrinks before X. A Y that was no larger than X
    // therefore stays so in the refresh that each setText starts.
    XCellsEdit->setText(QString::number(x + 3));
    YCellsEdit->setText(QString::number(y + 3));
}

void TEncMainForm::XYDownSBtnClick() {
    const int32_t x = LenientInt(XCellsEdit->text(), -1);
    const int32_t y = LenientInt(YCellsEdit->text(), -1);
    // For example, x 12 and y 9 become 9 and 6. Another press is then refused, because x is 9.
    if (x == -1 || x <= 9 || y == -1 || y <= 6) {
        return;
    }
    YCellsEdit->setText(QString::number(y - 3));
    XCellsEdit->setText(QString::number(x - 3));
}

// ----------------------------------------------------------------------------------------------
// Validate, Size, Build, Encode, Report

void TEncMainForm::ShowInputError(const char* message) {
    // Every input error beeps. The message box appears only outside live refreshes and while the
    // view is hidden.
    state_.platform.Beep();
    NoteProblem(QString::fromLatin1(message));
    if (!live_ && !state_.viewShown) {
        state_.platform.MessageBox(this, "Error", QString::fromLatin1(message),
                                   MsgIcon::Exclamation, MsgButtons::Ok);
    }
}

void TEncMainForm::ShowGeneralError(const QString& text) {
    ShowProgramMessage(state_.platform, this, text, MsgIcon::Error);
}

void TEncMainForm::NoteProblem(const QString& text) {
    // The first problem of an encode is kept; later ones are dropped.
    if (problem_.isEmpty()) {
        problem_ = text;
    }
}

void TEncMainForm::ShowStatusMessage(const QString& text) {
    // An empty text falls back to dataNote_, such as the reason a text file was loaded as binary
    // data.
    MessagePanel->setText(text.isEmpty() ? dataNote_ : text);
}

bool TEncMainForm::Validate() {
    bool ok = true;
    // With Automatic on, the size comes from the ratio: the greyed size edits are not read.
    if (!AutoCBox->isChecked()) {
        int32_t x = LenientInt(XCellsEdit->text(), -1);
        // Every check runs even after one fails, so each bad field beeps, but problem_ keeps the
        // first message.
        if (const char* m = CheckXCells(x)) {
            ShowInputError(m);
            ok = false;
        }
        const int32_t y = LenientInt(YCellsEdit->text(), -1);
        if (const char* m = CheckYCells(y)) {
            ShowInputError(m);
            ok = false;
        }
        x = LenientInt(XCellsEdit->text(), -1);
        if (const char* m = CheckYNotOverX(x, y)) {
            ShowInputError(m);
            ok = false;
        }
    }
    // An empty or non-numeric ratio reads as 0, and CheckRatio then judges it.
    const int32_t ratio = LenientInt(ECorrectEdit->text(), 0);
    if (const char* m = CheckRatio(ratio)) {
        ShowInputError(m);
        ok = false;
    }
    // Only text mode needs a non-empty memo. In binary mode the memo holds the placeholder.
    if (!binaryMode_ && Memo->document()->isEmpty()) {
        state_.platform.Beep();
        NoteProblem(QStringLiteral("No data to encode."));
        Memo->setFocus();
        ok = false;
    }
    return ok;
}

bool TEncMainForm::Size(int32_t& x, int32_t& y) {
    if (!AutoCBox->isChecked()) {
        x = LenientInt(XCellsEdit->text(), 0);
        y = LenientInt(YCellsEdit->text(), 0);
        return true;
    }
    const int32_t ratio = LenientInt(ECorrectEdit->text(), 0);
    // The probe of 3 * 20 cells a side gives AutomaticDataArea a record with the current data and
    // options. The returned area then sets the size.
    EncParameter probe = Build(3 * 20, 3 * 20);
    const DataArea area = AutomaticDataArea(ratio, probe.ToEncoderParams());
    if (area.status != 0) {
        Report(area.status);
        return false;
    }
    x = area.xCells;
    y = area.yCells;
    // Updates are off while the edits are rewritten, so their change handlers do not start another
    // Refresh in the middle of this encode.
    updatesEnabled_ = false;
    XCellsEdit->setText(QString::number(x));
    YCellsEdit->setText(QString::number(y));
    updatesEnabled_ = true;
    // The labels follow the size chosen (the handlers did not run while updates were off).
    XCharsLabel->setText(QString::number(x / 3));
    YCharsLabel->setText(QString::number(y / 3));
    Aspect();
    return true;
}

EncParameter TEncMainForm::Build(int32_t x, int32_t y) const {
    QByteArray scratch = DocumentDataBytes(*Memo->document());
    // The length is capped so that it plus the 16 zero bytes appended below still fits in int32_t.
    const int32_t textLength = static_cast<int32_t>(
        std::min<qsizetype>(scratch.size(), std::numeric_limits<int32_t>::max() - 16));
    scratch.append(QByteArray(16, '\0'));
    // Cells become characters by dividing by 3; for example, 18 cells give 6.
    EncParameter record(x / 3, y / 3, textLength,
                        reinterpret_cast<const uint8_t*>(scratch.constData()), options_);
    if (binaryMode_) {
        // The record built from the memo is replaced: binary data use the buffer and its stored
        // length.
        record.Set(x / 3, y / 3, binary_.StoredLength(), binary_.buffer.data(), options_);
        // Data longer than the encoder takes are held only in part; the record keeps their
        // true length so that the encoder refuses them as it refuses any data that long.
        record.DataLength = static_cast<int32_t>(
            std::min<int64_t>(binary_.length, std::numeric_limits<int32_t>::max()));
    }
    return record;
}

CipherSetting TEncMainForm::CurrentCipher() const {
    // Without an encryption form, the cipher is a default CipherSetting.
    return encryptForm_ ? encryptForm_->Cipher() : CipherSetting{};
}

int32_t TEncMainForm::Encode(EncParameter& record) const {
    return EncodeFront(record.ToEncoderParams(), CurrentCipher());
}

void TEncMainForm::Report(int32_t code) {
    const QString text = QString::fromStdString(StatusMessage(code));
    NoteProblem(text);
    if (live_) {
        // While the user types, a box per key would stop the typing: the status bar and the
        // view say it, with the beep.
        state_.platform.Beep();
        return;
    }
    // Outside live mode, an encoder failure goes both to the status bar and to an error box.
    ShowStatusMessage(text);
    ShowEncodeError(state_.platform, this, text);
}

std::optional<EncParameter> TEncMainForm::EncodeData(EncodeFailure* failure) {
    // Each encode starts clean, and the status bar first shows dataNote_.
    problem_.clear();
    warning_.clear();
    ShowStatusMessage(QString());
    EncodeFailure failed;
    int32_t x = 0;
    int32_t y = 0;
    if (!Validate()) {
        failed.step = EncodeStep::Validate;
    } else if (!Size(x, y)) {
        failed.step = EncodeStep::Size;
    } else {
        EncParameter record = Build(x, y);
        const int32_t code = Encode(record);
        if (code >= 0) {
            // Status 1 and 2 encode a symbol: the caller goes on and the status bar says what
            // the encoder noted.
            warning_ = WarningText(code);
            ShowStatusMessage(warning_);
            return record;
        }
        Report(code);
        failed.step = EncodeStep::Encode;
        // The failed record's length is kept so that Refresh can still show it in the "Len:"
        // panel.
        failed.dataLength = record.DataLength;
    }
    // Encode failures were already shown by Report. Validation and sizing failures show their
    // first problem here.
    if (failed.step != EncodeStep::Encode) {
        ShowStatusMessage(problem_);
    }
    if (failure != nullptr) {
        *failure = failed;
    }
    return std::nullopt;
}

EncParameter TEncMainForm::EmptyRecord() const {
    const uint8_t zero = 0;
    // The smallest record: 3 cells, one character a side, with no data.
    return EncParameter(3, 3, 0, &zero, options_);
}

// ----------------------------------------------------------------------------------------------
// The code view window

void TEncMainForm::SetViewShown(bool shown) {
    state_.viewShown = shown;
    // The action's checked state also holds the View tool button down.
    MakeImageTaviCodeMenu->setChecked(shown);  // also the tool button's down state
}

void TEncMainForm::CodeViewClosed() {
    SetViewShown(false);
}

void TEncMainForm::SetCode(const EncParameter& record, uint8_t valid) {
    if (view_) {
        view_->SetCode(record, valid);
    }
}

void TEncMainForm::ShowCodeView(const EncParameter& record, uint8_t valid) {
    if (view_) {
        view_->SetCode(record, valid);
    } else if (hooks_.createCodeView) {
        // The view is created on first use. Its callback clears the flag whenever the user closes
        // it.
        view_ = hooks_.createCodeView(record, [this] { CodeViewClosed(); });
    }
    if (view_) {
        view_->ShowView();
    }
    SetViewShown(true);
}

void TEncMainForm::CloseCodeView() {
    if (view_) {
        view_->CloseView();
    }
    CodeViewClosed();
}

// ----------------------------------------------------------------------------------------------
// Commands

void TEncMainForm::MakeImageTaviCodeMenuClick() {
    EncodeFailure failure;
    const std::optional<EncParameter> record = EncodeData(&failure);
    if (record) {
        // The command toggles the view: an open view gets the new record and is then closed.
        if (state_.viewShown) {
            SetCode(*record, 1);
            CloseCodeView();
        } else {
            ShowCodeView(*record, 1);
            Memo->setFocus();
        }
    } else if (failure.step == EncodeStep::Validate) {
        // A validation failure still toggles the view, with an empty picture. A sizing failure
        // leaves the view as it is, because Report has already spoken.
        const EncParameter empty = EmptyRecord();
        if (state_.viewShown) {
            SetCode(empty, 0);
            CloseCodeView();
        } else {
            ShowCodeView(empty, 0);
        }
        Memo->setFocus();
    } else if (failure.step == EncodeStep::Encode) {
        Memo->setFocus();
    }
    // Re-applied because triggering the action may have changed its check state, for example after
    // a sizing failure that left the flag unchanged.
    SetViewShown(state_.viewShown);  // the action's own toggle follows the flag
}

void TEncMainForm::SaveImageTaviCodeMenuClick() {
    const std::optional<EncParameter> record = EncodeData();
    if (record && hooks_.openExportDialog) {
        hooks_.openExportDialog(*record);
    }
}

void TEncMainForm::PrintImageTaviCodeMenuClick() {
    const std::optional<EncParameter> record = EncodeData();
    if (record && hooks_.openPrintDialog) {
        hooks_.openPrintDialog(*record);
    }
}

void TEncMainForm::Refresh() {
    if (!state_.viewShown) {
        return;
    }
    // The old live_ value is restored at the end, so a Refresh nested in another live call does
    // not switch live mode off.
    const bool wasLive = std::exchange(live_, true);
    EncodeFailure failure;
    const std::optional<EncParameter> record = EncodeData(&failure);
    // After a validation or sizing failure, the length is failure.dataLength as EncodeFailure
    // starts it.
    const int32_t length = record ? record->DataLength : failure.dataLength;
    MainFormStatusBarPanel->setText("Len: " + QString::number(length));
    // On failure the view gets the empty record with valid flag 0.
    SetCode(record ? *record : EmptyRecord(), record ? 1 : 0);
    // An empty view says why it is empty; the status bar says it too.
    if (view_ && !problem_.isEmpty()) {
        view_->ShowReason(problem_);
    }
    // A problem is shown in preference to a warning.
    ShowStatusMessage(problem_.isEmpty() ? warning_ : problem_);
    live_ = wasLive;
}

void TEncMainForm::CustomCodeMenuClick() {
    TOptParamForm dialog(state_.platform, options_, state_.helpFile, this);
    // A cancelled dialog leaves the view as it was.
    if (dialog.exec() == QDialog::Accepted && updatesEnabled_) {
        Refresh();
    }
}

void TEncMainForm::EncryptMenuItemClick() {
    if (encryptForm_) {
        encryptForm_->exec();
        // The check box and the password are live: an open view shows the symbol they give at
        // once, not only after the next edit.
        if (updatesEnabled_) {
            Refresh();
        }
    }
}

void TEncMainForm::FontTaviCodeMenuClick() {
    // A cancelled font dialog changes nothing.
    const std::optional<QFont> chosen = state_.platform.ChooseFont(this, mainFontDialogFont_);
    if (!chosen) {
        return;
    }
    Memo->setFont(*chosen);
    mainFontDialogFont_ = *chosen;
    QFont fileFont = FileNameEdit->font();
    fileFont.setFamily(chosen->family());
    FileNameEdit->setFont(fileFont);
    QFont printFont = state_.printTextFont.value_or(QFont());
    // The print font takes only the new family and keeps its own size.
    printFont.setFamily(Memo->font().family());
    state_.printTextFont = printFont;
    IniFile ini(state_.settingsFile);
    SaveMainFont(ini, state_.fontCharset, Memo->font());
}

void TEncMainForm::PrintFontChosen(const QFont& font) {
    state_.printTextFont = font;
    // A print font choice passes its family to the memo, the file name edit and the next main font
    // dialog, keeping their sizes.
    for (QWidget* w : std::initializer_list<QWidget*>{Memo, FileNameEdit}) {
        QFont f = w->font();
        f.setFamily(font.family());
        w->setFont(f);
    }
    mainFontDialogFont_.setFamily(font.family());
    IniFile ini(state_.settingsFile);
    SavePrintFont(ini, state_.fontCharset, font);
}

void TEncMainForm::ExitFileMenuClick() {
    close();
}

void TEncMainForm::OpenHelp(const QString& topic) {
    state_.platform.ShowHelpTopic(state_.helpFile, topic);
}

void TEncMainForm::Introduction1Click() {
    OpenHelp("::/Intro.htm");
}

void TEncMainForm::ContentsHelpMenuClick() {
    OpenHelp("::/MainForm.htm");
}

void TEncMainForm::AboutHelpMenuClick() {
    TAboutForm about(this);
    about.exec();
}

// ----------------------------------------------------------------------------------------------
// Data files

void TEncMainForm::SetMemoText(const QString& text) {
    QString lines = text;
    // The comparison uses the CR LF bytes DocumentDataBytes gives. Reloading the same text
    // therefore skips setPlainText, which would reset the document and its undo history and start
    // another refresh.
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (DocumentDataBytes(*Memo->document()) != lines.toUtf8()) {
        Memo->setPlainText(text);
    }
}

bool TEncMainForm::LoadTextFile(const QString& path) {
    TextFileContent content;
    if (const FileStatus read = ReadTextFile(path, content); !read) {
        ShowGeneralError(read.message);  // the memo and the data stay as they were
        return true;                     // a text file's failure does not end the start-up
    }
    // A file that fails the text checks is reloaded as binary data. The result of that load is
    // what the caller sees.
    if (!content.isText) {
        // The text area would change the bytes: the file is encoded as it is.
        if (!LoadBinaryFile(path)) {
            return false;
        }
        // Set after LoadBinaryFile has cleared it, so the reason stays in the status bar whenever
        // there is no other message.
        dataNote_ =
            QStringLiteral("Loaded as binary data, byte for byte: %1.").arg(content.notTextReason);
        ShowStatusMessage(QString());
        return true;
    }
    binaryMode_ = false;  // before the memo changes, so that its refresh encodes the text
    dataNote_.clear();
    SetMemoText(content.memoText);
    FileNameEdit->setText(path);
    ShowStatusMessage(QString());
    return true;
}

bool TEncMainForm::LoadBinaryFile(const QString& path) {
    tavi::BinaryData data;
    if (const FileStatus read = ReadBinaryFile(path, data); !read) {
        ShowGeneralError(read.message);
        return false;
    }
    binary_ = std::move(data);
    FileNameEdit->setText(path);
    // Set before the memo changes, so the refresh its change starts encodes the binary buffer.
    binaryMode_ = true;
    dataNote_.clear();
    SetMemoText(QString::fromLatin1(kBinaryPlaceholder));
    ShowStatusMessage(QString());
    return true;
}

void TEncMainForm::OpenTextFileMenuClick() {
    const std::optional<QString> path =
        state_.platform.GetOpenFileName(this, OpenTextFileOptions());
    if (path) {
        LoadTextFile(*path);
    }
}

void TEncMainForm::SaveTextFileMenuClick() {
    const std::optional<QString> path = state_.platform.GetSaveFileName(
        this, SaveTextFileOptions(FileNameEdit->text(), binaryMode_));
    if (!path) {
        return;
    }
    // The memo's bytes are written; in binary mode that is the placeholder text, never the binary
    // data.
    if (const FileStatus written = WriteDataFile(*path, DocumentDataBytes(*Memo->document()));
        !written) {
        ShowGeneralError(written.message);
        return;
    }
    // The file name edit changes only after a successful write.
    FileNameEdit->setText(*path);
}

void TEncMainForm::PrintTextFileMenuClick() {
    if (const FileStatus printed =
            PrintTextFile(state_.platform, this, windowTitle(), *Memo->document());
        !printed) {
        ShowGeneralError(printed.message);
    }
}

bool TEncMainForm::LoadDroppedFile(const QString& path, bool refreshAfter) {
    // The file name decides: ".txt" files go through the text path, which may still fall back to
    // binary, and all others are binary.
    if (!(IsTextFileName(path) ? LoadTextFile(path) : LoadBinaryFile(path))) {
        return false;
    }
    // Dropped files refresh here because SetMemoText skips an unchanged memo. For example, after a
    // second binary file the placeholder is the same, and no change handler runs. At start-up
    // FormShow encodes afterwards, so it passes false.
    if (refreshAfter && updatesEnabled_) {
        Refresh();
    }
    return true;
}

void TEncMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        // Entry is accepted when any URL is a local file.
        for (const QUrl& url : event->mimeData()->urls()) {
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
        }
    }
}

void TEncMainForm::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL is loaded, and only when it is a local file. A drop whose first item is
    // not local is ignored even though entry was accepted.
    if (urls.isEmpty() || !urls.first().isLocalFile()) {
        return;
    }
    event->acceptProposedAction();
    LoadDroppedFile(urls.first().toLocalFile(), true);
}

}  // namespace tavi
