// The main window's controls, menus and tool bar: what it shows, not what it does.
#include "app/Encmain.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/VerifyImage.h"
#include "platform/Constants.h"
#include "platform/Icons.h"
#include "platform/KeyFilter.h"
#include "platform/SpinEdit.h"

namespace tavi {

// Builds the central widget: the Code Parameter group (Automatic, error correction and the cell
// sizes) above the data file row and the memo. It then connects each control to its handler and
// installs the key filters. Every control pointer the handlers use is assigned here, so this must
// run before any handler can fire.
void TEncMainForm::CreateControls() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    auto* codeGroup = new QGroupBox("Code Parameter", central);
    codeGroup->setObjectName("CodeParameterGBox");
    auto* codeLayout = new QHBoxLayout(codeGroup);

    auto* autoColumn = new QVBoxLayout;
    AutoCBox = new QCheckBox("&Automatic", codeGroup);
    AutoCBox->setObjectName("AutoCBox");
    // Automatic starts checked.
    AutoCBox->setChecked(true);
    autoColumn->addWidget(AutoCBox);
    auto* ecRow = new QHBoxLayout;
    ECorrectLabel = new QLabel("&Error Correction [%] : ", codeGroup);
    ECorrectLabel->setObjectName("ECorrectLabel");
    ECorrectEdit = new SpinEdit(codeGroup);
    ECorrectEdit->setObjectName("ECorrectEdit");
    ECorrectEdit->Edit()->setObjectName("ECorrectEditText");
    // A two-character limit together with the 0..99 range keeps the percentage to at most two
    // digits.
    ECorrectEdit->Edit()->setMaxLength(2);
    ECorrectEdit->SetRange(0, 99);
    ECorrectEdit->SetStep(1);
    // Text and spin position are both set to 15 so the edit and its buttons start in agreement.
    ECorrectEdit->setText("15");
    ECorrectEdit->SetPosition(15);
    ECorrectEdit->setFixedWidth(56);
    // The buddy is the inner line edit, so the label's mnemonic puts the cursor in the text field
    // rather than on the SpinEdit wrapper.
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
    // A size edit with its label: multiples of 3 cells from minimum to 189, starting at 9.
    auto sizeEdit = [cellsGroup](const char* axis, int minimum, QLabel*& label) {
        // Names come from the axis. "X" gives XCellsLabel, XCellsEdit and XCellsEditText, matching
        // the design names, and the caption "&X :" makes Alt+X the mnemonic.
        const QString name = QString::fromLatin1(axis) + "Cells";
        label = new QLabel(QStringLiteral("&%1 :").arg(QLatin1String(axis)), cellsGroup);
        label->setObjectName(name + "Label");
        auto* edit = new SpinEdit(cellsGroup);
        edit->setObjectName(name + "Edit");
        edit->Edit()->setObjectName(name + "EditText");
        // The upper bound of 189 is the same for both axes; only the minimum differs.
        edit->SetRange(minimum, 189);
        edit->SetStep(3);
        edit->setText("9");
        edit->SetPosition(9);
        edit->setFixedWidth(64);
        label->setBuddy(edit->Edit());
        return edit;
    };
    // X's minimum is 9 and Y's is 6. A Y edit can therefore step one step below the starting 9,
    // from 9 to 6, while X cannot go below 9.
    XCellsEdit = sizeEdit("X", 9, XCellsLabel);
    YCellsEdit = sizeEdit("Y", 6, YCellsLabel);
    // The character counts start as "0". CellsEditChange replaces them through UpdateCharsLabel
    // when a size edit changes.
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
    // Row 0 holds the column headings. Rows 1 and 2 hold X and Y, each with label, edit, character
    // count and one of the paired up/down buttons. Row 3 holds the aspect label across all four
    // columns.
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
    // Keeps the character column from collapsing when its labels hold short numbers such as "0".
    grid->setColumnMinimumWidth(2, 32);
    codeLayout->addWidget(cellsGroup);
    codeLayout->addStretch(1);
    layout->addWidget(codeGroup);

    auto* fileRow = new QHBoxLayout;
    auto* dataLabel = new QLabel("Data :", central);
    dataLabel->setObjectName("DataLabel");
    FileNameEdit = new QLineEdit(central);
    FileNameEdit->setObjectName("FileNameEdit");
    // Read-only, frameless and click-focus only: the file name can be selected, but Tab never
    // lands on it.
    FileNameEdit->setReadOnly(true);
    FileNameEdit->setFrame(false);
    FileNameEdit->setFocusPolicy(Qt::ClickFocus);
    // Starts in the platform's default face and size; PrintFontChosen later gives it the chosen
    // print font's face.
    FileNameEdit->setFont(QFont(QString::fromUtf8(kDefaultFontFace), kDefaultFontSize));
    fileRow->addWidget(dataLabel);
    fileRow->addWidget(FileNameEdit, 1);
    layout->addLayout(fileRow);

    Memo = new QPlainTextEdit(central);
    Memo->setObjectName("Memo");
    // No wrapping, with both scroll bars always shown, so long lines stay as entered and are
    // reached by scrolling.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // With Tab not changing focus, the Tab key inserts a tab character into the memo.
    Memo->setTabChangesFocus(false);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setAcceptDrops(false);  // dropped files go to the window
    // Refusing drops here as well keeps a dropped file from being pasted into the edit as text. It
    // reaches the window's dropEvent instead.
    FileNameEdit->setAcceptDrops(false);
    layout->addWidget(Memo, 1);
    setCentralWidget(central);

    // Qt's textChanged fires for text set from code as well as for typing, so any programmatic
    // change to the memo also runs MemoChange.
    connect(Memo, &QPlainTextEdit::textChanged, this, [this] { MemoChange(); });
    connect(ECorrectEdit, &SpinEdit::textChanged, this, [this] { ECorrectEditChange(); });
    connect(XCellsEdit, &SpinEdit::textChanged, this, [this] { XCellsEditChange(); });
    connect(YCellsEdit, &SpinEdit::textChanged, this, [this] { YCellsEditChange(); });
    // Connected to clicked rather than toggled, so setChecked from code does not run
    // AutoCBoxClick.
    connect(AutoCBox, &QCheckBox::clicked, this, [this] { AutoCBoxClick(); });
    connect(XYUPSBtn, &QToolButton::clicked, this, [this] { XYUPSBtnClick(); });
    connect(XYDownSBtn, &QToolButton::clicked, this, [this] { XYDownSBtnClick(); });

    // FilterKeyPress on the size edits; F1KeyUp on the window, the memo and the edits.
    (new DigitKeyFilter(this, false, [this] {
        // Only the two cell edits are watched by this filter. ECorrectEdit is limited only by its
        // two-character length and its range.
        state_.platform.Beep();
    }))->Watch({XCellsEdit->Edit(), YCellsEdit->Edit()});
    (new HelpKeyFilter(this, [this](QObject*) {
        // F1 on any watched widget opens the Contents help, the same as the Help menu item and
        // tool button. The object the key came from is ignored.
        ContentsHelpMenuClick();
    }))->Watch({this, Memo, XCellsEdit->Edit(), YCellsEdit->Edit(), ECorrectEdit->Edit()});
}

// Panels are placed left to right in the order added. The fixed "Len: " panel comes first, and
// MessagePanel takes the remaining width through its stretch of 1.
void TEncMainForm::CreateStatusBar() {
    MainFormStatusBarPanel = new QLabel("Len: ", this);
    MainFormStatusBarPanel->setObjectName("MainFormStatusBarPanel");
    MainFormStatusBarPanel->setMinimumWidth(50);
    statusBar()->setObjectName("MainFormStatusBar");
    statusBar()->addWidget(MainFormStatusBarPanel);
    MessagePanel = new QLabel(this);
    MessagePanel->setObjectName("MessagePanel");
    statusBar()->addWidget(MessagePanel, 1);
}

// Each action gets its design name and is connected to its handler here. CreateMenus and
// CreateToolBar only place these actions, so this must run before both.
void TEncMainForm::CreateActions() {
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
    // Checkable so that it shows whether the code view is open. It is also the default action of
    // MakeImageToolButton, so the button's down state follows the check.
    MakeImageTaviCodeMenu->setCheckable(true);
    SaveImageTaviCodeMenu = action("SaveImageTaviCodeMenu", "&Save Tavi Code...",
                                   [this] { SaveImageTaviCodeMenuClick(); });
    PrintImageTaviCodeMenu = action("PrintImageTaviCodeMenu", "&Print Tavi Code...",
                                    [this] { PrintImageTaviCodeMenuClick(); });
    FontTaviCodeMenu = action("FontTaviCodeMenu", "&Font...", [this] { FontTaviCodeMenuClick(); });
    CustomTaviCodeMenu =
        action("CustomTaviCodeMenu", "Pa&ramters...", [this] { CustomCodeMenuClick(); });
    EncryptMenuItem = action("EncryptMenuItem", "&Encrypt...", [this] { EncryptMenuItemClick(); });
    // Starts hidden, so the Encode menu shows no Encrypt item until other code makes it visible.
    EncryptMenuItem->setVisible(false);
    VerifyImageMenu = action("VerifyImageMenu", "&Verify Image...",
                             [this] { VerifyImageFile(this, state_.platform, state_.helpFile); });
    Introduction1 = action("Introduction1", "&Introduction...", [this] { Introduction1Click(); });
    ContentsHelpMenu =
        action("ContentsHelpMenu", "&Contents...", [this] { ContentsHelpMenuClick(); });
    AboutHelpMenu = action("AboutHelpMenu", "&About...", [this] { AboutHelpMenuClick(); });
}

// Adds the actions built by CreateActions in menu order, with separators grouping them. The action
// pointers must already be set.
void TEncMainForm::CreateMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("FileMenu");
    file->addAction(OpenTextFileMenu);
    file->addAction(SaveTextFileMenu);
    file->addSeparator();
    file->addAction(PrintTextFileMenu);
    file->addSeparator();
    file->addAction(VerifyImageMenu);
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
    // The Encrypt item is placed here but stays hidden until it is made visible.
    code->addAction(EncryptMenuItem);
    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("HelpMenu");
    help->addAction(Introduction1);
    help->addAction(ContentsHelpMenu);
    help->addSeparator();
    help->addAction(AboutHelpMenu);
}

// Each button takes an existing action as its default action. Clicking the button triggers the
// same handler as the menu item, and the button follows the action's enabled and checked state.
void TEncMainForm::CreateToolBar() {
    toolBar_ = addToolBar("Tool Bar");
    toolBar_->setObjectName("ToolBar");
    toolBar_->setMovable(false);
    auto button = [this](QAction* a, const char* name, const QString& hint, const QIcon& icon) {
        auto* b = new QToolButton(toolBar_);
        b->setObjectName(name);
        // The icon is set on the action, not the button, so the matching menu item shows it too.
        a->setIcon(icon);
        b->setDefaultAction(a);
        // The tool tip must be set after setDefaultAction, which would otherwise overwrite it with
        // the action's own tool tip.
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
    // Help reuses the Contents action, the same one F1 opens.
    HelpToolButton =
        button(ContentsHelpMenu, "HelpToolButton", "Help...", ProgramIcon(IconRole::Help));
    toolBar_->addSeparator();
    ExitToolButton = button(ExitFileMenu, "ExitToolButton", "Exit", ProgramIcon(IconRole::Exit));
}

}  // namespace tavi
