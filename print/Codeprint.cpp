/*
 * Runs the "Print Tavi Code" dialog. The constructor builds both tabs and the paper fields,
 * FormCreate sets the cell check boxes from the context, and FormShow fills the fields from the
 * stored settings on first show. Each of the six size edits goes through an Axis bundle into one
 * of three couplers, which rewrite the other unit's fields while guard_ is false so their
 * textChanged does not re-enter. Print and preview first check every field strictly, then build
 * page records from the lenient field values and the printer metrics, and finally store the
 * checked values back into context_.reg.
 */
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
#include "platform/FirstShow.h"
#include "platform/KeyFilter.h"
#include "platform/SpinEdit.h"
#include "print/FormFields.h"
#include "print/Preview.h"
#include "print/PrintJob.h"
#include "render/core/PrintMeasures.h"
#include "render/core/PrintRecords.h"

namespace tavi {

namespace {

// Used when the printer reports no printable size: 600 dots per inch.
constexpr double kFallbackDotsPerMm = 600.0 / 25.4;

// A whole number that "%3d" can show.
bool IsWhole(double v) {
    // 3.0 passes and 3.5, NaN and 3e9 fail; the bound keeps the later int cast inside int range.
    return std::isfinite(v) && std::floor(v) == std::ceil(v) && std::fabs(v) < 2147483647.0;
}

// The shortest general decimal form, up to 15 significant digits: 10.0 -> "10".
QString General(double v) {
    // 12.50 gives "12.5" and 0.1 gives "0.1", with no padding or trailing zeros.
    return QString::number(v, 'g', 15);
}

// Only face, size and style are copied, so other settings of the target font stay. A font sized in
// pixels reports no point size and passes its pixel size instead; one with neither keeps the
// target's size.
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

// The unit the user entered is shown in the normal text colour; Recolour uses this for the entered
// unit's fields.
QColor TCodePrintForm::MasterTextColor() {
    return QApplication::palette().color(QPalette::Active, QPalette::Text);
}

// The computed unit takes the palette's disabled text colour, so it reads as derived while the
// field stays editable.
QColor TCodePrintForm::DerivedTextColor() {
    return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

TCodePrintForm::TCodePrintForm(QWidget* owner, PrintContext context, const EncParameter& record)
    : QDialog(owner), context_(std::move(context)), record_(record) {
    // guard_ true lets the edit handlers run; code sets it false only while it writes coupled
    // fields itself.
    guard_ = true;
    // The fields are filled from the settings by FormShow, run through CallOnFirstShow, and not
    // here in the constructor.
    CallOnFirstShow(this, [this] { FormShow(); });
    // The form's own font for the text block, until the print text font replaces its face,
    // size and style: 12 pixels high on the screen's 96 dots per inch, so 9 points on any
    // device.
    fontDialogFont_ = QFont(QString::fromUtf8(kDefaultFontFace));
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
    BuildCodeTab(CodeTabSheet);
    BuildTextTab(TextTabSheet);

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
        // No button is the default and none becomes default on focus, so Enter in an edit does not
        // click Print or Cancel.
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

    // The dialog opens on the Text tab.
    PageControl->setCurrentWidget(TextTabSheet);

    // Key filter: digits, control characters and the decimal point; the ink spread is a
    // whole number, so it takes no decimal point.
    const auto beep = [this] { context_.platform.Beep(); };
    (new DigitKeyFilter(this, true, beep))
        ->Watch({CellWidthEdit, CellHeightEdit, CellDotWidthEdit, CellDotHeightEdit, CodeWidthEdit,
                 CodeHeightEdit, MargineTopEdit, MargineLeftEdit, TextMargineTopEdit,
                 TextMargineLeftEdit, TextAreaWidthEdit, TextAreaHeightEdit});
    (new DigitKeyFilter(this, false, beep))->Watch({InkSpreadEdit->Edit()});
    // F1 on any control opens the topic of its tab.
    (new HelpKeyFilter(this, [this](QObject* control) { F1KeyUp(control); }))->WatchAll(this);

    // Each lambda ignores the new text and only names the edited field; the coupler rereads every
    // field it needs.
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

// Contiguous cells are offered only with rectangular cells: an unchecked shape box disables that
// option.
void TCodePrintForm::FormCreate() {
    ContCellCBox->setChecked(context_.contiguousCells);
    CellShapeCBox->setChecked(context_.rectangularCells);
    ContCellCBox->setEnabled(CellShapeCBox->isChecked());
}

void TCodePrintForm::FormShow() {
    const RegParameter& reg = context_.reg;
    // Turning guard_ off while filling keeps each setText from coupling against half-filled
    // fields, for instance cell millimetres changing while the X cell count is still empty.
    guard_ = false;
    CellWidthEdit->setText(Format("%7.3lf", reg.CellSizeWidth));
    CellHeightEdit->setText(Format("%7.3lf", reg.CellSizeHeight));
    // Whole dot sizes show as integers, others with three decimals: 12 gives " 12" and 12.5 gives
    // " 12.500".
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
    // Whole dot sizes on both axes make the dots the entered unit and recompute the millimetres;
    // otherwise the millimetres lead and the dots are recomputed.
    if (IsWhole(reg.CellDotWidth) && IsWhole(reg.CellDotHeight)) {
        CellDotWidthEditChange();
        CellDotHeightEditChange();
    } else {
        CellWidthEditChange();
        CellHeightEditChange();
    }
    // This runs the coupling a second time with the current printer's metrics and fills the paper
    // fields.
    RefreshPrinterFields();
}

// ---------------------------------------------------------------------------------------------
// Printer metrics and the live coupling

void TCodePrintForm::ReadPrinterMetrics() {
    // Negative sizes count as 0. The scripted A4 gives 4794 / 203 ≈ 23.616 dots per mm across; a
    // zero size or zero dot count on an axis uses 600 / 25.4 ≈ 23.622 instead.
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
    // The final flag marks the width axis; with Width and Height one coupler serves both
    // directions.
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
    // Example: a 0.5 mm cell and 20 cells give a 10.00 mm symbol; with a factor of 23.622 dots per
    // mm that is 11.811 cell dots and 236.22 symbol dots.
    const double c = LenientReal(axis.cellMm->text());
    const double n = LenientReal(axis.cells->text());
    guard_ = false;
    axis.symbolMm->setText(Format("%7.2lf", c * n));
    // The metrics are read again on each change, so a printer change is picked up before the
    // factor is taken.
    ReadPrinterMetrics();
    const double k = Factor(axis);
    axis.cellDots->setText(Format("%7.3lf", c * k));
    axis.symbolDots->setText(Format("%7.2lf", c * n * k));
    // The cell size now counts as given in millimetres, which Recolour shows and
    // BuildPrintParameters uses.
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
    // Zero cells give a 0 cell size instead of dividing by zero; 10 mm over 20 cells gives 0.5.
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
    // The symbol's dots are rounded to a whole number: 11.8 dots over 21 cells gives 247.8 + 0.5,
    // truncated to 248.
    axis.symbolDots->setText(Format("%4d", TruncateToInt(d * n + 0.5)));
    ReadPrinterMetrics();
    const double k = Factor(axis);
    // Millimetres are derived by dividing by the factor, the inverse of the millimetre couplers.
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
    // The entered unit gets the normal colour and the derived unit the disabled colour, across all
    // four fields of each unit on both axes.
    const QColor mm = byDots ? DerivedTextColor() : MasterTextColor();
    const QColor dots = byDots ? MasterTextColor() : DerivedTextColor();
    auto paint = [](QLineEdit* e, const QColor& colour) {
        QPalette p = e->palette();
        // Both Active and Inactive are set so the colour holds when the dialog loses focus; the
        // Disabled group is left alone.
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
    // The choice follows the current texts, not cellSizeByDots: " 12" in both dot fields keeps 12
    // dots and recomputes millimetres for the new printer, while "11.811" recomputes the dots from
    // the millimetres.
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
    // When the cell size counts as dots, cells and symbol are passed in dots, with the symbol
    // truncated to whole dots; otherwise all four sizes are passed in millimetres.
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
    // The shape check box means rectangular cells, so an unchecked box prints round cells.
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
    // Works on a copy, so a failed check leaves context_.reg unchanged.
    RegParameter next = context_.reg;
    QWidget* field = nullptr;
    const char* name = "";
    try {
        // field and name track the field under conversion, so the catch can name it and focus it.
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
        // The ink spread must be a whole number, so "100.5" fails here even though the print build
        // reads it leniently.
        next.InkSpread = StrictInt(InkSpreadEdit->text());
        next.PrintText = PrintTextCBox->isChecked() ? 1 : 0;
        next.TextMargineTop = real(TextMargineTopEdit, "Text Margine Top [mm]");
        next.TextMargineLeft = real(TextMargineLeftEdit, "Text Margine Left [mm]");
        next.TextAreaWidth = real(TextAreaWidthEdit, "Text Area Width [mm]");
        next.TextAreaHeight = real(TextAreaHeightEdit, "Text Area Height [mm]");
    } catch (const ConversionError& e) {
        // The message joins the field's name and the conversion message, for example "Cell width
        // [mm]: " followed by what the conversion reported.
        ShowPrintError(context_.platform, this,
                       QStringLiteral("%1: %2").arg(QString::fromLatin1(name),
                                                    QString::fromStdString(e.what())));
        // The tab holding the bad field is brought forward before focusing it; any field outside
        // the Code tab is taken as on the Text tab.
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
    // The stored-settings callback is optional and runs only after the new values are in
    // context_.reg.
    if (context_.printSettingsStored) {
        context_.printSettingsStored();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Buttons and check boxes

void TCodePrintForm::PrintSetupBtnClick() {
    // The dialog's result is ignored: the paper fields and coupled sizes are refreshed whether the
    // user confirmed or cancelled.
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
    // The print dialog may switch printers, so metrics and coupled fields are refreshed before the
    // records are built.
    RefreshPrinterFields();
    BuildPrintParameters();
    if (!PrintSymbolPage(context_.platform, this, record_, code_, text_, fontDialogFont_)) {
        return;
    }
    // Settings are stored only after a successful print; a failed print returns before this and
    // leaves them as they were.
    StorePrintSettings();
}

void TCodePrintForm::PreViewBtnClick() {
    if (!CheckPrintFields()) {
        return;
    }
    if (context_.printTextFont) {
        // A chosen print text font replaces the whole dialog font here, not only its face, size
        // and style.
        fontDialogFont_ = *context_.printTextFont;
    }
    BuildPrintParameters();
    {
        // The preview runs modally inside this scope and is destroyed before the settings are
        // stored, whatever it did.
        TPreviewForm preview(this, context_, fontDialogFont_, text_, code_, record_);
        preview.exec();
    }
    StorePrintSettings();
}

void TCodePrintForm::FontBtnClick() {
    if (context_.mainFontDialogFont) {
        // Only the family is taken from the main font dialog; size and style stay as they were.
        fontDialogFont_.setFamily(context_.mainFontDialogFont().family());
    }
    const std::optional<QFont> chosen = context_.platform.ChooseFont(this, fontDialogFont_);
    if (!chosen) {
        return;
    }
    fontDialogFont_ = *chosen;
    // Only face, size and style of the choice go into the print text font, so its other attributes
    // stay; the result is passed to the optional callback.
    QFont font = context_.printTextFont.value_or(QFont());
    CopyFaceSizeStyle(font, *chosen);
    context_.printTextFont = font;
    if (context_.printFontChosen) {
        context_.printFontChosen(font);
    }
}

void TCodePrintForm::UpdateTextControls() {
    const bool on = PrintTextCBox->isChecked();
    // The text-area fields, their labels and the font button follow the Print Text check box
    // together.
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
    // Disabling the contiguous box does not uncheck it, so contiguousCells keeps its checked state
    // even while the option is unavailable.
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
    // After a print from the preview, Cancel stores the settings; when a field is not a number the
    // store fails and the dialog stays open.
    if (context_.printedFromPreview && !StorePrintSettings()) {
        return;  // the dialog stays open on the field that is not a number
    }
    reject();
}

// ---------------------------------------------------------------------------------------------
// Keys

void TCodePrintForm::keyPressEvent(QKeyEvent* event) {
    // Escape goes through CancelBtnClick, not QDialog's own reject, so the same store-on-cancel
    // rule applies.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelBtnClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TCodePrintForm::F1KeyUp(QObject* control) {
    auto* widget = qobject_cast<QWidget*>(control);
    // The topic follows the tab holding the control; controls outside both tabs, and non-widgets,
    // get the dialog's main topic.
    if (widget != nullptr && CodeTabSheet->isAncestorOf(widget)) {
        OpenHelp(QStringLiteral("::/PrintCodeForm.htm#CodeTabSheet"));
    } else if (widget != nullptr && TextTabSheet->isAncestorOf(widget)) {
        OpenHelp(QStringLiteral("::/PrintCodeForm.htm#TextTabSheet"));
    } else {
        OpenHelp(QStringLiteral("::/PrintCodeForm.htm"));
    }
}

}  // namespace tavi
