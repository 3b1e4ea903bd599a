// TCodePrintForm, "Print Tavi Code": sizes the printed symbol in millimetres or in printer
// dots, sets its margins, ink spread and cell shape and the optional text block, converts all
// of it into dots of the selected printer (CodePrintParameter, TextPrintParameter) and prints
// or previews one page. The settings come from, and are stored back into, the program's
// RegParameter.
//
// The size fields are coupled live: editing a cell size or symbol size rewrites the other
// fields of its axis, and the colour of the fields shows which set (dots or millimetres) is
// the master. While the form writes its own fields the guard is down and the change handlers
// do nothing.
#pragma once

#include <QDialog>
#include <QFont>

#include <optional>

#include "encoder/Encparam.h"
#include "print/CodeTab.h"
#include "print/PrintContext.h"
#include "print/TextTab.h"
#include "render/core/Encsub.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tavi {

class SpinEdit;

class TCodePrintForm : public QDialog, public CodeTab, public TextTab {
    Q_OBJECT

  public:
    TCodePrintForm(QWidget* owner, PrintContext context, const EncParameter& record);
    ~TCodePrintForm() override;

    // --- Controls ---
    QTabWidget* PageControl;
    QWidget* CodeTabSheet;
    QWidget* TextTabSheet;
    // The tabs' controls are CodeTab's and TextTab's.
    QLineEdit* PaperXEdit;  // read-only
    QLineEdit* PaperYEdit;
    QLineEdit* PaperPixelXEdit;
    QLineEdit* PaperPixelYEdit;
    QPushButton* PreViewBtn;
    QPushButton* PrintBtn;
    QPushButton* PrintSetupBtn;
    QPushButton* HelpButton;
    QPushButton* CancelBtn;

    // --- Handlers and steps ---
    void FormShow();
    void CellWidthEditChange();
    void CellHeightEditChange();
    void CodeWidthEditChange();
    void CodeHeightEditChange();
    void CellDotWidthEditChange();
    void CellDotHeightEditChange();
    void ReadPrinterMetrics();
    void RefreshPrinterFields();
    void BuildPrintParameters();
    // The twelve settings as the fields hold them, read strictly. A field that is not a valid
    // number is reported by name in the general error box and focused; then nothing.
    std::optional<RegParameter> CheckPrintFields();
    // Copies the twelve settings from the fields into RegParameter (CheckPrintFields); nothing
    // is stored when a field is wrong.
    bool StorePrintSettings();
    void PrintSetupBtnClick();
    void PrintBtnClick();
    void PreViewBtnClick();
    void FontBtnClick();
    void PrintTextCBoxClick();
    void ContCellCBoxClick();
    void CellShapeCBoxClick();
    void UpdateTextControls();
    void HelpButtonClick();
    void CancelBtnClick();

    // --- State, for the preview and for tests ---
    const CodePrintParameter& CodeParameter() const { return code_; }
    const TextPrintParameter& TextParameter() const { return text_; }
    const EncParameter& Record() const { return record_; }
    // The font dialog's font: the font of the printed text block.
    const QFont& FontDialogFont() const { return fontDialogFont_; }
    double DotsPerMmX() const { return dotsPerMmX_; }
    double DotsPerMmY() const { return dotsPerMmY_; }
    bool Guard() const { return guard_; }

    // The colours of the master and of the derived size fields.
    static QColor MasterTextColor();
    static QColor DerivedTextColor();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BuildControls();
    void FormCreate();
    // One axis of the live coupling.
    struct Axis {
        QLineEdit* cellMm;
        QLineEdit* cellDots;
        QLineEdit* symbolMm;
        QLineEdit* symbolDots;
        QLineEdit* cells;
        bool horizontal;
    };
    Axis Width() const;
    Axis Height() const;
    double Factor(const Axis& axis) const { return axis.horizontal ? dotsPerMmX_ : dotsPerMmY_; }
    void CellMmChanged(const Axis& axis);
    void SymbolMmChanged(const Axis& axis);
    void CellDotsChanged(const Axis& axis);
    void Recolour();
    void OpenHelp(const QString& topic);
    // F1 released on control (or on the form).
    void F1KeyUp(QObject* control);

    PrintContext context_;
    EncParameter record_;
    CodePrintParameter code_;
    TextPrintParameter text_;
    QFont fontDialogFont_;
    bool guard_ = true;
    double dotsPerMmX_ = 0;
    double dotsPerMmY_ = 0;
};

}  // namespace tavi
