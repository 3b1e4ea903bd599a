/*
 * Creates the Code tab's controls on the given sheet, names each after its member so tests can
 * find it by object name, and lays them out as a two-column grid of group boxes with the ink
 * spread row and the cell check boxes below.
 */
#include "print/CodeTab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/SpinEdit.h"
#include "print/FormFields.h"

namespace tavi {

void CodeTab::BuildCodeTab(QWidget* sheet) {
    CellWidthEdit = NewEdit(sheet, "CellWidthEdit");
    CellHeightEdit = NewEdit(sheet, "CellHeightEdit");
    CellDotWidthEdit = NewEdit(sheet, "CellDotWidthEdit");
    CellDotHeightEdit = NewEdit(sheet, "CellDotHeightEdit");
    CodeWidthEdit = NewEdit(sheet, "CodeWidthEdit");
    CodeHeightEdit = NewEdit(sheet, "CodeHeightEdit");
    CodeDotWidthEdit = NewEdit(sheet, "CodeDotWidthEdit", true);
    CodeDotHeightEdit = NewEdit(sheet, "CodeDotHeightEdit", true);
    MargineTopEdit = NewEdit(sheet, "MargineTopEdit");
    MargineLeftEdit = NewEdit(sheet, "MargineLeftEdit");
    // Unlike the other fields the ink spread is a SpinEdit, with its own arrow buttons next to the
    // text.
    InkSpreadEdit = new SpinEdit(sheet);
    InkSpreadEdit->setObjectName(QStringLiteral("InkSpreadEdit"));
    InkSpreadEdit->Edit()->setAlignment(Qt::AlignRight);
    InkSpreadEdit->setFixedWidth(80);
    // The range and the position are set before the text; because both start at 100, the first
    // step reads "100" and moves to 99 or 101.
    InkSpreadEdit->SetRange(0, 200);
    InkSpreadEdit->SetStep(1);
    InkSpreadEdit->SetPosition(100);
    InkSpreadEdit->setText(QStringLiteral("100"));
    ContCellCBox = new QCheckBox(QStringLiteral("Contiguous Cell"), sheet);
    ContCellCBox->setObjectName(QStringLiteral("ContCellCBox"));
    CellShapeCBox = new QCheckBox(QStringLiteral("Rectangle/Round Cell"), sheet);
    CellShapeCBox->setObjectName(QStringLiteral("CellShapeCBox"));
    XCellsEdit = NewEdit(sheet, "XCellsEdit", true);
    YCellsEdit = NewEdit(sheet, "YCellsEdit", true);
    for (QLineEdit* e : {XCellsEdit, YCellsEdit}) {
        e->setFixedWidth(50);
    }

    // The same helper builds both size groups, each row pairing a millimetre edit with its dot
    // edit under one mnemonic label.
    auto* cellGBox = NewSizeGroup(sheet, QStringLiteral("Cell Size"), QStringLiteral("&Width:"),
                                  CellWidthEdit, CellDotWidthEdit, QStringLiteral("Hei&ght:"),
                                  CellHeightEdit, CellDotHeightEdit);
    auto* codeGBox = NewSizeGroup(sheet, QStringLiteral("Symbol Size"), QStringLiteral("W&idth:"),
                                  CodeWidthEdit, CodeDotWidthEdit, QStringLiteral("H&eight:"),
                                  CodeHeightEdit, CodeDotHeightEdit);
    auto* marginGBox = NewPairGroup(
        sheet, QStringLiteral("Margine [mm]"), NewLabel(QStringLiteral("&Top:"), MargineTopEdit),
        MargineTopEdit, NewLabel(QStringLiteral("&Left:"), MargineLeftEdit), MargineLeftEdit);
    // The X and Y labels have no buddy or mnemonic, so no Alt key leads to the cell count fields.
    auto* cellsGBox =
        NewPairGroup(sheet, QStringLiteral("# of Cells"), NewLabel(QStringLiteral("X:")),
                     XCellsEdit, NewLabel(QStringLiteral("Y:")), YCellsEdit);

    auto* inkRow = new QHBoxLayout;
    // The label's buddy is the inner line edit, so Alt+N puts the caret straight into the text
    // rather than on the wrapper widget.
    inkRow->addWidget(NewLabel(QStringLiteral("I&nk Spread [%]:"), InkSpreadEdit->Edit()));
    inkRow->addWidget(InkSpreadEdit);
    inkRow->addStretch(1);

    // Rows 0 and 1 hold the cell and symbol sizes on the left and margins and cell counts on the
    // right; row 2 has the ink spread on the left and the two check boxes on the right.
    auto* codeLayout = new QGridLayout(sheet);
    codeLayout->addWidget(cellGBox, 0, 0);
    codeLayout->addWidget(codeGBox, 1, 0);
    codeLayout->addWidget(marginGBox, 0, 1);
    codeLayout->addWidget(cellsGBox, 1, 1);
    codeLayout->addLayout(inkRow, 2, 0);
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(ContCellCBox);
    boxes->addWidget(CellShapeCBox);
    codeLayout->addLayout(boxes, 2, 1);
}

}  // namespace tavi
