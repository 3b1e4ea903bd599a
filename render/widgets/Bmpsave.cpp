/*
 * Implements the "Save Tavi Code" dialog: the cell-size and symbol-size spin fields are kept
 * coupled through the number of cells of the record, and Save writes the record's symbol as a BMP,
 * PNG or SVG picture with the chosen cell size. The four size handlers funnel into CellChanged or
 * CodeChanged, which write the partner field through WritePosition; the Updating flag, cleared
 * only inside WritePosition, stops the partner's own change signal from writing back. The
 * cell-count fields are empty until the first show fills them, and the coupling needs them filled.
 */
#include "render/widgets/Bmpsave.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "platform/Convert.h"
#include "platform/FirstShow.h"
#include "platform/KeyFilter.h"
#include "platform/Platform.h"
#include "platform/SpinEdit.h"
#include "render/core/Encsub.h"
#include "render/core/SymbolPicture.h"

namespace tavi {

namespace {

// Unknown covers every extension other than bmp, png and svg; SaveBtnClick refuses to write it.
enum class PictureType { Bmp, Png, Svg, Unknown };

PictureType TypeOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A name with no extension counts as a bitmap, so a bare file name is saved as BMP.
    if (suffix.isEmpty() || suffix == QLatin1String("bmp")) {
        return PictureType::Bmp;
    }
    if (suffix == QLatin1String("png")) {
        return PictureType::Png;
    }
    if (suffix == QLatin1String("svg")) {
        return PictureType::Svg;
    }
    return PictureType::Unknown;
}

// A display-only line edit: frameless, transparent, read-only and never focused, so Tab moves only
// between the size fields and the buttons.
QLineEdit* ReadOnlyField(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFrame(false);
    e->setFocusPolicy(Qt::NoFocus);
    e->setStyleSheet("QLineEdit { background: transparent; }");
    return e;
}

// Range, position and text are all set here so the spin position and the shown number agree before
// any change signal is connected; the inner edit is named after the control with "Text" appended.
SpinEdit* SizeField(QWidget* parent, const char* name, int minimum, int maximum, int position) {
    auto* e = new SpinEdit(parent);
    e->setObjectName(name);
    e->Edit()->setObjectName(QString::fromLatin1(name) + "Text");
    e->SetRange(minimum, maximum);
    e->SetPosition(position);
    e->setText(QString::number(position));
    e->Edit()->setMinimumWidth(56);
    return e;
}

}  // namespace

int32_t SizeFieldValue(const QString& text) {
    try {
        // Any text StrictInt rejects throws ConversionError and reads as 0, which the range checks
        // in SaveBtnClick then refuse and CodeChanged treats as not shown yet.
        return StrictInt(text);
    } catch (const ConversionError&) {
        return 0;
    }
}

TBMPSaveForm::TBMPSaveForm(Platform& platform, const QString& helpFile, const EncParameter& record,
                           QWidget* parent)
    : QDialog(parent), platform_(platform), helpFile_(helpFile), record_(record) {
    setObjectName("BMPSaveForm");
    setWindowTitle("Save Tavi Code");
    setModal(true);
    // Runs once, on the first show: the cell counts are filled and the symbol sizes derived before
    // the cell width gets focus with its text selected for overtyping.
    CallOnFirstShow(this, [this] {
        FormShow();  // QDialog centres itself on its owner, within the screen
        CellWidthEdit->setFocus();
        CellWidthEdit->Edit()->selectAll();
    });

    NCellsGBox = new QGroupBox("# of Cells", this);
    NCellsGBox->setObjectName("NCellsGBox");
    XCellsEdit = ReadOnlyField(NCellsGBox, "XCellsEdit");
    YCellsEdit = ReadOnlyField(NCellsGBox, "YCellsEdit");
    auto* cellsLayout = new QGridLayout(NCellsGBox);
    cellsLayout->addWidget(new QLabel("X :", NCellsGBox), 0, 0);
    cellsLayout->addWidget(XCellsEdit, 0, 1);
    cellsLayout->addWidget(new QLabel("Y :", NCellsGBox), 1, 0);
    cellsLayout->addWidget(YCellsEdit, 1, 1);

    Label24 = new QLabel("Text Length :", this);
    Label24->setObjectName("Label24");
    TextLenEdit = ReadOnlyField(this, "TextLenEdit");

    CellSizeGBox = new QGroupBox("Cell Size [pixel]", this);
    CellSizeGBox->setObjectName("CellSizeGBox");
    // Both cell sizes start at 4 pixels and both symbol sizes at 90; FormShow recomputes the
    // symbol sizes from the cell sizes before the user sees them.
    CellWidthEdit = SizeField(CellSizeGBox, "CellWidthEdit", kMinCellSize, kMaxCellSize, 4);
    CellHeightEdit = SizeField(CellSizeGBox, "CellHeightEdit", kMinCellSize, kMaxCellSize, 4);
    CodeSizeGBox = new QGroupBox("Symbol Size [pixel]", this);
    CodeSizeGBox->setObjectName("CodeSizeGBox");
    CodeWidthEdit = SizeField(CodeSizeGBox, "CodeWidthEdit", kMinCodeSize, kMaxCodeSize, 90);
    CodeHeightEdit = SizeField(CodeSizeGBox, "CodeHeightEdit", kMinCodeSize, kMaxCodeSize, 90);
    // Builds a two-row grid of label and spin field; each label is the buddy of the inner edit, so
    // its & mnemonic focuses that edit.
    auto sizeGroup = [](QGroupBox* box, const char* first, SpinEdit* a, const char* second,
                        SpinEdit* b) {
        auto* layout = new QGridLayout(box);
        auto* la = new QLabel(QString::fromLatin1(first), box);
        la->setBuddy(a->Edit());
        auto* lb = new QLabel(QString::fromLatin1(second), box);
        lb->setBuddy(b->Edit());
        layout->addWidget(la, 0, 0);
        layout->addWidget(a, 0, 1);
        layout->addWidget(lb, 1, 0);
        layout->addWidget(b, 1, 1);
    };
    sizeGroup(CellSizeGBox, "&Width :", CellWidthEdit, "Hei&ght :", CellHeightEdit);
    sizeGroup(CodeSizeGBox, "W&idth :", CodeWidthEdit, "H&eight :", CodeHeightEdit);

    HelpBtn = new QPushButton("&Help", this);
    HelpBtn->setObjectName("HelpBtn");
    HelpBtn->setAutoDefault(false);
    SaveBtn = new QPushButton("&Save...", this);
    SaveBtn->setObjectName("SaveBtn");
    SaveBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(NCellsGBox);
    auto* length = new QHBoxLayout;
    length->addWidget(Label24);
    length->addWidget(TextLenEdit, 1);
    left->addLayout(length);
    left->addStretch(1);
    auto* sizes = new QVBoxLayout;
    sizes->addWidget(CellSizeGBox);
    sizes->addWidget(CodeSizeGBox);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(SaveBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch(1);
    buttons->addWidget(HelpBtn);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(sizes);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);  // a fixed-size dialog

    // Connected only after every field holds its starting text, so building the dialog fires none
    // of the coupling handlers.
    connect(CellWidthEdit, &SpinEdit::textChanged, this, &TBMPSaveForm::CellWidthEditChange);
    connect(CellHeightEdit, &SpinEdit::textChanged, this, &TBMPSaveForm::CellHeightEditChange);
    connect(CodeWidthEdit, &SpinEdit::textChanged, this, &TBMPSaveForm::CodeWidthEditChange);
    connect(CodeHeightEdit, &SpinEdit::textChanged, this, &TBMPSaveForm::CodeHeightEditChange);
    connect(SaveBtn, &QPushButton::clicked, this, &TBMPSaveForm::SaveBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TBMPSaveForm::HelpBtnClick);

    // FilterKeyPress on the four size edits; F1KeyUp on them and on the buttons.
    QObject* const edits[] = {CellWidthEdit->Edit(), CellHeightEdit->Edit(), CodeWidthEdit->Edit(),
                              CodeHeightEdit->Edit()};
    (new DigitKeyFilter(this, false, [this] {
        // The key filter's callback on the four size edits only sounds the platform beep.
        platform_.Beep();
    }))->Watch({edits[0], edits[1], edits[2], edits[3]});
    (new HelpKeyFilter(this, [this](QObject*) {
        // F1 is watched on the dialog, the four edits and all three buttons, so help opens
        // wherever the focus is.
        HelpBtnClick();
    }))->Watch({this, edits[0], edits[1], edits[2], edits[3], HelpBtn, SaveBtn, CancelBtn});
}

TBMPSaveForm::~TBMPSaveForm() = default;

// ---------------------------------------------------------------------------------------------
// Showing and the coupled size fields

void TBMPSaveForm::FormShow() {
    // The cell counts must be set before the handlers below, because CellChanged multiplies by the
    // number read back from these fields.
    XCellsEdit->setText(QString::number(record_.MatrixWidth()));
    YCellsEdit->setText(QString::number(record_.MatrixHeight()));
    TextLenEdit->setText(QString::number(record_.DataLength));
    // Derives both symbol sizes from the cell sizes, for example 4 pixels times 21 cells gives 84;
    // the width change precedes the height change but the two are independent.
    CellWidthEditChange();
    CellHeightEditChange();
}

void TBMPSaveForm::WritePosition(SpinEdit* edit, int64_t value) {
    // Clearing Updating makes the textChanged echo of the setText below return at once from
    // CellChanged or CodeChanged, so two coupled fields never update each other in a loop.
    Updating = 0;
    // The value is held to the control's range before narrowing to int, so an int64 product such
    // as 999 x 21 = 20979 becomes the symbol maximum 9999.
    edit->SetPosition(int(std::clamp<int64_t>(value, edit->Minimum(), edit->Maximum())));
    // The text is written from the clamped position, not from value, so the field shows what the
    // spin control holds.
    edit->setText(QString::number(edit->Position()));
    Updating = 1;
}

void TBMPSaveForm::CellChanged(SpinEdit* cell, QLineEdit* cells, SpinEdit* code) {
    if (Updating == 0) {
        return;
    }
    // Both operands widen to int64 before the product, which can exceed the int range only in
    // theory but is clamped in WritePosition anyway.
    const int64_t c = SizeFieldValue(cell->text());
    const int64_t n = SizeFieldValue(cells->text());
    WritePosition(code, c * n);
}

void TBMPSaveForm::CodeChanged(SpinEdit* code, QLineEdit* cells, SpinEdit* cell) {
    if (Updating == 0) {
        return;
    }
    const int32_t s = SizeFieldValue(code->text());
    const int32_t n = SizeFieldValue(cells->text());
    // Before FormShow the cell-count field is empty and reads 0; returning here also keeps the
    // division below away from zero.
    if (n <= 0) {
        return;  // not shown yet
    }
    // Half up by adding 0.5 and truncating: 90 / 20 = 4.5 gives 5, and 90 / 21 = 4.29 gives 4.
    const double c = std::trunc(double(s) / double(n) + 0.5);
    WritePosition(cell, int64_t(c));
}

void TBMPSaveForm::CellWidthEditChange() {
    CellChanged(CellWidthEdit, XCellsEdit, CodeWidthEdit);
}

void TBMPSaveForm::CellHeightEditChange() {
    CellChanged(CellHeightEdit, YCellsEdit, CodeHeightEdit);
}

void TBMPSaveForm::CodeWidthEditChange() {
    CodeChanged(CodeWidthEdit, XCellsEdit, CellWidthEdit);
}

void TBMPSaveForm::CodeHeightEditChange() {
    CodeChanged(CodeHeightEdit, YCellsEdit, CellHeightEdit);
}

// ---------------------------------------------------------------------------------------------
// Commands

void TBMPSaveForm::SaveBtnClick() {
    // The fields are re-read as text because the user can type a number that the spin range has
    // not yet held back.
    const int32_t cw = SizeFieldValue(CellWidthEdit->text());
    const int32_t ch = SizeFieldValue(CellHeightEdit->text());
    if (cw < kMinCellSize || cw > kMaxCellSize || ch < kMinCellSize || ch > kMaxCellSize) {
        ShowInputError(platform_, this,
                       Format("The cell size must be %d to %d pixels wide and high.", kMinCellSize,
                              kMaxCellSize));
        (cw < kMinCellSize || cw > kMaxCellSize ? CellWidthEdit : CellHeightEdit)->setFocus();
        return;
    }

    FileDialogOptions options;
    options.filter = QString::fromUtf8("ビットマップ (*.bmp);;PNG (*.png);;SVG (*.svg)");
    // The default suffix is added only when the file dialog is given a name without one; TypeOf
    // lowercases the suffix, so BMP and bmp both give a bitmap.
    options.defaultSuffix = QStringLiteral("BMP");
    options.initialPath = lastPath_;
    options.mustExist = false;
    options.confirmOverwrite = true;
    const std::optional<QString> chosen = platform_.GetSavePictureFileName(this, options);
    // A cancelled file dialog, or an empty name, leaves the dialog open with nothing written.
    if (!chosen || chosen->isEmpty()) {
        return;
    }
    const QString path = *chosen;
    const PictureType type = TypeOf(path);
    if (type == PictureType::Unknown) {
        ShowInputError(platform_, this,
                       "Cannot save a picture as \"" + QFileInfo(path).suffix() +
                           "\": choose a file name ending in .bmp, .png or .svg.");
        return;
    }
    // The path is remembered only once its type is known, so the next file dialog starts from the
    // last usable name.
    lastPath_ = path;

    WriteStatus status;
    {
        // The busy cursor lives only for the write, so it is gone before any error box below
        // appears.
        BusyCursor busy(platform_);
        PictureOptions picture;
        picture.format = type == PictureType::Bmp   ? SymbolFormat::Bmp
                         : type == PictureType::Png ? SymbolFormat::Png
                                                    : SymbolFormat::Svg;
        picture.cellWidth = cw;
        picture.cellHeight = ch;
        // The path passes through QFile::encodeName, giving the local 8-bit file-name encoding as
        // a std::string.
        status = WriteSymbolPicture(picture, record_, QFile::encodeName(path).toStdString());
    }
    // A successful write returns quietly and leaves the dialog open for another save.
    if (status) {
        return;
    }
    // A shortage of memory gets the platform's own message; any other failure shows the writer's
    // message text.
    if (status.message == kMsgNotEnoughMemory) {
        ShowNotEnoughMemory(platform_, this);
    } else {
        ShowInputError(platform_, this, QString::fromStdString(status.message));
    }
}

void TBMPSaveForm::HelpBtnClick() {
    platform_.ShowHelpTopic(helpFile_, QStringLiteral("::/SaveCodeImageForm.htm"));
}

}  // namespace tavi
