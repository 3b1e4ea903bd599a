// TPreviewSaveForm, "Save Preview": writes the whole printed page (symbol and text block on
// the printer's printable area) as a Windows bitmap file of a width and height in pixels that
// the user chooses. Each axis is scaled on its own, so sizes out of the page's proportion
// stretch the page.
#pragma once

#include <QDialog>
#include <QFont>

#include "encoder/Encparam.h"
#include "print/PrintContext.h"
#include "render/core/Encsub.h"

class QLineEdit;
class QPushButton;

namespace tavi {

class TPreviewSaveForm : public QDialog {
    Q_OBJECT

  public:
    // Copies the three records; font is the preview's font and must outlive the dialog. zoom
    // is the preview's zoom step, which gives the default pixel sizes.
    TPreviewSaveForm(QWidget* owner, PrintContext context, int32_t zoom, const QFont& font,
                     const TextPrintParameter& text, const CodePrintParameter& code,
                     const EncParameter& record);
    ~TPreviewSaveForm() override;

    // --- Controls ---
    QLineEdit* PaperWidthEdit;  // read-only, in millimetres
    QLineEdit* PaperHeightEdit;
    QLineEdit* XPixelsEdit;
    QLineEdit* YPixelsEdit;
    QPushButton* SaveBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    // --- Steps and handlers ---
    // Both pixel fields must hold a whole number above 0; each one that does not gets its
    // message ("BMP Size Width Out of Range.", "BMP Size Height Out of Range.") and the focus.
    bool ValidateBmpSize();
    void SaveBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();

    const QString& HelpFile() const { return helpFile_; }

  private:
    void BuildControls();
    void FormCreate();

    PrintContext context_;
    int32_t zoom_;
    const QFont& font_;
    TextPrintParameter text_;
    CodePrintParameter code_;
    EncParameter record_;
    QString helpFile_;
};

}  // namespace tavi
