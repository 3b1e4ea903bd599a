// The "Code" tab of "Print Tavi Code": the cell size and the symbol size in millimetres and
// printer dots, the margins, the number of cells, the ink spread and the cell shape.
#pragma once

class QCheckBox;
class QLineEdit;
class QWidget;

namespace tavi {

class SpinEdit;

struct CodeTab {
    QLineEdit* CellWidthEdit = nullptr;
    QLineEdit* CellHeightEdit = nullptr;
    QLineEdit* CellDotWidthEdit = nullptr;
    QLineEdit* CellDotHeightEdit = nullptr;
    QLineEdit* CodeWidthEdit = nullptr;
    QLineEdit* CodeHeightEdit = nullptr;
    QLineEdit* CodeDotWidthEdit = nullptr;  // read-only
    QLineEdit* CodeDotHeightEdit = nullptr;
    QLineEdit* MargineTopEdit = nullptr;
    QLineEdit* MargineLeftEdit = nullptr;
    SpinEdit* InkSpreadEdit = nullptr;  // with its up-down (UpDown1): 0..200, step 1
    QCheckBox* ContCellCBox = nullptr;
    QCheckBox* CellShapeCBox = nullptr;
    QLineEdit* XCellsEdit = nullptr;  // read-only
    QLineEdit* YCellsEdit = nullptr;

    // Makes the controls on sheet, laid out.
    void BuildCodeTab(QWidget* sheet);
};

}  // namespace tavi
