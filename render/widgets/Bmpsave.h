// TBMPSaveForm, the "Save Tavi Code" dialog: saves the symbol of one encoding record as a
// picture file in which every cell is a block of a chosen number of pixels, with a one-cell
// white quiet zone. The user sets the cell size in pixels or the size of the whole symbol;
// the two stay coupled. "&Save..." asks for a file name and writes the picture (BMP, or PNG or
// SVG by the chosen extension) and leaves the dialog open; Cancel or Escape closes it.
//
// The dialog keeps a deep copy of the record and never changes it.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

#include "encoder/Encparam.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavi {

class Platform;
class SpinEdit;

class TBMPSaveForm : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kMinCellSize = 1;
    static constexpr int kMaxCellSize = 999;
    static constexpr int kMinCodeSize = 1;
    static constexpr int kMaxCodeSize = 9999;

    TBMPSaveForm(Platform& platform, const QString& helpFile, const EncParameter& record,
                 QWidget* parent = nullptr);
    ~TBMPSaveForm() override;

    const EncParameter& Record() const { return record_; }

    // --- Controls ---
    QGroupBox* NCellsGBox;
    QLineEdit* XCellsEdit;
    QLineEdit* YCellsEdit;
    QLabel* Label24;
    QLineEdit* TextLenEdit;
    QGroupBox* CellSizeGBox;
    SpinEdit* CellWidthEdit;  // with CellWidthUpDown
    SpinEdit* CellHeightEdit;
    QGroupBox* CodeSizeGBox;
    SpinEdit* CodeWidthEdit;  // with CodeWidthUpDown
    SpinEdit* CodeHeightEdit;
    QPushButton* HelpBtn;
    QPushButton* SaveBtn;
    QPushButton* CancelBtn;

    // --- Handlers ---
    void CellWidthEditChange();
    void CellHeightEditChange();
    void CodeWidthEditChange();
    void CodeHeightEditChange();
    void SaveBtnClick();
    void HelpBtnClick();

  private:
    void FormShow();
    // A cell size field changed: the symbol size becomes cell size x cells.
    void CellChanged(SpinEdit* cell, QLineEdit* cells, SpinEdit* code);
    // A symbol size field changed: the cell size becomes symbol size / cells, rounded half up.
    void CodeChanged(SpinEdit* code, QLineEdit* cells, SpinEdit* cell);
    // Writes value through the spin control, held to its range, with the echo ignored.
    void WritePosition(SpinEdit* edit, int64_t value);

    Platform& platform_;
    QString helpFile_;
    EncParameter record_;
    uint8_t Updating = 1;
    QString lastPath_;
};

// The number a size field holds: a whole decimal integer, or 0 when the text is not one
// (empty included).
int32_t SizeFieldValue(const QString& text);

}  // namespace tavi
