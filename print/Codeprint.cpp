#include "print/Codeprint.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "platform/Convert.h"
#include "platform/KeyFilter.h"
#include "platform/SpinEdit.h"
#include "print/Preview.h"
#include "print/PrintJob.h"
#include "render/core/PrintMeasures.h"
#include "render/core/PrintRecords.h"

namespace tavi {

namespace {

// "ＭＳ Ｐゴシック"
constexpr const char* kFormFontFace =
    "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";

// Used when the printer reports no printable size: 600 dots per inch.
constexpr double kFallbackDotsPerMm = 600.0 / 25.4;

// A whole number that "%3d" can show.
bool IsWhole(double v) {
    return std::isfinite(v) && std::floor(v) == std::ceil(v) && std::fabs(v) < 2147483647.0;
}

// The shortest general decimal form, up to 15 significant digits: 10.0 -> "10".
QString General(double v) {
    return QString::number(v, 'g', 15);
}

QLineEdit* NewEdit(QWidget* parent, const char* name, bool readOnly = false) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(readOnly);
    edit->setFixedWidth(80);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QLabel* NewLabel(const QString& text, QWidget* buddy = nullptr) {
    auto* label = new QLabel(text);
    if (buddy != nullptr) {
        label->setBuddy(buddy);
    }
    return label;
}

void CopyFaceSizeStyle(QFont& to, const QFont& from) {
    to.setFamily(from.family());
    if (from.pointSizeF() > 0) {
        to.setPointSizeF(from.pointSizeF());
    } else if (from.pixelSize() > 0) {
        to.setPixelSize(from.pixelSize());
    }
    to.setBold(from.bold());
    to.setItalic(from.italic());
    to.setUnderline(from.underline());
    to.setStrikeOut(from.strikeOut());
}

}  // namespace

QColor TCodePrintForm::MasterTextColor() {
    return QApplication::palette().color(QPalette::Active, QPalette::Text);
}

QColor TCodePrintForm::DerivedTextColor() {
    return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

TCodePrintForm::TCodePrintForm(QWidget* owner, PrintContext context, const EncParameter& record)
    : QDialog(owner), context_(std::move(context)), record_(record) {
    guard_ = true;
    // The form's own font for the text block, until the print text font replaces its face,
    // size and style: 12 pixels high on the screen's 96 dots per inch, so 9 points on any
    // device.
    fontDialogFont_ = QFont(QString::fromUtf8(kFormFontFace));
    fontDialogFont_.setPointSize(9);
    if (context_.printTextFont) {
        CopyFaceSizeStyle(fontDialogFont_, *context_.printTextFont);
    }
    // A print from an earlier preview belongs to an earlier dialog.
    context_.printedFromPreview = false;
    BuildControls();
    FormCreate();
}

TCodePrintForm::~TCodePrintForm() = default;

void TCodePrintForm::BuildControls() {
    setWindowTitle(QStringLiteral("Print Tavi Code"));
    setObjectName(QStringLiteral("CodePrintForm"));

    PageControl = new QTabWidget(this);
    CodeTabSheet = new QWidget;
    CodeTabSheet->setObjectName(QStringLiteral("CodeTabSheet"));
    TextTabSheet = new QWidget;
    TextTabSheet->setObjectName(QStringLiteral("TextTabSheet"));
    PageControl->addTab(CodeTabSheet, QStringLiteral("Code"));
    PageControl->addTab(TextTabSheet, QStringLiteral("Text"));

    // --- Code tab ---
    QWidget* c = CodeTabSheet;
    CellWidthEdit = NewEdit(c, "CellWidthEdit");
    CellHeightEdit = NewEdit(c, "CellHeightEdit");
    CellDotWidthEdit = NewEdit(c, "CellDotWidthEdit");
    CellDotHeightEdit = NewEdit(c, "CellDotHeightEdit");
    CodeWidthEdit = NewEdit(c, "CodeWidthEdit");
    CodeHeightEdit = NewEdit(c, "CodeHeightEdit");
    CodeDotWidthEdit = NewEdit(c, "CodeDotWidthEdit", true);
    CodeDotHeightEdit = NewEdit(c, "CodeDotHeightEdit", true);
    MargineTopEdit = NewEdit(c, "MargineTopEdit");
    MargineLeftEdit = NewEdit(c, "MargineLeftEdit");
    InkSpreadEdit = new SpinEdit(c);
    InkSpreadEdit->setObjectName(QStringLiteral("InkSpreadEdit"));
    InkSpreadEdit->Edit()->setAlignment(Qt::AlignRight);
    InkSpreadEdit->setFixedWidth(80);
    InkSpreadEdit->SetRange(0, 200);
    InkSpreadEdit->SetStep(1);
    InkSpreadEdit->SetPosition(100);
    InkSpreadEdit->setText(QStringLiteral("100"));
    ContCellCBox = new QCheckBox(QStringLiteral("Contiguous Cell"), c);
    ContCellCBox->setObjectName(QStringLiteral("ContCellCBox"));
    CellShapeCBox = new QCheckBox(QStringLiteral("Rectangle/Round Cell"), c);
    CellShapeCBox->setObjectName(QStringLiteral("CellShapeCBox"));
    XCellsEdit = NewEdit(c, "XCellsEdit", true);
    YCellsEdit = NewEdit(c, "YCellsEdit", true);
    for (QLineEdit* e : {XCellsEdit, YCellsEdit}) {
        e->setFixedWidth(50);
    }

    auto* cellGBox = new QGroupBox(QStringLiteral("Cell Size"), c);
    auto* cellGrid = new QGridLayout(cellGBox);
    cellGrid->addWidget(NewLabel(QStringLiteral("[mm]")), 0, 1, Qt::AlignHCenter);
    cellGrid->addWidget(NewLabel(QStringLiteral("[dot]")), 0, 2, Qt::AlignHCenter);
    cellGrid->addWidget(NewLabel(QStringLiteral("&Width:"), CellWidthEdit), 1, 0);
    cellGrid->addWidget(CellWidthEdit, 1, 1);
    cellGrid->addWidget(CellDotWidthEdit, 1, 2);
    cellGrid->addWidget(NewLabel(QStringLiteral("Hei&ght:"), CellHeightEdit), 2, 0);
    cellGrid->addWidget(CellHeightEdit, 2, 1);
    cellGrid->addWidget(CellDotHeightEdit, 2, 2);

    auto* codeGBox = new QGroupBox(QStringLiteral("Symbol Size"), c);
    auto* codeGrid = new QGridLayout(codeGBox);
    codeGrid->addWidget(NewLabel(QStringLiteral("[mm]")), 0, 1, Qt::AlignHCenter);
    codeGrid->addWidget(NewLabel(QStringLiteral("[dot]")), 0, 2, Qt::AlignHCenter);
    codeGrid->addWidget(NewLabel(QStringLiteral("W&idth:"), CodeWidthEdit), 1, 0);
    codeGrid->addWidget(CodeWidthEdit, 1, 1);
    codeGrid->addWidget(CodeDotWidthEdit, 1, 2);
    codeGrid->addWidget(NewLabel(QStringLiteral("H&eight:"), CodeHeightEdit), 2, 0);
    codeGrid->addWidget(CodeHeightEdit, 2, 1);
    codeGrid->addWidget(CodeDotHeightEdit, 2, 2);

    auto* marginGBox = new QGroupBox(QStringLiteral("Margine [mm]"), c);
    auto* marginGrid = new QGridLayout(marginGBox);
    marginGrid->addWidget(NewLabel(QStringLiteral("&Top:"), MargineTopEdit), 0, 0);
    marginGrid->addWidget(MargineTopEdit, 0, 1);
    marginGrid->addWidget(NewLabel(QStringLiteral("&Left:"), MargineLeftEdit), 1, 0);
    marginGrid->addWidget(MargineLeftEdit, 1, 1);

    auto* cellsGBox = new QGroupBox(QStringLiteral("# of Cells"), c);
    auto* cellsGrid = new QGridLayout(cellsGBox);
    cellsGrid->addWidget(NewLabel(QStringLiteral("X:")), 0, 0);
    cellsGrid->addWidget(XCellsEdit, 0, 1);
    cellsGrid->addWidget(NewLabel(QStringLiteral("Y:")), 1, 0);
    cellsGrid->addWidget(YCellsEdit, 1, 1);

    auto* inkRow = new QHBoxLayout;
    inkRow->addWidget(NewLabel(QStringLiteral("I&nk Spread [%]:"), InkSpreadEdit->Edit()));
    inkRow->addWidget(InkSpreadEdit);
    inkRow->addStretch(1);

    auto* codeLayout = new QGridLayout(c);
    codeLayout->addWidget(cellGBox, 0, 0);
    codeLayout->addWidget(codeGBox, 1, 0);
    codeLayout->addWidget(marginGBox, 0, 1);
    codeLayout->addWidget(cellsGBox, 1, 1);
    codeLayout->addLayout(inkRow, 2, 0);
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(ContCellCBox);
    boxes->addWidget(CellShapeCBox);
    codeLayout->addLayout(boxes, 2, 1);

    // --- Text tab ---
    QWidget* t = TextTabSheet;
    PrintTextCBox = new QCheckBox(QStringLiteral("P&rint"), t);
    PrintTextCBox->setObjectName(QStringLiteral("PrintTextCBox"));
    FontBtn = new QPushButton(QStringLiteral("&Font..."), t);
    FontBtn->setObjectName(QStringLiteral("FontBtn"));
    TextMargineTopEdit = NewEdit(t, "TextMargineTopEdit");
    TextMargineLeftEdit = NewEdit(t, "TextMargineLeftEdit");
    TextAreaWidthEdit = NewEdit(t, "TextAreaWidthEdit");
    TextAreaHeightEdit = NewEdit(t, "TextAreaHeightEdit");
    TextLenEdit = NewEdit(t, "TextLenEdit", true);
    TopLabel = NewLabel(QStringLiteral("&Top:"), TextMargineTopEdit);
    LeftLabel = NewLabel(QStringLiteral("&Left:"), TextMargineLeftEdit);
    WidthLabel = NewLabel(QStringLiteral("&Width:"), TextAreaWidthEdit);
    HeightLabel = NewLabel(QStringLiteral("Hei&ght:"), TextAreaHeightEdit);

    auto* textMarginGBox = new QGroupBox(QStringLiteral("Margine [mm]"), t);
    auto* textMarginGrid = new QGridLayout(textMarginGBox);
    textMarginGrid->addWidget(TopLabel, 0, 0);
    textMarginGrid->addWidget(TextMargineTopEdit, 0, 1);
    textMarginGrid->addWidget(LeftLabel, 1, 0);
    textMarginGrid->addWidget(TextMargineLeftEdit, 1, 1);

    auto* areaGBox = new QGroupBox(QStringLiteral("Text Area [mm]"), t);
    auto* areaGrid = new QGridLayout(areaGBox);
    areaGrid->addWidget(WidthLabel, 0, 0);
    areaGrid->addWidget(TextAreaWidthEdit, 0, 1);
    areaGrid->addWidget(HeightLabel, 1, 0);
    areaGrid->addWidget(TextAreaHeightEdit, 1, 1);

    auto* printRow = new QHBoxLayout;
    printRow->addWidget(PrintTextCBox);
    printRow->addStretch(1);
    printRow->addWidget(FontBtn);
    auto* lenRow = new QHBoxLayout;
    lenRow->addWidget(NewLabel(QStringLiteral("Text Length:")));
    lenRow->addWidget(TextLenEdit);
    lenRow->addStretch(1);

    auto* textLayout = new QGridLayout(t);
    textLayout->addLayout(printRow, 0, 0, 1, 2);
    textLayout->addWidget(textMarginGBox, 1, 0);
    textLayout->addWidget(areaGBox, 1, 1);
    textLayout->addLayout(lenRow, 2, 0, 1, 2);
    textLayout->setRowStretch(3, 1);

    // --- Paper and buttons ---
    PaperXEdit = NewEdit(this, "PaperXEdit", true);
    PaperYEdit = NewEdit(this, "PaperYEdit", true);
    PaperPixelXEdit = NewEdit(this, "PaperPixelXEdit", true);
    PaperPixelYEdit = NewEdit(this, "PaperPixelYEdit", true);
    auto* paperGBox = new QGroupBox(QStringLiteral("Paper Size [mm]"), this);
    auto* paperGrid = new QGridLayout(paperGBox);
    paperGrid->addWidget(PaperXEdit, 0, 0);
    paperGrid->addWidget(NewLabel(QStringLiteral("x")), 0, 1);
    paperGrid->addWidget(PaperYEdit, 0, 2);
    auto* pixelGBox = new QGroupBox(QStringLiteral("Paper Size [dot]"), this);
    auto* pixelGrid = new QGridLayout(pixelGBox);
    pixelGrid->addWidget(PaperPixelXEdit, 0, 0);
    pixelGrid->addWidget(NewLabel(QStringLiteral("x")), 0, 1);
    pixelGrid->addWidget(PaperPixelYEdit, 0, 2);

    auto button = [this](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    PreViewBtn = button("Pre&View...", "PreViewBtn");
    PrintBtn = button("&Print...", "PrintBtn");
    PrintSetupBtn = button("Printer &Setup...", "PrintSetupBtn");
    HelpButton = button("&Help", "HelpButton");
    CancelBtn = button("Cancel", "CancelBtn");
    FontBtn->setAutoDefault(false);

    auto* side = new QVBoxLayout;
    side->addWidget(paperGBox);
    side->addWidget(pixelGBox);
    side->addStretch(1);
    for (QPushButton* b : {PreViewBtn, PrintBtn, PrintSetupBtn, HelpButton, CancelBtn}) {
        side->addWidget(b);
    }
    auto* main = new QHBoxLayout(this);
    main->addWidget(PageControl, 1);
    main->addLayout(side);
    main->setSizeConstraint(QLayout::SetFixedSize);

    PageControl->setCurrentWidget(TextTabSheet);

    // Key filter: digits, control characters and the decimal point; the ink spread is a
    // whole number, so it takes no decimal point.
    for (QLineEdit* e :
         {CellWidthEdit, CellHeightEdit, CellDotWidthEdit, CellDotHeightEdit, CodeWidthEdit,
          CodeHeightEdit, MargineTopEdit, MargineLeftEdit, InkSpreadEdit->Edit(),
          TextMargineTopEdit, TextMargineLeftEdit, TextAreaWidthEdit, TextAreaHeightEdit}) {
        filtered_.insert(e);
    }
    // F1 on any control opens the topic of its tab.
    for (QWidget* w : findChildren<QWidget*>()) {
        w->installEventFilter(this);
    }

    connect(CellWidthEdit, &QLineEdit::textChanged, this, [this] { CellWidthEditChange(); });
    connect(CellHeightEdit, &QLineEdit::textChanged, this, [this] { CellHeightEditChange(); });
    connect(CodeWidthEdit, &QLineEdit::textChanged, this, [this] { CodeWidthEditChange(); });
    connect(CodeHeightEdit, &QLineEdit::textChanged, this, [this] { CodeHeightEditChange(); });
    connect(CellDotWidthEdit, &QLineEdit::textChanged, this, [this] { CellDotWidthEditChange(); });
    connect(CellDotHeightEdit, &QLineEdit::textChanged, this,
            [this] { CellDotHeightEditChange(); });
    connect(ContCellCBox, &QCheckBox::toggled, this, [this] { ContCellCBoxClick(); });
    connect(CellShapeCBox, &QCheckBox::toggled, this, [this] { CellShapeCBoxClick(); });
    connect(PrintTextCBox, &QCheckBox::toggled, this, [this] { PrintTextCBoxClick(); });
    connect(FontBtn, &QPushButton::clicked, this, [this] { FontBtnClick(); });
    connect(PreViewBtn, &QPushButton::clicked, this, [this] { PreViewBtnClick(); });
    connect(PrintBtn, &QPushButton::clicked, this, [this] { PrintBtnClick(); });
    connect(PrintSetupBtn, &QPushButton::clicked, this, [this] { PrintSetupBtnClick(); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { HelpButtonClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

void TCodePrintForm::FormCreate() {
    ContCellCBox->setChecked(context_.contiguousCells);
    CellShapeCBox->setChecked(context_.rectangularCells);
    ContCellCBox->setEnabled(CellShapeCBox->isChecked());
}

void TCodePrintForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TCodePrintForm::FormShow() {
    const RegParameter& reg = context_.reg;
    guard_ = false;
    CellWidthEdit->setText(Format("%7.3lf", reg.CellSizeWidth));
    CellHeightEdit->setText(Format("%7.3lf", reg.CellSizeHeight));
    auto dots = [](double v) { return IsWhole(v) ? Format("%3d", int(v)) : Format("%7.3lf", v); };
    CellDotWidthEdit->setText(dots(reg.CellDotWidth));
    CellDotHeightEdit->setText(dots(reg.CellDotHeight));
    MargineTopEdit->setText(General(reg.CodeMargineTop));
    MargineLeftEdit->setText(General(reg.CodeMargineLeft));
    InkSpreadEdit->setText(QString::number(reg.InkSpread));
    PrintTextCBox->setChecked(reg.PrintText != 0);
    TextMargineTopEdit->setText(General(reg.TextMargineTop));
    TextMargineLeftEdit->setText(General(reg.TextMargineLeft));
    TextAreaWidthEdit->setText(General(reg.TextAreaWidth));
    TextAreaHeightEdit->setText(General(reg.TextAreaHeight));
    XCellsEdit->setText(QString::number(record_.MatrixWidth()));
    YCellsEdit->setText(QString::number(record_.MatrixHeight()));
    TextLenEdit->setText(QString::number(record_.DataLength));
    UpdateTextControls();
    guard_ = true;
    if (IsWhole(reg.CellDotWidth) && IsWhole(reg.CellDotHeight)) {
        CellDotWidthEditChange();
        CellDotHeightEditChange();
    } else {
        CellWidthEditChange();
        CellHeightEditChange();
    }
    RefreshPrinterFields();
}

// ---------------------------------------------------------------------------------------------
// Printer metrics and the live coupling

void TCodePrintForm::ReadPrinterMetrics() {
    const PrinterMetrics m = context_.platform.SelectedPrinterMetrics();
    code_.PrintableWidthMm = uint32_t(std::max(0, m.widthMm));
    code_.PrintableHeightMm = uint32_t(std::max(0, m.heightMm));
    code_.PrintableWidthDots = std::max(0, m.widthDots);
    code_.PrintableHeightDots = std::max(0, m.heightDots);
    dotsPerMmX_ = m.widthMm > 0 && m.widthDots > 0 ? double(m.widthDots) / double(m.widthMm)
                                                   : kFallbackDotsPerMm;
    dotsPerMmY_ = m.heightMm > 0 && m.heightDots > 0 ? double(m.heightDots) / double(m.heightMm)
                                                     : kFallbackDotsPerMm;
}

TCodePrintForm::Axis TCodePrintForm::Width() const {
    return {CellWidthEdit, CellDotWidthEdit, CodeWidthEdit, CodeDotWidthEdit, XCellsEdit, true};
}

TCodePrintForm::Axis TCodePrintForm::Height() const {
    return {CellHeightEdit,    CellDotHeightEdit, CodeHeightEdit,
            CodeDotHeightEdit, YCellsEdit,        false};
}

void TCodePrintForm::CellMmChanged(const Axis& axis) {
    if (!guard_) {
        return;
    }
    const double c = LenientReal(axis.cellMm->text());
    const double n = LenientReal(axis.cells->text());
    guard_ = false;
    axis.symbolMm->setText(Format("%7.2lf", c * n));
    ReadPrinterMetrics();
    const double k = Factor(axis);
    axis.cellDots->setText(Format("%7.3lf", c * k));
    axis.symbolDots->setText(Format("%7.2lf", c * n * k));
    context_.cellSizeByDots = false;
    Recolour();
    guard_ = true;
}

void TCodePrintForm::SymbolMmChanged(const Axis& axis) {
    if (!guard_) {
        return;
    }
    const double s = LenientReal(axis.symbolMm->text());
    const double n = LenientReal(axis.cells->text());
    const double c = n != 0 ? s / n : 0.0;
    guard_ = false;
    axis.cellMm->setText(Format("%7.3lf", c));
    ReadPrinterMetrics();
    const double k = Factor(axis);
    axis.cellDots->setText(Format("%7.3lf", c * k));
    axis.symbolDots->setText(Format("%7.2lf", s * k));
    context_.cellSizeByDots = false;
    Recolour();
    guard_ = true;
}

void TCodePrintForm::CellDotsChanged(const Axis& axis) {
    if (!guard_) {
        return;
    }
    const double d = LenientReal(axis.cellDots->text());
    const double n = LenientReal(axis.cells->text());
    guard_ = false;
    axis.symbolDots->setText(Format("%4d", TruncateToInt(d * n + 0.5)));
    ReadPrinterMetrics();
    const double k = Factor(axis);
    axis.cellMm->setText(Format("%7.3lf", d / k));
    axis.symbolMm->setText(Format("%7.2lf", d * n / k));
    context_.cellSizeByDots = true;
    Recolour();
    guard_ = true;
}

void TCodePrintForm::CellWidthEditChange() {
    CellMmChanged(Width());
}
void TCodePrintForm::CellHeightEditChange() {
    CellMmChanged(Height());
}
void TCodePrintForm::CodeWidthEditChange() {
    SymbolMmChanged(Width());
}
void TCodePrintForm::CodeHeightEditChange() {
    SymbolMmChanged(Height());
}
void TCodePrintForm::CellDotWidthEditChange() {
    CellDotsChanged(Width());
}
void TCodePrintForm::CellDotHeightEditChange() {
    CellDotsChanged(Height());
}

void TCodePrintForm::Recolour() {
    const bool byDots = context_.cellSizeByDots;
    const QColor mm = byDots ? DerivedTextColor() : MasterTextColor();
    const QColor dots = byDots ? MasterTextColor() : DerivedTextColor();
    auto paint = [](QLineEdit* e, const QColor& colour) {
        QPalette p = e->palette();
        p.setColor(QPalette::Active, QPalette::Text, colour);
        p.setColor(QPalette::Inactive, QPalette::Text, colour);
        e->setPalette(p);
    };
    for (QLineEdit* e : {CellWidthEdit, CellHeightEdit, CodeWidthEdit, CodeHeightEdit}) {
        paint(e, mm);
    }
    for (QLineEdit* e :
         {CellDotWidthEdit, CellDotHeightEdit, CodeDotWidthEdit, CodeDotHeightEdit}) {
        paint(e, dots);
    }
}

void TCodePrintForm::RefreshPrinterFields() {
    ReadPrinterMetrics();
    PaperXEdit->setText(QString::number(code_.PrintableWidthMm));
    PaperYEdit->setText(QString::number(code_.PrintableHeightMm));
    PaperPixelXEdit->setText(QString::number(code_.PrintableWidthDots));
    PaperPixelYEdit->setText(QString::number(code_.PrintableHeightDots));
    if (IsWhole(LenientReal(CellDotWidthEdit->text())) &&
        IsWhole(LenientReal(CellDotHeightEdit->text()))) {
        CellDotWidthEditChange();
        CellDotHeightEditChange();
    } else {
        CellWidthEditChange();
        CellHeightEditChange();
    }
}

// ---------------------------------------------------------------------------------------------
// Page records and settings

void TCodePrintForm::BuildPrintParameters() {
    ReadPrinterMetrics();
    auto value = [](const QLineEdit* e) { return LenientReal(e->text()); };
    PrintMeasures m;
    m.cellSizeByDots = context_.cellSizeByDots;
    if (m.cellSizeByDots) {
        m.cellWidth = value(CellDotWidthEdit);
        m.cellHeight = value(CellDotHeightEdit);
        // The symbol's dots as the field shows them, whole.
        m.symbolWidth = TruncateToInt(value(CodeDotWidthEdit));
        m.symbolHeight = TruncateToInt(value(CodeDotHeightEdit));
    } else {
        m.cellWidth = value(CellWidthEdit);
        m.cellHeight = value(CellHeightEdit);
        m.symbolWidth = value(CodeWidthEdit);
        m.symbolHeight = value(CodeHeightEdit);
    }
    m.marginTopMm = value(MargineTopEdit);
    m.marginLeftMm = value(MargineLeftEdit);
    m.inkSpread = LenientReal(InkSpreadEdit->text());
    m.contiguous = ContCellCBox->isChecked();
    m.round = !CellShapeCBox->isChecked();
    m.printText = PrintTextCBox->isChecked();
    m.textTopMm = value(TextMargineTopEdit);
    m.textLeftMm = value(TextMargineLeftEdit);
    m.textWidthMm = value(TextAreaWidthEdit);
    m.textHeightMm = value(TextAreaHeightEdit);
    const PrintRecords records = MakePrintRecords(m, dotsPerMmX_, dotsPerMmY_);
    // The printable area read above stays.
    const CodePrintParameter area = code_;
    code_ = records.code;
    code_.PrintableWidthMm = area.PrintableWidthMm;
    code_.PrintableHeightMm = area.PrintableHeightMm;
    code_.PrintableWidthDots = area.PrintableWidthDots;
    code_.PrintableHeightDots = area.PrintableHeightDots;
    text_ = records.text;
}

std::optional<RegParameter> TCodePrintForm::CheckPrintFields() {
    RegParameter next = context_.reg;
    QWidget* field = nullptr;
    const char* name = "";
    try {
        auto real = [&field, &name](QLineEdit* e, const char* fieldName) {
            field = e;
            name = fieldName;
            return StrictReal(e->text());
        };
        next.CellSizeWidth = real(CellWidthEdit, "Cell width [mm]");
        next.CellSizeHeight = real(CellHeightEdit, "Cell height [mm]");
        next.CellDotWidth = real(CellDotWidthEdit, "Cell width [dot]");
        next.CellDotHeight = real(CellDotHeightEdit, "Cell height [dot]");
        next.CodeMargineTop = real(MargineTopEdit, "Margine Top [mm]");
        next.CodeMargineLeft = real(MargineLeftEdit, "Margine Left [mm]");
        field = InkSpreadEdit->Edit();
        name = "Ink Spread [%]";
        next.InkSpread = StrictInt(InkSpreadEdit->text());
        next.PrintText = PrintTextCBox->isChecked() ? 1 : 0;
        next.TextMargineTop = real(TextMargineTopEdit, "Text Margine Top [mm]");
        next.TextMargineLeft = real(TextMargineLeftEdit, "Text Margine Left [mm]");
        next.TextAreaWidth = real(TextAreaWidthEdit, "Text Area Width [mm]");
        next.TextAreaHeight = real(TextAreaHeightEdit, "Text Area Height [mm]");
    } catch (const ConversionError& e) {
        ShowPrintError(context_.platform, this,
                       QStringLiteral("%1: %2").arg(QString::fromLatin1(name),
                                                    QString::fromStdString(e.what())));
        PageControl->setCurrentWidget(CodeTabSheet->isAncestorOf(field) ? CodeTabSheet
                                                                        : TextTabSheet);
        field->setFocus();
        return std::nullopt;
    }
    return next;
}

bool TCodePrintForm::StorePrintSettings() {
    const std::optional<RegParameter> next = CheckPrintFields();
    if (!next) {
        return false;
    }
    context_.reg = *next;
    if (context_.printSettingsStored) {
        context_.printSettingsStored();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Buttons and check boxes

void TCodePrintForm::PrintSetupBtnClick() {
    context_.platform.PrinterSetup(this);
    RefreshPrinterFields();
}

void TCodePrintForm::PrintBtnClick() {
    // Every field is checked before anything is printed: a field that is not a number is
    // named and focused, and nothing is printed.
    if (!CheckPrintFields()) {
        return;
    }
    if (!context_.platform.PrintDialog(this)) {
        return;
    }
    RefreshPrinterFields();
    BuildPrintParameters();
    if (!PrintSymbolPage(context_.platform, this, record_, code_, text_, fontDialogFont_)) {
        return;
    }
    StorePrintSettings();
}

void TCodePrintForm::PreViewBtnClick() {
    if (!CheckPrintFields()) {
        return;
    }
    if (context_.printTextFont) {
        fontDialogFont_ = *context_.printTextFont;
    }
    BuildPrintParameters();
    {
        TPreviewForm preview(this, context_, fontDialogFont_, text_, code_, record_);
        preview.exec();
    }
    StorePrintSettings();
}

void TCodePrintForm::FontBtnClick() {
    if (context_.mainFontDialogFont) {
        fontDialogFont_.setFamily(context_.mainFontDialogFont().family());
    }
    const std::optional<QFont> chosen = context_.platform.ChooseFont(this, fontDialogFont_);
    if (!chosen) {
        return;
    }
    fontDialogFont_ = *chosen;
    QFont font = context_.printTextFont.value_or(QFont());
    CopyFaceSizeStyle(font, *chosen);
    context_.printTextFont = font;
    if (context_.printFontChosen) {
        context_.printFontChosen(font);
    }
}

void TCodePrintForm::UpdateTextControls() {
    const bool on = PrintTextCBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{
             TextMargineTopEdit, TextMargineLeftEdit, TextAreaWidthEdit, TextAreaHeightEdit,
             FontBtn, TopLabel, LeftLabel, WidthLabel, HeightLabel}) {
        w->setEnabled(on);
    }
}

void TCodePrintForm::PrintTextCBoxClick() {
    UpdateTextControls();
}

void TCodePrintForm::ContCellCBoxClick() {
    context_.contiguousCells = ContCellCBox->isChecked();
}

void TCodePrintForm::CellShapeCBoxClick() {
    ContCellCBox->setEnabled(CellShapeCBox->isChecked());
    context_.contiguousCells = ContCellCBox->isChecked();
    context_.rectangularCells = CellShapeCBox->isChecked();
}

void TCodePrintForm::OpenHelp(const QString& topic) {
    context_.platform.ShowHelpTopic(context_.helpFile, topic);
}

void TCodePrintForm::HelpButtonClick() {
    OpenHelp(QStringLiteral("::/PrintCodeForm.htm"));
}

void TCodePrintForm::CancelBtnClick() {
    if (context_.printedFromPreview && !StorePrintSettings()) {
        return;  // the dialog stays open on the field that is not a number
    }
    reject();
}

// ---------------------------------------------------------------------------------------------
// Keys

void TCodePrintForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelBtnClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TCodePrintForm::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && !event->isAutoRepeat()) {
        F1KeyUp(this);
        return;
    }
    QDialog::keyReleaseEvent(event);
}

void TCodePrintForm::F1KeyUp(QObject* control) {
    auto* widget = qobject_cast<QWidget*>(control);
    if (widget != nullptr && CodeTabSheet->isAncestorOf(widget)) {
        OpenHelp(QStringLiteral("::/PrintCodeForm.htm#CodeTabSheet"));
    } else if (widget != nullptr && TextTabSheet->isAncestorOf(widget)) {
        OpenHelp(QStringLiteral("::/PrintCodeForm.htm#TextTabSheet"));
    } else {
        OpenHelp(QStringLiteral("::/PrintCodeForm.htm"));
    }
}

bool TCodePrintForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && !key->isAutoRepeat()) {
            F1KeyUp(watched);
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && filtered_.contains(watched) &&
        !NumericKeyPasses(*static_cast<QKeyEvent*>(event), watched != InkSpreadEdit->Edit())) {
        context_.platform.Beep();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tavi
