#include "app/Encmain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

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
#include "platform/Convert.h"
#include "platform/Icons.h"
#include "platform/IniFile.h"
#include "platform/KeyFilter.h"
#include "platform/SpinEdit.h"

namespace tavi {

namespace {

constexpr const char* kBinaryPlaceholder = "Encode Binary File.";
// The face of the data-file name field's font, the default of the memo font.
constexpr const char* kDefaultFontFace =
    "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
constexpr int kDefaultFontSize = 9;

QString Section(const char* name) {
    return QString::fromLatin1(name);
}

}  // namespace

TEncMainForm::TEncMainForm(AppState& state, QStringList arguments, QWidget* parent)
    : QMainWindow(parent), state_(state), arguments_(std::move(arguments)) {
    setObjectName("EncMainForm");
    setWindowTitle("Tavi Code Encoder");
    BuildControls();
    BuildMenusAndToolBar();
    resize(600, 480);
    FormCreate();
}

TEncMainForm::~TEncMainForm() = default;

// ----------------------------------------------------------------------------------------------
// Controls, menus, tool bar

void TEncMainForm::BuildControls() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    auto* codeGroup = new QGroupBox("Code Parameter", central);
    codeGroup->setObjectName("CodeParameterGBox");
    auto* codeLayout = new QHBoxLayout(codeGroup);

    auto* autoColumn = new QVBoxLayout;
    AutoCBox = new QCheckBox("&Automatic", codeGroup);
    AutoCBox->setObjectName("AutoCBox");
    AutoCBox->setChecked(true);
    autoColumn->addWidget(AutoCBox);
    auto* ecRow = new QHBoxLayout;
    ECorrectLabel = new QLabel("&Error Correction [%] : ", codeGroup);
    ECorrectLabel->setObjectName("ECorrectLabel");
    ECorrectEdit = new SpinEdit(codeGroup);
    ECorrectEdit->setObjectName("ECorrectEdit");
    ECorrectEdit->Edit()->setObjectName("ECorrectEditText");
    ECorrectEdit->Edit()->setMaxLength(2);
    ECorrectEdit->SetRange(0, 99);
    ECorrectEdit->SetStep(1);
    ECorrectEdit->setText("15");
    ECorrectEdit->SetPosition(15);
    ECorrectEdit->setFixedWidth(56);
    ECorrectLabel->setBuddy(ECorrectEdit->Edit());
    ecRow->addWidget(ECorrectLabel);
    ecRow->addWidget(ECorrectEdit);
    ecRow->addStretch(1);
    autoColumn->addLayout(ecRow);
    autoColumn->addStretch(1);
    codeLayout->addLayout(autoColumn);

    auto* cellsGroup = new QGroupBox("# of Data Area Cells and Characters", codeGroup);
    cellsGroup->setObjectName("CellsGBox");
    auto* grid = new QGridLayout(cellsGroup);
    XCellsLabel = new QLabel("&X :", cellsGroup);
    XCellsLabel->setObjectName("XCellsLabel");
    XCellsEdit = new SpinEdit(cellsGroup);
    XCellsEdit->setObjectName("XCellsEdit");
    XCellsEdit->Edit()->setObjectName("XCellsEditText");
    XCellsEdit->SetRange(9, 189);
    XCellsEdit->SetStep(3);
    XCellsEdit->setText("9");
    XCellsEdit->SetPosition(9);
    XCellsEdit->setFixedWidth(64);
    XCellsLabel->setBuddy(XCellsEdit->Edit());
    YCellsLabel = new QLabel("&Y :", cellsGroup);
    YCellsLabel->setObjectName("YCellsLabel");
    YCellsEdit = new SpinEdit(cellsGroup);
    YCellsEdit->setObjectName("YCellsEdit");
    YCellsEdit->Edit()->setObjectName("YCellsEditText");
    YCellsEdit->SetRange(6, 189);
    YCellsEdit->SetStep(3);
    YCellsEdit->setText("9");
    YCellsEdit->SetPosition(9);
    YCellsEdit->setFixedWidth(64);
    YCellsLabel->setBuddy(YCellsEdit->Edit());
    XCharsLabel = new QLabel("0", cellsGroup);
    XCharsLabel->setObjectName("XCharsLabel");
    YCharsLabel = new QLabel("0", cellsGroup);
    YCharsLabel->setObjectName("YCharsLabel");
    XYUPSBtn = new QToolButton(cellsGroup);
    XYUPSBtn->setObjectName("XYUPSBtn");
    XYUPSBtn->setArrowType(Qt::UpArrow);
    XYUPSBtn->setToolTip("XY Cells Up");
    XYDownSBtn = new QToolButton(cellsGroup);
    XYDownSBtn->setObjectName("XYDownSBtn");
    XYDownSBtn->setArrowType(Qt::DownArrow);
    XYDownSBtn->setToolTip("XY Cells Down");
    AspectLabel = new QLabel("Aspect [X/Y]:", cellsGroup);
    AspectLabel->setObjectName("AspectLabel");
    grid->addWidget(new QLabel("Cells", cellsGroup), 0, 1);
    grid->addWidget(new QLabel("Chars", cellsGroup), 0, 2);
    grid->addWidget(XCellsLabel, 1, 0);
    grid->addWidget(XCellsEdit, 1, 1);
    grid->addWidget(XCharsLabel, 1, 2);
    grid->addWidget(XYUPSBtn, 1, 3);
    grid->addWidget(YCellsLabel, 2, 0);
    grid->addWidget(YCellsEdit, 2, 1);
    grid->addWidget(YCharsLabel, 2, 2);
    grid->addWidget(XYDownSBtn, 2, 3);
    grid->addWidget(AspectLabel, 3, 0, 1, 4);
    grid->setColumnMinimumWidth(2, 32);
    codeLayout->addWidget(cellsGroup);
    codeLayout->addStretch(1);
    layout->addWidget(codeGroup);

    auto* fileRow = new QHBoxLayout;
    auto* dataLabel = new QLabel("Data :", central);
    dataLabel->setObjectName("DataLabel");
    FileNameEdit = new QLineEdit(central);
    FileNameEdit->setObjectName("FileNameEdit");
    FileNameEdit->setReadOnly(true);
    FileNameEdit->setFrame(false);
    FileNameEdit->setFocusPolicy(Qt::ClickFocus);
    FileNameEdit->setFont(QFont(QString::fromUtf8(kDefaultFontFace), kDefaultFontSize));
    fileRow->addWidget(dataLabel);
    fileRow->addWidget(FileNameEdit, 1);
    layout->addLayout(fileRow);

    Memo = new QPlainTextEdit(central);
    Memo->setObjectName("Memo");
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setTabChangesFocus(false);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setAcceptDrops(false);  // dropped files go to the window
    FileNameEdit->setAcceptDrops(false);
    layout->addWidget(Memo, 1);
    setCentralWidget(central);

    MainFormStatusBarPanel = new QLabel("Len: ", this);
    MainFormStatusBarPanel->setObjectName("MainFormStatusBarPanel");
    MainFormStatusBarPanel->setMinimumWidth(50);
    statusBar()->setObjectName("MainFormStatusBar");
    statusBar()->addWidget(MainFormStatusBarPanel);
    MessagePanel = new QLabel(this);
    MessagePanel->setObjectName("MessagePanel");
    statusBar()->addWidget(MessagePanel, 1);

    connect(Memo, &QPlainTextEdit::textChanged, this, [this] { MemoChange(); });
    connect(ECorrectEdit, &SpinEdit::textChanged, this, [this] { ECorrectEditChange(); });
    connect(XCellsEdit, &SpinEdit::textChanged, this, [this] { XCellsEditChange(); });
    connect(YCellsEdit, &SpinEdit::textChanged, this, [this] { YCellsEditChange(); });
    connect(AutoCBox, &QCheckBox::clicked, this, [this] { AutoCBoxClick(); });
    connect(XYUPSBtn, &QToolButton::clicked, this, [this] { XYUPSBtnClick(); });
    connect(XYDownSBtn, &QToolButton::clicked, this, [this] { XYDownSBtnClick(); });

    // FilterKeyPress on the size edits; F1KeyUp on the window, the memo and the edits.
    for (QObject* o : std::initializer_list<QObject*>{this, Memo, XCellsEdit->Edit(),
                                                      YCellsEdit->Edit(), ECorrectEdit->Edit()}) {
        o->installEventFilter(this);
    }
}

void TEncMainForm::BuildMenusAndToolBar() {
    auto action = [this](const char* name, const QString& caption, auto handler) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    OpenTextFileMenu =
        action("OpenTextFileMenu", "&Open Text...", [this] { OpenTextFileMenuClick(); });
    SaveTextFileMenu =
        action("SaveTextFileMenu", "&Save Text...", [this] { SaveTextFileMenuClick(); });
    PrintTextFileMenu =
        action("PrintTextFileMenu", "&Print Text...", [this] { PrintTextFileMenuClick(); });
    ExitFileMenu = action("ExitFileMenu", "E&xit", [this] { ExitFileMenuClick(); });
    // The keys users of a desktop program expect.
    OpenTextFileMenu->setShortcut(QKeySequence::Open);
    SaveTextFileMenu->setShortcut(QKeySequence::Save);
    PrintTextFileMenu->setShortcut(QKeySequence::Print);
    ExitFileMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));  // not every platform has one
    MakeImageTaviCodeMenu = action("MakeImageTaviCodeMenu", "&View Tavi Code",
                                   [this] { MakeImageTaviCodeMenuClick(); });
    MakeImageTaviCodeMenu->setCheckable(true);
    SaveImageTaviCodeMenu = action("SaveImageTaviCodeMenu", "&Save Tavi Code...",
                                   [this] { SaveImageTaviCodeMenuClick(); });
    PrintImageTaviCodeMenu = action("PrintImageTaviCodeMenu", "&Print Tavi Code...",
                                    [this] { PrintImageTaviCodeMenuClick(); });
    FontTaviCodeMenu = action("FontTaviCodeMenu", "&Font...", [this] { FontTaviCodeMenuClick(); });
    CustomTaviCodeMenu =
        action("CustomTaviCodeMenu", "Pa&ramters...", [this] { CustomCodeMenuClick(); });
    EncryptMenuItem = action("EncryptMenuItem", "&Encrypt...", [this] { EncryptMenuItemClick(); });
    EncryptMenuItem->setVisible(false);
    Introduction1 = action("Introduction1", "&Introduction...", [this] { Introduction1Click(); });
    ContentsHelpMenu =
        action("ContentsHelpMenu", "&Contents...", [this] { ContentsHelpMenuClick(); });
    AboutHelpMenu = action("AboutHelpMenu", "&About...", [this] { AboutHelpMenuClick(); });

    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("FileMenu");
    file->addAction(OpenTextFileMenu);
    file->addAction(SaveTextFileMenu);
    file->addSeparator();
    file->addAction(PrintTextFileMenu);
    file->addSeparator();
    file->addAction(ExitFileMenu);
    QMenu* code = menuBar()->addMenu("En&code");
    code->setObjectName("TaviCodeMenu");
    code->addAction(MakeImageTaviCodeMenu);
    code->addSeparator();
    code->addAction(SaveImageTaviCodeMenu);
    code->addAction(PrintImageTaviCodeMenu);
    code->addSeparator();
    code->addAction(FontTaviCodeMenu);
    code->addAction(CustomTaviCodeMenu);
    code->addAction(EncryptMenuItem);
    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("HelpMenu");
    help->addAction(Introduction1);
    help->addAction(ContentsHelpMenu);
    help->addSeparator();
    help->addAction(AboutHelpMenu);

    toolBar_ = addToolBar("Tool Bar");
    toolBar_->setObjectName("ToolBar");
    toolBar_->setMovable(false);
    auto button = [this](QAction* a, const char* name, const QString& hint, const QIcon& icon) {
        auto* b = new QToolButton(toolBar_);
        b->setObjectName(name);
        a->setIcon(icon);
        b->setDefaultAction(a);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        toolBar_->addWidget(b);
        return b;
    };
    OpenTextToolButton = button(OpenTextFileMenu, "OpenTextToolButton", "Open Text...",
                                ProgramIcon(IconRole::OpenText));
    SaveTextToolButton = button(SaveTextFileMenu, "SaveTextToolButton", "Save Text...",
                                ProgramIcon(IconRole::SaveText));
    toolBar_->addSeparator();
    MakeImageToolButton = button(MakeImageTaviCodeMenu, "MakeImageToolButton", "View Tavi Code",
                                 ProgramIcon(IconRole::ViewSymbol));
    SaveImageToolButton = button(SaveImageTaviCodeMenu, "SaveImageToolButton", "Save Tavi Code...",
                                 ProgramIcon(IconRole::SaveSymbol));
    PrintImageToolButton = button(PrintImageTaviCodeMenu, "PrintImageToolButton",
                                  "Print Tavi Code...", ProgramIcon(IconRole::PrintSymbol));
    toolBar_->addSeparator();
    HelpToolButton =
        button(ContentsHelpMenu, "HelpToolButton", "Help...", ProgramIcon(IconRole::Help));
    toolBar_->addSeparator();
    ExitToolButton = button(ExitFileMenu, "ExitToolButton", "Exit", ProgramIcon(IconRole::Exit));
}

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
    if (!QFileInfo(state_.helpFile).isFile()) {
        ShowProgramMessage(state_.platform, this, "Help file not found\n" + state_.helpFile);
    }
}

void TEncMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TEncMainForm::FormShow() {
    setAcceptDrops(true);       // 1. accept files dropped from the desktop
    XCellsEdit->setText("18");  // 2. (the change handlers run)
    YCellsEdit->setText("18");
    if (!state_.printTextFont) {  // 3.
        QFont font;
        font.setPointSize(10);
        state_.printTextFont = font;
    }
    LoadSettings();               // 4.
    ApplyMode();                  // 5.
    if (!arguments_.isEmpty()) {  // 6.
        if (!LoadDroppedFile(arguments_.first(), false)) {
            return;
        }
    }
    MakeImageTaviCodeMenuClick();  // 7.
    if (updatesEnabled_) {         // 8.
        Refresh();
    }
}

void TEncMainForm::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QMainWindow::closeEvent(event);
}

void TEncMainForm::FormClose() {
    if (view_) {
        CloseCodeView();
        view_.reset();
    }
    IniFile ini(state_.settingsFile);
    SaveRegParameter(ini, state_.reg);  // write failures are not reported
    state_.printTextFont.reset();
    binary_ = tavi::BinaryData();
}

void TEncMainForm::LoadSettings() {
    const IniFile ini(state_.settingsFile);
    LoadRegParameter(ini, state_.reg);  // 1.

    const bool encrypt = ini.ReadBool(Section(kSectionOthers), "Encrypt", false);  // 2.
    EncryptMenuItem->setVisible(encrypt);
    if (encryptForm_) {
        encryptForm_->SetFeatureEnabled(EncryptMenuItem->isVisible());
    }

    const QFont nameFont = FileNameEdit->font();  // 3.
    QFont memoFont = Memo->font();
    state_.fontCharset = ini.ReadInteger(Section(kSectionFont), "CHARSET", state_.fontCharset);
    memoFont.setFamily(ini.ReadString(Section(kSectionFont), "NAME", nameFont.family()));
    const int mainSize = ini.ReadInteger(Section(kSectionFont), "SIZE_MAIN", nameFont.pointSize());
    memoFont.setPointSize(mainSize > 0 ? mainSize : kDefaultFontSize);
    Memo->setFont(memoFont);

    QFont fileFont = FileNameEdit->font();  // 4.
    fileFont.setFamily(memoFont.family());
    FileNameEdit->setFont(fileFont);
    mainFontDialogFont_ = memoFont;
    QFont printFont = state_.printTextFont.value_or(QFont());
    printFont.setFamily(memoFont.family());
    const int printSize =  // 5.
        ini.ReadInteger(Section(kSectionFont), "SIZE_PRINT", printFont.pointSize());
    if (printSize > 0) {
        printFont.setPointSize(printSize);
    }
    state_.printTextFont = printFont;

    state_.debugDisplay = ini.ReadInteger(Section(kSectionDebug), "DebMsg", 0);  // 6.
}

// ----------------------------------------------------------------------------------------------
// Change handlers

void TEncMainForm::MemoChange() {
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
    if (!updatesEnabled_) {
        return;
    }
    Refresh();
    LiveLabels([this] {
        Aspect();
        UpdateCharsLabel(XCharsLabel, XCellsEdit);
    });
}

void TEncMainForm::YCellsEditChange() {
    if (!updatesEnabled_) {
        return;
    }
    Refresh();
    LiveLabels([this] {
        Aspect();
        UpdateCharsLabel(YCharsLabel, YCellsEdit);
    });
}

void TEncMainForm::AutoCBoxClick() {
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
    label->setText(QString::number(StrictInt(edit->text()) / 3));
}

void TEncMainForm::Aspect() {
    const int32_t x = StrictInt(XCellsEdit->text());
    const int32_t y = StrictInt(YCellsEdit->text());
    if (x == y) {
        AspectLabel->setText("Aspect [X/Y]: 1");
    } else {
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
    if (x == -1 || x > 188 || y == -1 || y > 188) {
        return;
    }
    XCellsEdit->setText(QString::number(x + 3));
    YCellsEdit->setText(QString::number(y + 3));
}

void TEncMainForm::XYDownSBtnClick() {
    const int32_t x = LenientInt(XCellsEdit->text(), -1);
    const int32_t y = LenientInt(YCellsEdit->text(), -1);
    if (x == -1 || x <= 9 || y == -1 || y <= 6) {
        return;
    }
    YCellsEdit->setText(QString::number(y - 3));
    XCellsEdit->setText(QString::number(x - 3));
}

bool TEncMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == XCellsEdit->Edit() || watched == YCellsEdit->Edit())) {
        // FilterKeyPress: digits and control characters pass, anything else beeps.
        if (!NumericKeyPasses(*static_cast<QKeyEvent*>(event), false)) {
            state_.platform.Beep();
            return true;
        }
    }
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && !key->isAutoRepeat()) {
            OpenHelp("::/MainForm.htm");  // F1KeyUp
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ----------------------------------------------------------------------------------------------
// Validate, Size, Build, Encode, Report

void TEncMainForm::ShowInputError(const char* message) {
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
    if (problem_.isEmpty()) {
        problem_ = text;
    }
}

void TEncMainForm::ShowStatusMessage(const QString& text) {
    MessagePanel->setText(text.isEmpty() ? dataNote_ : text);
}

bool TEncMainForm::Validate() {
    bool ok = true;
    // With Automatic on, the size comes from the ratio: the greyed size edits are not read.
    if (!AutoCBox->isChecked()) {
        int32_t x = LenientInt(XCellsEdit->text(), -1);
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
    const int32_t ratio = LenientInt(ECorrectEdit->text(), 0);
    if (const char* m = CheckRatio(ratio)) {
        ShowInputError(m);
        ok = false;
    }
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
    EncParameter probe = Build(3 * 20, 3 * 20);
    const DataArea area = AutomaticDataArea(ratio, probe.ToEncoderParams());
    if (area.status != 0) {
        Report(area.status);
        return false;
    }
    x = area.xCells;
    y = area.yCells;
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
    const int32_t textLength = static_cast<int32_t>(
        std::min<qsizetype>(scratch.size(), std::numeric_limits<int32_t>::max() - 16));
    scratch.append(QByteArray(16, '\0'));
    EncParameter record(x / 3, y / 3, textLength,
                        reinterpret_cast<const uint8_t*>(scratch.constData()), options_);
    if (binaryMode_) {
        record.Set(x / 3, y / 3, binary_.StoredLength(), binary_.buffer.data(), options_);
        // Data longer than the encoder takes are held only in part; the record keeps their
        // true length so that the encoder refuses them as it refuses any data that long.
        record.DataLength = static_cast<int32_t>(
            std::min<int64_t>(binary_.length, std::numeric_limits<int32_t>::max()));
    }
    return record;
}

CipherSetting TEncMainForm::CurrentCipher() const {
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
    ShowStatusMessage(text);
    ShowEncodeError(state_.platform, this, text);
}

namespace {

QString WarningText(int32_t code) {
    return code > 0 ? "Warning: " + QString::fromStdString(StatusWarning(code)) : QString();
}

}  // namespace

void TEncMainForm::ShowEncodeWarning(int32_t code) {
    ShowStatusMessage(WarningText(code));
}

EncParameter TEncMainForm::EmptyRecord() const {
    const uint8_t zero = 0;
    return EncParameter(3, 3, 0, &zero, options_);
}

// ----------------------------------------------------------------------------------------------
// The code view window

void TEncMainForm::SetViewShown(bool shown) {
    state_.viewShown = shown;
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
    problem_.clear();
    ShowStatusMessage(QString());
    if (!Validate()) {
        ShowStatusMessage(problem_);
        const EncParameter empty = EmptyRecord();
        if (state_.viewShown) {
            SetCode(empty, 0);
            CloseCodeView();
        } else {
            ShowCodeView(empty, 0);
        }
        Memo->setFocus();
        SetViewShown(state_.viewShown);  // the action's own toggle follows the flag
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    if (!Size(x, y)) {
        SetViewShown(state_.viewShown);
        return;
    }
    EncParameter record = Build(x, y);
    const int32_t code = Encode(record);
    ShowEncodeWarning(code);
    if (code < 0) {
        Report(code);
        Memo->setFocus();
    } else if (state_.viewShown) {
        SetCode(record, 1);
        CloseCodeView();
    } else {
        ShowCodeView(record, 1);
        Memo->setFocus();
    }
    SetViewShown(state_.viewShown);
}

std::optional<EncParameter> TEncMainForm::EncodeForCommand() {
    problem_.clear();
    ShowStatusMessage(QString());
    int32_t x = 0;
    int32_t y = 0;
    if (!Validate() || !Size(x, y)) {
        ShowStatusMessage(problem_);
        return std::nullopt;
    }
    EncParameter record = Build(x, y);
    const int32_t code = Encode(record);
    if (code < 0) {
        Report(code);
        return std::nullopt;
    }
    // Status 1 and 2 encode a symbol: the command goes on and the status bar says what the
    // encoder noted.
    ShowEncodeWarning(code);
    return record;
}

void TEncMainForm::SaveImageTaviCodeMenuClick() {
    const std::optional<EncParameter> record = EncodeForCommand();
    if (record && hooks_.openExportDialog) {
        hooks_.openExportDialog(*record);
    }
}

void TEncMainForm::PrintImageTaviCodeMenuClick() {
    const std::optional<EncParameter> record = EncodeForCommand();
    if (record && hooks_.openPrintDialog) {
        hooks_.openPrintDialog(*record);
    }
}

void TEncMainForm::Refresh() {
    if (!state_.viewShown) {
        return;
    }
    const bool wasLive = std::exchange(live_, true);
    problem_.clear();
    QString warning;
    int32_t x = 0;
    int32_t y = 0;
    if (Validate() && Size(x, y)) {
        EncParameter record = Build(x, y);
        const int32_t code = Encode(record);
        if (code < 0) {
            Report(code);
            SetCode(EmptyRecord(), 0);
            MainFormStatusBarPanel->setText("Len: " + QString::number(record.DataLength));
        } else {
            MainFormStatusBarPanel->setText("Len: " + QString::number(record.DataLength));
            SetCode(record, 1);
            warning = WarningText(code);
        }
    } else {
        MainFormStatusBarPanel->setText("Len: 0");
        SetCode(EmptyRecord(), 0);
    }
    // An empty view says why it is empty; the status bar says it too.
    if (view_ && !problem_.isEmpty()) {
        view_->ShowReason(problem_);
    }
    ShowStatusMessage(problem_.isEmpty() ? warning : problem_);
    live_ = wasLive;
}

void TEncMainForm::CustomCodeMenuClick() {
    TOptParamForm dialog(state_.platform, options_, state_.helpFile, this);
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
    printFont.setFamily(Memo->font().family());
    state_.printTextFont = printFont;
    IniFile ini(state_.settingsFile);
    ini.WriteStrings(Section(kSectionFont),
                     {{"CHARSET", QString::number(state_.fontCharset)},
                      {"NAME", Memo->font().family()},
                      {"SIZE_MAIN", QString::number(Memo->font().pointSize())}});
}

void TEncMainForm::PrintFontChosen(const QFont& font) {
    state_.printTextFont = font;
    for (QWidget* w : std::initializer_list<QWidget*>{Memo, FileNameEdit}) {
        QFont f = w->font();
        f.setFamily(font.family());
        w->setFont(f);
    }
    mainFontDialogFont_.setFamily(font.family());
    IniFile ini(state_.settingsFile);
    ini.WriteStrings(Section(kSectionFont), {{"CHARSET", QString::number(state_.fontCharset)},
                                             {"NAME", font.family()},
                                             {"SIZE_PRINT", QString::number(font.pointSize())}});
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
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (DocumentDataBytes(*Memo->document()) != lines.toUtf8()) {
        Memo->setPlainText(text);
    }
}

bool TEncMainForm::LoadTextFile(const QString& path) {
    TextFileContent content;
    QString error;
    if (!ReadTextFile(path, content, error)) {  // the memo and the data stay as they were
        ShowGeneralError(error);
        return true;  // a text file's failure does not end the start-up
    }
    if (!content.isText) {
        // The text area would change the bytes: the file is encoded as it is.
        if (!LoadBinaryFile(path)) {
            return false;
        }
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
    QString error;
    if (!ReadBinaryFile(path, data, error)) {
        ShowGeneralError(error);
        return false;
    }
    binary_ = std::move(data);
    FileNameEdit->setText(path);
    binaryMode_ = true;
    dataNote_.clear();
    SetMemoText(QString::fromLatin1(kBinaryPlaceholder));
    ShowStatusMessage(QString());
    return true;
}

void TEncMainForm::OpenTextFileMenuClick() {
    FileDialogOptions options;
    options.filter = "Text File(*.txt);;All(*)";
    options.defaultSuffix = "txt";
    options.mustExist = true;
    const std::optional<QString> path = state_.platform.GetOpenFileName(this, options);
    if (!path) {
        return;
    }
    LoadTextFile(*path);
}

void TEncMainForm::SaveTextFileMenuClick() {
    FileDialogOptions options;
    options.filter = "Text File(*.txt)";
    options.defaultSuffix = "txt";
    // In binary mode the memo holds only the placeholder: no default name, so that accepting
    // the dialog cannot replace the data file with it.
    options.initialPath = binaryMode_ && !FileNameEdit->text().isEmpty()
                              ? QFileInfo(FileNameEdit->text()).absolutePath()
                              : FileNameEdit->text();
    options.confirmOverwrite = true;
    const std::optional<QString> path = state_.platform.GetSaveFileName(this, options);
    if (!path) {
        return;
    }
    QString error;
    if (!WriteDataFile(*path, DocumentDataBytes(*Memo->document()), error)) {
        ShowGeneralError(error);
        return;
    }
    FileNameEdit->setText(*path);
}

void TEncMainForm::PrintTextFileMenuClick() {
    if (Memo->document()->isEmpty()) {
        return;
    }
    if (!state_.platform.PrintDialog(this)) {
        return;
    }
    std::unique_ptr<PrintJob> job = state_.platform.BeginPrintJob(windowTitle());
    if (!job) {
        ShowGeneralError("Printing could not be started.");
        return;
    }
    QPainter& painter = job->Painter();
    const int lineHeight = job->Metrics().heightDots / 40;
    const int ascent = painter.fontMetrics().ascent();
    // A line break after the last line ends that line; it starts no line of its own.
    int lines = Memo->document()->blockCount();
    if (lines > 1 && Memo->document()->lastBlock().text().isEmpty()) {
        --lines;
    }
    int i = 0;
    for (QTextBlock block = Memo->document()->begin(); block.isValid() && i < lines;
         block = block.next(), ++i) {
        if (i > 0 && i % 40 == 0) {
            job->NewPage();
        }
        const QString line = block.text();
        if (!line.isEmpty()) {
            painter.drawText(QPointF(0, (i % 40) * lineHeight + ascent), line);
        }
    }
    job->End();
}

bool TEncMainForm::LoadDroppedFile(const QString& path, bool refreshAfter) {
    if (!(IsTextFileName(path) ? LoadTextFile(path) : LoadBinaryFile(path))) {
        return false;
    }
    if (refreshAfter && updatesEnabled_) {
        Refresh();
    }
    return true;
}

void TEncMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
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
    if (urls.isEmpty() || !urls.first().isLocalFile()) {
        return;
    }
    event->acceptProposedAction();
    LoadDroppedFile(urls.first().toLocalFile(), true);
}

}  // namespace tavi
