// TPreviewForm, "Preview": the page that printing would produce, as a bitmap of the printer's
// whole printable area (one pixel per printer dot at scale 1) drawn from the print dialog's
// page records. The user zooms it, prints it, changes the printer, copies it to the clipboard
// and saves it as a bitmap file (TPreviewSaveForm).
//
// The zoom step PreviewZoom runs ..., -3, -2, -1, 1, 2, 3, ... from -6; step n shows the page
// at n times the printer's resolution, step -n at 1/n of it.
#pragma once

#include <QDialog>
#include <QFont>
#include <QImage>

#include "encoder/Encparam.h"
#include "print/PrintContext.h"
#include "render/core/Encsub.h"
#include "render/qt/QtPainter.h"

class QAction;
class QLabel;
class QMenuBar;
class QScrollArea;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace tavi {

// Shows the page at one zoom step: a white page of the page image's size on which only the
// part that is exposed is painted, from the page geometry, whenever it is exposed. The whole
// picture is built only when asked for (Render: Copy, tests).
class PageImageView : public QWidget {
    Q_OBJECT

  public:
    explicit PageImageView(QWidget* parent = nullptr);
    // Shows page on a picture of size pixels.
    void SetPage(PagePainter page, const QSize& size);
    QSize PictureSize() const { return size_; }
    // The whole picture as a white 8-bit grey bitmap; a null image when it cannot be had.
    QImage Render() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PagePainter page_;
    QSize size_{0, 0};
};

class TPreviewForm : public QDialog {
    Q_OBJECT

  public:
    // Copies the three records; font is the print dialog's font and must outlive the window.
    TPreviewForm(QWidget* owner, PrintContext context, const QFont& font,
                 const TextPrintParameter& text, const CodePrintParameter& code,
                 const EncParameter& record);
    ~TPreviewForm() override;

    // --- Controls ---
    QMenuBar* MainMenu;
    QAction* Print1;  // "&Print..."
    QAction* PrinterSetup1;
    QAction* SavePreview1;
    QAction* Exit1;
    QAction* Copy1;
    QAction* Verify1;  // "&Verify"
    QAction* ZoomIn1;
    QAction* ZoomOut1;
    QAction* Contents1;
    QToolBar* ToolBar1;
    QToolButton* PrintSBtn;
    QToolButton* PrinterSetupSBtn;
    QToolButton* BMPSaveSBtn;
    QToolButton* CopySBtn;
    QToolButton* VerifySBtn;
    QToolButton* ZoomInSBtn;
    QToolButton* ZoomOutSBtn;
    QToolButton* HelpSBtn;
    QToolButton* ExitSBtn;
    QScrollArea* ScrollBox1;
    PageImageView* Image1;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel;  // the status bar's one simple panel

    // --- Steps and handlers ---
    // Shows the page at the current zoom; false (after "Not Enough Memory!!!!") when a page
    // image of that size cannot be had, and the page shown stays as it was.
    bool BuildPageImage();
    void ShowZoom();
    void PrintSBtnClick();
    void PrinterSetupSBtnClick();
    void BMPSaveSBtnClick();
    void CopySBtnClick();
    // Reads the symbol back as it will print and shows the result (print/Verify.h).
    void VerifySBtnClick();
    void ZoomInSBtnClick();
    void ZoomOutSBtnClick();
    void Contents1Click();
    void ExitSBtnClick();

    // --- State, for tests ---
    int32_t PreviewZoom() const { return zoom_; }
    // The whole page image at the current step (built on each call).
    QImage PageImage() const { return Image1->Render(); }
    const CodePrintParameter& CodeParameter() const { return code_; }
    const TextPrintParameter& TextParameter() const { return text_; }
    const QString& HelpFile() const { return helpFile_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    // Esc closes (F1 is the help key filter's); false for other keys.
    bool KeyUp(const QKeyEvent& event);
    void FormCreate();

    PrintContext context_;
    const QFont& font_;
    TextPrintParameter text_;
    CodePrintParameter code_;
    EncParameter record_;
    int32_t zoom_ = -6;
    int wheel_ = 0;  // Ctrl + wheel turned short of a whole notch, in eighths of a degree
    QString helpFile_;
};

}  // namespace tavi
