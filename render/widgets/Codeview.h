// TCodeViewForm, the "View Tavi Code" window: the symbol of one encoding record enlarged by a
// whole zoom factor (1 to 100) with its one-cell quiet zone, in a scroll area, and the
// encoding figures in the status bar. It offers zoom in and out, copy to the clipboard, save
// through TBMPSaveForm, help and exit.
//
// The window keeps a deep copy of the record it shows. The main window creates it once, shows
// it without blocking and hands it each new record with SetCode; closing it only hides it and
// emits Closed(), and the zoom lives on across hide and show and new records.
//
// The picture is painted from the one-pixel-per-cell symbol bitmap on demand, block by block,
// so a large zoom on the largest symbol costs no full-size pixmap; Copy builds the enlarged
// picture it puts on the clipboard.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

#include "encoder/Encparam.h"
#include "encoder/Geometry.h"
#include "render/core/Encsub.h"

class QAction;
class QLabel;
class QScrollArea;
class QToolButton;

namespace tavi {

class Platform;

// The enlarged symbol as the user sees it: every pixel of the symbol bitmap drawn as a
// zoom x zoom block. Its size is the picture's size; an empty bitmap gives a 0 x 0 picture.
class SymbolPicture : public QWidget {
    Q_OBJECT

  public:
    explicit SymbolPicture(QWidget* parent = nullptr);

    void SetPicture(const SymbolBitmap& bitmap, int32_t zoom);
    void Clear();

    const SymbolBitmap& Bitmap() const { return bitmap_; }
    int32_t Zoom() const { return zoom_; }
    // Width and height of the picture in pixels.
    QSize PictureSize() const { return size_; }
    // The whole enlarged picture as an image (a null image when it is too large to allocate).
    QImage Render() const;

    QSize sizeHint() const override { return size_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    SymbolBitmap bitmap_;
    int32_t zoom_ = 1;
    QSize size_{0, 0};
};

class TCodeViewForm : public QMainWindow {
    Q_OBJECT

  public:
    static constexpr int32_t kInitialZoom = 3;
    static constexpr int32_t kMinZoom = 1;
    static constexpr int32_t kMaxZoom = 100;

    // Takes a deep copy of record, which it treats as valid. helpFile is the help index's full
    // path (HelpFilePath()); debugDisplay the "Debug"/"DebMsg" setting (non-zero shows the
    // five encoding figures).
    TCodeViewForm(Platform& platform, const QString& helpFile, const EncParameter& record,
                  int32_t debugDisplay = 0, QWidget* parent = nullptr);
    ~TCodeViewForm() override;

    // valid 1: keeps a deep copy of record and redraws at the current zoom. Any other value:
    // the record is not taken; the picture becomes empty and the status bar shows its empty
    // texts.
    void SetCode(const EncParameter& record, uint8_t valid);
    // Says why the picture is empty, in its place; SetCode takes the text away again.
    void ShowReason(const QString& text);
    void SetDebugDisplay(int32_t value) { debugDisplay_ = value; }

    int32_t Zoom() const { return zoom_; }
    uint8_t CodeValid() const { return codeValid_; }
    const EncParameter& Record() const { return record_; }
    // The figures of the last status update with a valid record.
    const SymbolStatistics& Statistics() const { return statistics_; }

    // --- Controls ---
    QToolButton* BMPSaveSBtn;
    QToolButton* CopySBtn;
    QToolButton* ZoomInSBtn;
    QToolButton* ZoomOutSBtn;
    QToolButton* HelpSBtn;
    QToolButton* ExitSBtn;
    QScrollArea* ScrollBox1;
    SymbolPicture* Image1;
    QLabel* ReasonLabel;  // why the picture is empty
    QLabel* dbcntLabel;
    QLabel* PrSILabel;
    QLabel* rslenLabel;
    QLabel* ninemsglenLabel;
    QLabel* numRScdwdsLabel;
    std::array<QLabel*, 4> StatusPanels;  // Zoom, RS[%], Cells, Image
    // Menu items.
    QAction* BMPSave1;
    QAction* Exit1;
    QAction* Copy1;
    QAction* ZoomIn1;
    QAction* ZoomOut1;
    QAction* Contents1;

    // --- Handlers (each menu item shares the handler of its button) ---
    void BMPSaveSBtnClick();
    void CopySBtnClick();
    void ZoomInSBtnClick();
    void ZoomOutSBtnClick();
    void ExitSBtnClick();
    void Contents1Click();

    // Draws the held record at the current zoom and updates the status bar.
    void Redraw();
    void UpdateStatus();

  signals:
    // The window was closed (it is only hidden).
    void Closed();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    void BuildMenus();
    void PlaceDebugLabels();
    void UpdateCommands();

    Platform& platform_;
    QString helpFile_;
    EncParameter record_;
    int32_t zoom_ = kInitialZoom;
    uint8_t codeValid_ = 1;
    int32_t debugDisplay_ = 0;
    SymbolStatistics statistics_;
    QWidget* clientPanel_ = nullptr;
};

// The check share as the status bar shows it: "RS[%]: 25.35" for 0.253456 (rounded half up to
// two decimals of a percent).
QString RsRatioText(double ratio);

}  // namespace tavi
